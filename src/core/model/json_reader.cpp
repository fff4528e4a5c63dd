/*
 * Parses strict JSON into Json after first checking that the whole text is valid UTF-8. It refuses
 * trailing commas, comments, leading zeros, raw control characters in strings, containers nested
 * deeper than the given limit, and anything but white space after the single value. Objects and
 * arrays gather their members on stacks shared across the whole parse and move them into exactly
 * sized containers when they close. A repeated key keeps its first position and takes its last
 * value. The single-use entry points also give back the text's pages behind the reader while
 * parsing goes on.
 */
#include "core/model/json_reader.h"

#include "core/util/memory_pages.h"
#include "core/util/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace kh::model {

namespace {

// Objects up to this many keys find duplicates by a linear scan; bigger ones use an index.
constexpr std::size_t kLinearKeys = 32;

// A text read once gives back what lies this far behind the reader, in steps of this size.
constexpr std::ptrdiff_t kReleaseStep = 4 << 20;
// With these values the first release comes once the reader is 4 MiB in, and each release keeps
// the last 64 KiB before the reader.
constexpr std::ptrdiff_t kKeptBehind = 64 << 10;

// One Reader parses one document; its stacks and text buffer are reused by every nested value.
class Reader {
public:
    Reader(std::string_view text, std::size_t maxDepth)
        : p_(text.data())
        , end_(text.data() + text.size())
        , maxDepth_(maxDepth) {}

    // Reads a text whose bytes may be dropped once read: the pages behind the reader go back to
    // the system as it goes (every value is complete before its start is passed by much).
    Reader(char* text, std::size_t size, std::size_t maxDepth)
        : Reader(std::string_view(text, size), maxDepth) {
        // Only this constructor sets releaseFrom_, so the release check in value() stays off for
        // texts read through a string_view.
        releaseFrom_ = text;
        nextRelease_ = releaseFrom_ + kReleaseStep;
    }

    bool document(Json& out) {
        // A leading UTF-8 byte-order mark is skipped. An empty or all-space text fails, because
        // value() finds no byte to read.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0)
            p_ += 3;
        skipSpace();
        if (!value(out, 0))
            return false;
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
        // Only the four JSON white-space bytes are skipped; wider Unicode spaces are a syntax
        // error here.
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    bool literal(const char* word, std::size_t len) {
        if (static_cast<std::size_t>(end_ - p_) < len || std::memcmp(p_, word, len) != 0)
            return false;
        p_ += len;
        return true;
    }

    bool value(Json& out, std::size_t depth) {
        if (p_ >= end_)
            return false;
        // Release happens only at the start of a value, so one long string may carry the reader
        // well past nextRelease_ before a release runs.
        if (releaseFrom_ && p_ >= nextRelease_)
            releaseBehind();
        switch (*p_) {
        case '{':
            // Depth grows by one per container. With maxDepth 1, a top-level object passes but an
            // object nested inside it fails.
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            // Read aside, then kept at its exact size (most texts fit inside the value).
            text_.clear();
            if (!string(text_))
                return false;
            out = Json::string_t(text_);
            return true;
        }
        // out is set before the word is checked; when the check fails, the whole parse fails and
        // the value is dropped.
        case 't':
            out = true;
            return literal("true", 4);
        case 'f':
            out = false;
            return literal("false", 5);
        case 'n':
            out = nullptr;
            return literal("null", 4);
        default:
            // Any other first byte, such as '/' or '+', reaches number() and is refused there.
            return number(out);
        }
    }

    // Members and elements are gathered on shared stacks and moved into a container of the
    // exact size at the end, so a record costs one allocation rather than one per doubling.
    bool object(Json& out, std::size_t depth) {
        if (depth > maxDepth_)
            return false;
        ++p_; // {
        // Nested containers push above `start` and shrink back to their own start on return, so
        // this object's members are always members_ from start to the end.
        const std::size_t start = members_.size();
        std::unordered_map<std::string, std::size_t> index; // only for big objects
        skipSpace();
        bool ok = true;
        if (p_ < end_ && *p_ == '}') {
            ++p_;
        } else {
            ok = objectMembers(start, index, depth);
        }
        if (ok) {
            out = Json::object();
            auto& members = out.get_ref<Json::object_t&>();
            members.reserve(members_.size() - start);
            for (std::size_t i = start; i < members_.size(); ++i)
                members.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
        }
        // Runs on failure too, so a rejected object leaves the shared stack as it found it.
        members_.resize(start);
        return ok;
    }

