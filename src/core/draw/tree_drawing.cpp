// The export drawing: the chart pipeline (members, generation fix-up, side and generation filters,
// couples, layout, family units) drawn as SVG in one pass over the placed people and links.
#include "core/draw/tree_drawing.h"

#include "core/draw/svg_text.h"
#include "core/family/family_json.h"
#include "core/family/kinship.h"
#include "core/family/label_text.h"
#include "core/family/layout.h"
#include "core/family/relation_labels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace kh::draw {

using family::text;

namespace {

// Blank space kept on every side of the content; the title band is extra height above the content,
// added only when the title shows.
constexpr double kMargin = 60;
constexpr double kTitleBand = 86;
// Added to a card's left x to get its centre x, and used as the narrowest half-width of a
// names-style person.
constexpr double kHalfCard = family::kCardWidth / 2;

// One member ready to draw: a pointer into the member list passed to drawTree, its layout
// position, and its text prepared once, so later passes only read it.
struct Placed {
    const family::TreeMember* member;
    double x, y, cx; // card top left and centre x
    std::vector<std::string> lines;
    std::string dates;
    std::string label;
};

// Both dates give "birth – death", and one date gives that date alone. With neither date the
// result is empty, which hides the dates line in both styles.
std::string datesOf(const Json& person) {
    auto birth = family::trimBlanks(text(person, "birthDate"));
    auto death = family::trimBlanks(text(person, "deathDate"));
    if (birth.empty() || death.empty())
        return std::string(birth.empty() ? death : birth);
    return std::string(birth) + " \u2013 " + std::string(death);
}

// Splits on spaces only. Runs of spaces and leading or trailing spaces produce no empty words.
std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < s.size()) {
        while (at < s.size() && s[at] == ' ')
            ++at;
        size_t end = at;
        while (end < s.size() && s[end] != ' ')
            ++end;
        if (end > at)
            out.emplace_back(s.substr(at, end - at));
        at = end;
    }
    return out;
}

// Geometry of a person in the two styles: where connectors meet the person.
struct Ends {
    double top, bottom;
};
// Cards meet connectors at the card's top and bottom edges. In names style the text block is
// centred on y + 76, and h is half its height: 17 per name line plus 15 for dates. For example, 2
// lines with dates give h = 24.5, top = y + 41.5 (10 above the block) and bottom = y + 112.5 (12
// below it).
Ends ends(const Placed& p, bool names) {
    if (!names)
        return {p.y, p.y + family::kCardHeight};
    const double h = (17.0 * double(p.lines.size()) + (p.dates.empty() ? 0 : 15)) / 2;
    return {p.y + 76 - h - 10, p.y + 76 + h + 12};
}

// Estimates text width at 4.2 per character plus 12 of padding, never below kHalfCard. Partner
// lines in names style therefore stop short of long names.
double halfWidth(const Placed& p, bool names) {
    if (!names)
        return kHalfCard;
    std::size_t longest = 0;
    for (const auto& line : p.lines)
        longest = std::max(longest, charCount(line));
    return std::max(kHalfCard, 4.2 * double(longest) + 12);
}

// Adds a stroke-dasharray only when `dash` is neither null nor empty; callers pass nullptr for
// solid lines.
std::string lineTag(double x1, double y1, double x2, double y2, const std::string& colour, double width,
                    const char* dash) {
    std::string out = "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" +
                      num(y2) + "\" stroke=\"" + colour + "\" stroke-width=\"" + num(width) +
                      "\" stroke-linecap=\"round\"";
    if (dash && *dash)
        out += std::string(" stroke-dasharray=\"") + dash + "\"";
    return out + "/>\n";
}

