// Kinship computation: parents with an inferred partner, breadth-first ancestor walks done once per
// id, and the nearest common ancestor of each person with the user (and with the user's partners).
#include "core/family/kinship.h"

#include "core/family/family_json.h"
#include "core/family/link_kinds.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

namespace kh::family {

namespace {

enum Sex : uint8_t { Male = 0, Female = 1, Unknown = 2 };

Sex sexCode(std::string_view s) {
    return s == "male" ? Male : s == "female" ? Female : Unknown;
}
const char* sexWord(uint8_t s) {
    return s == Male ? "male" : s == Female ? "female" : "unknown";
}

void addOnce(std::vector<int>& into, int value) {
    if (std::find(into.begin(), into.end(), value) == into.end())
        into.push_back(value);
}

uint64_t pairKey(int a, int b) {
    if (a > b)
        std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}

struct Graph {
    std::vector<std::string> ids;
    std::unordered_map<std::string, int> index;
    std::vector<uint8_t> sex;
    std::vector<char> birthGroup;
    std::vector<std::vector<int>> recorded; // recorded parents, first seen first
    std::vector<std::vector<int>> partners;
    std::unordered_set<uint64_t> endedCouples;

    int idOf(const std::string& id) {
        auto [it, fresh] = index.emplace(id, int(ids.size()));
        if (fresh) {
            ids.push_back(id);
            sex.push_back(Unknown);
            birthGroup.push_back(0);
            recorded.emplace_back();
            partners.emplace_back();
        }
        return it->second;
    }
    int find(std::string_view id) const {
        auto it = index.find(std::string(id));
        return it == index.end() ? -1 : it->second;
    }
    void addPartners(int a, int b) {
        addOnce(partners[a], b);
        addOnce(partners[b], a);
    }
};

// Recorded parents plus, per sex not yet recorded, the one unambiguous partner of a recorded parent.
std::vector<std::vector<int>> parentsWithInferredPartners(const Graph& g) {
    std::vector<std::vector<int>> out(g.ids.size());
    struct Candidate {
        int id;
        bool ended;
    };
    std::vector<Candidate> bySex[3];
    for (size_t k = 0; k < g.ids.size(); ++k) {
        const auto& rec = g.recorded[k];
        out[k] = rec;
        if (rec.empty())
            continue;
        bool present[3] = {false, false, false};
        for (int r : rec)
            present[g.sex[r]] = true;
        for (auto& list : bySex)
            list.clear();
        for (int r : rec) {
            for (int q : g.partners[r]) {
                if (q == int(k) || std::find(rec.begin(), rec.end(), q) != rec.end() || present[g.sex[q]])
                    continue;
                bool ended = g.endedCouples.count(pairKey(r, q)) > 0;
                auto& list = bySex[g.sex[q]];
                auto it =
                    std::find_if(list.begin(), list.end(), [&](const Candidate& c) { return c.id == q; });
                if (it == list.end())
                    list.push_back({q, ended});
                else
                    it->ended = it->ended && ended;
            }
        }
        for (auto& list : bySex) {
            int current = -1, currentCount = 0;
            for (const auto& c : list)
                if (!c.ended) {
                    current = c.id;
                    ++currentCount;
                }
            if (currentCount == 1)
                out[k].push_back(current);
            else if (list.size() == 1)
                out[k].push_back(list.front().id);
        }
    }
    return out;
}

bool halfSiblings(const Graph& g, int a, int b) {
    const auto& pa = g.recorded[a];
    const auto& pb = g.recorded[b];
    if (pa.empty() || pb.empty())
        return false;
    int shared = 0;
    for (int p : pa)
        if (std::find(pb.begin(), pb.end(), p) != pb.end())
            ++shared;
    return shared == 1 && (pa.size() >= 2 || pb.size() >= 2);
}

struct Nca {
    int d1 = -1, d2 = -1;
    explicit operator bool() const { return d1 >= 0; }
};

// Nearest common ancestors of every id with a few anchors (the user and the user's partners).
// Each id's ancestors are walked once; the anchors' own walks give the distances to compare with.
class NcaTable {
public:
    NcaTable(const std::vector<std::vector<int>>& parents, std::vector<int> anchors)
        : parents_(parents)
        , anchors_(std::move(anchors))
        , stamp_(parents.size(), 0) {
        const size_t n = parents.size();
        for (int a : anchors_) {
            std::vector<int> dist(n, -1), order(n, 0);
            const auto& walk = walkFrom(a);
            for (size_t i = 0; i < walk.size(); ++i) {
                dist[walk[i].first] = walk[i].second;
                order[walk[i].first] = int(i);
            }
            anchorDist_.push_back(std::move(dist));
            anchorOrder_.push_back(std::move(order));
            anchorWalks_.push_back(walk);
        }
        results_.assign(anchors_.size(), std::vector<Nca>(n));
        for (size_t id = 0; id < n; ++id) {
            auto pos = std::find(anchors_.begin(), anchors_.end(), int(id));
            const auto& walk =
                pos != anchors_.end() ? anchorWalks_[pos - anchors_.begin()] : walkFrom(int(id));
            for (size_t j = 0; j < anchors_.size(); ++j)
                results_[j][id] = best(j, walk);
        }
    }