    bool objectMembers(std::size_t start, std::unordered_map<std::string, std::size_t>& index,
                       std::size_t depth) {
        std::string key;
        for (;;) {
            skipSpace();
            // After a comma only a quoted key may follow, so a trailing comma before } is refused.
            if (p_ >= end_ || *p_ != '"')
                return false;
            key.clear();
            if (!string(key))
                return false;
            skipSpace();
            if (p_ >= end_ || *p_ != ':')
                return false;
            ++p_;
            skipSpace();
            // Parsing the value may grow the stack, so the slot is found again by position.
            std::size_t slot = findKey(start, index, key);
            // A new key gets its slot before its value is parsed, and a repeated key reuses the
            // earlier slot. So {"a":1,"b":2,"a":3} reads as a:3, b:2.
            if (slot == kNone) {
                slot = members_.size();
                members_.emplace_back(Json::string_t(key), Json());
                const std::size_t count = members_.size() - start;
                // When the 33rd distinct key arrives, the map is built from every key so far;
                // later new keys are added one at a time.
                if (count > kLinearKeys) {
                    if (index.empty())
                        for (std::size_t i = start; i < members_.size(); ++i)
                            index.emplace(members_[i].first, i);
                    else
                        index.emplace(members_[slot].first, slot);
                }
            }
            Json parsed;
            if (!value(parsed, depth))
                return false;
            members_[slot].second = std::move(parsed);
            skipSpace();
            if (p_ >= end_)
                return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            return false;
        }
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The stack position of the member already named `key`, or kNone.
    std::size_t findKey(std::size_t start, std::unordered_map<std::string, std::size_t>& index,
                        const std::string& key) const {
        // Uses the same threshold as the map building: up to 32 members the map is still empty, so
        // a scan is used.
        if (members_.size() - start <= kLinearKeys) {
            for (std::size_t i = start; i < members_.size(); ++i)
                if (members_[i].first == key)
                    return i;
            return kNone;
        }
        auto it = index.find(key);
        return it == index.end() ? kNone : it->second;
    }

    bool array(Json& out, std::size_t depth) {
        if (depth > maxDepth_)
            return false;
        ++p_; // [
        // The same shared-stack pattern as object(), using elements_.
        const std::size_t start = elements_.size();
        skipSpace();
        bool ok = true;
        if (p_ < end_ && *p_ == ']')
            ++p_;
        else
            ok = arrayElements(depth);
        if (ok) {
            out = Json::array();
            auto& items = out.get_ref<Json::array_t&>();
            items.reserve(elements_.size() - start);
            for (std::size_t i = start; i < elements_.size(); ++i)
                items.push_back(std::move(elements_[i]));
        }
        elements_.resize(start);
        return ok;
    }

    bool arrayElements(std::size_t depth) {
        for (;;) {
            skipSpace();
            Json parsed;
            // After a comma a value must follow; a ']' there goes to number() and fails, so
            // trailing commas are refused.
            if (!value(parsed, depth))
                return false;
            elements_.push_back(std::move(parsed));
            skipSpace();
            if (p_ >= end_)
                return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            return false;
        }
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Needs exactly four hex digits in either case; p_ moves only on success.
    bool hex4(unsigned& out) {
        if (end_ - p_ < 4)
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(p_[i]);
            if (d < 0)
                return false;
            out = out * 16 + static_cast<unsigned>(d);
        }
        p_ += 4;
        return true;
    }

    // At the opening quote; the text was checked to be UTF-8 before reading began.
    bool string(std::string& out) {
        ++p_;
        for (;;) {
            // Plain bytes are copied a whole run at a time. Bytes of 0x80 and above pass as they
            // are, since the UTF-8 check has already run.
            const char* run = p_;
            while (p_ < end_) {
                const unsigned char c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20)
                    break;
                ++p_;
            }
            out.append(run, p_);
            if (p_ >= end_)
                return false;
            const char c = *p_++;
            if (c == '"')
                return true;
            if (c != '\\')
                return false; // a raw control character
            if (p_ >= end_)
                return false;
            switch (*p_++) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned cp;
                if (!hex4(cp))
                    return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return false; // a low surrogate alone
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                        return false;
                    p_ += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                util::appendUtf8(out, cp);
                break;
            }
            default:
                return false;
            }
        }
    }

    bool number(Json& out) {
        const char* start = p_;
        const bool negative = p_ < end_ && *p_ == '-';
        if (negative)
            ++p_;
        if (p_ >= end_)
            return false;
        // A leading 0 takes no further digits: in "01" the 0 ends the number, and the 1 then fails
        // as an unexpected byte.
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
        } else {
            return false;
        }
        bool integral = true;
        if (p_ < end_ && *p_ == '.') {
            integral = false;
            ++p_;
            const char* digits = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
            // A fraction needs at least one digit, so "1." is refused; the exponent below is
            // checked the same way, so "1e" is refused too.
            if (p_ == digits)
                return false;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            const char* digits = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
            if (p_ == digits)
                return false;
        }
        // On overflow the integer path falls through to the double path, so 18446744073709551616,
        // too big for uint64, becomes a double.
        if (integral) {
            // Integers keep their kind as the general-purpose parser gives it: unsigned when not
            // negative, signed when negative, a float when too big for either.
            if (negative) {
                std::int64_t n;
                auto [ptr, ec] = std::from_chars(start, p_, n);
                if (ec == std::errc() && ptr == p_) {
                    out = n;
                    return true;
                }
            } else {
                std::uint64_t n;
                auto [ptr, ec] = std::from_chars(start, p_, n);
                if (ec == std::errc() && ptr == p_) {
                    out = n;
                    return true;
                }
            }
        }
        double d;
        // The span has already been checked against the grammar, so from_chars is expected to take
        // all of it.
        auto [ptr, ec] = std::from_chars(start, p_, d);
        if (ec == std::errc::result_out_of_range) {
            // Too small rounds towards zero as strtod does; too big is refused.
            const std::string copy(start, p_);
            d = std::strtod(copy.c_str(), nullptr);
        } else if (ec != std::errc() || ptr != p_) {
            return false;
        }
        if (!std::isfinite(d))
            return false;
        out = d;
        return true;
    }

    void releaseBehind() {
        // upTo is p_ minus kKeptBehind, formed from releaseFrom_ so that it stays a writable
        // pointer. It always lies past releaseFrom_: for a text starting at offset 0, the first
        // call at 4 MiB gives back everything up to 4 MiB minus 64 KiB and sets the next release 4
        // MiB further on.
        char* upTo = releaseFrom_ + (p_ - kKeptBehind - releaseFrom_);
        util::releasePages(releaseFrom_, upTo);
        releaseFrom_ = upTo;
        nextRelease_ = p_ + kReleaseStep;
    }

    const char* p_;
    const char* end_;
    std::size_t maxDepth_;
    char* releaseFrom_ = nullptr; // the first byte not yet given back, for a text read once
    const char* nextRelease_ = nullptr;
    // The key and value pairs of every open object, innermost last.
    std::vector<std::pair<Json::string_t, Json>> members_;
    std::string text_; // the text being read
    // The values of every open array, innermost last.
    std::vector<Json> elements_;
};

} // namespace

