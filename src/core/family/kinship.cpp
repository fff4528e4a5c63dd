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

uint64_t pairKey(int a, int b) {
    if (a > b)
        std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}

// Lists per id in one block: items of id i are items[start[i]] .. items[start[i + 1]].
struct Adjacency {
    std::vector<int> start{0};
    std::vector<int> items;

    const int* begin(int i) const { return items.data() + start[i]; }
    const int* end(int i) const { return items.data() + start[i + 1]; }
    size_t count(int i) const { return size_t(start[i + 1] - start[i]); }
    bool contains(int i, int value) const { return std::find(begin(i), end(i), value) != end(i); }

    // From (owner, item) pairs in order; repeated items of one owner are kept once.
    static Adjacency build(size_t n, const std::vector<std::pair<int, int>>& pairs) {
        Adjacency a;
        a.start.assign(n + 1, 0);
        for (auto [owner, item] : pairs)
            ++a.start[owner + 1];
        for (size_t i = 0; i < n; ++i)
            a.start[i + 1] += a.start[i];
        std::vector<int> fill(a.start.begin(), a.start.end() - 1);
        a.items.resize(pairs.size());
        for (auto [owner, item] : pairs)
            a.items[fill[owner]++] = item;
        // Drop repeats within each list, compacting in place.
        int write = 0;
        for (size_t i = 0; i < n; ++i) {
            const int from = a.start[i], to = a.start[i + 1];
            a.start[i] = write;
            for (int k = from; k < to; ++k)
                if (std::find(a.items.begin() + a.start[i], a.items.begin() + write, a.items[k]) ==
                    a.items.begin() + write)
                    a.items[write++] = a.items[k];
        }
        a.start[n] = write;
        a.items.resize(size_t(write));
        return a;
    }
};

// Open-addressing map from id text to position; ids are views kept alive by the caller.
class IdIndex {
public:
    void reserve(size_t count) {
        size_t size = 16;
        while (size < count * 2)
            size <<= 1;
        slots_.assign(size, -1);
    }
    // The slot holding `id`, or the empty slot where it belongs.
    int& slot(std::string_view id, const std::vector<std::string_view>& ids) {
        size_t mask = slots_.size() - 1;
        for (size_t at = std::hash<std::string_view>{}(id)&mask;; at = (at + 1) & mask) {
            int& s = slots_[at];
            if (s < 0 || ids[size_t(s)] == id)
                return s;
        }
    }
    bool needsRoomFor(size_t count) const { return count * 2 > slots_.size(); }

private:
    std::vector<int> slots_;
};

struct Graph {
    std::vector<std::string_view> ids; // views into the records given, alive for one computation
    IdIndex index;
    std::vector<uint8_t> sex;
    std::vector<char> birthGroup;
    std::vector<std::pair<int, int>> parentPairs, partnerPairs; // (child, parent), (a, b) both ways
    Adjacency recorded;                                         // recorded parents, first seen first
    Adjacency partners;
    std::unordered_set<uint64_t> endedCouples;

    void reserve(size_t count) {
        index.reserve(count);
        ids.reserve(count);
        sex.reserve(count);
        birthGroup.reserve(count);
    }
    int idOf(std::string_view id) {
        if (index.needsRoomFor(ids.size() + 1)) {
            index.reserve(ids.size() * 2 + 16);
            for (size_t i = 0; i < ids.size(); ++i)
                index.slot(ids[i], ids) = int(i);
        }
        int& s = index.slot(id, ids);
        if (s >= 0)
            return s;
        s = int(ids.size());
        ids.push_back(id);
        sex.push_back(Unknown);
        birthGroup.push_back(0);
        return int(ids.size()) - 1;
    }
    int find(std::string_view id) {
        int s = index.slot(id, ids);
        return s;
    }
    void addPartners(int a, int b) {
        partnerPairs.emplace_back(a, b);
        partnerPairs.emplace_back(b, a);
    }
    void finish() {
        recorded = Adjacency::build(ids.size(), parentPairs);
        partners = Adjacency::build(ids.size(), partnerPairs);
    }
};