// The pill's width is estimated at 6 per character plus 12 and is centred on (px, py), with a
// height of 18. The text baseline sits 3.5 below the centre so the 10-size text looks vertically
// centred.
std::string pill(double px, double py, const std::string& label) {
    const double w = 6.0 * double(charCount(label)) + 12;
    return "<rect x=\"" + num(px - w / 2) + "\" y=\"" + num(py - 9) + "\" width=\"" + num(w) +
           "\" height=\"18\" rx=\"7\" fill=\"#fbf3da\" stroke=\"#A8966F\" stroke-width=\"1\"/>\n"
           "<text x=\"" +
           num(px) + "\" y=\"" + num(py + 3.5) +
           "\" text-anchor=\"middle\" font-size=\"10\" font-weight=\"800\" fill=\"#6f5c2e\">" +
           escapeXml(label) + "</text>\n";
}

// The body is inserted as given, so callers escape plain text first. `extra` goes verbatim into
// the opening tag and must start with a space.
std::string textTag(double x, double y, double size, const std::string& weight, const std::string& fill,
                    const std::string& body, const char* extra = "") {
    std::string out = "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"middle\" font-size=\"" +
                      num(size) + "\"";
    if (!weight.empty())
        out += " font-weight=\"" + weight + "\"";
    out += " fill=\"" + fill + "\"" + extra + ">" + body + "</text>\n";
    return out;
}

// One multi-line text element: each line a tspan on its own baseline.
std::string linesTag(double cx, double firstBaseline, double step, double size, const std::string& weight,
                     const std::string& fill, const std::vector<std::string>& lines) {
    // Each tspan repeats x so every line is centred on cx on its own, and the lines are stepped
    // `step` apart from the first baseline.
    std::string body;
    for (size_t k = 0; k < lines.size(); ++k)
        body += "<tspan x=\"" + num(cx) + "\" y=\"" + num(firstBaseline + step * double(k)) + "\">" +
                escapeXml(lines[k]) + "</tspan>";
    return textTag(cx, firstBaseline, size, weight, fill, body);
}

// Keeps ASCII letters and digits only, so the id can be used inside a clip-path id and its url(#…)
// reference.
std::string alnumOnly(std::string_view id) {
    std::string out;
    for (char c : id)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out.push_back(c);
    return out;
}

