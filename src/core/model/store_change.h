// What one store notification says changed: which collections of the document, the ids of the
// records touched in each, and whether the store's own state (ready, library state) changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kh::model {

// The parts of the library document a view can listen to. `Other` covers keys this build does
// not know (they survive load and save but no view shows them).
enum class Collection : std::uint8_t {
    Profile,
    Self,
    Settings,
    People,
    Relationships,
    Timeline,
    Information,
    Documents,
    Albums,
    DocFolders,
    ResearchFolders,
    Dna,
    Locations,
    Notes,
    NoteFolders,
    Activity,
    Other,
};
inline constexpr std::size_t kCollectionCount = 17;

// The document key of a collection ("people") and back; an unknown key is `Other`.
std::string_view keyOf(Collection collection);
Collection collectionOf(std::string_view key);

class Collections {
public:
    constexpr Collections() = default;
    constexpr Collections(std::initializer_list<Collection> list) {
        for (Collection c : list)
            add(c);
    }
    static constexpr Collections all() {
        Collections every;
        every.bits_ = (std::uint32_t{1} << kCollectionCount) - 1;
        return every;
    }
    constexpr Collections& add(Collection c) {
        bits_ |= bit(c);
        return *this;
    }
    constexpr bool has(Collection c) const { return (bits_ & bit(c)) != 0; }
    constexpr bool intersects(Collections other) const { return (bits_ & other.bits_) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr Collections& operator|=(Collections other) {
        bits_ |= other.bits_;
        return *this;
    }
    constexpr bool operator==(const Collections&) const = default;

private:
    static constexpr std::uint32_t bit(Collection c) { return std::uint32_t{1} << static_cast<unsigned>(c); }
    std::uint32_t bits_ = 0;
};

struct StoreChange {
    Collections collections;
    // Ids of the records added, changed or removed, by collection. A collection can be named with
    // no ids: the change was not about single records (settings, a newly loaded document).
    std::array<std::vector<std::string>, kCollectionCount> ids;
    // ready, libraryState, library or baseDir changed.
    bool state = false;

    bool touches(Collection c) const { return collections.has(c); }
    bool touchesAny(Collections cs) const { return collections.intersects(cs); }
    bool empty() const { return collections.empty() && !state; }
    const std::vector<std::string>& idsOf(Collection c) const { return ids[static_cast<std::size_t>(c)]; }

    void add(Collection c, std::string_view id = {}) {
        collections.add(c);
        if (!id.empty())
            ids[static_cast<std::size_t>(c)].emplace_back(id);
    }
    // Adds everything `other` says.
    void merge(StoreChange&& other);
};

} // namespace kh::model
