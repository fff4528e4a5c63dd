/*
 * Pure readings for the person panel, with no state kept between calls. Colours come from the user
 * flag, the person's group colour or sex. The badge comes from the relation label, with the
 * kinship label or "Relative" as fallbacks. The half-sibling question uses the label and sex, plus
 * a comparison of birth parents found through parent links. Photo, document and research lookups
 * return pointers into the passed Json arrays, so those pointers stay usable only while that Json
 * is alive and unchanged.
 */
#include "core/family/person_panel.h"

#include "core/family/chart_design.h"
#include "core/family/colour.h"
#include "core/family/family_json.h"
#include "core/family/label_text.h"
#include "core/family/link_list.h"
#include "core/util/json.h"

#include <algorithm>
#include <set>

namespace kh::family {

namespace {

// True when the array under `key` holds `id` as a string; entries that are not strings are skipped
// rather than compared.
bool lists(const Json& record, const char* key, std::string_view id) {
    const Json& ids = list(record, key);
    return std::any_of(ids.begin(), ids.end(), [&](const Json& v) {
        return v.is_string() && v.get_ref<const kh::Json::string_t&>() == id;
    });
}

// The extension is matched whole after ASCII lowering, so "JPG" counts but ".jpg" or "gif" do not.
bool isImage(const Json& document) {
    const std::string ext = lowerAscii(text(document, "ext"));
    return ext == "jpg" || ext == "jpeg" || ext == "png";
}

// Linear search; with duplicate ids the first match wins, and a people value that is not an array
// gives null.
const Json* personById(const Json& people, std::string_view id) {
    if (people.is_array())
        for (const Json& p : people)
            if (text(p, "id") == id)
                return &p;
    return nullptr;
}

// A null person gives false. The group must be "birth" and the label must read as role "parent",
// so "Birth Mother" passes while "Birth Aunt" (read as pibling) does not.
bool isBirthParentPerson(const Json* person) {
    return person && text(*person, "group") == "birth" &&
           readRelationLabel(text(*person, "displayRelationship")).role == "parent";
}

} // namespace

// Accent priority is the user's self ring colour from `userAccent`, then a non-empty group colour,
// then the sex ring colour. The band follows its own order (bevelled first, then user, then sex),
// and only the bevelled branch changes `bandHeight` or sets `titleBar`.
PanelColours panelColours(const Json& person, bool isUser, std::string_view userAccent, bool bevelled) {
    PanelColours c;
    const auto& sex = text(person, "sex");
    if (isUser)
        c.accent = selfColours(userAccent).ring;
    else if (std::string group = groupColour(text(person, "group")); !group.empty())
        c.accent = group;
    else
        c.accent = sexColours(sex).ring;
    // Checked before `isUser`, so the user also gets the flat grey band in a bevelled design.
    if (bevelled) {
        c.band = "linear-gradient(180deg,#c0c0c0 0%,#c0c0c0 100%)";
        c.bandHeight = 78;
        c.titleBar = "linear-gradient(90deg,#000080 0%,#1084d0 100%)";
    } else if (isUser) {
        // The user's band runs from the accent mixed toward white by 0.55 to the accent mixed by
        // 0.82, so it follows whatever accent was chosen above.
        c.band = "linear-gradient(135deg," + mixTowardWhite(c.accent, 0.55) + " 0%," +
                 mixTowardWhite(c.accent, 0.82) + " 100%)";
    } else if (sex == "female") {
        c.band = "linear-gradient(135deg,#EFD6DE 0%,#FBF6F8 100%)";
    } else if (sex == "male") {
        c.band = "linear-gradient(135deg,#DCE7F8 0%,#F7FAFD 100%)";
    } else {
        c.band = "linear-gradient(135deg,#EEF1F4 0%,#FCFCFD 100%)";
    }
    return c;
}

std::string panelBadge(const Json& person, bool isUser, const std::string* kinship,
                       const LabelSettings& settings) {
    if (isUser)
        return "You";
    const auto& label = text(person, "displayRelationship");
    const auto& group = text(person, "group");
    std::string shown;
    // The kinship label replaces a placeholder only when it is given and non-empty. Otherwise any
    // non-blank label is displayed, including a placeholder such as "Birth Relative". Example:
    // label "", kinship "Cousin", group "other" gives "Your Cousin".
    if (isPlaceholderLabel(label) && kinship && !kinship->empty())
        shown = displayRelationLabel(*kinship, group, settings);
    else if (!trimBlanks(label).empty())
        shown = displayRelationLabel(label, group, settings);
    // Catches a blank label with no kinship, and also an empty result from displayRelationLabel,
    // so the badge never reads just "Your ".
    if (shown.empty())
        shown = displayRelationLabel("Relative", group, settings);
    return "Your " + shown;
}

// Only birth-group people qualify. One leading family word is stripped, and the rest must equal a
// sibling word exactly. Example: "Birth Half-Sister" leaves "half-sister", which matches; with sex
// "female" the result is "sister". "Birth Twin" gives "".
std::string halfSiblingWord(const Json& person) {
    if (text(person, "group") != "birth")
        return "";
    std::string rest = std::string(trimBlanks(text(person, "displayRelationship")));
    // The loop stops after the first stripped word, so "Birth Foster Sister" leaves "foster
    // sister", which is not in the list.
    for (std::string_view word : {"birth", "adoptive", "foster", "biological"}) {
        const std::string lowered = lowerAscii(rest);
        // The family word must be followed by a space or tab, so a bare "Birth" or "Birthsister"
        // is left unstripped.
        if (lowered.size() > word.size() && lowered.compare(0, word.size(), word) == 0 &&
            (lowered[word.size()] == ' ' || lowered[word.size()] == '\t')) {
            rest = std::string(trimBlanks(std::string_view(rest).substr(word.size())));
            break;
        }
    }
    const std::string lowered = lowerAscii(rest);
    static const std::string_view words[] = {"sister",      "brother",      "sibling",
                                             "half-sister", "half-brother", "half-sibling"};
    if (std::find(std::begin(words), std::end(words), lowered) == std::end(words))
        return "";
    const auto& sex = text(person, "sex");
    return sex == "male" ? "brother" : sex == "female" ? "sister" : "sibling";
}

// Any case-insensitive "half" substring counts, hyphenated or not.
bool isHalfSiblingLabel(std::string_view label) {
    return contains(lowerAscii(label), "half");
}

// The user's parents are the parents of kProfileId that are birth-group people whose labels read
// as parents. The person's parents are any birth-group parents of `personId`; unknown parent ids
// find no person and are ignored. Example: user {A,B} and person {A,B} give true, while person {A}
// or {A,B,C} give false. A user with one parent always gives false.
bool sharesAllBirthParents(std::string_view personId, const Json& people, const Json& links) {
    std::set<std::string_view> userParents, personParents;
    for (const LinkEntry& link : readLinks(links)) {
        if (!link.isParentLink())
            continue;
        const Json* parent = personById(people, link.parent());
        if (link.child() == kProfileId && isBirthParentPerson(parent))
            userParents.insert(link.parent());
        if (link.child() == personId && parent && text(*parent, "group") == "birth")
            personParents.insert(link.parent());
    }
    return userParents.size() >= 2 && personParents == userParents;
}

// galleryPhotosOf and documentsOf split on the gallery flag, but a gallery entry that is not an
// image appears in neither list.
std::vector<const Json*> galleryPhotosOf(const Json& documents, std::string_view personId) {
    std::vector<const Json*> found;
    if (documents.is_array())
        for (const Json& d : documents)
            if (flag(d, "gallery") && isImage(d) && lists(d, "linkedPersonIds", personId))
                found.push_back(&d);
    return found;
}

std::vector<const Json*> documentsOf(const Json& documents, std::string_view personId) {
    std::vector<const Json*> found;
    if (documents.is_array())
        for (const Json& d : documents)
            if (!flag(d, "gallery") && lists(d, "linkedPersonIds", personId))
                found.push_back(&d);
    return found;
}

// Any item type counts here, unlike the person-only matching in research_sync.
std::vector<const Json*> researchItemsOf(const Json& information, std::string_view personId) {
    std::vector<const Json*> found;
    if (information.is_array())
        for (const Json& item : information)
            if (lists(item, "relatedPersonIds", personId))
                found.push_back(&item);
    return found;
}

} // namespace kh::family
