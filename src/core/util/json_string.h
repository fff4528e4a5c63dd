// The text type of the library document's strings and keys.
//
// A library holds about one text per member: ids of twenty characters, dates and timestamps,
// many empty fields. `std::string` keeps fifteen characters in its 32 bytes and puts every
// longer text in a block of its own. This one keeps up to 23 characters in 24 bytes, so ids
// and most field values cost no second block, and every key and value is 8 bytes smaller.
//
// Small form: the characters, then at byte 23 the room left (23 - size), which is 0 and so
// doubles as the terminator when all 23 are used. Heap form: pointer, size and capacity, with
// the top bit of the capacity set; that bit lands in byte 23 on a little-endian machine.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

static_assert(std::endian::native == std::endian::little, "JsonString keeps its form flag in byte 23");

namespace kh {

// Supplies the std::string member types, npos and string-like members so it can stand as the text
// type of the Json value. Byte 23 alone decides each object's form.
class JsonString {
public:
    using value_type = char;
    using traits_type = std::char_traits<char>;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = char&;
    using const_reference = const char&;
    using pointer = char*;
    using const_pointer = const char*;
    using iterator = char*;
    using const_iterator = const char*;
    static constexpr size_type npos = static_cast<size_type>(-1);
    // The largest size kept in place. Byte 23 holds the room count, so a small text always has a
    // terminator after its characters.
    static constexpr size_type kInline = 23;

    // The empty small form has byte 0 as the terminator and room 23 in byte 23.
    JsonString() noexcept { setSmallSize(0); }
    explicit JsonString(std::string_view text) { init(text.data(), text.size()); }
    explicit JsonString(const std::string& text) { init(text.data(), text.size()); }
    // Implicit, so literals convert wherever a JsonString is expected. `text` must not be null,
    // because strlen reads it.
    JsonString(const char* text) { init(text, std::strlen(text)); }
    JsonString(const char* text, size_type size) { init(text, size); }
    // Passes no text, so init fills the storage with `c`.
    JsonString(size_type count, char c) { init(nullptr, count, c); }
    template <typename It>
    requires(!std::is_integral_v<It>) JsonString(It first, It last) {
        // Starts empty and grows one character at a time through push_back.
        init(nullptr, 0);
        for (; first != last; ++first)
            push_back(static_cast<char>(*first));
    }
    // The copy gets a fresh block whose capacity is exactly the source's size; the source's
    // capacity is not carried over.
    JsonString(const JsonString& other) { init(other.data(), other.size()); }
    JsonString(JsonString&& other) noexcept {
        // Takes all 24 bytes, heap pointer included, then resets the source to empty small form so
        // its destructor frees nothing.
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.setSmallSize(0);
    }
    ~JsonString() {
        // Only the heap form owns a block.
        if (!isSmall())
            delete[] heapPtr();
    }

