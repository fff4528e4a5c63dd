// Relation label rules: the ordered generation/role tests, placeholders and display forms.
#include "core/family/relation_labels.h"

#include "core/family/family_json.h"
#include "core/family/label_text.h"

#include <array>

namespace kh::family {

namespace {

// A plain substring test, so "son" also matches inside "grandson" or "person". This is why the
// order of tests in readRelationLabel matters.
bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    for (auto w : words)
        if (contains(text, w))
            return true;
    return false;
}

// Each part is trimmed and blank parts are dropped, so no separator is doubled: {"Ann", "", "Lee"}
// with " " gives "Ann Lee".
std::string joinNonEmpty(std::initializer_list<std::string_view> parts, std::string_view sep) {
    std::string out;
    for (auto p : parts) {
        p = trimBlanks(p);
        if (p.empty())
            continue;
        if (!out.empty())
            out += sep;
        out += p;
    }
    return out;
}

// Splits off a leading family word followed by blanks; returns the rest or nothing.
std::optional<std::string_view> afterFamilyWord(std::string_view text,
                                                std::initializer_list<std::string_view> words) {
    // Words are tried in list order, case-insensitively, and a blank must follow the word. A bare
    // "Birth" or "Birthday" gives nothing, while "Birth " followed by blanks gives an empty rest.
    for (auto w : words) {
        if (!startsWithIgnoringCase(text, w))
            continue;
        std::string_view rest = text.substr(w.size());
        if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t'))
            continue;
        rest = trimBlanks(rest);
        return rest;
    }
    return std::nullopt;
}

} // namespace

// The user's given name falls back to the display name, then to "You". Birth names are joined with
// spaces, then the localized birth names are appended with ", ": "Ann"/""/"Lee" plus "Anna" gives
// "Ann Lee, Anna". Death date, notes and createdAt are left empty.
Json selfPerson(const Json& profile) {
    std::string given = std::string(trimBlanks(text(profile, "givenName")));
    if (given.empty())
        given = std::string(trimBlanks(text(profile, "displayName")));
    if (given.empty())
        given = "You";

    std::string alternative = joinNonEmpty(
        {text(profile, "birthGivenName"), text(profile, "birthMiddleName"), text(profile, "birthFamilyName")},
        " ");
    for (const auto& local : list(profile, "birthLocalizedNames")) {
        auto name = trimBlanks(text(local, "name"));
        if (name.empty())
            continue;
        if (!alternative.empty())
            alternative += ", ";
        alternative += name;
    }

    Json self = Json::object();
    self["id"] = std::string(kProfileId);
    self["group"] = "unknown";
    self["givenName"] = given;
    self["middleName"] = text(profile, "middleName");
    self["familyName"] = text(profile, "familyName");
    self["alternativeNames"] = alternative;
    self["localizedNames"] = list(profile, "localizedNames");
    self["displayRelationship"] = "You";
    // The sex is copied whenever the key exists, even as an empty text; only a missing key gives
    // "unknown".
    self["sex"] = profile.is_object() && profile.contains("sex") ? text(profile, "sex") : "unknown";
    self["birthDate"] = text(profile, "birthDate");
    self["deathDate"] = "";
    self["location"] = joinNonEmpty({text(profile, "birthCity"), text(profile, "birthCountry")}, ", ");
    // The photo value is copied as stored, whatever its JSON type.
    if (profile.is_object() && profile.contains("photo"))
        self["photo"] = profile["photo"];
    self["status"] = "confirmed";
    self["isPlaceholder"] = false;
    self["notes"] = "";
    self["createdAt"] = "";
    return self;
}

std::string sideOfGroup(std::string_view group) {
    if (group == "birth")
        return "birth";
    if (group == "foster")
        return "foster";
    if (group == "adoptive" || group == "guardian")
        return "adoptive";
    return "other";
}

