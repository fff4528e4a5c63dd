// An open-addressing map from id text to a position (positions in order of first adding).
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace kh::util {

// A quick hash for record ids (short ASCII texts that differ mostly in their last characters):
// eight bytes at a time, mixed so that the low bits used by the table depend on every byte.
inline std::uint64_t idHash(std::string_view id) {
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
    if (n > 0) // an empty view may have no characters at all
        std::memcpy(&w, p, n);
    h = (h ^ w) * 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

// Two positions in either order as one key (-1 included).
inline std::uint64_t pairKey(int a, int b) {
    if (b < a)
        std::swap(a, b);
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

// The ids are copied one after another into one block, and each slot keeps the top half of its
// id's hash beside the position. A probe compares the halves and reads an id's characters only
// when they match, and then from that compact block: a big tree's ids scattered over the
// document's records cost a cache and TLB miss per probe, which grew faster than the tree.
class IdIndex {
public:
    IdIndex() = default;
    explicit IdIndex(size_t expected) {
        chars_.reserve(expected * 24);
        ends_.reserve(expected);
        grow(expected);
    }

    // The position of `id`, or -1.
    int find(std::string_view id) const { return slots_.empty() ? -1 : seek(id, idHash(id)); }

    // The position of `id`, adding it at the end when new.
    int add(std::string_view id) {
        if ((size() + 1) * 2 > slots_.size())
            grow(size() * 2 + 16);
        return place(id, idHash(id));
    }

    // `find` and `add` for many ids at once, with the same answers. The characters of ids further
    // on, and then their slots, are fetched ahead while earlier ids are placed, so that ids
    // scattered over a big document do not each wait for memory in turn.
    std::vector<int> findAll(std::span<const std::string_view> ids) const {
        if (slots_.empty())
            return std::vector<int>(ids.size(), -1);
        return ahead(ids, [this](std::string_view id, std::uint64_t h) { return seek(id, h); });
    }
    std::vector<int> addAll(std::span<const std::string_view> ids) {
        if ((size() + ids.size()) * 2 > slots_.size())
            grow(size() + ids.size());
        return ahead(ids, [this](std::string_view id, std::uint64_t h) { return place(id, h); });
    }

    size_t size() const { return ends_.size(); }
    // A view into the index's own copy, valid until the next id is added.
    std::string_view key(int position) const {
        const size_t begin = position > 0 ? ends_[size_t(position) - 1] : 0;
        return {chars_.data() + begin, ends_[size_t(position)] - begin};
    }

private:
    struct Slot {
        std::uint32_t tag = 0;
        int position = -1;
    };

    template <class Answer>
    std::vector<int> ahead(std::span<const std::string_view> ids, Answer answer) const {
        constexpr size_t kAhead = 8, kRing = 2 * kAhead;
        std::uint64_t hashes[kRing];
        std::vector<int> out(ids.size());
        const size_t mask = slots_.size() - 1;
        for (size_t i = 0; i < ids.size() + 2 * kAhead; ++i) {
            if (i < ids.size())
                __builtin_prefetch(ids[i].data());
            if (i >= kAhead && i - kAhead < ids.size()) {
                const size_t k = i - kAhead;
                hashes[k % kRing] = idHash(ids[k]);
                __builtin_prefetch(&slots_[size_t(hashes[k % kRing]) & mask]);
            }
            if (i >= 2 * kAhead) {
                const size_t k = i - 2 * kAhead;
                out[k] = answer(ids[k], hashes[k % kRing]);
            }
        }
        return out;
    }

    // The position of `id` with hash `h`, or -1; the table is not empty.
    int seek(std::string_view id, std::uint64_t h) const {
        const auto tag = std::uint32_t(h >> 32);
        const size_t mask = slots_.size() - 1;
        for (size_t at = size_t(h) & mask;; at = (at + 1) & mask) {
            const Slot s = slots_[at];
            if (s.position < 0 || (s.tag == tag && key(s.position) == id))
                return s.position;
        }
    }

    // Finds or adds `id` with hash `h`; the table has room.
    int place(std::string_view id, std::uint64_t h) {
        const auto tag = std::uint32_t(h >> 32);
        const size_t mask = slots_.size() - 1;
        for (size_t at = size_t(h) & mask;; at = (at + 1) & mask) {
            Slot& s = slots_[at];
            if (s.position < 0) {
                s = {tag, int(size())};
                chars_.insert(chars_.end(), id.begin(), id.end());
                ends_.push_back(chars_.size());
                return s.position;
            }
            if (s.tag == tag && key(s.position) == id)
                return s.position;
        }
    }

    void grow(size_t expected) {
        size_t size = 16;
        while (size < expected * 2)
            size <<= 1;
        slots_.assign(size, Slot{});
        const size_t mask = size - 1;
        for (int p = 0; p < int(ends_.size()); ++p) {
            const std::uint64_t h = idHash(key(p));
            size_t at = size_t(h) & mask;
            while (slots_[at].position >= 0)
                at = (at + 1) & mask;
            slots_[at] = {std::uint32_t(h >> 32), p};
        }
    }

    std::vector<Slot> slots_;
    std::vector<char> chars_;  // every id, one after another
    std::vector<size_t> ends_; // where each id's characters end in `chars_`
};

} // namespace kh::util
