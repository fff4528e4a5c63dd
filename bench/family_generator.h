// Generated family libraries for benchmarks and layout tests: a tree grown outward from the user
// with parents, siblings, partners, children and a few adoptions, in realistic proportions.
#pragma once

#include "core/util/json.h"

#include <deque>
#include <random>
#include <string>

namespace kh::bench {

using Json = kh::Json;

// Generation is counted from the user at 0: parents get generation - 1 and children generation +
// 1. The three flags make sure each kind of expansion (parents, partner, children) happens at most
// once per person. partnerIndex is the partner's index in the generator's list, or -1 while there
// is none.
struct GeneratedPerson {
    std::string id;
    int generation = 0;
    bool hasParents = false;
    bool hasPartner = false;
    bool hasChildren = false;
    int partnerIndex = -1;
};

// A library document with `count` people (plus the user) all on `side`, connected to the user.
inline Json generateFamily(int count, unsigned seed = 7, const std::string& side = "birth") {
    // The engine is seeded, so the same count, seed and side always give the same document. chance
    // and between make a new distribution on each call but share the engine.
    std::mt19937 rng(seed);
    auto chance = [&](double p) {
        return std::uniform_real_distribution<double>(0, 1)(rng) < p;
    };
    auto between = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };

    Json doc = Json::object();
    doc["profile"] = {{"id", "profile"}, {"givenName", "Sam"}, {"familyName", "Tester"}, {"sex", "female"}};
    Json people = Json::array();
    Json links = Json::array();
    std::vector<GeneratedPerson> all;
    std::deque<int> queue;
    int linkCounter = 0;

    // Relationship ids run rel_1, rel_2, and so on in the order links are made. Only partner links
    // get a married flag (true 80% of the time), and 10% of them are also marked divorced.
    auto link = [&](const std::string& from, const std::string& to, const char* kind) {
        Json l = {{"id", "rel_" + std::to_string(++linkCounter)},
                  {"fromPersonId", from},
                  {"toPersonId", to},
                  {"relationship", kind},
                  {"status", "confirmed"}};
        if (std::string(kind) == "partner") {
            l["married"] = chance(0.8);
            if (chance(0.1))
                l["divorced"] = true;
        }
        links.push_back(std::move(l));
    };
    // The id is the index in `all`, which already holds the profile at index 0, so the first
    // generated person is per_1 and `all` stays one longer than `people`. Birth year is 1990 + 25
    // × generation, so generation -2 gives "1940". The returned value indexes `all`.
    auto person = [&](int generation, const char* sex, const std::string& label) {
        std::string id = "per_" + std::to_string(all.size());
        people.push_back({{"id", id},
                          {"group", side},
                          {"givenName", "Given" + std::to_string(all.size())},
                          {"familyName", "Family" + std::to_string(all.size() % 97)},
                          {"displayRelationship", label},
                          {"sex", sex},
                          {"birthDate", std::to_string(1990 + 25 * generation)},
                          {"status", chance(0.5) ? "confirmed" : "possible"}});
        all.push_back({id, generation});
        return int(all.size()) - 1;
    };
    auto randomSex = [&]() {
        return chance(0.5) ? "male" : "female";
    };