    JsonString& operator=(const JsonString& other) {
        // Reuses the current storage when it is large enough, so a heap string stays in heap form
        // even when the new text would fit inline.
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    JsonString& operator=(JsonString&& other) noexcept {
        // The self-move check stops the block from being freed and then adopted.
        if (this != &other) {
            if (!isSmall())
                delete[] heapPtr();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.setSmallSize(0);
        }
        return *this;
    }
    JsonString& operator=(std::string_view text) { return assign(text.data(), text.size()); }
    JsonString& operator=(const std::string& text) { return assign(text.data(), text.size()); }
    JsonString& operator=(const char* text) { return assign(text, std::strlen(text)); }

    JsonString& assign(const char* text, size_type size) {
        // `text` may lie inside this string: copy before the old storage can go.
        if (size <= capacity()) {
            // memmove rather than memcpy, because `text` may overlap the destination when it comes
            // from this string.
            std::memmove(data(), text, size);
            setSize(size);
        } else {
            JsonString copy(text, size);
            *this = std::move(copy);
        }
        return *this;
    }

    // The small size is 23 minus the room in byte 23: "abc" has room 20, so its size is 3.
    size_type size() const noexcept { return isSmall() ? kInline - smallRoom() : heapSize(); }
    size_type length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    // A small string's capacity is always 23, whatever its size.
    size_type capacity() const noexcept { return isSmall() ? kInline : heapCapacity(); }
    // Equals 2^48 characters; init and grow throw length_error above it.
    static constexpr size_type max_size() noexcept { return std::size_t{1} << 48; }

    // A small text starts at byte 0 of the object itself, so pointers into a small string do not
    // survive a move or a swap.
    char* data() noexcept { return isSmall() ? reinterpret_cast<char*>(bytes_) : heapPtr(); }
    const char* data() const noexcept {
        return isSmall() ? reinterpret_cast<const char*>(bytes_) : heapPtr();
    }
    const char* c_str() const noexcept { return data(); }

    // No bounds checks. front and back require a non-empty string.
    char& operator[](size_type i) noexcept { return data()[i]; }
    const char& operator[](size_type i) const noexcept { return data()[i]; }
    char& front() noexcept { return data()[0]; }
    const char& front() const noexcept { return data()[0]; }
    char& back() noexcept { return data()[size() - 1]; }
    const char& back() const noexcept { return data()[size() - 1]; }

    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + size(); }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + size(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    // Keeps the capacity and the form; only the size and the terminator change.
    void clear() noexcept { setSize(0); }
    void reserve(size_type wanted) {
        // Only grows; it never shrinks or returns to small form.
        if (wanted > capacity())
            grow(wanted);
    }
    void resize(size_type count, char c = '\0') {
        const size_type old = size();
        if (count > old) {
            // New characters are set in place while the string is small and stays within 23.
            // Otherwise grow first moves the text to a heap block.
            if (isSmall() && count <= kInline) {
                std::memset(bytes_ + old, c, count - old);
            } else {
                if (count > capacity())
                    grow(count);
                std::memset(heapPtr() + old, c, count - old);
            }
        }
        // Shrinking only moves the size and the terminator.
        setSize(count);
    }
    void shrink_to_fit() {
        if (!isSmall() && heapCapacity() > size()) {
            // The copy takes small form when it fits, so a 10-character heap text with capacity 40
            // returns inline, and a 30-character one gets a block of exactly 30.
            JsonString copy(data(), size());
            *this = std::move(copy);
        }
    }

    void push_back(char c) {
        const size_type n = size();
        // Doubles when full: the 24th character moves a small string to a heap block of capacity
        // 46.
        if (n == capacity())
            grow(n + 1);
        data()[n] = c;
        setSize(n + 1);
    }
    // Requires a non-empty string.
    void pop_back() noexcept { setSize(size() - 1); }
    JsonString& append(const char* text, size_type count) {
        const size_type n = size();
        if (n + count > capacity()) {
            // `text` may lie inside this string, whose storage grow() replaces.
            const auto offset = text - data();
            // Only the current characters count as inside. The offset is taken before grow so it
            // can be applied again to the new block.
            const bool inside = offset >= 0 && static_cast<size_type>(offset) < n;
            grow(n + count);
            if (inside)
                text = data() + offset;
        }
        // The source may lie in this string's own buffer, as in s.append(s.view()), hence memmove.
        std::memmove(data() + n, text, count);
        setSize(n + count);
        return *this;
    }
    JsonString& append(std::string_view text) { return append(text.data(), text.size()); }
    JsonString& append(size_type count, char c) {
        resize(size() + count, c);
        return *this;
    }
    JsonString& operator+=(char c) {
        push_back(c);
        return *this;
    }
    JsonString& operator+=(std::string_view text) { return append(text); }

    std::string_view view() const noexcept { return {data(), size()}; }
    std::string str() const { return std::string(data(), size()); }
    // These conversions let it pass wherever a string_view or a std::string is taken; the
    // std::string one copies the characters.
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return str(); }

    size_type find(std::string_view text, size_type from = 0) const noexcept {
        return view().find(text, from);
    }
    size_type find(char c, size_type from = 0) const noexcept { return view().find(c, from); }
    size_type rfind(char c, size_type from = npos) const noexcept { return view().rfind(c, from); }
    size_type rfind(std::string_view text, size_type from = npos) const noexcept {
        return view().rfind(text, from);
    }
    size_type find_first_of(std::string_view set, size_type from = 0) const noexcept {
        return view().find_first_of(set, from);
    }
    JsonString substr(size_type from, size_type count = npos) const {
        // string_view::substr throws out_of_range when `from` exceeds the size.
        return JsonString(view().substr(from, count));
    }
    int compare(std::string_view other) const noexcept { return view().compare(other); }
    bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }
    bool ends_with(std::string_view suffix) const noexcept { return view().ends_with(suffix); }

    void swap(JsonString& other) noexcept {
        // A raw swap of all 24 bytes holds for both forms, because neither form stores a pointer
        // into the object itself.
        unsigned char tmp[sizeof bytes_];
        std::memcpy(tmp, bytes_, sizeof bytes_);
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        std::memcpy(other.bytes_, tmp, sizeof bytes_);
    }

