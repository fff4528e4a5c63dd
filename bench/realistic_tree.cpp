// Generations are grown together: each descendant of a clan marries (an outsider, sometimes with
// parents and siblings of their own, or another clan's descendant of the same generation), the
// couple has zero to six children, and some divorce or are widowed and marry again.
#include "realistic_tree.h"

#include "core/gedcom/import_apply.h"
#include "core/gedcom/import_plan.h"
#include "core/gedcom/parser.h"
#include "core/model/scheduler.h"
#include "core/model/store.h"
#include "core/util/json.h"

#include <algorithm>
#include <array>
#include <random>

namespace kh::bench {

namespace {

constexpr std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Both name lists have 16 entries, matching pick(16), so a given-name index is valid for either
// sex.
constexpr std::array<const char*, 16> kMale = {"John", "Lars",  "Omar",    "Piotr", "Kenji",       "Mateo",
                                               "Ivan", "Noah",  "Emil",    "Sean",  "Jos\xC3\xA9", "Anders",
                                               "Karl", "Tomas", "William", "Henrik"};
constexpr std::array<const char*, 16> kFemale = {
    "Anna", "Maria",  "Ingrid",     "Aiko",  "Zofia",  "Lucia", "Olga",   "Emma",
    "Nora", "Fatima", "Zo\xC3\xAB", "Karin", "Sigrid", "Eva",   "Helena", "Margaret"};
// A surname number 0..143 picks a root by number % 24 and an ending by number / 24 % 6, so 24*6
// gives the 144 used by every pick(144); e.g. 30 selects root 6 with ending 1.
constexpr std::array<const char*, 24> kSurnameRoots = {
    "Berg",          "Smith",  "Nowak", "Tanaka", "Garcia", "Ivanov", "Dahl",    "O'Brien",
    "M\xC3\xBCller", "Haddad", "Lind",  "Kowal",  "Holm",   "Brown",  "Fischer", "Moreau",
    "Rossi",         "Novak",  "Sato",  "Lopez",  "Jensen", "Walsh",  "Petrov",  "Costa"};
constexpr std::array<const char*, 6> kSurnameEnds = {"", "son", "ström", "er", "ov", "ing"};
constexpr std::array<const char*, 8> kPlaces = {"Bergen, Hordaland, Norway",
                                                "Leeds, Yorkshire, England",
                                                "Krak\xC3\xB3w, Poland",
                                                "Osaka, Japan",
                                                "Sevilla, Spain",
                                                "Boston, Massachusetts, USA",
                                                "Cork, Ireland",
                                                "Lyon, France"};

// The user's adoptive parents, their parents and a sibling each, and an adopted sibling.
constexpr int kAdoptiveSide = 9;

// Every decision draws from one seeded mt19937, so the same seed replays the same tree; adding or
// reordering a draw changes everything after it.
class Rng {
public:
    explicit Rng(std::uint32_t seed)
        : rng_(seed) {}
    // n ≤ 0 returns 0 without drawing, so it does not advance the stream.
    int pick(int n) { return n > 0 ? static_cast<int>(rng_() % static_cast<std::uint32_t>(n)) : 0; }
    // chance(0) is never true and chance(100) always is.
    bool chance(int percent) { return pick(100) < percent; }
    // Zero to six children, two the most common.
    int children() {
        // The weights sum to 100, so the loop always returns and the final 2 is not reached; r=50
        // goes 50→32→14, and 14<26 gives two children.
        static constexpr std::array<int, 7> weights = {18, 18, 26, 18, 10, 6, 4};
        int r = pick(100);
        for (int k = 0; k < 7; ++k) {
            if (r < weights[k])
                return k;
            r -= weights[k];
        }
        return 2;
    }
    std::mt19937& engine() { return rng_; }

private:
    std::mt19937 rng_;
};

// People and families are kept in parallel arrays: clanOf and married follow tree.people,
// familyGeneration follows tree.families. Only person and family append, which keeps each pair in
// step.
struct Builder {
    Rng& rng;
    int target;
    GeneratedTree tree;
    std::vector<int> clanOf;
    std::vector<char> married;
    std::vector<int> familyGeneration;

