// Single-side layout: the user's unit at the centre, descendants as subtrees below, each parent unit
// above its child with that child's siblings on the outer side, partners beyond the occupied span,
// then leftovers to the right, an overlap pass per row and a shift that puts the user at x = 0.
#include "core/family/deep_stack.h"
#include "core/family/family_json.h"
#include "core/family/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kh::family {

namespace {

// Says how a parent unit is placed over its child: Left ends over the child, Right starts over it,
// Centre is centred on it.
enum class Align { Left, Centre, Right };

// Groups members into units, one per couple or one per uncoupled member, and lays those units out.
// Member 0 is the user: its unit is the centre, and its card centre becomes x = 0. Each call of
// run() fills the placement flags, spans and positions, and none of them is reset afterwards.
class SingleSide {
public:
    SingleSide(const std::vector<TreeMember>& members, const MemberGraph& graph, const Couples& couples)
        : members_(members)
        , graph_(graph) {
        const size_t n = members.size();
        unitOf_.assign(n, -1);
        std::vector<int> unitOfCouple(couples.list.size(), -1);
        for (size_t m = 0; m < n; ++m) {
            // Both members of a couple share the unit created when the first of them is met; the
            // unit takes the couple's generation, or the member's own generation when uncoupled.
            int c = couples.coupleOf[m];
            int u = c >= 0 ? unitOfCouple[c] : -1;
            if (u < 0) {
                u = int(units_.size());
                units_.emplace_back();
                unitGen_.push_back(c >= 0 ? couples.list[c].generation : members[m].generation);
                if (c >= 0)
                    unitOfCouple[c] = u;
            }
            units_[u].push_back(int(m));
            unitOf_[m] = u;
        }
        // Within a unit, male cards go left, female cards right and other sexes between them, with
        // ties broken by graph id.
        auto sexRank = [&](int m) {
            const std::uint8_t s = members[m].sex;
            return s == kSexMale ? 0 : s == kSexFemale ? 2 : 1;
        };
        for (auto& u : units_)
            std::sort(u.begin(), u.end(), [&](int a, int b) {
                int ra = sexRank(a), rb = sexRank(b);
                return ra != rb ? ra < rb : graph.id(a) < graph.id(b);
            });
        const size_t un = units_.size();
        width_.resize(un);
        childUnits_.resize(un);
        for (size_t u = 0; u < un; ++u) {
            // A unit with n members is n cards wide plus n-1 member gaps; every unit holds at
            // least one member.
            width_[u] = double(units_[u].size()) * kCardWidth + double(units_[u].size() - 1) * kUnitMemberGap;
            for (int m : units_[u])
                for (int child : graph.parentToChildren[m]) {
                    int cu = unitOf_[child];
                    auto& list = childUnits_[u];
                    if (cu != int(u) && std::find(list.begin(), list.end(), cu) == list.end())
                        list.push_back(cu);
                }
        }
        placed_.assign(un, 0);
        inProgress_.assign(un, 0);
        measuring_.assign(un, 0);
        ancestor_.assign(un, 0);
        subtree_.assign(un, -1);
        row_.assign(un, 0);
        cx_.assign(n, 0);
        pos_.assign(n, {});
    }