    Nca between(size_t anchor, int id) const { return id < 0 ? Nca{} : results_[anchor][id]; }

private:
    // Breadth-first upwards; each ancestor with the first distance at which it is reached.
    const std::vector<std::pair<int, int>>& walkFrom(int start) {
        ++round_;
        buffer_.clear();
        buffer_.emplace_back(start, 0);
        stamp_[start] = round_;
        for (size_t head = 0; head < buffer_.size(); ++head) {
            auto [id, d] = buffer_[head];
            for (int p : parents_[id]) {
                if (stamp_[p] == round_)
                    continue;
                stamp_[p] = round_;
                buffer_.emplace_back(p, d + 1);
            }
        }
        return buffer_;
    }

    Nca best(size_t j, const std::vector<std::pair<int, int>>& walk) const {
        const auto& dist = anchorDist_[j];
        const auto& order = anchorOrder_[j];
        Nca found;
        int bestSum = 0, bestDiff = 0, bestOrder = 0;
        for (auto [x, b] : walk) {
            if (found && b > bestSum)
                break; // later entries are at least this far, so no smaller sum is left
            int a = dist[x];
            if (a < 0)
                continue;
            int sum = a + b, diff = std::abs(a - b), ord = order[x];
            if (!found || sum < bestSum ||
                (sum == bestSum && (diff < bestDiff || (diff == bestDiff && ord < bestOrder)))) {
                found = {a, b};
                bestSum = sum;
                bestDiff = diff;
                bestOrder = ord;
            }
        }
        return found;
    }

    const std::vector<std::vector<int>>& parents_;
    std::vector<int> anchors_;
    std::vector<int> stamp_;
    int round_ = 0;
    std::vector<std::pair<int, int>> buffer_;
    std::vector<std::vector<int>> anchorDist_, anchorOrder_;
    std::vector<std::vector<std::pair<int, int>>> anchorWalks_;
    std::vector<std::vector<Nca>> results_;
};

struct Labeller {
    const Graph& g;
    const NcaTable& table;
    int user;
    bool gedcom;

    KinshipLabel label(int k) const {
        const char* sex = sexWord(g.sex[k]);
        const auto& userPartners = g.partners[user];
        if (std::find(userPartners.begin(), userPartners.end(), k) != userPartners.end())
            return {bloodOrSpouse(sex), "spouse"};
        if (Nca n = table.between(0, k)) {
            bool half = n.d1 == 1 && n.d2 == 1 && (gedcom || g.birthGroup[k]) && halfSiblings(g, user, k);
            return {bloodLabel(n.d1, n.d2, sex, half), "blood"};
        }
        for (int q : g.partners[k]) {
            if (q == user)
                continue;
            if (Nca n = table.between(0, q))
                return {inLawThroughPersonsPartner(n.d1, n.d2, sex, !gedcom), "inlaw"};
        }
        for (size_t j = 0; j < userPartners.size(); ++j)
            if (Nca n = table.between(j + 1, k))
                return {inLawThroughUsersPartner(n.d1, n.d2, sex), "inlaw"};
        return {"Relative", "other"};
    }

