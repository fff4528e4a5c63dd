// Rules for adding relatives from the chart, the editor's presets and the link choices.
#include "core/family/add_relative.h"

#include "core/family/family_json.h"
#include "core/family/relation_labels.h"

#include <algorithm>

namespace kh::family {

namespace {

// Any sex other than "male" or "female", including "unknown" or an empty string, gets the third,
// neutral word.
std::string bySex(std::string_view sex, const char* male, const char* female, const char* other) {
    return sex == "male" ? male : sex == "female" ? female : other;
}

// Maps the anchor's group to the parent-link kind. "birth" and every unlisted group fall through
// to plain "parent".
std::string parentKindOf(std::string_view group) {
    if (group == "adoptive")
        return "adoptive-parent";
    if (group == "foster")
        return "foster-parent";
    if (group == "guardian")
        return "guardian";
    return "parent";
}

} // namespace

// An unlisted kind returns nothing before the anchor is read, so no person or link is built.
std::optional<NewRelative> addRelative(const Json& anchor, std::string_view kind, const std::string& newId) {
    static const std::string_view kinds[] = {"father",  "mother", "brother", "sister",
                                             "partner", "son",    "daughter"};
    if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds))
        return std::nullopt;

    const auto& anchorId = text(anchor, "id");
    // The self person is generation 0. Any other anchor takes the generation parsed from its
    // display label, so the new card's label is reckoned relative to the user, not to the anchor.
    const int base =
        anchorId == kProfileId ? 0 : readRelationLabel(text(anchor, "displayRelationship")).generation;
    std::string group = text(anchor, "group");
    // An anchor with no group or an "unknown" group is treated as birth side, so its new relatives
    // join the birth side and get the "Birth " prefix.
    if (group.empty() || group == "unknown")
        group = "birth";
    const std::string sex = (kind == "father" || kind == "brother" || kind == "son")       ? "male"
                            : (kind == "mother" || kind == "sister" || kind == "daughter") ? "female"
                                                                                           : "unknown";
    // Parents sit one generation up (lower number) and children one down; siblings and partners
    // share the anchor's generation.
    const int generation = (kind == "father" || kind == "mother")  ? base - 1
                           : (kind == "son" || kind == "daughter") ? base + 1
                                                                   : base;
    // Guardian, dna-match and other groups get no prefix word.
    const std::string w = group == "birth"      ? "Birth "
                          : group == "adoptive" ? "Adoptive "
                          : group == "foster"   ? "Foster "
                                                : "";
    // Kind is checked before generation: partners and siblings keep their own label at any
    // generation. Only generation -1 carries the group prefix, and every generation from -3 up
    // collapses to Great-Grand. Example: adding a son to an anchor at generation -1 gives
    // generation 0, which no branch matches, so the label is "Relative".
    std::string label;
    if (kind == "partner")
        label = "Partner";
    else if (kind == "brother")
        label = w + "Brother";
    else if (kind == "sister")
        label = w + "Sister";
    else if (generation == -1)
        label = w + bySex(sex, "Father", "Mother", "Parent");
    else if (generation <= -3)
        label = bySex(sex, "Great-Grandfather", "Great-Grandmother", "Great-Grandparent");
    else if (generation == -2)
        label = bySex(sex, "Grandfather", "Grandmother", "Grandparent");
    else if (generation == 1)
        label = bySex(sex, "Son", "Daughter", "Child");
    else if (generation >= 2)
        label = bySex(sex, "Grandson", "Granddaughter", "Grandchild");
    else
        label = "Relative";

    NewRelative out;
    out.person = Json::object();
    out.person["group"] = group;
    out.person["givenName"] = "";
    // A partner starts with an empty family name; blood relatives inherit the anchor's.
    out.person["familyName"] = kind == "partner" ? "" : text(anchor, "familyName");
    out.person["alternativeNames"] = "";
    out.person["displayRelationship"] = label;
    out.person["sex"] = sex;
    out.person["birthDate"] = "";
    out.person["deathDate"] = "";
    out.person["location"] = "";
    // The new person starts as an unconfirmed placeholder with empty names and dates for the
    // editor to fill.
    out.person["status"] = "possible";
    out.person["isPlaceholder"] = true;
    out.person["notes"] = "";

    std::string from = anchorId, to = newId, relationship;
    if (kind == "father" || kind == "mother") {
        // Parent links always run from parent to child. Example: anchor "p1", newId "p9", kind
        // "mother" stores p9 → p1.
        std::swap(from, to);
        relationship = parentKindOf(group);
    } else if (kind == "son" || kind == "daughter") {
        relationship = parentKindOf(group);
    } else if (kind == "partner") {
        relationship = "partner";
    } else {
        // Only "brother" and "sister" reach this branch, since the kind was checked at the top.
        relationship = "sibling";
    }
    out.link = Json::object();
    out.link["fromPersonId"] = from;
    out.link["toPersonId"] = to;
    out.link["relationship"] = relationship;
    out.link["status"] = "possible";
    out.link["notes"] = "";
    return out;
}