    // The order matters. First the user's unit and its descendants (row 1, ancestors skipped) are
    // placed. Then partners and parents climb upward, and missed partners are swept up. Leftover
    // units go to the right, overlaps are pushed apart, and finally everything shifts so the user
    // is centred at 0.
    Layout run() {
        markAncestors();
        const int self = unitOf_[0];
        placeUnit(self, 0, 0);
        placeGroupCentred(childUnitsToPlace(self, true), 0, 1);
        placePartnersAndParents(self, 0);

        // Repeats because placing one partner can place further units whose members have unplaced
        // partners of their own.
        for (bool more = true; more;) {
            more = false;
            for (size_t m = 0; m < members_.size(); ++m) {
                int u = unitOf_[m];
                if (placed_[u] && hasUnplacedPartner(int(m))) {
                    placePartners(int(m), row_[u]);
                    more = true;
                }
            }
        }

        // Leftovers start kLeftoverDistance past the right edge of the rightmost placed card.
        double x = -std::numeric_limits<double>::infinity();
        for (size_t m = 0; m < members_.size(); ++m)
            if (placed_[unitOf_[m]])
                x = std::max(x, pos_[m].x + kCardWidth);
        x += kLeftoverDistance;
        for (size_t u = 0; u < units_.size(); ++u) {
            if (placed_[u])
                continue;
            // A leftover subtree sits at its unit's generation as its row. Units placed by an
            // earlier leftover subtree are skipped by the placed check before x advances.
            placeSubtree(int(u), x, unitGen_[u]);
            x += subtreeWidth(int(u)) + kLeftoverGap;
        }

        removeOverlaps();
        // Shifting every member by the user's centre puts the user at x = 0 and keeps all gaps
        // unchanged.
        const double shift = -cx_[0];
        for (size_t m = 0; m < members_.size(); ++m) {
            cx_[m] += shift;
            pos_[m].x += shift;
        }
        return {std::move(cx_), std::move(pos_)};
    }

private:
    // Only the first listed parent's unit is used; a member with no parents gives -1.
    int parentUnitOf(int m) const {
        const auto& parents = graph_.childToParents[m];
        return parents.empty() ? -1 : unitOf_[parents.front()];
    }

    // Breadth-first search upward from the user's unit through first parents. Every unit reached
    // is marked so that descendant placement skips it and it is placed as a parent above instead.
    void markAncestors() {
        std::vector<int> queue{unitOf_[0]};
        for (size_t head = 0; head < queue.size(); ++head)
            for (int m : units_[queue[head]]) {
                int p = parentUnitOf(m);
                if (p >= 0 && !ancestor_[p]) {
                    ancestor_[p] = 1;
                    queue.push_back(p);
                }
            }
    }

    // The result is memoised: the larger of the unit's own width and the summed widths of its
    // child subtrees with a block gap between each pair. For example, children of widths 200 and
    // 300 give 500 + kBlockGap. Children on the current recursion path (`measuring_`) and
    // ancestors are left out, which stops cycles.
    double subtreeWidth(int u) {
        if (subtree_[u] >= 0)
            return subtree_[u];
        measuring_[u] = 1;
        double sum = 0;
        int count = 0;
        for (int c : childUnits_[u]) {
            if (measuring_[c] || ancestor_[c])
                continue;
            sum += subtreeWidth(c);
            ++count;
        }
        if (count > 1)
            sum += kBlockGap * (count - 1);
        measuring_[u] = 0;
        return subtree_[u] = std::max(width_[u], sum);
    }

    // Records the leftmost and rightmost extents placed on each row, so that partners and siblings
    // can be put beyond everything already there.
    void widenSpan(int row, double left, double right) {
        auto [it, fresh] = spans_.try_emplace(row, left, right);
        if (!fresh) {
            it->second.first = std::min(it->second.first, left);
            it->second.second = std::max(it->second.second, right);
        }
    }
    // An unused row reports {0, 0}, so the first item outside it still keeps a block gap clear of
    // x = 0.
    std::pair<double, double> span(int row) const {
        auto it = spans_.find(row);
        return it == spans_.end() ? std::pair<double, double>{0, 0} : it->second;
    }

    // Idempotent: a unit that is already placed keeps its position. Cards go left to right in unit
    // order, and y is row × kRowPitch, so rows above the user have negative y.
    void placeUnit(int u, double centre, int row) {
        if (placed_[u])
            return;
        placed_[u] = 1;
        row_[u] = row;
        const double left = centre - width_[u] / 2;
        for (size_t i = 0; i < units_[u].size(); ++i) {
            int m = units_[u][i];
            double x = left + double(i) * (kCardWidth + kUnitMemberGap);
            pos_[m] = {x, kRowPitch * row};
            cx_[m] = x + kCardWidth / 2;
        }
        widenSpan(row, left, left + width_[u]);
    }