    all.push_back({"profile", 0});
    queue.push_back(0);
    // Only `people` is counted, and it excludes the profile, so the document ends with `count`
    // people plus the user.
    auto room = [&] {
        return int(people.size()) < count;
    };
    // Each pass expands everyone queued; when a pass ends early, everyone is queued again so that
    // partners and children keep being added until the library has its size.
    for (int pass = 0; room() && pass < 64; ++pass) {
        if (queue.empty())
            for (int i = 0; i < int(all.size()); ++i)
                queue.push_back(i);
        while (!queue.empty() && room()) {
            const int p = queue.front();
            queue.pop_front();
            const int g = all[p].generation;
            // The user always gets parents; anyone else gets them 75% of the time. Because g > -9
            // is required, new parents sit no higher than generation -9. If room runs out after
            // the father, there is no mother, so no partner link is made and the father keeps no
            // partner.
            if (!all[p].hasParents && g > -9 && chance(p == 0 ? 1.0 : 0.75) && room()) {
                all[p].hasParents = true;
                int father = person(g - 1, "male", p == 0 ? "Birth Father" : "");
                int mother = room() ? person(g - 1, "female", p == 0 ? "Birth Mother" : "Relative") : -1;
                link(all[father].id, all[p].id, "parent");
                if (mother >= 0) {
                    link(all[mother].id, all[p].id, "parent");
                    link(all[father].id, all[mother].id, "partner");
                    all[father].hasPartner = all[mother].hasPartner = true;
                    all[father].partnerIndex = mother;
                    all[mother].partnerIndex = father;
                }
                all[father].hasChildren = true;
                queue.push_back(father);
                if (mother >= 0) {
                    all[mother].hasChildren = true;
                    queue.push_back(mother);
                }
                // Zero to three siblings are added, all children of the father. The mother is
                // linked to each only 90% of the time, which gives some half-siblings. Siblings
                // are marked as having parents, so they are never expanded upward again.
                for (int s = between(0, 3); s > 0 && room(); --s) {
                    int sibling = person(g, randomSex(), chance(0.3) ? "Birth Sister" : "");
                    all[sibling].hasParents = true;
                    link(all[father].id, all[sibling].id, "parent");
                    if (mother >= 0 && chance(0.9))
                        link(all[mother].id, all[sibling].id, "parent");
                    queue.push_back(sibling);
                }
            }
            // The new partner is at the same generation. Only a partner left without parents (15%
            // of the time) is queued, so most married-in partners grow no branch of their own.
            if (!all[p].hasPartner && g > -9 && chance(0.6) && room()) {
                int partner = person(g, randomSex(), "");
                all[p].hasPartner = all[partner].hasPartner = true;
                all[partner].hasParents = !chance(0.15); // most partners marry in without known parents
                link(all[p].id, all[partner].id, "partner");
                all[p].partnerIndex = partner;
                all[partner].partnerIndex = p;
                if (!all[partner].hasParents)
                    queue.push_back(partner);
            }
            // Children are made only for people above generation 3, so descendants stop at
            // generation 3. One to three children are linked to both partners. Only the link from
            // p is sometimes "adoptive-parent" (3%); the other partner's link is always "parent".
            if (all[p].hasPartner && !all[p].hasChildren && g < 3 && all[p].partnerIndex >= 0) {
                all[p].hasChildren = true;
                int other = all[p].partnerIndex;
                all[other].hasChildren = true;
                for (int c = between(1, 3); c > 0 && room(); --c) {
                    int child = person(g + 1, randomSex(), "");
                    all[child].hasParents = true;
                    link(all[p].id, all[child].id, chance(0.03) ? "adoptive-parent" : "parent");
                    link(all[other].id, all[child].id, "parent");
                    queue.push_back(child);
                }
            }
        }
    }
    doc["people"] = std::move(people);
    doc["relationships"] = std::move(links);
    return doc;
}

// A single line of `depth` ancestors above the user, each the parent of the next.
inline Json generateAncestorChain(int depth) {
    Json doc = Json::object();
    doc["profile"] = {{"id", "profile"}, {"givenName", "Sam"}};
    Json people = Json::array();
    Json links = Json::array();
    std::string child = "profile";
    for (int i = 0; i < depth; ++i) {
        std::string id = "per_" + std::to_string(i);
        people.push_back({{"id", id},
                          {"group", "birth"},
                          {"displayRelationship", ""},
                          {"sex", i % 2 ? "female" : "male"}});
        links.push_back({{"id", "rel_" + std::to_string(i)},
                         {"fromPersonId", id},
                         {"toPersonId", child},
                         {"relationship", "parent"}});
        child = id;
    }
    doc["people"] = std::move(people);
    doc["relationships"] = std::move(links);
    return doc;
}

} // namespace kh::bench