    static std::string bloodOrSpouse(std::string_view sex) {
        return sex == "male" ? "Husband" : sex == "female" ? "Wife" : "Partner";
    }
};

std::vector<int> anchorsFor(const Graph& g, int user) {
    std::vector<int> anchors{user};
    for (int q : g.partners[user])
        anchors.push_back(q);
    return anchors;
}

} // namespace

namespace {

std::unordered_map<std::string, std::string>
labelsFor(std::string_view userId, const std::vector<const Json*>& people, const Json& links) {
    Graph g;
    const int user = g.idOf(std::string(userId));
    std::vector<int> order;
    std::vector<char> seen;
    {
        for (const Json* record : people) {
            const Json& p = *record;
            const std::string& id = text(p, "id");
            if (id.empty())
                continue;
            int k = g.idOf(id);
            seen.resize(g.ids.size(), 0);
            if (seen[k])
                continue; // a repeated id: the first record speaks for it
            seen[k] = 1;
            g.sex[k] = sexCode(text(p, "sex"));
            g.birthGroup[k] = text(p, "group") == "birth";
            order.push_back(k);
        }
    }
    if (links.is_array()) {
        for (const auto& link : links) {
            const std::string& from = text(link, "fromPersonId");
            const std::string& to = text(link, "toPersonId");
            if (from.empty() || to.empty())
                continue;
            const std::string& kind = text(link, "relationship");
            if (isParentLike(kind)) {
                int parent = g.idOf(from), child = g.idOf(to);
                addOnce(g.recorded[child], parent);
            } else if (isChildLike(kind)) {
                int parent = g.idOf(to), child = g.idOf(from);
                addOnce(g.recorded[child], parent);
            } else if (kind == "partner") {
                int a = g.idOf(from), b = g.idOf(to);
                g.addPartners(a, b);
                if (flag(link, "divorced") || !text(link, "divorceDate").empty())
                    g.endedCouples.insert(pairKey(a, b));
            }
        }
    }

    const auto parents = parentsWithInferredPartners(g);
    NcaTable table(parents, anchorsFor(g, user));
    Labeller labeller{g, table, user, false};
    std::unordered_map<std::string, std::string> out;
    out.reserve(order.size());
    for (int k : order)
        if (k != user)
            out.emplace(g.ids[k], labeller.label(k).label);
    return out;
}

std::vector<const Json*> recordsOf(const Json& people) {
    std::vector<const Json*> out;
    if (people.is_array()) {
        out.reserve(people.size() + 1);
        for (const auto& p : people)
            out.push_back(&p);
    }
    return out;
}

} // namespace

std::unordered_map<std::string, std::string> kinshipLabels(std::string_view userId, const Json& people,
                                                           const Json& links) {
    return labelsFor(userId, recordsOf(people), links);
}

std::unordered_map<std::string, std::string> kinshipLabelsForSelf(const Json& selfPerson, const Json& people,
                                                                  const Json& links) {
    auto records = recordsOf(people);
    records.insert(records.begin(), &selfPerson);
    return labelsFor(text(selfPerson, "id"), records, links);
}

std::unordered_map<std::string, KinshipLabel>
gedcomKinshipLabels(std::string_view selfId, const std::vector<GedcomIndividual>& individuals,
                    const std::vector<GedcomFamily>& families) {
    Graph g;
    const int self = g.idOf(std::string(selfId));
    for (const auto& ind : individuals)
        g.sex[g.idOf(ind.id)] = sexCode(ind.sex);
    for (const auto& fam : families) {
        int husband = fam.husband.empty() ? -1 : g.idOf(fam.husband);
        int wife = fam.wife.empty() ? -1 : g.idOf(fam.wife);
        if (husband >= 0 && wife >= 0)
            g.addPartners(husband, wife);
        for (const auto& child : fam.children) {
            int c = g.idOf(child);
            if (husband >= 0)
                addOnce(g.recorded[c], husband);
            if (wife >= 0)
                addOnce(g.recorded[c], wife);
        }
    }
    NcaTable table(g.recorded, anchorsFor(g, self));
    Labeller labeller{g, table, self, true};
    std::unordered_map<std::string, KinshipLabel> out;
    out.reserve(individuals.size());
    for (const auto& ind : individuals) {
        int k = g.find(ind.id);
        out.emplace(ind.id, k == self ? KinshipLabel{"Self", "self"} : labeller.label(k));
    }
    return out;
}

} // namespace kh::family