    // Templates that only a JsonString matches: a JSON value, which converts to any text type,
    // is compared as a JSON value rather than through this type.
    template <std::same_as<JsonString> S> friend bool operator==(const S& a, const S& b) noexcept {
        return a.view() == b.view();
    }
    template <std::same_as<JsonString> S> friend bool operator==(const S& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    template <std::same_as<JsonString> S> friend bool operator==(const S& a, const std::string& b) noexcept {
        return a.view() == std::string_view(b);
    }
    template <std::same_as<JsonString> S> friend bool operator==(const S& a, const char* b) noexcept {
        return a.view() == std::string_view(b);
    }
    template <std::same_as<JsonString> S>
    friend std::strong_ordering operator<=>(const S& a, const S& b) noexcept {
        return a.view() <=> b.view();
    }
    template <std::same_as<JsonString> S>
    friend std::strong_ordering operator<=>(const S& a, std::string_view b) noexcept {
        return a.view() <=> b;
    }
    template <std::same_as<JsonString> S>
    friend std::strong_ordering operator<=>(const S& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    template <std::same_as<JsonString> S>
    friend std::strong_ordering operator<=>(const S& a, const char* b) noexcept {
        return a.view() <=> std::string_view(b);
    }

    // Mixed concatenation yields a std::string, not a JsonString.
    friend std::string operator+(std::string a, const JsonString& b) { return a.append(b.view()); }
    friend std::string operator+(const JsonString& a, std::string_view b) {
        std::string out(a.view());
        return out.append(b);
    }
    friend std::string operator+(const JsonString& a, const char* b) { return a + std::string_view(b); }
    friend std::string operator+(const JsonString& a, char b) {
        std::string out(a.view());
        out += b;
        return out;
    }
    friend std::string operator+(char a, const JsonString& b) {
        std::string out(1, a);
        return out.append(b.view());
    }
    friend std::string operator+(const char* a, const JsonString& b) {
        return std::string(a).append(b.view());
    }

private:
    // The top bit of the capacity word, which is byte 23's high bit. A small room is at most 23,
    // so it never sets this bit.
    static constexpr std::uint64_t kHeapFlag = std::uint64_t{1} << 63;

    bool isSmall() const noexcept { return bytes_[kInline] < 0x80; }
    size_type smallRoom() const noexcept { return bytes_[kInline]; }
    void setSmallSize(size_type n) noexcept {
        // Writes the terminator at `n` and the room at byte 23. When n is 23 both writes land on
        // byte 23, and the room 0 is the terminator.
        bytes_[n] = 0;
        bytes_[kInline] = static_cast<unsigned char>(kInline - n);
    }

    // Fields are read and written through memcpy: the pointer at bytes 0-7, the size at 8-15 and
    // the flagged capacity at 16-23.
    char* heapPtr() const noexcept {
        char* p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    size_type heapSize() const noexcept {
        size_type n;
        std::memcpy(&n, bytes_ + 8, sizeof n);
        return n;
    }
    size_type heapCapacity() const noexcept {
        std::uint64_t c;
        std::memcpy(&c, bytes_ + 16, sizeof c);
        return static_cast<size_type>(c & ~kHeapFlag);
    }
    void setHeap(char* p, size_type n, size_type cap) noexcept {
        const std::uint64_t c = static_cast<std::uint64_t>(cap) | kHeapFlag;
        std::memcpy(bytes_, &p, sizeof p);
        std::memcpy(bytes_ + 8, &n, sizeof n);
        std::memcpy(bytes_ + 16, &c, sizeof c);
    }

    // Keeps the current form, and callers keep n within capacity. A heap block has capacity+1
    // bytes, so the terminator at n always fits.
    void setSize(size_type n) noexcept {
        if (isSmall()) {
            setSmallSize(n);
        } else {
            std::memcpy(bytes_ + 8, &n, sizeof n);
            heapPtr()[n] = '\0';
        }
    }

    // Storage for `size` characters: a copy of `text`, or `fill` repeated when there is none.
    void init(const char* text, size_type size, char fill = '\0') {
        if (size <= kInline) {
            if (text)
                std::memcpy(bytes_, text, size);
            else
                std::memset(bytes_, fill, size);
            setSmallSize(size);
        } else {
            // Only sizes above 23 reach here. The block has one extra byte for the terminator, and
            // its capacity equals the size.
            if (size > max_size())
                throw std::length_error("text too long");
            char* p = new char[size + 1];
            if (text)
                std::memcpy(p, text, size);
            else
                std::memset(p, fill, size);
            p[size] = '\0';
            setHeap(p, size, size);
        }
    }

    // Room for at least `wanted` characters, keeping the current ones.
    void grow(size_type wanted) {
        if (wanted > max_size())
            throw std::length_error("text too long");
        const size_type n = size();
        // From small form the doubled capacity is 46. A wanted size beyond the doubled one is used
        // as it is: appending 100 to a 23-character text gives exactly 123.
        size_type cap = capacity() * 2;
        if (cap < wanted || cap > max_size())
            cap = wanted;
        char* p = new char[cap + 1];
        std::memcpy(p, data(), n);
        p[n] = '\0';
        // The old block is freed only after its characters are copied; a small string has none to
        // free.
        if (!isSmall())
            delete[] heapPtr();
        // Always leaves the heap form, even when `wanted` would fit inline.
        setHeap(p, n, cap);
    }

    // alignas(8) keeps the three 8-byte words aligned; the whole object is these 24 bytes.
    alignas(8) unsigned char bytes_[24];
};

static_assert(sizeof(JsonString) == 24);

std::ostream& operator<<(std::ostream& out, const JsonString& text);

// Found by argument-dependent lookup, so unqualified swap calls take the byte swap.
inline void swap(JsonString& a, JsonString& b) noexcept {
    a.swap(b);
}

} // namespace kh

template <> struct std::hash<kh::JsonString> {
    std::size_t operator()(const kh::JsonString& text) const noexcept {
        // Hashes the same as the equal string_view, so it agrees with std::hash of a std::string
        // holding the same text.
        return std::hash<std::string_view>{}(text.view());
    }
};
