// An open-addressing map from id text to a position, over views kept alive by the caller.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kh::family {

// A quick hash for record ids (short ASCII texts that differ mostly in their last characters):
// eight bytes at a time, mixed so that the low bits used by the table depend on every byte.
inline std::size_t idHash(std::string_view id) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ id.size();
    const char* p = id.data();
    std::size_t n = id.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

class IdIndex {
public:
    IdIndex() = default;
    explicit IdIndex(size_t expected) { rebuild(expected, {}); }

    // The position of `id`, or -1.
    int find(std::string_view id) const {
        if (slots_.empty())
            return -1;
        const size_t mask = slots_.size() - 1;
        for (size_t at = idHash(id) & mask;; at = (at + 1) & mask) {
            int s = slots_[at];
            if (s < 0 || keys_[size_t(s)] == id)
                return s;
        }
    }
    // The position of `id`, adding it at the end when new.
    int add(std::string_view id) {
        if ((keys_.size() + 1) * 2 > slots_.size())
            rebuild(keys_.size() * 2 + 16, keys_);
        const size_t mask = slots_.size() - 1;
        for (size_t at = idHash(id) & mask;; at = (at + 1) & mask) {
            int& s = slots_[at];
            if (s >= 0 && keys_[size_t(s)] != id)
                continue;
            if (s < 0) {
                s = int(keys_.size());
                keys_.push_back(id);
            }
            return s;
        }
    }
    size_t size() const { return keys_.size(); }
    std::string_view key(int position) const { return keys_[size_t(position)]; }

private:
    void rebuild(size_t expected, std::vector<std::string_view> keys) {
        size_t size = 16;
        while (size < expected * 2)
            size <<= 1;
        slots_.assign(size, -1);
        keys_.clear();
        keys_.reserve(expected);
        for (auto k : keys)
            add(k);
    }

    std::vector<int> slots_;
    std::vector<std::string_view> keys_;
};

} // namespace kh::family