// Paints one card in order: body, group dot, self badge, photo or initials, name lines, label and
// dates. Later elements draw over earlier ones, so this order matters.
void drawCard(std::string& out, const Placed& p, const DrawingRequest& request,
              const family::SelfColours& self, const std::map<std::string, std::string>& photos) {
    const Json& person = *p.member->person;
    const bool isSelf = p.member->isSelf;
    const auto& design = request.design;
    const family::SexColours sex = family::sexColours(text(person, "sex"));
    const family::CardStyle style = family::cardStyle(design, text(person, "sex"), isSelf, self.ring);
    const double x = p.x, y = p.y, cx = p.x + kHalfCard;
    // The card body is a fixed 170 × 152 here, whatever the layout constants are.
    const std::string rect = "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"170\" height=\"152\"";

    // A flat card is a rounded rectangle whose border is thicker for self. A bevelled card is
    // square with light edges on the top and left and dark edges on the bottom and right, an outer
    // pair at width 2 and an inner pair at 1.5, plus an inner self ring inset by 3.
    if (!design.bevelled) {
        out += rect + " rx=\"" + num(design.cardRadius + 4) + "\" fill=\"" + style.background +
               "\" stroke=\"" + style.borderColour + "\" stroke-width=\"" + (isSelf ? "3" : "2") + "\"/>\n";
    } else {
        out += rect + " fill=\"" + style.background + "\"/>\n";
        const double r = x + 170, b = y + 152;
        out += lineTag(x, y + 1, r, y + 1, "#ffffff", 2, nullptr) +
               lineTag(x + 1, y, x + 1, b, "#ffffff", 2, nullptr) +
               lineTag(x, b - 1, r, b - 1, "#000000", 2, nullptr) +
               lineTag(r - 1, y, r - 1, b, "#000000", 2, nullptr) +
               lineTag(x + 2, y + 2.75, r - 2, y + 2.75, "#dfdfdf", 1.5, nullptr) +
               lineTag(x + 2.75, y + 2, x + 2.75, b - 2, "#dfdfdf", 1.5, nullptr) +
               lineTag(x + 2, b - 2.75, r - 2, b - 2.75, "#808080", 1.5, nullptr) +
               lineTag(r - 2.75, y + 2, r - 2.75, b - 2, "#808080", 1.5, nullptr);
        if (isSelf)
            out += "<rect x=\"" + num(x + 3) + "\" y=\"" + num(y + 3) +
                   "\" width=\"164\" height=\"146\" fill=\"none\" stroke=\"" + self.ring +
                   "\" stroke-width=\"2\"/>\n";
    }

    // The group dot is drawn only when groupColour gives a non-empty colour for the person's
    // group.
    const std::string dot = family::groupColour(text(person, "group"));
    if (!dot.empty())
        out +=
            "<circle cx=\"" + num(x + 14) + "\" cy=\"" + num(y + 14) + "\" r=\"5\" fill=\"" + dot + "\"/>\n";

    // The self badge is a 38 × 16 pill in the top-right corner, with "YOU" centred in it.
    if (isSelf) {
        out += "<rect x=\"" + num(x + 124) + "\" y=\"" + num(y + 8) +
               "\" width=\"38\" height=\"16\" rx=\"8\" fill=\"" + self.badge + "\"/>\n";
        out += textTag(x + 143, y + 20, 9, "800", self.badgeText, "YOU");
    }

    // An empty data URL counts as no photo. The clip circle (r 26 at y + 38) exactly covers the 52
    // × 52 image placed at y + 12, and the ring is drawn again on top.
    auto photo = photos.find(std::string(p.member->id));
    if (photo != photos.end() && !photo->second.empty()) {
        const std::string clip = "ph" + alnumOnly(p.member->id);
        out += "<clipPath id=\"" + clip + "\"><circle cx=\"" + num(cx) + "\" cy=\"" + num(y + 38) +
               "\" r=\"26\"/></clipPath>\n";
        out += "<image x=\"" + num(cx - 26) + "\" y=\"" + num(y + 12) +
               "\" width=\"52\" height=\"52\" preserveAspectRatio=\"xMidYMid slice\" clip-path=\"url(#" +
               clip + ")\" href=\"" + escapeXml(photo->second) + "\"/>\n";
        out += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(y + 38) + "\" r=\"26\" fill=\"none\" stroke=\"" +
               sex.ring + "\" stroke-width=\"2.5\"/>\n";
    } else {
        // Without a photo, the same circle is filled white and shows the person's initials in the
        // ring colour.
        out += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(y + 38) +
               "\" r=\"26\" fill=\"#ffffff\" stroke=\"" + sex.ring + "\" stroke-width=\"2.5\"/>\n";
        out += textTag(cx, y + 45, 18, "700", sex.ring, escapeXml(family::cardInitials(person)));
    }

    // The tables are indexed by line count (1 to 3): more lines mean a smaller font, an earlier
    // first baseline and a lower label. Line steps are 0, 15 and 13; with 3 lines the baselines
    // fall at y + 76, 89 and 102, the label at y + 116 and the dates at y + 131.
    const size_t n = p.lines.size();
    static const double sizes[] = {14, 12.5, 11};
    static const double firsts[] = {88, 80, 76};
    static const double labels[] = {104, 110, 116};
    out += linesTag(cx, y + firsts[n - 1], n == 1 ? 0 : 13 + (n == 2 ? 2 : 0), sizes[n - 1], "700",
                    style.nameColour, p.lines);
    const double labelY = y + labels[n - 1];
    // The label and the dates are each cut to 24 characters to fit the card width.
    out += textTag(cx, labelY, 11, "", style.subColour, escapeXml(cutTo(p.label, 24)));
    if (!p.dates.empty())
        out += textTag(cx, labelY + 15, 11, "", style.subColour, escapeXml(cutTo(p.dates, 24)),
                       " fill-opacity=\"0.85\"");
}

