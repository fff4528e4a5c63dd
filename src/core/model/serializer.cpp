#include "core/model/serializer.h"

#include "core/util/utf8.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace kh::model {

namespace {

// Text handed on piece by piece is handed on in pieces of about this size.
constexpr std::size_t kPieceSize = 1 << 20;

class Writer {
public:
    explicit Writer(std::string& out, const std::function<void(std::string_view)>* pieces = nullptr)
        : out_(out)
        , pieces_(pieces) {}

    void flush() {
        if (pieces_ && !out_.empty())
            (*pieces_)(out_);
        out_.clear();
    }

    void value(const Json& v, int depth) {
        switch (v.type()) {
        case Json::value_t::object:
            object(v, depth);
            break;
        case Json::value_t::array:
            array(v, depth);
            break;
        case Json::value_t::string:
            string(v.get_ref<const Json::string_t&>());
            break;
        case Json::value_t::boolean:
            out_ += v.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::number_integer:
            integer(v.get<std::int64_t>());
            break;
        case Json::value_t::number_unsigned:
            integer(v.get<std::uint64_t>());
            break;
        case Json::value_t::number_float:
            // nlohmann writes the shortest text that reads back as the same number, so a
            // saved document loads and saves to the same bytes.
            out_ += v.dump();
            break;
        case Json::value_t::null:
        case Json::value_t::discarded: // only reached inside arrays, where undefined reads as null
        case Json::value_t::binary:
            out_ += "null";
            break;
        }
    }

private:
    void newline(int depth) {
        if (pieces_ && out_.size() >= kPieceSize)
            flush();
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth) * 2, ' ');
    }

    // Objects and arrays are walked as the containers they hold (the general iterators ask the
    // value's type at every step).
    void object(const Json& v, int depth) {
        bool first = true;
        for (const auto& [key, item] : v.get_ref<const Json::object_t&>()) {
            if (isUndefined(item))
                continue;
            out_.push_back(first ? '{' : ',');
            first = false;
            newline(depth + 1);
            string(key);
            out_.append(": ", 2);
            value(item, depth + 1);
        }
        if (first) {
            out_ += "{}";
            return;
        }
        newline(depth);
        out_ += '}';
    }

    void array(const Json& v, int depth) {
        if (v.empty()) {
            out_ += "[]";
            return;
        }
        bool first = true;
        for (const auto& element : v.get_ref<const Json::array_t&>()) {
            out_.push_back(first ? '[' : ',');
            first = false;
            newline(depth + 1);
            value(element, depth + 1);
        }
        newline(depth);
        out_ += ']';
    }

    template <class Int> void integer(Int n) {
        char buffer[24];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
        out_.append(buffer, end);
    }

    // Length of the valid UTF-8 sequence at s[i] (a byte of 0x80 or more), 0 when invalid.
    static std::size_t sequenceLength(std::string_view s, std::size_t i) {
        return util::utf8SequenceLength(s, i);
    }

    // Whether none of the eight bytes of `w` needs a second look: each is printable ASCII other
    // than '"' and '\\' (most of a library's text is; checking a word at a time keeps saving big
    // libraries quick).
    static bool plainWord(std::uint64_t w) {
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        const auto hasZero = [](std::uint64_t x) {
            return (x - ones) & ~x & highs;
        };
        const std::uint64_t control = (w - ones * 0x20) & ~w & highs; // a byte below 0x20
        return ((w & highs) | control | hasZero(w ^ (ones * '"')) | hasZero(w ^ (ones * '\\'))) == 0;
    }

    // Most texts need no escaping: found plain a word at a time, they are copied whole.
    void string(std::string_view s) {
        const char* p = s.data();
        const std::size_t n = s.size();
        if (!plainText(p, n)) {
            escaped(s);
            return;
        }
        out_.push_back('"');
        out_.append(p, n);
        out_.push_back('"');
    }

    static bool plainText(const char* p, std::size_t n) {
        std::size_t i = 0;
        for (std::uint64_t w; i + 8 <= n; i += 8) {
            std::memcpy(&w, p + i, 8);
            if (!plainWord(w))
                return false;
        }
        if (i == n)
            return true;
        std::uint64_t w = 0x6161616161616161ull; // the last part word, filled up with plain 'a's
        std::memcpy(&w, p + i, n - i);
        return plainWord(w);
    }

    void escaped(std::string_view s) {
        const std::size_t mark = out_.size();
        out_ += '"';
        std::size_t run = 0;
        for (std::size_t i = 0; i < s.size();) {
            if (i + 8 <= s.size()) {
                std::uint64_t w;
                std::memcpy(&w, s.data() + i, 8);
                if (plainWord(w)) {
                    i += 8;
                    continue;
                }
            }
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
                ++i;
                continue;
            }
            if (c >= 0x80) {
                const std::size_t len = sequenceLength(s, i);
                if (len == 0) {
                    // Text reaching the document from outside may hold bytes that are not UTF-8;
                    // the stored file must stay readable, so those become U+FFFD.
                    out_.resize(mark);
                    escaped(util::toValidUtf8(s));
                    return;
                }
                i += len;
                continue;
            }
            out_.append(s, run, i - run);
            run = ++i;
            switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\b':
                out_ += "\\b";
                break;
            case '\f':
                out_ += "\\f";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                out_ += "\\u00";
                out_ += hex[c >> 4];
                out_ += hex[c & 0xF];
            }
            }
        }
        out_.append(s, run, s.size() - run);
        out_ += '"';
    }

    std::string& out_;
    const std::function<void(std::string_view)>* pieces_;
};

// A rough size of the text, so the output buffer grows once or twice rather than many times.
std::size_t sizeHint(const Json& document) {
    std::size_t records = 0;
    if (document.is_object())
        for (const auto& item : document)
            records += item.is_array() ? item.size() : 1;
    return 4096 + records * 512;
}

} // namespace

std::string serialize(const Json& document) {
    std::string out;
    out.reserve(sizeHint(document));
    Writer(out).value(document, 0);
    return out;
}

void serialize(const Json& document, const std::function<void(std::string_view)>& pieces) {
    std::string out;
    out.reserve(kPieceSize + (64 << 10));
    Writer writer(out, &pieces);
    writer.value(document, 0);
    writer.flush();
}

} // namespace kh::model