// Recorded parents plus, per sex not yet recorded, the one unambiguous partner of a recorded parent.
Adjacency parentsWithInferredPartners(const Graph& g) {
    const size_t n = g.ids.size();
    Adjacency out;
    out.start.assign(n + 1, 0);
    out.items.reserve(g.recorded.items.size() + n / 4);
    struct Candidate {
        int id;
        bool ended;
    };
    std::vector<Candidate> bySex[3];
    for (size_t k = 0; k < n; ++k) {
        const int id = int(k);
        out.start[k] = int(out.items.size());
        out.items.insert(out.items.end(), g.recorded.begin(id), g.recorded.end(id));
        if (g.recorded.count(id) == 0)
            continue;
        bool present[3] = {false, false, false};
        for (const int* r = g.recorded.begin(id); r != g.recorded.end(id); ++r)
            present[g.sex[*r]] = true;
        for (auto& list : bySex)
            list.clear();
        for (const int* r = g.recorded.begin(id); r != g.recorded.end(id); ++r) {
            for (const int* q = g.partners.begin(*r); q != g.partners.end(*r); ++q) {
                if (*q == id || present[g.sex[*q]] || g.recorded.contains(id, *q))
                    continue;
                bool ended = g.endedCouples.count(pairKey(*r, *q)) > 0;
                auto& list = bySex[g.sex[*q]];
                auto it =
                    std::find_if(list.begin(), list.end(), [&](const Candidate& c) { return c.id == *q; });
                if (it == list.end())
                    list.push_back({*q, ended});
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
                out.items.push_back(current);
            else if (list.size() == 1)
                out.items.push_back(list.front().id);
        }
    }
    out.start[n] = int(out.items.size());
    return out;
}

bool halfSiblings(const Graph& g, int a, int b) {
    if (g.recorded.count(a) == 0 || g.recorded.count(b) == 0)
        return false;
    int shared = 0;
    for (const int* p = g.recorded.begin(a); p != g.recorded.end(a); ++p)
        if (g.recorded.contains(b, *p))
            ++shared;
    return shared == 1 && (g.recorded.count(a) >= 2 || g.recorded.count(b) >= 2);
}

struct Nca {
    int d1 = -1, d2 = -1;
    explicit operator bool() const { return d1 >= 0; }
};

// Nearest common ancestors with the user (and, where needed, with the user's partners). Each id's
// ancestors are walked at most once: the walk stops as soon as no nearer common ancestor with the
// user can follow, and only a walk that found none (and so saw every ancestor) is compared with
// the user's partners, which is the only case in which those comparisons are asked for.
class NcaTable {
public:
    NcaTable(const Adjacency& parents, std::vector<int> anchors)
        : parents_(parents)
        , anchors_(std::move(anchors))
        , stamp_(parents.start.size() - 1, 0)
        , state_(parents.start.size() - 1, 0)
        , withUser_(parents.start.size() - 1) {
        const size_t n = parents.start.size() - 1;
        for (int a : anchors_) {
            std::vector<int> dist(n, -1), order(n, 0);
            walk(a, nullptr);
            for (size_t i = 0; i < buffer_.size(); ++i) {
                dist[buffer_[i].first] = buffer_[i].second;
                order[buffer_[i].first] = int(i);
            }
            anchorDist_.push_back(std::move(dist));
            anchorOrder_.push_back(std::move(order));
        }
    }

    // anchor 0 is the user; anchor j > 0 the user's j-th partner (only asked for ids without a
    // common ancestor with the user).
    Nca between(size_t anchor, int id) {
        if (id < 0)
            return {};
        if (!state_[id])
            resolve(id);
        if (anchor == 0)
            return withUser_[id];
        return withPartners_.empty() ? Nca{} : withPartners_[size_t(id) * (anchors_.size() - 1) + anchor - 1];
    }

private:
    struct Best {
        Nca nca;
        int sum = 0, diff = 0, order = 0;
        void offer(int a, int b, int ord) {
            int s = a + b, d = std::abs(a - b);
            if (!nca || s < sum || (s == sum && (d < diff || (d == diff && ord < order)))) {
                nca = {a, b};
                sum = s;
                diff = d;
                order = ord;
            }
        }
    };

    // Breadth-first upwards from `start`, each ancestor at the first distance it is reached. With
    // `best`, entries are compared with the user's ancestors and the walk ends early.
    void walk(int start, Best* best) {
        ++round_;
        buffer_.clear();
        buffer_.emplace_back(start, 0);
        stamp_[start] = round_;
        const std::vector<int>* dist = best ? &anchorDist_[0] : nullptr;
        for (size_t head = 0; head < buffer_.size(); ++head) {
            auto [id, d] = buffer_[head];
            if (best) {
                if (best->nca && d > best->sum)
                    return; // every later entry is at least this far: no smaller sum is left
                int a = (*dist)[id];
                if (a >= 0)
                    best->offer(a, d, anchorOrder_[0][id]);
            }
            for (const int* p = parents_.begin(id); p != parents_.end(id); ++p) {
                if (stamp_[*p] == round_)
                    continue;
                stamp_[*p] = round_;
                buffer_.emplace_back(*p, d + 1);
            }
        }
    }

    void resolve(int id) {
        state_[id] = 1;
        Best best;
        walk(id, &best);
        withUser_[id] = best.nca;
        if (best.nca || anchors_.size() < 2)
            return;
        if (withPartners_.empty())
            withPartners_.resize(withUser_.size() * (anchors_.size() - 1));
        for (size_t j = 1; j < anchors_.size(); ++j) {
            Best b;
            for (auto [x, d] : buffer_)
                if (int a = anchorDist_[j][x]; a >= 0)
                    b.offer(a, d, anchorOrder_[j][x]);
            withPartners_[size_t(id) * (anchors_.size() - 1) + j - 1] = b.nca;
        }
    }

    const Adjacency& parents_;
    std::vector<int> anchors_;
    std::vector<int> stamp_;
    int round_ = 0;
    std::vector<std::pair<int, int>> buffer_;
    std::vector<std::vector<int>> anchorDist_, anchorOrder_;
    std::vector<char> state_;
    std::vector<Nca> withUser_;
    std::vector<Nca> withPartners_; // per id and partner, filled only for ids without a user match
};

struct Labeller {
    const Graph& g;
    NcaTable& table;
    int user;
    bool gedcom;
    // Texts depend only on the table, the distances, the sex and the half flag: build each once.
    std::unordered_map<uint64_t, KinshipLabel> texts;

    const KinshipLabel& label(int k) {
        const uint8_t sex = g.sex[k];
        if (g.partners.contains(user, k))
            return text(0, 0, 0, sex, false);
        if (Nca n = table.between(0, k)) {
            bool half = n.d1 == 1 && n.d2 == 1 && (gedcom || g.birthGroup[k]) && halfSiblings(g, user, k);
            return text(1, n.d1, n.d2, sex, half);
        }
        for (const int* q = g.partners.begin(k); q != g.partners.end(k); ++q) {
            if (*q == user)
                continue;
            if (Nca n = table.between(0, *q))
                return text(2, n.d1, n.d2, sex, false);
        }
        for (size_t j = 0; j < g.partners.count(user); ++j)
            if (Nca n = table.between(j + 1, k))
                return text(3, n.d1, n.d2, sex, false);
        return text(4, 0, 0, sex, false);
    }

private:
    const KinshipLabel& text(int table, int d1, int d2, uint8_t sex, bool half) {
        const uint64_t key = (uint64_t(table) << 60) | (uint64_t(sex) << 57) | (uint64_t(half) << 56) |
                             (uint64_t(uint32_t(d1) & 0xFFFFFFF) << 28) | uint64_t(uint32_t(d2) & 0xFFFFFFF);
        auto it = texts.find(key);
        if (it != texts.end())
            return it->second;
        const char* word = sexWord(sex);
        KinshipLabel made;
        switch (table) {
        case 0:
            made = {sex == Male ? "Husband" : sex == Female ? "Wife" : "Partner", "spouse"};
            break;
        case 1:
            made = {bloodLabel(d1, d2, word, half), "blood"};
            break;
        case 2:
            made = {inLawThroughPersonsPartner(d1, d2, word, !gedcom), "inlaw"};
            break;
        case 3:
            made = {inLawThroughUsersPartner(d1, d2, word), "inlaw"};
            break;
        default:
            made = {"Relative", "other"};
            break;
        }
        return texts.emplace(key, std::move(made)).first->second;
    }
};

std::vector<int> anchorsFor(const Graph& g, int user) {
    std::vector<int> anchors{user};
    anchors.insert(anchors.end(), g.partners.begin(user), g.partners.end(user));
    return anchors;
}

} // namespace

