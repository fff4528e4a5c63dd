// Lists of positions per position, stored in one block (built once, read many times), so large
// trees do not pay for one small allocation per person.
#pragma once

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace kh::family {

class IdLists {
public:
    IdLists() = default;

    // From (owner, item) pairs in order; an item repeated for one owner is kept once, first first.
    static IdLists build(size_t owners, const std::vector<std::pair<int, int>>& pairs) {
        IdLists a;
        a.start_.assign(owners + 1, 0);
        for (auto [owner, item] : pairs)
            ++a.start_[size_t(owner) + 1];
        for (size_t i = 0; i < owners; ++i)
            a.start_[i + 1] += a.start_[i];
        std::vector<int> fill(a.start_.begin(), a.start_.end() - 1);
        a.items_.resize(pairs.size());
        for (auto [owner, item] : pairs)
            a.items_[size_t(fill[size_t(owner)]++)] = item;
        int write = 0;
        for (size_t i = 0; i < owners; ++i) {
            const int from = a.start_[i], to = a.start_[i + 1];
            a.start_[i] = write;
            for (int k = from; k < to; ++k) {
                auto first = a.items_.begin() + a.start_[i], last = a.items_.begin() + write;
                if (std::find(first, last, a.items_[size_t(k)]) == last)
                    a.items_[size_t(write++)] = a.items_[size_t(k)];
            }
        }
        a.start_[owners] = write;
        a.items_.resize(size_t(write));
        return a;
    }

    std::span<const int> operator[](size_t owner) const {
        return {items_.data() + start_[owner], size_t(start_[owner + 1] - start_[owner])};
    }
    size_t owners() const { return start_.empty() ? 0 : start_.size() - 1; }
    bool contains(size_t owner, int item) const {
        auto list = (*this)[owner];
        return std::find(list.begin(), list.end(), item) != list.end();
    }

private:
    std::vector<int> start_;
    std::vector<int> items_;
};

} // namespace kh::family