    // Descendant placement skips ancestors; the children of partners and the siblings pass false
    // so that every unplaced child unit is included.
    std::vector<int> childUnitsToPlace(int u, bool skipAncestors) const {
        std::vector<int> out;
        for (int c : childUnits_[u])
            if (!placed_[c] && !inProgress_[c] && !(skipAncestors && ancestor_[c]))
                out.push_back(c);
        return out;
    }

    // Subtrees side by side, 30 apart, the group centred on `centre`.
    void placeGroupCentred(const std::vector<int>& group, double centre, int row) {
        double total = 0;
        for (int c : group)
            total += subtreeWidth(c);
        if (group.size() > 1)
            total += kBlockGap * double(group.size() - 1);
        double x = centre - total / 2;
        for (int c : group) {
            placeSubtree(c, x, row);
            x += subtreeWidth(c) + kBlockGap;
        }
    }

    // Post-order. The children are laid out first inside [left, left + subtreeWidth(u)], centred
    // as a group, one row down. The unit is then centred between the first cards of its first and
    // last child units, or in its own span when it has no placed children. `inProgress_` stops the
    // recursion from re-entering a unit.
    void placeSubtree(int u, double left, int row) {
        if (placed_[u] || inProgress_[u])
            return;
        inProgress_[u] = 1;
        const auto kids = childUnitsToPlace(u, true);
        double total = 0;
        for (int c : kids)
            total += subtreeWidth(c);
        if (kids.size() > 1)
            total += kBlockGap * double(kids.size() - 1);
        double x = left + (subtreeWidth(u) - total) / 2;
        for (int c : kids) {
            placeSubtree(c, x, row + 1);
            x += subtreeWidth(c) + kBlockGap;
        }
        double centre = left + subtreeWidth(u) / 2;
        if (!kids.empty() && placed_[kids.front()] && placed_[kids.back()])
            centre = (cx_[units_[kids.front()].front()] + cx_[units_[kids.back()].front()]) / 2;
        inProgress_[u] = 0;
        placeUnit(u, centre, row);
    }

    bool hasUnplacedPartner(int m) const {
        for (int p : graph_.partners[m])
            if (!placed_[unitOf_[p]])
                return true;
        return false;
    }

    void placePartners(int m, int row) {
        const int own = unitOf_[m];
        // An uncoupled member sends partners right when it sits at or right of 0. In a unit,
        // partners go on the side away from the unit's other end member.
        bool right = cx_[m] >= 0;
        if (units_[own].size() >= 2) {
            int other = units_[own].front() == m ? units_[own].back() : units_[own].front();
            right = cx_[m] >= cx_[other];
        }
        for (int p : graph_.partners[m]) {
            const int pu = unitOf_[p];
            if (placed_[pu])
                continue;
            const double half = width_[pu] / 2;
            const auto [lo, hi] = span(row);
            // The partner unit is centred at the farther of two points: just beside the member's
            // card, or a block gap past the row's current span, so it never lands inside occupied
            // space.
            const double centre =
                right ? std::max(cx_[m] + kCardWidth / 2 + kUnitMemberGap + half, hi + kBlockGap + half)
                      : std::min(cx_[m] - kCardWidth / 2 - kUnitMemberGap - half, lo - kBlockGap - half);
            placeUnit(pu, centre, row);
            // The partner's children are centred below it, ancestors included, and then the
            // partner's own partners and parents are placed in turn.
            placeGroupCentred(childUnitsToPlace(pu, false), cx_[units_[pu].front()], row + 1);
            placePartnersAndParents(pu, row);
        }
    }

    void placePartnersAndParents(int u, int row) {
        for (int m : units_[u])
            placePartners(m, row);
        const int first = units_[u].front();
        const int firstParents = parentUnitOf(first);
        // For a couple, the first member's parents are aligned Left, so their unit ends over that
        // member and extends outward. The last member's parents are aligned Right. When both
        // members share the same parent unit, it is placed once.
        if (units_[u].size() >= 2) {
            placeParentUnit(firstParents, first, Align::Left, row);
            const int last = units_[u].back();
            const int lastParents = parentUnitOf(last);
            if (lastParents != firstParents)
                placeParentUnit(lastParents, last, Align::Right, row);
        } else {
            placeParentUnit(firstParents, first, Align::Centre, row);
        }
    }

