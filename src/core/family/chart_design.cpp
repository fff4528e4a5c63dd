// Chart card design table and colour rules.
#include "core/family/chart_design.h"

#include "core/family/colour.h"
#include "core/family/family_json.h"
#include "core/family/label_text.h"

namespace kh::family {

// The table is built once, on the first call, and kept for the life of the program, so references
// that chartDesign returns stay valid. Each entry gives, in order: id, label, hint, canvas, dots,
// card radius, card colour, name colour, sub colour, serif, bevelled, font and title colour. Only
// "retro90s" is bevelled and has its own font, and only "classic" uses the "gender" card colour.
const std::vector<ChartDesign>& chartDesigns() {
    static const std::vector<ChartDesign> designs = {
        {"classic", "Classic", "Soft cream, gentle blue & pink cards.", "#f6f3ec", "#d9d2c5", 8, "gender",
         "#1f2937", "#6b7280", false, false, "", ""},
        {"heritage", "Vintage", "Warm parchment with a classic serif.", "#ece3d0", "#d6cab0", 6, "#fffdf6",
         "#43341a", "#8a744f", true, false, "", ""},
        {"midnight", "Midnight", "A calm dark background for night-time.", "#1b2530", "#2f3c4a", 8, "#26313f",
         "#e8eef4", "#9fb0bd", false, false, "", ""},
        {"clean", "Clean", "Crisp white, minimal and modern.", "#ffffff", "#edf0f3", 4, "#ffffff", "#1f2937",
         "#6b7280", false, false, "", ""},
        {"retro90s", "90s Throwback", "Silver panels on a teal desktop \u2014 a nod to 90s computers.",
         "#008080", "#0b8f8f", 0, "#c0c0c0", "#000000", "#3f3f46", false, true,
         "Tahoma, Geneva, MS Sans Serif, Verdana, sans-serif", "#ffffff"},
    };
    return designs;
}

// A linear scan over five entries. Any id that matches none of them, including an empty one, falls
// back to the first entry, "classic".
const ChartDesign& chartDesign(std::string_view id) {
    for (const auto& d : chartDesigns())
        if (d.id == id)
            return d;
    return chartDesigns().front();
}

// The font is chosen in this order: the design's own stack, then the serif stack when the serif
// flag is set, then the system sans stack. For example, "heritage" has no font but is serif, so it
// gets the Georgia stack, while "retro90s" keeps its Tahoma stack.
std::string cardFont(const ChartDesign& design) {
    if (!design.font.empty())
        return design.font;
    if (design.serif)
        return "Georgia, 'Iowan Old Style', 'Times New Roman', serif";
    return "-apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, Helvetica, Arial, sans-serif";
}

// The match is exact and case-sensitive, so "", "unknown" and "Male" all get the grey set.
SexColours sexColours(std::string_view sex) {
    if (sex == "male")
        return {"#6C8FCF", "#F7F9FD", "#6C8FCF"};
    if (sex == "female")
        return {"#C98AA2", "#FDF8FA", "#C98AA2"};
    return {"#B6BDC8", "#FCFCFC", "#9FA8B4"};
}

// The ring is the accent itself. The tint, badge, badge text and glow are mixes of it: 86% toward
// white, 55% toward white, 50% toward black, and rgba at 0.3 alpha. With "#C8A248" the tint is
// 200+55*0.86, 162+93*0.86 and 72+183*0.86, which rounds to "#f7f2e5", and the glow is
// "rgba(200,162,72,0.3)". An unreadable accent comes back unchanged in every field.
SelfColours selfColours(std::string_view accent) {
    return {std::string(accent), mixTowardWhite(accent, 0.86), mixTowardWhite(accent, 0.55),
            mixTowardBlack(accent, 0.5), rgbaText(accent, 0.3)};
}

std::string accentOf(const Json& profile) {
    // The theme colour is not checked here. A non-hex value passes on to selfColours, which hands
    // it back unchanged.
    const auto& theme = text(profile, "themeColor");
    return theme.empty() ? std::string(kDefaultAccent) : theme;
}

// The self card takes its background, border and text colours from the accent and fixed values,
// whatever the design. For example, the light name colour "#e8eef4" of "midnight" is not used on
// it. Classic with "female" and not self gives background "#FDF8FA", border "#C98AA2", width 2,
// radius 8 and the soft shadow.
CardStyle cardStyle(const ChartDesign& design, std::string_view sex, bool isSelf, std::string_view accent) {
    CardStyle s;
    const SexColours colours = sexColours(sex);
    const SelfColours self = selfColours(accent);
    // This reads as: self takes the tint, otherwise "gender" takes the sex fill, otherwise the
    // design's fixed card colour.
    s.background = isSelf ? self.tint : design.cardColour == "gender" ? colours.fill : design.cardColour;
    s.borderColour = isSelf ? self.ring : colours.border;
    // Bevelled takes precedence over self, so a bevelled self card still has no border width. Its
    // shadow is the marker text "bevel", not CSS.
    s.borderWidth = design.bevelled ? 0 : isSelf ? 3 : 2;
    s.radius = design.bevelled ? 0 : design.cardRadius;
    s.shadow = design.bevelled ? "bevel"
               : isSelf        ? "0 12px 30px " + self.glow
                               : "0 7px 18px rgba(20,30,50,.12)";
    s.nameColour = isSelf ? "#1f2937" : design.nameColour;
    s.subColour = isSelf ? "#5b6472" : design.subColour;
    return s;
}

// This covers the same six groups as groupLabel. Any other group gets "", unlike familyLineColour,
// which has a fallback colour.
std::string groupColour(std::string_view group) {
    if (group == "birth")
        return "#4867B7";
    if (group == "adoptive")
        return "#5B8F63";
    if (group == "foster")
        return "#C88A45";
    if (group == "guardian")
        return "#7383A6";
    if (group == "dna-match")
        return "#5E92A8";
    if (group == "unknown")
        return "#B5BDC8";
    return "";
}

// Every side not listed, such as "guardian" or "other", gets "#b7adce".
std::string familyLineColour(std::string_view side) {
    if (side == "birth")
        return "#7d9fe0";
    if (side == "adoptive")
        return "#74bd95";
    if (side == "foster")
        return "#d6a55f";
    if (side == "self")
        return "#caa64a";
    return "#b7adce";
}

std::string groupLabel(std::string_view group) {
    if (group == "birth")
        return "Birth family";
    if (group == "adoptive")
        return "Adoptive family";
    if (group == "foster")
        return "Foster family";
    if (group == "guardian")
        return "Guardian";
    if (group == "unknown")
        return "Unknown relative";
    if (group == "dna-match")
        return "DNA match";
    return "";
}

// Each part is trimmed and blank parts are skipped, so no doubled spaces appear. For example,
// "Ann", "  ", "Lee" gives "Ann Lee", and all-blank parts give "".
std::string fullName(const Json& person) {
    std::string out;
    for (const char* key : {"givenName", "middleName", "familyName"}) {
        auto part = trimBlanks(text(person, key));
        if (part.empty())
            continue;
        if (!out.empty())
            out += " ";
        out += part;
    }
    return out;
}

namespace {
// The first character (a whole UTF-8 sequence) of `s`, upper-cased when it is ASCII.
std::string firstChar(std::string_view s, size_t skip = 0) {
    // `skip` counts characters, not bytes. Each step moves one byte and then past any continuation
    // bytes (10xxxxxx).
    size_t at = 0;
    for (size_t k = 0; k < skip && at < s.size(); ++k) {
        ++at;
        while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
            ++at;
    }
    // This holds for an empty string and for a skip that runs past the end.
    if (at >= s.size())
        return "";
    // The end is extended over continuation bytes so a multi-byte character stays whole. For
    // example, the two bytes of "É" are kept and left as they are.
    size_t end = at + 1;
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        ++end;
    std::string c(s.substr(at, end - at));
    if (c.size() == 1 && c[0] >= 'a' && c[0] <= 'z')
        c[0] = char(c[0] - 'a' + 'A');
    return c;
}
} // namespace

std::string cardInitials(const Json& person) {
    auto given = trimBlanks(text(person, "givenName"));
    auto family = trimBlanks(text(person, "familyName"));
    // With a family name the result is the first letter of each name. Without one it is the first
    // two characters of the given name, so "anna" gives "AN". With no given name, "lee" gives just
    // "L".
    std::string out = firstChar(given) + (family.empty() ? firstChar(given, 1) : firstChar(family));
    return out.empty() ? "?" : out;
}

std::string cardSubLabel(const Json& person, bool isSelf, const std::string* kinship,
                         const LabelSettings& settings) {
    // For the self card the raw label is returned as it stands, without trimming and without going
    // through displayRelationLabel.
    const auto& label = text(person, "displayRelationship");
    if (isSelf)
        return label.empty() ? "You" : label;
    const auto& group = text(person, "group");
    // For other cards the order is: a non-empty kinship (kinship may be null), then a non-blank
    // displayRelationship, then "Relative". Each one goes through displayRelationLabel together
    // with the person's group.
    if (kinship && !kinship->empty())
        return displayRelationLabel(*kinship, group, settings);
    if (!trimBlanks(label).empty())
        return displayRelationLabel(label, group, settings);
    return displayRelationLabel("Relative", group, settings);
}

std::string cardDatesLine(const Json& person) {
    auto birth = trimBlanks(text(person, "birthDate"));
    auto death = trimBlanks(text(person, "deathDate"));
    // "Details unknown" appears only when status is exactly "possible". Otherwise a record with no
    // dates gives "".
    if (birth.empty() && death.empty())
        return text(person, "status") == "possible" ? "Details unknown" : "";
    if (birth.empty() || death.empty())
        return std::string(birth.empty() ? death : birth);
    return std::string(birth) + " \u2013 " + std::string(death);
}

} // namespace kh::family
