// The label tables of kinship: blood relations by distance, cousins, in-laws and step relations.
#include "core/family/kinship.h"

#include <cstdlib>

namespace kh::family {

namespace {

// Returns n copies of "Great-", or an empty string for n of zero or less; greats(2) gives
// "Great-Great-".
std::string greats(int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "Great-";
    return out;
}

// Only the exact lowercase words "male" and "female" pick a gendered word, so "unknown", "" or
// "Male" all get the neutral one.
std::string pick(std::string_view sex, const char* male, const char* female, const char* other) {
    return sex == "male" ? male : sex == "female" ? female : other;
}

} // namespace

std::string ordinal(int n) {
    // The teens are judged on the last two digits and the suffix on the last digit, both taken
    // from the absolute value: 111 has lastTwo 11 and keeps "th", while 101 has lastTwo 1 and
    // becomes "101st".
    const int lastTwo = std::abs(n) % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (std::abs(n) % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return std::to_string(n) + suffix;
}

std::string cousinLabel(int d1, int d2) {
    // The degree comes from the shorter path and the removal from the difference: (3, 5) gives
    // degree 2 and removal 2, "2nd Cousin twice removed", and (2, 6) gives "1st Cousin 4x
    // removed".
    const int degree = std::min(d1, d2) - 1;
    const int removal = std::abs(d1 - d2);
    std::string out = ordinal(degree) + " Cousin";
    if (removal == 1)
        out += " once removed";
    else if (removal == 2)
        out += " twice removed";
    else if (removal >= 3) {
        out += ' ';
        out += std::to_string(removal);
        out += "x removed";
    }
    return out;
}

// The first test that matches returns, going from the direct line outward to cousins; (4, 0) gives
// "Great-Great-Grandfather".
std::string bloodLabel(int d1, int d2, std::string_view sex, bool half) {
    if (d2 == 0 && d1 == 1)
        return pick(sex, "Father", "Mother", "Parent");
    if (d2 == 0 && d1 >= 2)
        return greats(d1 - 2) + pick(sex, "Grandfather", "Grandmother", "Grandparent");
    if (d1 == 0 && d2 == 1)
        return pick(sex, "Son", "Daughter", "Child");
    if (d1 == 0 && d2 >= 2)
        return greats(d2 - 2) + pick(sex, "Grandson", "Granddaughter", "Grandchild");
    if (d1 == 1 && d2 == 1)
        return half ? pick(sex, "Half-Brother", "Half-Sister", "Half-Sibling")
                    : pick(sex, "Brother", "Sister", "Sibling");
    if (d1 == 1 && d2 == 2)
        return pick(sex, "Nephew", "Niece", "Niece/Nephew");
    // (1, 3) gives "Grand-Niece" and (1, 4) gives "Great-Grand-Niece", one "Great-" for each step
    // past three.
    if (d1 == 1 && d2 >= 3)
        return greats(d2 - 3) + "Grand-" + pick(sex, "Nephew", "Niece", "Niece/Nephew");
    if (d2 == 1 && d1 == 2)
        return pick(sex, "Uncle", "Aunt", "Aunt/Uncle");
    if (d2 == 1 && d1 >= 3)
        return greats(d1 - 3) + "Grand-" + pick(sex, "Uncle", "Aunt", "Aunt/Uncle");
    if (d1 >= 2 && d2 >= 2)
        return cousinLabel(d1, d2);
    return "Relative"; // (0, 0): the user themself, never asked for
}

std::string inLawThroughPersonsPartner(int d1, int d2, std::string_view sex, bool stepGrandparents) {
    if (d1 == 1 && d2 == 1)
        return pick(sex, "Brother-in-law", "Sister-in-law", "Sibling-in-law");
    // Any d2 from one up counts, so the partner of a grandchild also gets the child-in-law word.
    if (d1 == 0 && d2 >= 1)
        return pick(sex, "Son-in-law", "Daughter-in-law", "Child-in-law");
    if (d2 == 0 && d1 == 1)
        return pick(sex, "Step-father", "Step-mother", "Step-parent");
    // With stepGrandparents false, (2, 0) and deeper pairs pass the next test as well, since d2 is
    // 0, and end as "Relative by marriage".
    if (d2 == 0 && d1 >= 2 && stepGrandparents)
        return greats(d1 - 2) + pick(sex, "Step-grandfather", "Step-grandmother", "Step-grandparent");
    // This covers d1 of two and more with no "Grand-" prefix, so (3, 1) also gives plain "Aunt" or
    // "Uncle".
    if (d2 == 1 && d1 >= 2)
        return pick(sex, "Uncle", "Aunt", "Aunt/Uncle");
    return "Relative by marriage";
}

// Only the partner's parent (1, 0) and sibling (1, 1) get a word of their own.
std::string inLawThroughUsersPartner(int d1, int d2, std::string_view sex) {
    if (d2 == 0 && d1 == 1)
        return pick(sex, "Father-in-law", "Mother-in-law", "Parent-in-law");
    if (d1 == 1 && d2 == 1)
        return pick(sex, "Brother-in-law", "Sister-in-law", "Sibling-in-law");
    return "Relative by marriage";
}

} // namespace kh::family