    void placeParentUnit(int f, int child, Align align, int row) {
        if (f < 0 || placed_[f])
            return;
        // Example: a two-card parent unit has offset = (card + gap) / 2. With Left, its right card
        // sits exactly over the child; with Right, its left card does.
        const double offset = width_[f] / 2 - kCardWidth / 2;
        const double centre = cx_[child] + (align == Align::Left    ? -offset
                                            : align == Align::Right ? offset
                                                                    : 0);

        std::vector<int> siblings;
        for (int s : childUnitsToPlace(f, false))
            if (s != unitOf_[child])
                siblings.push_back(s);
        const auto [lo, hi] = span(row);
        // Siblings go on the outer side: left of both the child and everything in the row when the
        // child is left of 0, otherwise to the right. Each sibling subtree is placed in the
        // child's row.
        if (cx_[child] < 0) {
            double edge = std::min(cx_[child] - kCardWidth / 2, lo) - kBlockGap;
            for (int s : siblings) {
                placeSubtree(s, edge - subtreeWidth(s), row);
                edge -= subtreeWidth(s) + kBlockGap;
            }
        } else {
            double edge = std::max(cx_[child] + kCardWidth / 2, hi) + kBlockGap;
            for (int s : siblings) {
                placeSubtree(s, edge, row);
                edge += subtreeWidth(s) + kBlockGap;
            }
        }
        // The parent unit goes one row up, and the recursion continues climbing through its
        // partners and parents.
        placeUnit(f, centre, row - 1);
        placePartnersAndParents(f, row - 1);
    }

    // Within each row, units are ordered by their first card's centre, and each one is pushed
    // right until it is a block gap clear of the previous unit's last card. Because each
    // comparison uses the already moved neighbour, pushes cascade along the row; units only ever
    // move right.
    void removeOverlaps() {
        std::unordered_map<int, std::vector<int>> rows;
        for (size_t u = 0; u < units_.size(); ++u)
            rows[row_[u]].push_back(int(u));
        for (auto& [row, list] : rows) {
            std::stable_sort(list.begin(), list.end(),
                             [&](int a, int b) { return cx_[units_[a].front()] < cx_[units_[b].front()]; });
            for (size_t i = 1; i < list.size(); ++i) {
                const double prevRight = cx_[units_[list[i - 1]].back()] + kCardWidth / 2;
                const double left = cx_[units_[list[i]].front()] - kCardWidth / 2;
                const double shortfall = prevRight + kBlockGap - left;
                if (shortfall <= 0)
                    continue;
                for (int m : units_[list[i]]) {
                    cx_[m] += shortfall;
                    pos_[m].x += shortfall;
                }
            }
        }
    }

    const std::vector<TreeMember>& members_;
    const MemberGraph& graph_;
    std::vector<std::vector<int>> units_;
    std::vector<int> unitOf_, unitGen_;
    std::vector<double> width_;
    std::vector<std::vector<int>> childUnits_;
    std::vector<char> placed_, inProgress_, measuring_, ancestor_;
    std::vector<double> subtree_;
    std::vector<int> row_;
    std::vector<double> cx_;
    std::vector<Point> pos_;
    std::unordered_map<int, std::pair<double, double>> spans_;
};

} // namespace

// An empty member list gives an empty Layout. Otherwise member 0 must be the user, since the
// layout is centred on it.
Layout singleSideLayout(const std::vector<TreeMember>& members, const MemberGraph& graph,
                        const Couples& couples) {
    Layout out;
    if (members.empty())
        return out;
    SingleSide layout(members, graph, couples);
    // Subtrees and ancestor chains recurse once per generation; deep families need the room.
    if (members.size() > 256)
        runWithLargeStack([&] { out = layout.run(); });
    else
        out = layout.run();
    return out;
}

} // namespace kh::family