const std::vector<RelationshipPreset>& relationshipPresets() {
    // The first entry, with an empty value, is the unselected choice that presetForLabel falls
    // back to. Generations here are relative to the user.
    static const std::vector<RelationshipPreset> presets = {
        {"", "Select a relationship...", "unknown", "other", "unknown", 0},
        {"birth-mother", "Birth Mother", "birth", "parent", "female", -1},
        {"birth-father", "Birth Father", "birth", "parent", "male", -1},
        {"birth-grandmother", "Birth Grandmother", "birth", "grandparent", "female", -2},
        {"birth-grandfather", "Birth Grandfather", "birth", "grandparent", "male", -2},
        {"birth-sister", "Birth Sister", "birth", "sibling", "female", 0},
        {"birth-brother", "Birth Brother", "birth", "sibling", "male", 0},
        {"birth-half-sister", "Birth Half-Sister", "birth", "sibling", "female", 0},
        {"birth-half-brother", "Birth Half-Brother", "birth", "sibling", "male", 0},
        {"adoptive-mother", "Adoptive Mother", "adoptive", "adoptive-parent", "female", -1},
        {"adoptive-father", "Adoptive Father", "adoptive", "adoptive-parent", "male", -1},
        {"adoptive-sister", "Adoptive Sister", "adoptive", "sibling", "female", 0},
        {"adoptive-brother", "Adoptive Brother", "adoptive", "sibling", "male", 0},
        {"foster-mother", "Foster Mother", "foster", "guardian", "female", -1},
        {"foster-father", "Foster Father", "foster", "guardian", "male", -1},
        {"guardian", "Guardian", "guardian", "guardian", "unknown", -1},
        {"dna-match", "DNA Match", "dna-match", "dna-match", "unknown", 0},
    };
    return presets;
}

const RelationshipPreset& presetForLabel(std::string_view label) {
    // The empty-value entry is skipped so its prompt text never matches a label; the first
    // matching preset wins.
    for (const auto& p : relationshipPresets())
        if (!p.value.empty() && p.label == label)
            return p;
    return relationshipPresets().front();
}

const std::vector<LinkChoice>& linkChoices() {
    static const std::vector<LinkChoice> choices = {
        {"partner", "Partner / Spouse of"},
        {"parent", "Parent of"},
        {"child", "Child of"},
        {"sibling", "Sibling of"},
        {"grandparent", "Grandparent of"},
        {"grandchild", "Grandchild of"},
        {"uncle-aunt", "Aunt / Uncle of"},
        {"niece-nephew", "Niece / Nephew of"},
        {"cousin", "Cousin of"},
        {"adoptive-parent", "Adoptive parent of"},
        {"foster-parent", "Foster parent of"},
        {"guardian", "Guardian of"},
        {"dna-match", "DNA match of"},
        {"other", "Other relative of"},
    };
    return choices;
}

// Junior-side choices are stored reversed, so "a is the child of b" becomes b parent of a. This
// keeps those three kinds out of storage. The other listed choices are stored as given; an
// unlisted one yields nothing.
std::optional<StoredLink> storedLinkFor(std::string_view choice, const std::string& a, const std::string& b) {
    if (choice == "child")
        return StoredLink{b, a, "parent"};
    if (choice == "grandchild")
        return StoredLink{b, a, "grandparent"};
    if (choice == "niece-nephew")
        return StoredLink{b, a, "uncle-aunt"};
    for (const auto& c : linkChoices())
        if (c.value == choice)
            return StoredLink{a, b, c.value};
    return std::nullopt;
}

// Counts birth-group people whose label parses to the "parent" role, remembering the last one
// found.
std::string singleBirthParentWord(const Json& people) {
    const Json* only = nullptr;
    int count = 0;
    if (people.is_array())
        for (const auto& p : people)
            if (text(p, "group") == "birth" &&
                readRelationLabel(text(p, "displayRelationship")).role == "parent") {
                only = &p;
                ++count;
            }
    // Zero or several such people, or a non-array, give an empty word.
    if (count != 1)
        return "";
    const auto& sex = text(*only, "sex");
    // The one parent must also have a known sex, otherwise the word stays empty.
    return sex == "male" ? "father" : sex == "female" ? "mother" : "";
}

} // namespace kh::family
