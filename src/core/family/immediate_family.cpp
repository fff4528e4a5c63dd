// Immediate family of one person, read from the links that name them.
#include "core/family/immediate_family.h"

#include "core/family/family_json.h"
#include "core/family/label_text.h"
#include "core/family/link_kinds.h"

#include <unordered_map>
#include <unordered_set>

namespace kh::family {

namespace {

// Keeps ids in first-seen order and drops repeats; `seen` also answers membership when siblings
// are inferred.
struct Collected {
    std::vector<std::string> ids;
    std::unordered_set<std::string> seen;
    void add(const std::string& id) {
        if (seen.insert(id).second)
            ids.push_back(id);
    }
};

// Any sex text other than "male" or "female", empty included, gives the third word.
std::string bySex(std::string_view sex, const char* male, const char* female, const char* other) {
    return sex == "male" ? male : sex == "female" ? female : other;
}

// ("mother", "adoptive") gives "adoptive mother". Guardian fathers and mothers become "guardian",
// and any other word is left unchanged.
std::string familyWord(const std::string& word, std::string_view group) {
    if (group == "birth" || group == "adoptive" || group == "foster")
        return std::string(group) + " " + word;
    if (group == "guardian" && (word == "father" || word == "mother"))
        return "guardian";
    return word;
}

} // namespace

// Gathers ids in two passes over the links, then resolves them through the people list. Ids with
// no person record are dropped from the result.
ImmediateFamily immediateFamily(const Json& person, bool isUser, const Json& people, const Json& links) {
    const auto& pid = text(person, "id");
    const std::string possessive = isUser ? "Your" : bySex(text(person, "sex"), "His", "Her", "Their");

    // emplace keeps the first record of a repeated id.
    std::unordered_map<std::string, const Json*> byId;
    if (people.is_array())
        for (const auto& p : people)
            byId.emplace(text(p, "id"), &p);

    Collected parents, siblings, children, partners;
    std::unordered_map<std::string, const Json*> partnerLink;
    // Links that are not an array are read as none.
    const Json& all = links.is_array() ? links : Json::array();
    for (const auto& link : all) {
        const auto& from = text(link, "fromPersonId");
        const auto& to = text(link, "toPersonId");
        if (from != pid && to != pid)
            continue;
        const std::string& other = from == pid ? to : from;
        // For parent-like kinds the "from" end is the parent, so the other end is a parent when
        // the person is "to". Child-like kinds reverse this.
        const auto& kind = text(link, "relationship");
        if (kind == "partner") {
            partners.add(other);
            // partners keeps first-seen order, while partnerLink keeps the last link seen for each
            // partner.
            partnerLink[other] = &link;
        } else if (kind == "sibling") {
            siblings.add(other);
        } else if (isParentLike(kind)) {
            (to == pid ? parents : children).add(other);
        } else if (isChildLike(kind)) {
            (from == pid ? parents : children).add(other);
        }
    }
    // Runs after parents is complete: anyone a parent-like link joins to one of the person's
    // parents is a sibling, so one shared parent is enough.
    for (const auto& link : all) {
        if (!isParentLike(text(link, "relationship")))
            continue;
        const auto& to = text(link, "toPersonId");
        if (to != pid && parents.seen.count(text(link, "fromPersonId")))
            siblings.add(to);
    }

    ImmediateFamily out;
    auto build = [&](const Collected& ids, std::vector<FamilyMember>& into, auto&& wordOf) {
        for (const auto& id : ids.ids) {
            auto it = byId.find(id);
            if (it == byId.end())
                continue;
            FamilyMember m;
            m.person = it->second;
            auto custom = trimBlanks(text(*m.person, "customLabel"));
            // A non-blank custom label wins over the built one.
            m.label = custom.empty() ? possessive + " " + wordOf(*m.person, m) : std::string(custom);
            into.push_back(std::move(m));
        }
    };
    build(parents, out.parents, [&](const Json& p, FamilyMember&) {
        std::string word = bySex(text(p, "sex"), "father", "mother", "parent");
        // Only the user's own relatives get group words such as "birth father".
        return isUser ? familyWord(word, text(p, "group")) : word;
    });
    build(partners, out.partners, [&](const Json& p, FamilyMember& m) {
        const Json& link = *partnerLink[text(p, "id")];
        m.linkId = text(link, "id");
        m.married = optionalFlag(link, "married");
        m.divorced = optionalFlag(link, "divorced");
        m.marriageDate = text(link, "marriageDate");
        m.divorceDate = text(link, "divorceDate");
        // A partnership has ended if it is flagged divorced or has a divorce date.
        bool ended = m.divorced.value_or(false) || !m.divorceDate.empty();
        std::string_view sex = text(p, "sex");
        // Only an explicit false gives neutral partner words. With married unset, a divorce date
        // and sex "female", the label is "ex-wife".
        if (m.married == false)
            return std::string(ended ? "former partner" : "partner");
        if (ended)
            return bySex(sex, "ex-husband", "ex-wife", "former partner");
        return bySex(sex, "husband", "wife", "partner");
    });
    build(siblings, out.siblings, [&](const Json& p, FamilyMember&) {
        std::string word = bySex(text(p, "sex"), "brother", "sister", "sibling");
        return isUser ? familyWord(word, text(p, "group")) : word;
    });
    build(children, out.children,
          [&](const Json& p, FamilyMember&) { return bySex(text(p, "sex"), "son", "daughter", "child"); });
    return out;
}

std::string partnerDetailsText(const FamilyMember& partner, const Json& person) {
    // Counted as a marriage unless married is explicitly false, which switches "m."/"div." to
    // "from"/"until".
    const bool marriage = partner.married != false;
    std::vector<std::string> parts;
    if (!partner.marriageDate.empty())
        parts.push_back((marriage ? "m. " : "from ") + partner.marriageDate);
    if (!partner.divorceDate.empty()) {
        parts.push_back(std::string(marriage ? "div." : "until") + " " + partner.divorceDate);
    } else {
        // With no person record the lookup reads an empty object, so only the person's own death
        // date can apply.
        static const Json nobody = Json::object();
        const auto& theirs = text(partner.person ? *partner.person : nobody, "deathDate");
        const auto& mine = text(person, "deathDate");
        // The partner's death date is used first, then the person's own.
        if (!theirs.empty() || !mine.empty())
            parts.push_back("until " + (!theirs.empty() ? theirs : mine));
    }
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty())
            out += " \u00b7 ";
        out += p;
    }
    return out;
}

} // namespace kh::family