// Uses the same block that ends() measures: m is the full block height, and the first baseline
// sits 12 below the block top. For example, 1 line without dates gives m = 17 and a first baseline
// at y + 79.5. Self is drawn heavier, at weight 800.
void drawNames(std::string& out, const Placed& p, const family::ChartDesign& design) {
    const double cx = p.x + kHalfCard;
    const double lines = double(p.lines.size());
    const double m = 17 * lines + (p.dates.empty() ? 0 : 15);
    const double first = p.y + 76 - m / 2 + 12;
    out += linesTag(cx, first, 17, 15, p.member->isSelf ? "800" : "700", design.nameColour, p.lines);
    // The dates baseline sits 2 below where a further name line would fall.
    if (!p.dates.empty())
        out += textTag(cx, first + 17 * lines + 2, 11, "", design.subColour, escapeXml(cutTo(p.dates, 26)),
                       " fill-opacity=\"0.9\"");
}

} // namespace

// Names of up to 20 characters stay on one line, and a single long word is cut to 20. Otherwise
// words are packed greedily into lines of at most 16 characters; a longer word takes a line of its
// own uncut. For example, "Anna Maria Louisa Smith" gives "Anna Maria" and "Louisa Smith", since
// adding "Louisa" would make 17.
std::vector<std::string> nameLines(std::string_view name) {
    if (charCount(name) <= 20)
        return {std::string(name)};
    auto list = words(name);
    if (list.size() == 1)
        return {cutTo(list[0], 20)};
    std::vector<std::string> lines;
    for (auto& w : list) {
        if (!lines.empty() && charCount(lines.back()) + 1 + charCount(w) <= 16)
            lines.back() += " " + w;
        else
            lines.push_back(std::move(w));
    }
    // More than three lines keep the first two, and everything after them is joined into a third
    // line cut to 18 characters.
    if (lines.size() > 3) {
        std::string rest = lines[2];
        for (size_t k = 3; k < lines.size(); ++k)
            rest += " " + lines[k];
        lines.resize(2);
        lines.push_back(cutTo(rest, 18));
    }
    return lines;
}