namespace {

std::unordered_map<std::string, std::string>
labelsFor(std::string_view userId, const std::vector<const Json*>& people, const Json& links) {
    Graph g;
    g.reserve(people.size() + 16);
    g.parentPairs.reserve(links.is_array() ? links.size() : 0);
    const int user = g.idOf(userId);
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
                g.parentPairs.emplace_back(child, parent);
            } else if (isChildLike(kind)) {
                int parent = g.idOf(to), child = g.idOf(from);
                g.parentPairs.emplace_back(child, parent);
            } else if (kind == "partner") {
                int a = g.idOf(from), b = g.idOf(to);
                g.addPartners(a, b);
                if (flag(link, "divorced") || !text(link, "divorceDate").empty())
                    g.endedCouples.insert(pairKey(a, b));
            }
        }
    }

    g.finish();
    const auto parents = parentsWithInferredPartners(g);
    NcaTable table(parents, anchorsFor(g, user));
    Labeller labeller{g, table, user, false, {}};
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
    g.reserve(individuals.size() + 16);
    const int self = g.idOf(selfId);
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
                g.parentPairs.emplace_back(c, husband);
            if (wife >= 0)
                g.parentPairs.emplace_back(c, wife);
        }
    }
    g.finish();
    NcaTable table(g.recorded, anchorsFor(g, self));
    Labeller labeller{g, table, self, true, {}};
    std::unordered_map<std::string, KinshipLabel> out;
    out.reserve(individuals.size());
    for (const auto& ind : individuals) {
        int k = g.find(ind.id);
        out.emplace(ind.id, k == self ? KinshipLabel{"Self", "self"} : labeller.label(k));
    }
    return out;
}

} // namespace kh::family
