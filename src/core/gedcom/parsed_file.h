// What the parser reads from a GEDCOM file: individuals and families, each in file order and
// found by their cross-reference identifier (at-signs included, exactly as written).
#pragma once

#include "core/util/id_index.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kh::gedcom {

// A list without repeats that keeps the order of first insertion; a hash set joins in only when
// the list grows long, so that hostile files with thousands of links stay linear.
class OrderedSet {
public:
    bool insert(const std::string& value);
    bool contains(const std::string& value) const;
    const std::vector<std::string>& items() const { return items_; }
    bool empty() const { return items_.empty(); }

private:
    std::vector<std::string> items_;
    std::unordered_set<std::string> index_;
};

struct Individual {
    std::string tag;
    std::string given;                   // from the first NAME
    std::string surname;                 // from the first NAME
    std::vector<std::string> otherNames; // later NAME values that differ, slashes removed
    std::string sex = "unknown";         // "male", "female" or "unknown"
    std::string birth;
    std::string death;
    std::string place;
    OrderedSet childOf;
    OrderedSet spouseIn;
    OrderedSet adoptiveChildOf;
    std::string note;

    bool isAdoptiveIn(const std::string& family) const { return adoptiveChildOf.contains(family); }
};

struct Family {
    std::string tag;
    std::optional<std::string> husband;
    std::optional<std::string> wife;
    std::vector<std::string> children;
    bool married = false;
    bool divorced = false;
    std::optional<std::string> marriageDate;
    std::optional<std::string> divorceDate;
};

struct ParsedFile {
    std::vector<Individual> individuals;
    std::vector<Family> families;
    util::IdIndex individualIndex; // tag -> position in `individuals`
    util::IdIndex familyIndex;     // tag -> position in `families`

    const Individual* individual(const std::string& tag) const;
    const Family* family(const std::string& tag) const;
};

} // namespace kh::gedcom