// Runs the chart pipeline in order: members, generation fix-up on the full list, the side filter,
// the generation filter, the graph, couples, layout and family units. The combined layout is used
// only for side "both".
Drawing drawTree(const DrawingRequest& request) {
    const Json self = family::selfPerson(request.profile);
    const auto links = family::readLinks(request.links);
    auto members = family::treeMembers(self, request.people);
    family::fixGenerations(members, links);
    members = family::filterSide(std::move(members), request.side);
    members = family::filterGenerations(std::move(members), {request.maxGenerations, request.showCousins});
    const auto graph = family::MemberGraph::build(members, links);
    const auto couples = family::findCouples(members, graph, links);
    const auto layout = request.side == "both" ? family::combinedLayout(members, graph, couples)
                                               : family::singleSideLayout(members, graph, couples);
    const auto units = family::familyUnits(members, graph, couples);
    const bool names = request.style == "names";

    // Kinship labels, over the whole library, only for people whose own label is a placeholder.
    std::vector<std::string_view> needKinship;
    // Collects only people whose own relationship label is a placeholder. The ids are views into
    // `members`, which stays alive and unchanged while they are used.
    for (const auto& m : members)
        if (!m.isSelf && family::isPlaceholderLabel(text(*m.person, "displayRelationship")))
            needKinship.push_back(m.id);
    std::unordered_map<std::string, std::string> kinship;
    // The costly kinship pass over the whole library runs only when at least one label is needed.
    if (!needKinship.empty())
        kinship = family::kinshipLabelsForSelf(self, request.people, request.links, &needKinship);

    std::vector<Placed> placed;
    placed.reserve(members.size());
    for (size_t k = 0; k < members.size(); ++k) {
        const auto& m = members[k];
        // Layout positions and centres are indexed in step with `members`.
        Placed p{&m, layout.position[k].x, layout.position[k].y, layout.centreX[k], {}, {}, {}};
        // Names style spreads people 1.7 times wider around the same origin and recomputes x from
        // the new centre; y is unchanged.
        if (names) {
            p.cx *= 1.7;
            p.x = p.cx - kHalfCard;
        }
        std::string name = family::fullName(*m.person);
        // A person with an empty full name is shown as "Unknown person".
        p.lines = nameLines(name.empty() ? "Unknown person" : name);
        p.dates = datesOf(*m.person);
        auto kin = kinship.find(std::string(m.id));
        // A kinship label is passed only when one was found for this id.
        p.label = family::cardSubLabel(*m.person, m.isSelf, kin == kinship.end() ? nullptr : &kin->second);
        placed.push_back(std::move(p));
    }

    // Three separate buffers fix the paint order: connectors first, then their pills, then people
    // on top, whatever order the items are made in.
    std::string lines, pills, people;
    const std::string partnerColour = names ? request.design.subColour : "#A8966F";

    // Partner connectors: flags gathered from every partner link of a pair, drawn once per pair.
    struct PairFlags {
        bool notMarried = false, married = false, divorced = false;
    };
    // Builds an order-free key with the smaller index in the high 32 bits, so (5, 2) and (2, 5)
    // give the same key. Negative indices are filtered out before this is called.
    auto pairKey = [](int a, int b) {
        return std::uint64_t(std::min(a, b)) << 32 | std::uint64_t(std::max(a, b));
    };
    std::unordered_map<std::uint64_t, PairFlags> flags;
    // First pass: merges the flags of every partner link between the same two people, whatever the
    // link's direction, so a pair with several links is judged on all of them.
    for (const auto& link : links) {
        if (link.kind != family::LinkKind::Partner)
            continue;
        int a = graph.find(link.from), b = graph.find(link.to);
        if (a < 0 || b < 0 || a == b)
            continue;
        auto& f = flags[pairKey(a, b)];
        f.notMarried |= link.married == false;
        f.married |= link.married == true;
        f.divorced |= link.divorced == true;
    }
    // Sorted centre x values per generation, used below to test whether anyone stands between two
    // partners.
    std::map<int, std::vector<double>> rowCentres;
    for (const auto& p : placed)
        rowCentres[p.member->generation].push_back(p.cx);
    for (auto& [g, row] : rowCentres)
        std::sort(row.begin(), row.end());
    for (const auto& link : links) {
        if (link.kind != family::LinkKind::Partner)
            continue;
        int a = graph.find(link.from), b = graph.find(link.to);
        if (a < 0 || b < 0 || a == b)
            continue;
        // Second pass: the pair's entry is erased once it is drawn, so the pair is drawn once, on
        // its first link, and later links between the same two people are skipped.
        auto it = flags.find(pairKey(a, b));
        if (it == flags.end())
            continue; // this pair is drawn already
        const PairFlags f = it->second;
        flags.erase(it);
        if (placed[b].cx < placed[a].cx)
            std::swap(a, b);
        const Placed &left = placed[a], &right = placed[b];
        // The line is dashed when any link says not married or divorced. The label priority is
        // Divorced, then Married, then Partners, and there is no pill when no flag is set.
        const bool dashed = f.notMarried || f.divorced;
        const char* label = f.divorced     ? "Divorced"
                            : f.married    ? "\u26ad Married"
                            : f.notMarried ? "Partners"
                                           : nullptr;
        // The connector is drawn at the left person's height.
        const double y = left.y;
        const auto& row = rowCentres[left.member->generation];
        // upper_bound finds the first centre beyond left.cx + 1, and lower_bound finds the first
        // centre at or beyond right.cx - 1. The first lies before the second only if some centre
        // falls strictly between the partners. For row [100, 300, 500], the pair 100 and 500 gives
        // indices 1 and 2, so the pair is bracketed; the pair 100 and 300 gives 1 and 1, so a
        // straight line is drawn.
        const bool between = std::upper_bound(row.begin(), row.end(), left.cx + 1) <
                             std::lower_bound(row.begin(), row.end(), right.cx - 1);
        double px, py;
        if (between) {
            // When someone stands between the partners, a bracket rises 18 above the card tops and
            // the pill sits on its middle.
            lines += "<path d=\"M" + num(left.cx) + " " + num(y) + " V" + num(y - 18) + " H" + num(right.cx) +
                     " V" + num(y) + "\" fill=\"none\" stroke=\"" + partnerColour + "\" stroke-width=\"3\"" +
                     (dashed ? " stroke-dasharray=\"5 4\"" : "") + "/>\n";
            px = (left.cx + right.cx) / 2;
            py = y - 18;
        } else {
            // Otherwise a straight line joins the facing edges at y + 76, and the pill sits at the
            // midpoint of the visible segment.
            const double x1 = left.cx + halfWidth(left, names), x2 = right.cx - halfWidth(right, names);
            lines += lineTag(x1, y + 76, x2, y + 76, partnerColour, dashed ? 2 : 3, dashed ? "5 5" : nullptr);
            px = (x1 + x2) / 2;
            py = y + 76;
        }
        if (label)
            pills += pill(px, py, label);
    }

    // Family connectors: members down to the bar, the bar, the bar down to the children.
    for (const auto& unit : units) {
        // A unit with no parents or no children has nothing to join and draws no connector.
        if (unit.members.empty() || unit.children.empty())
            continue;
        const std::string colour = names ? request.design.subColour : family::familyLineColour(unit.side);
        // The bar's height comes from the unit's generation alone, so every unit of one generation
        // shares a bar level.
        const double bar = family::kRowPitch * unit.generation + family::kJunctionOffset;
        // lo and hi span every member and child, so the horizontal bar reaches each vertical drop.
        double lo = placed[unit.members[0]].cx, hi = lo;
        for (int m : unit.members) {
            const Placed& p = placed[m];
            // Members drop from their bottom end to the bar, and children rise from their top end
            // to it.
            lines += lineTag(p.cx, ends(p, names).bottom, p.cx, bar, colour, 2.5, nullptr);
            lo = std::min(lo, p.cx);
            hi = std::max(hi, p.cx);
        }
        for (int c : unit.children) {
            const Placed& p = placed[c];
            lines += lineTag(p.cx, ends(p, names).top, p.cx, bar, colour, 2.5, nullptr);
            lo = std::min(lo, p.cx);
            hi = std::max(hi, p.cx);
        }
        lines += lineTag(lo, bar, hi, bar, colour, 2.5, nullptr);
    }

    // Self colours come from the profile's accent and are used by cards only.
    const family::SelfColours selfColours = family::selfColours(family::accentOf(request.profile));
    for (const auto& p : placed) {
        if (names)
            drawNames(people, p, request.design);
        else
            drawCard(people, p, request, selfColours, request.photos);
    }

    // Canvas: bounds over the cards, margins, and the title band when the title shows.
    double minX = 0, minY = 0, maxX = family::kCardWidth, maxY = family::kCardHeight;
    // With no people, bounds stay one card-sized box at the origin. Bounds use the card box in
    // both styles.
    if (!placed.empty()) {
        minX = minY = INFINITY;
        maxX = maxY = -INFINITY;
        for (const auto& p : placed) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x + family::kCardWidth);
            maxY = std::max(maxY, p.y + family::kCardHeight);
        }
    }
    const bool titled = !request.hideTitle;
    const double contentW = maxX - minX, contentH = maxY - minY;
    // The title width is estimated at 16 per character, and the canvas is as wide as the wider of
    // the content and the title.
    const double titleEstimate = titled ? 16.0 * double(charCount(request.title)) : 0;
    Drawing d;
    d.width = int(std::ceil(std::max(contentW + 2 * kMargin, 2 * kMargin + titleEstimate)));
    d.height = int(std::ceil(contentH + 2 * kMargin + (titled ? kTitleBand : 0)));
    // Moves minX to the margin and adds half of any extra width taken by a long title, keeping the
    // tree centred. For example, contentW 1000 and an 80-character title give a width of 1400 and
    // a shift of 200 - minX.
    const double shiftX = kMargin + (d.width - (contentW + 2 * kMargin)) / 2 - minX;
    const double shiftY = kMargin + (titled ? kTitleBand : 0) - minY;

    const std::string font = family::cardFont(request.design);
    std::string& svg = d.svg;
    svg.reserve(lines.size() + pills.size() + people.size() + 1024);
    // The opening tag, the background and the title are each written as one line; drawingContent
    // depends on this layout to strip them.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           std::to_string(d.width) + "\" height=\"" + std::to_string(d.height) + "\" viewBox=\"0 0 " +
           std::to_string(d.width) + " " + std::to_string(d.height) + "\" font-family=\"" + escapeXml(font) +
           "\">\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(d.width) + "\" height=\"" +
           std::to_string(d.height) + "\" fill=\"" + request.design.canvas + "\"/>\n";
    if (titled) {
        // The title colour falls back to the name colour when the design has none.
        const std::string& titleColour =
            request.design.titleColour.empty() ? request.design.nameColour : request.design.titleColour;
        svg += "<text x=\"60\" y=\"50\" font-size=\"30\" font-weight=\"700\" fill=\"" + titleColour + "\">" +
               escapeXml(request.title) + "</text>\n";
    }
    // Everything drawn in layout coordinates goes inside this translated group.
    svg += "<g transform=\"translate(" + num(shiftX) + " " + num(shiftY) + ")\">\n";
    svg += lines;
    svg += pills;
    svg += people;
    svg += "</g>\n</svg>\n";
    return d;
}