// Test order carries the meaning because every test is a substring test. In-laws come first, so
// "Mother-in-law" is a relative at -1 rather than a parent. "grand" comes before parent words, so
// "Grandmother" is -2. Aunt and uncle come before parent words, and their greats are not counted.
// Example: "Great-Great-Grandfather" has 2 greats and reads as {-4, "great-grandparent"}.
LabelReading readRelationLabel(std::string_view label) {
    const std::string l = lowerAscii(label);
    // The generation is -1 for parent words, 1 for child words and 0 otherwise; the role is always
    // "relative".
    if (contains(l, "in-law") || contains(l, "by marriage")) {
        int generation = 0;
        if (containsAny(l, {"mother", "father", "parent"}))
            generation = -1;
        else if (containsAny(l, {"son", "daughter", "child"}))
            generation = 1;
        return {generation, "relative"};
    }
    if (contains(l, "grand")) {
        int greats = countOf(l, "great");
        // Each "great" adds one generation: "Great-Grandson" gives {3, "grandchild"}.
        if (containsAny(l, {"son", "daughter", "grandchild"}))
            return {2 + greats, "grandchild"};
        return {-(2 + greats), greats > 0 ? "great-grandparent" : "grandparent"};
    }
    if (containsAny(l, {"aunt", "uncle"}))
        return {-1, "pibling"};
    if (containsAny(l, {"mother", "father", "mum", "mom", "dad", "parent"}))
        return {-1, "parent"};
    if (containsAny(l, {"sister", "brother", "sibling", "twin"}))
        return {0, "sibling"};
    if (containsAny(l, {"partner", "spouse", "husband", "wife", "married"}))
        return {0, "partner"};
    if (contains(l, "cousin"))
        return {0, "cousin"};
    if (containsAny(l, {"niece", "nephew"}))
        return {1, "niece-nephew"};
    if (containsAny(l, {"son", "daughter", "child"}))
        return {1, "child"};
    return {0, "relative"};
}

// Matching is case-insensitive: "", "relative" and "Birth Relative" are placeholders. "Birth"
// alone is not, because afterFamilyWord needs a blank after the word.
bool isPlaceholderLabel(std::string_view label) {
    std::string_view t = trimBlanks(label);
    if (t.empty() || equalsIgnoringCase(t, "relative"))
        return true;
    auto rest = afterFamilyWord(t, {"birth", "adoptive", "foster", "biological"});
    return rest && equalsIgnoringCase(*rest, "relative");
}

// Strings are overwritten only by non-empty text, so missing or empty keys keep the defaults. The
// flags are always taken from flag(). No value is validated: an unknown parent style acts as
// "tagged", and any birthParents value other than "casual" acts as formal.
LabelSettings LabelSettings::fromJson(const Json& s) {
    LabelSettings out;
    auto take = [&](const char* key, std::string& field) {
        if (!text(s, key).empty())
            field = text(s, key);
    };
    take("adoptiveParents", out.adoptiveParents);
    take("fosterParents", out.fosterParents);
    take("birthWord", out.birthWord);
    take("birthParents", out.birthParents);
    take("momSpelling", out.momSpelling);
    out.adoptiveTagOthers = flag(s, "adoptiveTagOthers");
    out.fosterTagOthers = flag(s, "fosterTagOthers");
    out.birthTagOthers = flag(s, "birthTagOthers");
    out.shortenAncestors = flag(s, "shortenAncestors");
    return out;
}

namespace {

// Replaces the first run of two or more "Great-" with "{k}× Great-".
std::string shortenGreats(std::string word, int count) {
    // The search runs on the lowered copy, and its offsets are reused on `word` because ASCII
    // lowering keeps the length. Example: "Great-Great-Great-Grandmother" with count 3 gives "3×
    // Great-Grandmother". Greats separated by spaces are not matched, and the word is returned
    // unchanged.
    const std::string lower = lowerAscii(word);
    for (size_t at = lower.find("great-"); at != std::string::npos; at = lower.find("great-", at + 1)) {
        size_t end = at;
        int run = 0;
        while (lower.compare(end, 6, "great-") == 0) {
            end += 6;
            ++run;
        }
        if (run >= 2)
            return word.substr(0, at) + std::to_string(count) + "\u00d7 Great-" + word.substr(end);
        // Skips a lone "Great-"; the next find then starts at `end`, just past it.
        at = end - 1;
    }
    return word;
}

bool isParentWord(std::string_view w) {
    return equalsIgnoringCase(w, "father") || equalsIgnoringCase(w, "mother") ||
           equalsIgnoringCase(w, "parent");
}

// Any word other than father or mother, "parent" included, becomes "Parent".
std::string casualForm(std::string_view w, const LabelSettings& s) {
    if (equalsIgnoringCase(w, "father"))
        return "Dad";
    if (equalsIgnoringCase(w, "mother"))
        return s.momSpelling == "mom" ? "Mom" : "Mum";
    return "Parent";
}

// For parent words, "casual" gives the casual form, "formal" gives the bare word, and any other
// style gives the tag prefix. Other words are tagged only when `tagOthers` is set.
std::string taggedGroup(const std::string& w, const std::string& style, bool tagOthers, const char* tag,
                        const LabelSettings& s) {
    if (isParentWord(w)) {
        if (style == "casual")
            return casualForm(w, s);
        if (style == "formal")
            return w;
        return tag + w;
    }
    return tagOthers ? tag + w : w;
}

} // namespace