    // Compared against the working target, which generateTree later raises so the adoptive side
    // can be added.
    bool full() const { return static_cast<int>(tree.people.size()) >= target; }

    int person(bool male, int surname, int generation, int year, int clan) {
        TreePerson p;
        p.male = male;
        p.given = rng.pick(16);
        p.surname = surname;
        p.generation = generation;
        p.birthYear = year;
        tree.people.push_back(std::move(p));
        clanOf.push_back(clan);
        married.push_back(0);
        return static_cast<int>(tree.people.size()) - 1;
    }
    // The husband is whichever partner is male (b when a is not). The marriage year falls 20 to 31
    // years after the later birth: births 1700 and 1703 give 1723 plus pick(12).
    int family(int a, int b, int generation) {
        TreeFamily f;
        f.husband = tree.people[a].male ? a : b;
        f.wife = tree.people[a].male ? b : a;
        f.year = std::max(tree.people[a].birthYear, tree.people[b].birthYear) + 20 + rng.pick(12);
        tree.families.push_back(std::move(f));
        const int index = static_cast<int>(tree.families.size()) - 1;
        tree.people[a].spouseIn.push_back(index);
        tree.people[b].spouseIn.push_back(index);
        married[a] = married[b] = 1;
        familyGeneration.push_back(generation);
        return index;
    }
    // Children of `fam`, born into generation `generation`; they join `next`.
    void children(int fam, int count, int generation, std::vector<int>& next) {
        // Children take the husband's surname and clan; child c is born 1+2c or 2+2c years after
        // the marriage, e.g. a 1750 marriage puts the third child in 1755 or 1756. The loop stops
        // once the tree is full.
        for (int c = 0; c < count && !full(); ++c) {
            const TreeFamily& f = tree.families[fam];
            const int child = person(rng.chance(50), tree.people[f.husband].surname, generation,
                                     f.year + 1 + 2 * c + rng.pick(2), clanOf[f.husband]);
            tree.people[child].birthFamily = fam;
            tree.families[fam].children.push_back(child);
            next.push_back(child);
        }
    }
    // Someone from outside the tree, now and then with parents and siblings of their own.
    int outsider(int partner, int generation) {
        const TreePerson& p = tree.people[partner];
        // The outsider is born within four years of the partner, has the opposite sex and any of
        // the 144 surnames, and joins the partner's clan, so the clan sort keeps the couple's line
        // together.
        const int year = p.birthYear - 4 + rng.pick(9);
        const int surname = rng.pick(static_cast<int>(kSurnameRoots.size() * kSurnameEnds.size()));
        const int spouse = person(!p.male, surname, generation, year, clanOf[partner]);
        // 15% of outsiders, when two more people still fit, get parents married two years before
        // their birth and zero to two siblings. Those siblings go into a discarded list, so they
        // never join a generation to marry or have children.
        if (rng.chance(15) && static_cast<int>(tree.people.size()) + 2 <= target) {
            const int father = person(true, surname, generation - 1, year - 30, clanOf[partner]);
            const int mother = person(false, rng.pick(144), generation - 1, year - 28, clanOf[partner]);
            const int fam = family(father, mother, generation - 1);
            tree.families[fam].year = year - 2;
            tree.people[spouse].birthFamily = fam;
            tree.families[fam].children.push_back(spouse);
            std::vector<int> ignored;
            children(fam, rng.pick(3), generation, ignored);
        }
        return spouse;
    }
};

} // namespace

GeneratedTree generateTree(const TreeShape& shape) {
    // With people ≥ 36 the working target is people minus 9 (50,000 gives 49,991); smaller shapes
    // aim for the full count, at least 2, and get no adoptive side.
    Rng rng(shape.seed);
    // Room is left for the user's adoptive family, made last.
    Builder b{
        rng, shape.people >= kAdoptiveSide * 4 ? shape.people - kAdoptiveSide : std::max(shape.people, 2),
        {},  {},
        {},  {}};
    // One founding clan per 900 people, at least two; 50,000 people give 55 founders, born 1640 to
    // 1679, each with surname c % 144.
    const int clans = std::max(2, shape.people / 900);
    std::vector<int> current;
    for (int c = 0; c < clans && !b.full(); ++c)
        current.push_back(b.person(rng.chance(50), c % 144, 0, 1640 + rng.pick(40), c));
    std::vector<std::vector<int>> familiesOfGeneration;
    // Generations are built in turn until the target is reached or a generation has no children.
    for (int g = 0; !b.full() && !current.empty(); ++g) {
        // Clan order, so that "a neighbouring clan" is a nearby position in the list.
        std::stable_sort(current.begin(), current.end(),
                         [&](int x, int y) { return b.clanOf[x] < b.clanOf[y]; });
        std::vector<int> next;
        familiesOfGeneration.emplace_back();
        const int n = static_cast<int>(current.size());
        for (int i = 0; i < n && !b.full(); ++i) {
            const int p = current[i];
            // A person may already be married as someone earlier's chosen spouse; 12% of the rest
            // stay single.
            if (b.married[p] || rng.chance(12))
                continue;
            int spouse = -1;
            // From the second generation on, 22% try up to six times to marry within it. Each try
            // picks, 75% of the time, someone within 40 places either side (clamped to the list),
            // or else anyone. Self, the married, the same sex and full siblings are rejected.
            if (g > 0 && rng.chance(22)) {
                // Another descendant of this generation, mostly from a neighbouring clan.
                for (int attempt = 0; attempt < 6 && spouse < 0; ++attempt) {
                    const int j = rng.chance(75) ? std::clamp(i - 40 + rng.pick(81), 0, n - 1) : rng.pick(n);
                    const int q = current[j];
                    if (q != p && !b.married[q] && b.tree.people[q].male != b.tree.people[p].male &&
                        b.tree.people[q].birthFamily != b.tree.people[p].birthFamily)
                        spouse = q;
                }
            }
            if (spouse < 0)
                spouse = b.outsider(p, g);
            const int fam = b.family(p, spouse, g);
            familiesOfGeneration[g].push_back(fam);
            // Children are drawn before divorce, so the order of draws stays fixed.
            b.children(fam, rng.children(), g + 1, next);
            b.tree.families[fam].divorced = rng.chance(9);
            // Divorced couples remarry 70% of the time, and any couple 6%, to a new outsider 8 to
            // 15 years after the first marriage, with zero to three children. If the tree is full,
            // the rest of the generation is skipped.
            if ((b.tree.families[fam].divorced && rng.chance(70)) || rng.chance(6)) {
                if (b.full())
                    break;
                const int second = b.family(p, b.outsider(p, g), g);
                b.tree.families[second].year = b.tree.families[fam].year + 8 + rng.pick(8);
                familiesOfGeneration[g].push_back(second);
                b.children(second, rng.pick(4), g + 1, next);
            }
        }
        // About one child in fifty (one person in a hundred) is adopted into another family of the
        // generation.
        const auto& fams = familiesOfGeneration[g];
        // This needs at least two families, so there is another to adopt into. An adopted child
        // also stays in the birth family's children, and a pick of the birth family itself leaves
        // the child unadopted.
        if (fams.size() > 1)
            for (int child : next)
                if (rng.chance(2)) {
                    const int into = fams[static_cast<std::size_t>(rng.pick(static_cast<int>(fams.size())))];
                    if (into != b.tree.people[child].birthFamily) {
                        b.tree.people[child].adoptiveFamily = into;
                        b.tree.families[into].children.push_back(child);
                    }
                }
        current = std::move(next);
    }

    // The user: a person of the youngest generation whose families are complete, born into the
    // clans and adopted by a couple from outside them, whose own small family is the adoptive side.
    const int youngest = std::max(0, static_cast<int>(familiesOfGeneration.size()) - 2);
    // Searches from the second-to-last generation back towards the first and takes the first child
    // of the first family with children. With six generations of families the search starts at
    // index 4.
    int home = -1;
    for (int g = youngest; g >= 0 && home < 0; --g)
        for (int fam : familiesOfGeneration[g])
            if (!b.tree.families[fam].children.empty()) {
                home = b.tree.families[fam].children.front();
                break;
            }
    // If no such child exists, the first founder is used; having no birth family, it gets no
    // adoptive side.
    if (home < 0)
        home = 0;
    // The target is raised back to the full count so that the children call below, which checks
    // full(), can still add each adoptive parent's sibling.
    b.target = std::max(shape.people, b.target);
    if (shape.people >= kAdoptiveSide * 4 && b.tree.people[home].birthFamily >= 0) {
        TreePerson& user = b.tree.people[home];
        // An adoption inside the clans is undone before the new adoptive family replaces it.
        // birthFamily is kept, so the user has both a birth family and an adoptive one.
        if (user.adoptiveFamily >= 0) {
            auto& kids = b.tree.families[user.adoptiveFamily].children;
            kids.erase(std::remove(kids.begin(), kids.end(), home), kids.end());
        }
        const int g = user.generation, year = user.birthYear;
        // Clan -1 puts the adoptive side outside every clan.
        const int father = b.person(true, rng.pick(144), g - 1, year - 32, -1);
        const int mother = b.person(false, rng.pick(144), g - 1, year - 30, -1);
        const int adoptive = b.family(father, mother, g - 1);
        // This overrides the year family() computed, placing the adoptive couple's marriage five
        // years before the user's birth.
        b.tree.families[adoptive].year = year - 5;
        b.tree.people[home].adoptiveFamily = adoptive;
        b.tree.families[adoptive].children.push_back(home);
        const int sibling = b.person(rng.chance(50), b.tree.people[father].surname, g, year + 2, -1);
        b.tree.people[sibling].adoptiveFamily = adoptive;
        b.tree.families[adoptive].children.push_back(sibling);
        // Adoptive father, mother and sibling, then two grandparents and one sibling for each
        // parent: 3 + 2*3 = 9, the size of kAdoptiveSide.
        for (int parent : {father, mother}) {
            const TreePerson& p = b.tree.people[parent];
            const int gf = b.person(true, p.surname, g - 2, p.birthYear - 28, -1);
            const int gm = b.person(false, rng.pick(144), g - 2, p.birthYear - 26, -1);
            const int fam = b.family(gf, gm, g - 2);
            b.tree.people[parent].birthFamily = fam;
            b.tree.families[fam].children.push_back(parent);
            std::vector<int> ignored;
            b.children(fam, 1, g - 1, ignored);
        }
    }

    // Renumber with the user first.
    const int count = static_cast<int>(b.tree.people.size());
    // The user moves to index 0 and everyone before shifts up by one: with home=5, 5→0, 0..4→1..5,
    // and 6 onward is unchanged.
    std::vector<int> newIndex(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        newIndex[k] = k == home ? 0 : (k < home ? k + 1 : k);
    GeneratedTree out;
    out.people.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        out.people[newIndex[k]] = std::move(b.tree.people[k]);
    // Families keep their order, so people's family indices stay valid; only person references
    // inside families are remapped.
    out.families = std::move(b.tree.families);
    for (auto& f : out.families) {
        f.husband = newIndex[f.husband];
        f.wife = newIndex[f.wife];
        for (int& c : f.children)
            c = newIndex[c];
    }
    return out;
}

namespace {

// Day and month are drawn before the form is chosen, so each date uses the same number of draws.
// Six of the twenty picks fall to the default full date.
std::string dateText(Rng& rng, int year) {
    const std::string y = std::to_string(year);
    const std::string day = std::to_string(1 + rng.pick(28)) + " ";
    const std::string month = std::string(kMonths[rng.pick(12)]) + " ";
    switch (rng.pick(20)) {
    case 0:
        return month + y;
    case 1:
    case 2:
        return y;
    case 3:
        return "ABT " + y;
    case 4:
        return "BEF " + y;
    case 5:
        return "AFT " + y;
    case 6:
        return "BET " + y + " AND " + std::to_string(year + 2);
    case 7:
        return "CAL " + y;
    case 8:
        return "EST " + y;
    case 9:
        return "FROM " + y + " TO " + std::to_string(year + 1);
    case 10:
        return "INT " + day + month + y + " (from the parish book)";
    case 11:
        // Before 1752 the date gets a dual year, e.g. 1700 becomes "…1700/01", from
        // (1701%100)/10=0 and 1701%10=1.
        return year < 1752 ? day + month + y + "/" + std::to_string((year + 1) % 100 / 10) +
                                 std::to_string((year + 1) % 10)
                           : day + month + y;
    case 12:
        return "@#DJULIAN@ " + day + month + y;
    case 13:
        return "ABT " + month + y;
    default:
        return day + month + y;
    }
}

std::string surnameText(int surname) {
    return std::string(kSurnameRoots[static_cast<std::size_t>(surname) % kSurnameRoots.size()]) +
           kSurnameEnds[static_cast<std::size_t>(surname) / kSurnameRoots.size() % kSurnameEnds.size()];
}

} // namespace

// Writes one INDI per person as @I(i+1)@ and then one FAM per family as @F(f+1)@. Its own Rng
// draws middle names (40%), an alternative surname (5%), a birth place (80%), a death for births
// before 1940 and notes (12%).
std::string treeToGedcom(const GeneratedTree& tree, std::uint32_t seed) {
    Rng rng(seed);
    std::string out;
    // 260 bytes per person is a reserve estimate only; the string grows past it as needed.
    out.reserve(tree.people.size() * 260);
    out += "0 HEAD\n1 SOUR Generator\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    const auto famTag = [](int f) {
        return "@F" + std::to_string(f + 1) + "@";
    };
    for (std::size_t i = 0; i < tree.people.size(); ++i) {
        const TreePerson& p = tree.people[i];
        const auto& names = p.male ? kMale : kFemale;
        out += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME " + names[p.given];
        if (rng.chance(40))
            out += std::string(" ") + names[rng.pick(16)];
        out += " /" + surnameText(p.surname) + "/\n";
        if (rng.chance(5))
            out += std::string("1 NAME ") + names[p.given] + " /" + surnameText(rng.pick(144)) + "/\n";
        out += p.male ? "1 SEX M\n" : "1 SEX F\n";
        out += "1 BIRT\n2 DATE " + dateText(rng, p.birthYear) + "\n";
        if (rng.chance(80))
            out += std::string("2 PLAC ") + kPlaces[rng.pick(8)] + "\n";
        if (p.birthYear < 1940)
            out += "1 DEAT\n2 DATE " + dateText(rng, p.birthYear + 40 + rng.pick(50)) + "\n";
        if (p.birthFamily >= 0)
            out += "1 FAMC " + famTag(p.birthFamily) + "\n";
        if (p.adoptiveFamily >= 0)
            out += "1 FAMC " + famTag(p.adoptiveFamily) + "\n2 PEDI adopted\n";
        for (int f : p.spouseIn)
            out += "1 FAMS " + famTag(f) + "\n";
        if (rng.chance(12))
            out += "1 NOTE Worked as a farmer near the river and kept a diary that sur\n2 CONC vives in the "
                   "family.\n2 CONT Moved to the city later in life.\n";
        out += "1 CHAN\n2 DATE 1 JAN 2020\n";
    }
    for (std::size_t f = 0; f < tree.families.size(); ++f) {
        const TreeFamily& fam = tree.families[f];
        out += "0 " + famTag(static_cast<int>(f)) + " FAM\n1 HUSB @I" + std::to_string(fam.husband + 1) +
               "@\n1 WIFE @I" + std::to_string(fam.wife + 1) + "@\n";
        for (int c : fam.children)
            out += "1 CHIL @I" + std::to_string(c + 1) + "@\n";
        // Each family gets a marriage date; a divorce, if any, is a bare year 5 to 14 years after
        // the marriage.
        out += "1 MARR\n2 DATE " + dateText(rng, fam.year) + "\n";
        if (fam.divorced)
            out += "1 DIV\n2 DATE " + std::to_string(fam.year + 5 + rng.pick(10)) + "\n";
    }
    out += "0 TRLR\n";
    return out;
}

// Parses the written GEDCOM and plans the import from @I1@, which the renumbering made the user.
// The plan is applied to a Store over NoDisk with a ManualScheduler, and the store's data is
// returned.
kh::Json importedLibrary(const TreeShape& shape) {
    const std::string text = treeToGedcom(generateTree(shape), shape.seed);
    const auto file = gedcom::parseGedcomBytes(text);
    const auto plan = gedcom::planImport(file, "@I1@");
    NoDisk disk;
    model::ManualScheduler scheduler;
    model::Store store(disk, scheduler);
    gedcom::applyImport(store, plan, true);
    return store.data();
}

} // namespace kh::bench
