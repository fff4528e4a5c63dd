// Families grow breadth first from founding couples: every grown child marries someone from
// outside, and each couple has zero to five children; about one child in thirty is adopted.
#include "gedcom_generator.h"

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <vector>

namespace kh::bench {

namespace {

// The name tables are indexed by pick draws; a person's surname is stored as its index, 0 to 9,
// into kSurnames.
constexpr std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<const char*, 10> kMale = {"John",  "Lars", "Omar", "Piotr", "Kenji",
                                               "Mateo", "Ivan", "Noah", "Emil",  "Sean"};
constexpr std::array<const char*, 10> kFemale = {"Anna",  "Maria", "Ingrid", "Aiko", "Zofia",
                                                 "Lucia", "Olga",  "Emma",   "Nora", "Fatima"};
constexpr std::array<const char*, 10> kSurnames = {"Berg",    "Smith", "Nowak",   "Tanaka",        "Garcia",
                                                   "Ivanova", "Dahl",  "O'Brien", "M\xC3\xBCller", "Haddad"};
constexpr std::array<const char*, 6> kPlaces = {"Bergen, Norway", "Leeds, England", "Krak\xC3\xB3w, Poland",
                                                "Osaka, Japan",   "Sevilla, Spain", "Boston, USA"};

// childOf indexes families and is -1 for founders and for spouses brought in from outside.
// spouseIn lists the families where this person is husband or wife. Only a popped adult and its
// new spouse get an entry, so each person ends up in at most one family.
struct Person {
    bool male = true;
    int surname = 0;
    int birthYear = 1900;
    int childOf = -1;
    bool adopted = false;
    std::vector<int> spouseIn;
};

struct Family {
    int husband = -1, wife = -1;
    std::vector<int> children;
    int year = 1900;
};

} // namespace

std::string generateGedcom(const GedcomShape& shape) {
    std::mt19937 rng(shape.seed);
    // Uses the engine's output modulo n, giving 0 to n - 1.
    const auto pick = [&](int n) {
        return static_cast<int>(rng() % static_cast<unsigned>(n));
    };
    std::vector<Person> people;
    std::vector<Family> families;
    people.reserve(shape.individuals);
    std::deque<int> adults;

    const auto newPerson = [&](bool male, int surname, int year) {
        Person p;
        p.male = male;
        p.surname = surname;
        p.birthYear = year;
        people.push_back(p);
        return static_cast<int>(people.size()) - 1;
    };

    // Each adult taken from the front of the queue marries a newcomer of the opposite sex, born
    // within three years either way. The couple has zero to five children. When the queue is
    // empty, a new founder born 1700–1739 starts another family tree.
    while (static_cast<int>(people.size()) < shape.individuals) {
        if (adults.empty())
            adults.push_back(newPerson(pick(2) == 0, pick(10), 1700 + pick(40)));
        const int a = adults.front();
        adults.pop_front();
        // Stops before adding a spouse once the limit is reached, so the last adult popped may
        // stay single.
        if (static_cast<int>(people.size()) >= shape.individuals)
            break;
        const int b = newPerson(!people[a].male, pick(10), people[a].birthYear - 3 + pick(7));
        Family fam;
        fam.husband = people[a].male ? a : b;
        fam.wife = people[a].male ? b : a;
        // The marriage year is the younger spouse's birth year plus 20 to 29, and child c is born
        // in year + 1 + 2c. For spouses born 1720 and 1722 with a draw of 5, the marriage is 1747
        // and children are born 1748, 1750, 1752.
        fam.year = std::max(people[a].birthYear, people[b].birthYear) + 20 + pick(10);
        const int famIndex = static_cast<int>(families.size());
        people[a].spouseIn.push_back(famIndex);
        people[b].spouseIn.push_back(famIndex);
        const int children = pick(6);
        for (int c = 0; c < children && static_cast<int>(people.size()) < shape.individuals; ++c) {
            const int child = newPerson(pick(2) == 0, people[fam.husband].surname, fam.year + 1 + 2 * c);
            people[child].childOf = famIndex;
            people[child].adopted = pick(30) == 0;
            fam.children.push_back(child);
            // Eight children in ten are queued to marry later. The rest stay unmarried.
            if (pick(10) < 8)
                adults.push_back(child);
        }
        families.push_back(std::move(fam));
    }

    std::string out;
    // Reserves about 220 bytes per individual as a size estimate for the text.
    out.reserve(static_cast<std::size_t>(shape.individuals) * 220);
    out += "0 HEAD\n1 SOUR Generator\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    // Person i becomes @I(i+1)@ and family f becomes @F(f+1)@. The output keeps drawing from the
    // same engine for names, dates and places, so the text depends only on the shape.
    for (std::size_t i = 0; i < people.size(); ++i) {
        const Person& p = people[i];
        out += "0 @I" + std::to_string(i + 1) + "@ INDI\n";
        out += std::string("1 NAME ") + (p.male ? kMale : kFemale)[pick(10)] + " " +
               (p.male ? kMale : kFemale)[pick(10)] + " /" + kSurnames[p.surname] + "/\n";
        out += p.male ? "1 SEX M\n" : "1 SEX F\n";
        out += "1 BIRT\n2 DATE " + std::to_string(1 + pick(28)) + " " + kMonths[pick(12)] + " " +
               std::to_string(p.birthYear) + "\n2 PLAC " + kPlaces[pick(6)] + "\n";
        // Anyone born before 1930 gets an approximate death date 50 to 89 years after birth.
        if (p.birthYear < 1930)
            out += "1 DEAT\n2 DATE ABT " + std::to_string(p.birthYear + 50 + pick(40)) + "\n";
        if (p.childOf >= 0) {
            out += "1 FAMC @F" + std::to_string(p.childOf + 1) + "@\n";
            if (p.adopted)
                out += "2 PEDI adopted\n";
        }
        for (int f : p.spouseIn)
            out += "1 FAMS @F" + std::to_string(f + 1) + "@\n";
        // One person in eight gets a note. The CONC line splits a word across two lines and CONT
        // starts a new line, so a reader has to join them correctly.
        if (pick(8) == 0)
            out += "1 NOTE Worked as a farmer near the river and kept a diary that sur\n2 CONC vives in the "
                   "family."
                   "\n2 CONT Moved to the city later in life.\n";
        out += "1 CHAN\n2 DATE 1 JAN 2020\n";
    }
    // Family records list husband, wife and children in birth order, with a marriage date of the
    // year only.
    for (std::size_t f = 0; f < families.size(); ++f) {
        const Family& fam = families[f];
        out += "0 @F" + std::to_string(f + 1) + "@ FAM\n1 HUSB @I" + std::to_string(fam.husband + 1) +
               "@\n1 WIFE @I" + std::to_string(fam.wife + 1) + "@\n";
        for (int c : fam.children)
            out += "1 CHIL @I" + std::to_string(c + 1) + "@\n";
        out += "1 MARR\n2 DATE " + std::to_string(fam.year) + "\n";
    }
    // The trailer record closes the file.
    out += "0 TRLR\n";
    return out;
}

} // namespace kh::bench
