// Kinship computation: parents with an inferred partner, breadth-first ancestor walks done once per
// id, and the nearest common ancestor of each person with the user (and with the user's partners).
#include "core/family/kinship.h"

#include "core/family/family_json.h"
#include "core/family/link_list.h"
#include "core/family/tree_members.h"
#include "core/util/id_index.h"
#include "core/util/json.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <unordered_set>

namespace kh::family {

namespace {

enum Sex : uint8_t { Male = kSexMale, Female = kSexFemale, Unknown = kSexUnknown };
const char* sexWord(uint8_t s) {
    return s == Male ? "male" : s == Female ? "female" : "unknown";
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

// A link that joins two people in the graph: parent-like or partner, with both ends named.
bool joins(const LinkEntry& link) {
    return !link.from.empty() && !link.to.empty() && (link.isParentLink() || link.kind == LinkKind::Partner);
}

// People by graph id: the ids given first, then ids that only links name.
struct Graph {
    std::vector<uint8_t> sex;
    std::vector<char> birthGroup;
    std::vector<std::pair<int, int>> parentPairs, partnerPairs; // (child, parent), (a, b) both ways
    Adjacency recorded;                                         // recorded parents, first seen first
    Adjacency partners;
    std::unordered_set<uint64_t> endedCouples;

    size_t size() const { return sex.size(); }
    void resize(size_t n) {
        sex.resize(n, Unknown);
        birthGroup.resize(n, 0);
    }
    void addPartners(int a, int b) {
        partnerPairs.emplace_back(a, b);
        partnerPairs.emplace_back(b, a);
    }
    // `ends` holds, per link that `joins`, the graph ids of its parent and child (parent-like) or
    // of its two ends (partner).
    void addLinks(const std::vector<LinkEntry>& links, const std::vector<std::pair<int, int>>& ends) {
        parentPairs.reserve(links.size());
        size_t next = 0;
        for (const LinkEntry& link : links) {
            if (!joins(link))
                continue;
            const auto [first, second] = ends[next++];
            if (link.isParentLink()) {
                parentPairs.emplace_back(second, first);
            } else {
                addPartners(first, second);
                if (link.ended)
                    endedCouples.insert(pairKey(first, second));
            }
        }
    }
    void finish() {
        recorded = Adjacency::build(size(), parentPairs);
        partners = Adjacency::build(size(), partnerPairs);
    }
};

// Recorded parents plus, per sex not yet recorded, the one unambiguous partner of a recorded parent.
Adjacency parentsWithInferredPartners(const Graph& g) {
    const size_t n = g.size();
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

// Nearest common ancestors of every id with each anchor (the user, then the user's partners): the
// smallest d1 + d2, then the smallest |d1 - d2|, then the ancestor the anchor's breadth-first walk
// upwards reached first. Walking up from every id costs the size of its pedigree, which grows with
// the tree; instead the anchor's ancestors are the sources of one breadth-first pass downwards in
// order of d1 + d2, and each id takes the best ancestors of those parents that reach it soonest.
// An anchor's table is made the first time it is asked for.
class NcaTable {
public:
    NcaTable(const Adjacency& parents, std::vector<int> anchors)
        : parents_(parents)
        , anchors_(std::move(anchors))
        , tables_(anchors_.size()) {
        const size_t n = parents.start.size() - 1;
        std::vector<std::pair<int, int>> pairs;
        pairs.reserve(parents.items.size());
        for (size_t child = 0; child < n; ++child)
            for (const int* p = parents.begin(int(child)); p != parents.end(int(child)); ++p)
                pairs.emplace_back(*p, int(child));
        children_ = Adjacency::build(n, pairs);
    }

    // anchor 0 is the user; anchor j > 0 the user's j-th partner.
    Nca between(size_t anchor, int id) {
        if (id < 0)
            return {};
        if (tables_[anchor].empty())
            tables_[anchor] = compute(anchors_[anchor]);
        return tables_[anchor][size_t(id)];
    }

private:
    // A common ancestor that may still be the best one for a descendant: its distance from the
    // anchor and its place in the anchor's walk.
    struct Candidate {
        int d1;
        int order;
    };

    std::vector<Nca> compute(int anchor) const {
        const size_t n = parents_.start.size() - 1;
        constexpr int kUnseen = -1;
        // The anchor's ancestors, each at the first distance its breadth-first walk reaches it.
        std::vector<int> dist(n, kUnseen), order(n, 0);
        std::vector<int> walk{anchor};
        dist[size_t(anchor)] = 0;
        for (size_t head = 0; head < walk.size(); ++head) {
            const int id = walk[head];
            order[size_t(id)] = int(head);
            for (const int* p = parents_.begin(id); p != parents_.end(id); ++p)
                if (dist[size_t(*p)] == kUnseen) {
                    dist[size_t(*p)] = dist[size_t(id)] + 1;
                    walk.push_back(*p);
                }
        }

        // sum[id]: the smallest d1 + d2 over the id's common ancestors with the anchor, found in
        // increasing order with one bucket per sum (the ancestors start at their own d1).
        std::vector<int> sum(n, kUnseen);
        std::vector<std::vector<int>> buckets;
        const auto reach = [&](int id, int s) {
            if (sum[size_t(id)] != kUnseen && sum[size_t(id)] <= s)
                return;
            sum[size_t(id)] = s;
            if (buckets.size() <= size_t(s))
                buckets.resize(size_t(s) + 1);
            buckets[size_t(s)].push_back(id);
        };
        for (int id : walk)
            reach(id, dist[size_t(id)]);

        // The candidates of each id at its sum, kept one per d1 (the earliest in the walk). Of the
        // d1 below half the sum only the largest can still win further down, where sums grow.
        std::vector<int> candStart(n + 1, 0), candCount(n, 0);
        std::vector<Candidate> cands;
        std::vector<char> done(n, 0);
        std::vector<Candidate> gathered;
        std::vector<Nca> out(n);
        for (size_t s = 0; s < buckets.size(); ++s) {
            for (size_t k = 0; k < buckets[s].size(); ++k) {
                const int id = buckets[s][k];
                if (done[size_t(id)] || sum[size_t(id)] != int(s))
                    continue;
                done[size_t(id)] = 1;
                gathered.clear();
                if (dist[size_t(id)] == int(s))
                    gathered.push_back({int(s), order[size_t(id)]});
                for (const int* p = parents_.begin(id); p != parents_.end(id); ++p)
                    if (done[size_t(*p)] && sum[size_t(*p)] == int(s) - 1)
                        gathered.insert(gathered.end(), cands.begin() + candStart[size_t(*p)],
                                        cands.begin() + candStart[size_t(*p)] + candCount[size_t(*p)]);
                keepUseful(gathered, int(s));
                candStart[size_t(id)] = int(cands.size());
                candCount[size_t(id)] = int(gathered.size());
                cands.insert(cands.end(), gathered.begin(), gathered.end());
                out[size_t(id)] = best(gathered, int(s));
                for (const int* c = children_.begin(id); c != children_.end(id); ++c)
                    reach(*c, int(s) + 1);
            }
        }
        return out;
    }

    static void keepUseful(std::vector<Candidate>& list, int s) {
        std::sort(list.begin(), list.end(), [](const Candidate& x, const Candidate& y) {
            return x.d1 != y.d1 ? x.d1 > y.d1 : x.order < y.order;
        });
        size_t write = 0;
        bool belowHalf = false;
        for (size_t k = 0; k < list.size(); ++k) {
            if (write > 0 && list[write - 1].d1 == list[k].d1)
                continue;
            if (2 * list[k].d1 < s) {
                if (belowHalf)
                    break;
                belowHalf = true;
            }
            list[write++] = list[k];
        }
        list.resize(write);
    }

    static Nca best(const std::vector<Candidate>& list, int s) {
        const Candidate* pick = nullptr;
        for (const auto& c : list) {
            const int diff = std::abs(2 * c.d1 - s);
            if (!pick || diff < std::abs(2 * pick->d1 - s) ||
                (diff == std::abs(2 * pick->d1 - s) && c.order < pick->order))
                pick = &c;
        }
        return pick ? Nca{pick->d1, s - pick->d1} : Nca{};
    }

    const Adjacency& parents_;
    std::vector<int> anchors_;
    Adjacency children_;
    std::vector<std::vector<Nca>> tables_;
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

// The labels of `labelled` (graph ids; the first of a repeated id counts) by id. The labels are
// found in the order given (reading the tables in order), and the entries put into the map in the
// order of the bucket each falls in: in any other order every insertion into a big map lands
// somewhere else in a table far bigger than the cache, which made filling it grow faster than the
// tree. The map's contents do not depend on the order.
std::unordered_map<std::string, std::string> labelMap(const std::vector<int>& labelled, const IdIndex& index,
                                                      Labeller& labeller) {
    std::vector<const std::string*> labels(labelled.size());
    for (size_t i = 0; i < labelled.size(); ++i)
        labels[i] = &labeller.label(labelled[i]).label;
    std::unordered_map<std::string, std::string> out;
    out.reserve(labelled.size());
    const size_t buckets = out.bucket_count();
    std::vector<size_t> bucketOf(labelled.size());
    std::vector<int> start(buckets + 1, 0);
    for (size_t i = 0; i < labelled.size(); ++i) {
        bucketOf[i] = std::hash<std::string_view>{}(index.key(labelled[i])) % buckets;
        ++start[bucketOf[i] + 1];
    }
    for (size_t k = 0; k < buckets; ++k)
        start[k + 1] += start[k];
    std::vector<int> order(labelled.size());
    for (size_t i = 0; i < labelled.size(); ++i)
        order[size_t(start[bucketOf[i]]++)] = int(i);
    for (int i : order)
        out.emplace(index.key(labelled[size_t(i)]), *labels[size_t(i)]);
    return out;
}

// The graph over people already read (the user among them) and links already read.
struct Built {
    Graph g;
    IdIndex index; // graph id → id text
    int user = -1;
    std::vector<int> order; // people with a record, first record first
    std::vector<char> seen; // by graph id: has a record
};

Built buildGraph(std::string_view userId, const std::vector<KinPerson>& people,
                 const std::vector<LinkEntry>& links) {
    Built b;
    Graph& g = b.g;
    // Every id in the order it is met: the user, the people, then the links' two ends.
    std::vector<std::string_view> names;
    names.reserve(1 + people.size() + 2 * links.size());
    names.push_back(userId);
    for (const KinPerson& p : people)
        if (!p.id.empty())
            names.push_back(p.id);
    for (const LinkEntry& link : links)
        if (joins(link)) {
            names.push_back(link.isParentLink() ? link.parent() : link.from);
            names.push_back(link.isParentLink() ? link.child() : link.to);
        }
    b.index = IdIndex(people.size() + 16);
    const std::vector<int> at = b.index.addAll(names);
    g.resize(b.index.size());
    size_t next = 0;
    b.user = at[next++];
    b.seen.assign(g.size(), 0);
    for (const KinPerson& p : people) {
        if (p.id.empty())
            continue;
        const int k = at[next++];
        if (b.seen[k])
            continue; // a repeated id: the first record speaks for it
        b.seen[k] = 1;
        g.sex[k] = p.sex;
        g.birthGroup[k] = p.birthGroup;
        b.order.push_back(k);
    }
    std::vector<std::pair<int, int>> ends;
    ends.reserve((names.size() - next) / 2);
    for (; next + 1 < names.size(); next += 2)
        ends.emplace_back(at[next], at[next + 1]);
    g.addLinks(links, ends);
    g.finish();
    return b;
}

std::unordered_map<std::string, std::string> labelsFor(std::string_view userId,
                                                       const std::vector<const Json*>& records,
                                                       const Json& links,
                                                       const std::vector<std::string_view>* only = nullptr) {
    std::vector<KinPerson> people;
    people.reserve(records.size());
    const auto recordAt = [&](size_t i) -> const Json& {
        return *records[i];
    };
    readRecordsAhead(records.size(), recordAt, [&](size_t, const Json& p) {
        if (!p.is_object())
            return;
        // One pass over the record's keys instead of a search per field.
        std::string_view id, sex, group;
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!it->is_string())
                continue;
            const std::string_view key = it.key();
            if (key == "id")
                id = it->get_ref<const kh::Json::string_t&>();
            else if (key == "sex")
                sex = it->get_ref<const kh::Json::string_t&>();
            else if (key == "group")
                group = it->get_ref<const kh::Json::string_t&>();
        }
        people.push_back({id, sexCode(sex), group == "birth"});
    });
    const Built b = buildGraph(userId, people, readLinks(links));
    const auto parents = parentsWithInferredPartners(b.g);
    NcaTable table(parents, anchorsFor(b.g, b.user));
    Labeller labeller{b.g, table, b.user, false, {}};
    std::vector<int> labelled; // graph ids, in the order they are put in the map
    if (only) {
        // Only people with a record are labelled, as below.
        const std::vector<int> found = b.index.findAll(*only);
        labelled.reserve(found.size());
        for (int k : found)
            if (k >= 0 && k != b.user && b.seen[k])
                labelled.push_back(k);
    } else {
        labelled.reserve(b.order.size());
        for (int k : b.order)
            if (k != b.user)
                labelled.push_back(k);
    }
    return labelMap(labelled, b.index, labeller);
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
                                                                  const Json& links,
                                                                  const std::vector<std::string_view>* only) {
    auto records = recordsOf(people);
    records.insert(records.begin(), &selfPerson);
    return labelsFor(text(selfPerson, "id"), records, links, only);
}

std::vector<std::string> kinshipLabelsOf(const std::vector<KinPerson>& people,
                                         const std::vector<LinkEntry>& links,
                                         const std::vector<std::pair<int, int>>& ends,
                                         const std::vector<int>& only) {
    std::vector<std::string> out(only.size());
    if (people.empty())
        return out;
    Graph g;
    g.resize(people.size());
    for (size_t k = 0; k < people.size(); ++k) {
        g.sex[k] = people[k].sex;
        g.birthGroup[k] = people[k].birthGroup;
    }
    // Ids that links name but no person has are numbered after the people, in the order met.
    IdIndex others;
    std::vector<std::pair<int, int>> joined;
    joined.reserve(links.size());
    const auto idOf = [&](int position, std::string_view id) {
        return position >= 0 ? position : int(people.size()) + others.add(id);
    };
    for (size_t i = 0; i < links.size(); ++i) {
        const LinkEntry& link = links[i];
        if (!joins(link))
            continue;
        const bool childFirst = link.kind == LinkKind::ChildLike;
        const auto [from, to] = ends[i];
        const int first = childFirst ? idOf(to, link.to) : idOf(from, link.from);
        const int second = childFirst ? idOf(from, link.from) : idOf(to, link.to);
        joined.emplace_back(first, second);
    }
    g.resize(people.size() + others.size());
    g.addLinks(links, joined);
    g.finish();
    const auto parents = parentsWithInferredPartners(g);
    NcaTable table(parents, anchorsFor(g, 0));
    Labeller labeller{g, table, 0, false, {}};
    for (size_t i = 0; i < only.size(); ++i)
        if (only[i] > 0 && size_t(only[i]) < people.size())
            out[i] = labeller.label(only[i]).label;
    return out;
}

std::vector<KinshipLabel> gedcomKinshipLabels(const GedcomTree& tree) {
    const size_t individuals = tree.sex.size();
    const size_t self = tree.self;
    // The graph numbers the user 0, then the others in the order given.
    const auto node = [self](int at) {
        return size_t(at) == self ? 0 : size_t(at) < self ? at + 1 : at;
    };
    Graph g;
    g.resize(std::max(individuals + tree.unrecorded, self + 1));
    for (size_t i = 0; i < individuals; ++i)
        g.sex[node(int(i))] = sexCode(tree.sex[i]);
    for (size_t k = 0; k + 1 < tree.childStart.size(); ++k) {
        const int husband = tree.husband[k] < 0 ? -1 : node(tree.husband[k]);
        const int wife = tree.wife[k] < 0 ? -1 : node(tree.wife[k]);
        if (husband >= 0 && wife >= 0)
            g.addPartners(husband, wife);
        for (size_t c = tree.childStart[k]; c < tree.childStart[k + 1]; ++c) {
            if (tree.children[c] < 0)
                continue;
            const int child = node(tree.children[c]);
            if (husband >= 0)
                g.parentPairs.emplace_back(child, husband);
            if (wife >= 0)
                g.parentPairs.emplace_back(child, wife);
        }
    }
    g.finish();
    NcaTable table(g.recorded, anchorsFor(g, 0));
    Labeller labeller{g, table, 0, true, {}};
    std::vector<KinshipLabel> out;
    out.reserve(individuals);
    for (size_t i = 0; i < individuals; ++i)
        out.push_back(i == self ? KinshipLabel{"Self", "self"} : labeller.label(node(int(i))));
    return out;
}

std::unordered_map<std::string, KinshipLabel>
gedcomKinshipLabels(std::string_view selfId, const std::vector<GedcomIndividual>& individuals,
                    const std::vector<GedcomFamily>& families) {
    GedcomTree tree;
    std::unordered_map<std::string_view, int> at;
    const auto position = [&](std::string_view id) {
        const auto [it, added] = at.emplace(id, int(individuals.size() + tree.unrecorded));
        tree.unrecorded += added;
        return it->second;
    };
    for (const auto& ind : individuals) {
        at.emplace(ind.id, int(tree.sex.size()));
        tree.sex.push_back(ind.sex);
    }
    tree.self = size_t(position(selfId));
    tree.childStart.push_back(0);
    for (const auto& fam : families) {
        tree.husband.push_back(fam.husband.empty() ? -1 : position(fam.husband));
        tree.wife.push_back(fam.wife.empty() ? -1 : position(fam.wife));
        for (const auto& child : fam.children)
            tree.children.push_back(position(child));
        tree.childStart.push_back(tree.children.size());
    }
    const std::vector<KinshipLabel> labels = gedcomKinshipLabels(tree);
    std::unordered_map<std::string, KinshipLabel> out;
    out.reserve(individuals.size());
    for (size_t i = 0; i < individuals.size(); ++i)
        out.emplace(individuals[i].id, labels[i]);
    return out;
}

} // namespace kh::family