// Labels of other groups are returned trimmed and otherwise untouched. For the three family
// groups, one leading family word is stripped and the label is re-tagged from the settings.
// Example: "Birth Mother" in group "birth" gives "Birth Mother" by default, and "Birth Mom" with
// birthParents "casual" and momSpelling "mom". "Birth Aunt" in group "adoptive" gives "Aunt".
std::string displayRelationLabel(std::string_view label, std::string_view group, const LabelSettings& s) {
    std::string_view trimmed = trimBlanks(label);
    if (trimmed.empty())
        return {};
    if (group != "adoptive" && group != "foster" && group != "birth")
        return std::string(trimmed);

    // A label without a family word is kept whole; "Biological" is stripped too, so the current
    // birthWord decides the prefix.
    std::string w(afterFamilyWord(trimmed, {"adoptive", "birth", "biological", "foster"}).value_or(trimmed));
    if (s.shortenAncestors) {
        int greats = countOf(lowerAscii(w), "great");
        // Only three or more greats are shortened; "Great-Great-Grandfather" stays as written.
        if (greats >= 3)
            w = shortenGreats(w, greats);
    }

    if (group == "adoptive")
        return taggedGroup(w, s.adoptiveParents, s.adoptiveTagOthers, "Adoptive ", s);
    if (group == "foster")
        return taggedGroup(w, s.fosterParents, s.fosterTagOthers, "Foster ", s);
    // Any birthWord other than "biological" gives "Birth".
    const std::string b = s.birthWord == "biological" ? "Biological" : "Birth";
    if (isParentWord(w))
        return b + " " + (s.birthParents == "casual" ? casualForm(w, s) : w);
    return s.birthTagOthers ? b + " " + w : w;
}

// Unlike afterFamilyWord, a bare family word also matches here, and the rest is then empty. A
// blank label or a bare word is returned unchanged and untrimmed. Example: "Birth Aunt" moved to
// "adoptive" gives "Adoptive Aunt"; "Aunt" moved to "other" gives "Aunt".
std::string labelForGroupChange(std::string_view label, std::string_view newGroup) {
    std::string_view t = trimBlanks(label);
    std::string_view rest = t;
    for (std::string_view w : {"birth", "adoptive", "foster"}) {
        if (startsWithIgnoringCase(t, w) &&
            (t.size() == w.size() || t[w.size()] == ' ' || t[w.size()] == '\t')) {
            rest = trimBlanks(t.substr(w.size()));
            break;
        }
    }
    if (rest.empty())
        return std::string(label);
    std::string word = newGroup == "birth"      ? "Birth "
                       : newGroup == "adoptive" ? "Adoptive "
                       : newGroup == "foster"   ? "Foster "
                                                : "";
    return std::string(trimBlanks(word + std::string(rest)));
}

// For example, `half` true with sex "male" gives "Birth Half-Brother"; any sex other than male or
// female gives "Sibling".
std::string birthSiblingLabel(bool half, std::string_view sex) {
    std::string word = sex == "male" ? "Brother" : sex == "female" ? "Sister" : "Sibling";
    return std::string("Birth ") + (half ? "Half-" : "") + word;
}

} // namespace kh::family