std::optional<Json> readJson(std::string_view text, std::size_t maxDepth) {
    // The UTF-8 check comes first because string() copies non-ASCII bytes without checking them.
    if (!util::isValidUtf8(text))
        return std::nullopt;
    Json out;
    // Any syntax error, depth overflow or trailing text gives nothing; no partial value is
    // returned.
    if (!Reader(text, maxDepth).document(out))
        return std::nullopt;
    return out;
}

namespace {

// Works like readJson, but the reader may give back the pages of `text` as it passes them, so the
// buffer must not be read afterwards.
std::optional<Json> readOnce(char* text, std::size_t size, std::size_t maxDepth) {
    if (!util::isValidUtf8(std::string_view(text, size)))
        return std::nullopt;
    Json out;
    Reader reader(text, size, maxDepth);
    if (!reader.document(out))
        return std::nullopt;
    return out;
}

} // namespace

// Taking the text by value makes this call the buffer's owner, so its pages can be given back; the
// string is dropped on return.
std::optional<Json> readJsonOnce(std::string text, std::size_t maxDepth) {
    return readOnce(text.data(), text.size(), maxDepth);
}

// Works the same way for a JsonString held by value.
std::optional<Json> readJsonOnce(JsonString text, std::size_t maxDepth) {
    return readOnce(text.data(), text.size(), maxDepth);
}

} // namespace kh::model