// Skips the first line (through the first ">\n"), then the background line if it matches exactly
// at this width and height, then a line starting with the title prefix. It stops before the last
// "</svg>", so the closing "</g>" stays.
std::string drawingContent(const Drawing& drawing) {
    std::string_view svg = drawing.svg;
    // The outer element's opening tag, the background rectangle and the title each take one line.
    size_t at = svg.find(">\n");
    at = at == std::string_view::npos ? 0 : at + 2;
    const std::string background = "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(drawing.width) +
                                   "\" height=\"" + std::to_string(drawing.height) + "\"";
    if (svg.substr(at, background.size()) == background)
        at = svg.find('\n', at) + 1;
    static constexpr std::string_view title = "<text x=\"60\" y=\"50\" font-size=\"30\"";
    if (svg.substr(at, title.size()) == title)
        at = svg.find('\n', at) + 1;
    size_t end = svg.rfind("</svg>");
    // When there is no "</svg>", or it lies before the start, the body runs to the end of the
    // text.
    if (end == std::string_view::npos || end < at)
        end = svg.size();
    return std::string(svg.substr(at, end - at));
}

// Accepts a font-family only inside the first tag and returns its value as written there, still
// escaped. The result is empty when the first tag has none.
std::string drawingFont(const Drawing& drawing) {
    static constexpr std::string_view key = " font-family=\"";
    const size_t close = drawing.svg.find('>');
    const size_t at = drawing.svg.find(key);
    if (at == std::string::npos || at > close)
        return "";
    const size_t from = at + key.size();
    return drawing.svg.substr(from, drawing.svg.find('"', from) - from);
}

} // namespace kh::draw
