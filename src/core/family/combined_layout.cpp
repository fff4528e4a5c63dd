// Combined layout for all sides together: one row per generation, rows handled outwards from the
// user's, each ordered by side, then by where its placed relatives stand, then by key.
#include "core/family/family_json.h"
#include "core/family/layout.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

namespace kh::family {

namespace {

// The rank orders units within a row: birth, self, adoptive, other, and then every remaining side,
// such as foster, together.
int sideRank(const std::string& side) {
    if (side == "birth")
        return 0;
    if (side == "self")
        return 1;
    if (side == "adoptive")
        return 2;
    if (side == "other")
        return 3;
    return 4;
}

} // namespace

Layout combinedLayout(const std::vector<TreeMember>& members, const MemberGraph& graph,
                      const Couples& couples) {
    const size_t n = members.size();
    Layout out;
    out.centreX.assign(n, 0);
    out.position.assign(n, {});
    std::vector<char> placed(n, 0);

    std::map<int, std::vector<int>> rows;
    for (size_t m = 0; m < n; ++m)
        rows[members[m].generation].push_back(int(m));
    std::vector<int> order;
    for (const auto& [g, list] : rows)
        order.push_back(g);
    // Rows are ordered by distance from generation 0, with the negative one first on a tie. For
    // example, {-2,-1,0,1,2} becomes 0,-1,1,-2,2, so each row is placed after its neighbour nearer
    // to generation 0.
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        int da = std::abs(a), db = std::abs(b);
        return da != db ? da < db : a < b;
    });

    // Anchors from placed relatives, then with the sibling rule; reset per row, allocated once.
    std::vector<std::optional<double>> own(n), anchor(n);
    for (int g : order) {
        const auto& row = rows[g];
        for (int m : row)
            own[m].reset();
        for (int m : row) {
            if (g == 0)
                continue;
            // For negative generations the anchors come from the member's children, and for
            // positive ones from the parents. These lie in the row nearer 0, which has already
            // been placed; relatives not yet placed are ignored.
            const auto relatives = g < 0 ? graph.parentToChildren[m] : graph.childToParents[m];
            double sum = 0;
            int count = 0;
            for (int r : relatives)
                if (placed[r]) {
                    sum += out.centreX[r];
                    ++count;
                }
            if (count)
                own[m] = sum / count;
        }
        // The sibling rule: a member with no anchor of its own takes the smallest own anchor among
        // same-generation siblings through a shared linked parent, plus 1, so it sorts just after
        // that sibling.
        for (int m : row) {
            anchor[m] = own[m];
            if (own[m])
                continue;
            std::optional<double> smallest;
            for (int p : graph.parentsByLink[m])
                for (int s : graph.childrenByLink[p])
                    if (s != m && members[s].generation == g && own[s] && (!smallest || *own[s] < *smallest))
                        smallest = own[s];
            if (smallest)
                anchor[m] = *smallest + 1;
        }

        struct Unit {
            std::vector<int> members;
            std::optional<double> anchor;
            int rank;
            std::string key;
        };
        std::vector<Unit> units;
        std::unordered_map<int, size_t> unitOfCouple;
        // Members of one couple in this row merge into a single unit, in first-seen order. The key
        // is the couple id, or the member's own id when the member is single.
        for (int m : row) {
            int c = couples.coupleOf[m];
            if (c >= 0) {
                auto [it, fresh] = unitOfCouple.try_emplace(c, units.size());
                if (!fresh) {
                    units[it->second].members.push_back(m);
                    continue;
                }
            }
            units.push_back(
                {{m}, {}, sideRank(members[m].side), c >= 0 ? couples.list[c].id : std::string(graph.id(m))});
        }
        for (auto& u : units) {
            double sum = 0;
            int count = 0;
            for (int m : u.members)
                if (anchor[m]) {
                    sum += *anchor[m];
                    ++count;
                }
            if (count)
                u.anchor = sum / count;
        }
        // Units sort by side rank, then anchored units before unanchored ones, then by anchor,
        // then by key. The key tie-break makes the order repeatable.
        std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
            if (a.rank != b.rank)
                return a.rank < b.rank;
            if (a.anchor.has_value() != b.anchor.has_value())
                return a.anchor.has_value();
            if (a.anchor && *a.anchor != *b.anchor)
                return *a.anchor < *b.anchor;
            return a.key < b.key;
        });

        std::vector<int> sequence;
        for (const auto& u : units)
            sequence.insert(sequence.end(), u.members.begin(), u.members.end());
        std::vector<double> left(sequence.size(), 0);
        for (size_t i = 1; i < sequence.size(); ++i) {
            int prevCouple = couples.coupleOf[sequence[i - 1]];
            bool sameCouple = prevCouple >= 0 && prevCouple == couples.coupleOf[sequence[i]];
            // Each left edge moves on by a card width plus the partner gap inside a couple, or the
            // neighbour gap otherwise.
            left[i] = left[i - 1] + kCardWidth + (sameCouple ? kPartnerGap : kNeighbourGap);
        }
        // The row is centred on x=0. For example, left edges 0 and 300 give a middle of 150, so
        // the cards are placed at -150 and 150.
        const double middle = sequence.empty() ? 0 : (left.front() + left.back()) / 2;
        for (size_t i = 0; i < sequence.size(); ++i) {
            int m = sequence[i];
            out.position[m] = {left[i] - middle, kRowPitch * g};
            // These centres serve as anchors for later rows and are what edgesAndJunctions reads.
            out.centreX[m] = left[i] - middle + kCardWidth / 2;
            placed[m] = 1;
        }
    }
    return out;
}

} // namespace kh::family
