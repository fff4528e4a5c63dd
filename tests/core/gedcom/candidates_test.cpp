/*
 * Tests ranking the people of a parsed GEDCOM file as possible matches for the user.
 * listCandidates scores each individual's first NAME record against the user's name and sorts by
 * score, then by name. bestGuess takes the top tag, or nothing for an empty list. userNameOf and
 * firstFourDigits supply the user's name and the birth years.
 */
#include "core/gedcom/candidates.h"
#include "core/gedcom/parser.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

using namespace kh::gedcom;

TEST(GedcomCandidates, ScoredAgainstTheUsersNameThenInNameOrder) {
    const auto file = parseGedcom("0 @I1@ INDI\n1 NAME Zed /Other/\n"
                                  "0 @I2@ INDI\n1 NAME Anna /Berg/\n1 BIRT\n2 DATE ABT 12 MAR 1950\n"
                                  "0 @I3@ INDI\n1 NAME Anna Maria /Berg/\n"
                                  "0 @I4@ INDI\n1 NAME Adam /Other/\n"
                                  "0 @I5@ INDI\n1 NAME Yann /Else/\n1 FAMC @F1@\n2 PEDI adopted\n"
                                  "0 @I6@ INDI\n1 SEX M\n"
                                  "0 @I7@ INDI\n1 NAME anna-maria /BERG/\n");
    // I5 scores only through its adopted FAMC link, and I6 has no name at all.
    const auto list = listCandidates(file, "Anna Maria Berg");
    std::vector<std::pair<std::string, int>> got;
    for (const auto& c : list)
        got.emplace_back(c.tag, c.score);
    // 3 of 3 words and the bonus: 50; words are compared lower-cased and split at any non-letter;
    // 2 of 3: 20; an adoptee with no matching words: 5; ties in name order.
    const std::vector<std::pair<std::string, int>> expected = {
        {"@I3@", 50}, {"@I7@", 50}, {"@I2@", 20}, {"@I5@", 5}, {"@I6@", 0}, {"@I4@", 0}, {"@I1@", 0}};
    EXPECT_EQ(got, expected);
    // Taken from the date after ABT by the run-of-four-digits rule tested below.
    EXPECT_EQ(list[2].birthYear, "1950");
    EXPECT_EQ(list[4].name, "(no name)");
    EXPECT_TRUE(list[3].adoptee);
    EXPECT_EQ(bestGuess(list), "@I3@");
}

TEST(GedcomCandidates, NoNameNoScoreAndEmptyFile) {
    const auto file = parseGedcom("0 @I1@ INDI\n1 NAME Bob\n0 @I2@ INDI\n1 NAME Al\n");
    // A user name with no letters leaves nothing to match, so every score is 0 and name order
    // alone decides: Al comes before Bob.
    const auto list = listCandidates(file, "  --  ");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Al");
    EXPECT_EQ(list[0].score, 0);
    // A file holding only a header gives no candidates, so there is no guess.
    EXPECT_FALSE(bestGuess(listCandidates(parseGedcom("0 HEAD\n"), "x")));
}

TEST(GedcomCandidates, UserNameAndBirthYear) {
    using Json = kh::Json;
    EXPECT_EQ(
        userNameOf(Json{
            {"givenName", "Anna"}, {"middleName", ""}, {"familyName", "Berg"}, {"displayName", "Annie"}}),
        "Anna Berg");
    EXPECT_EQ(userNameOf(Json{{"givenName", ""}, {"displayName", "Annie"}}), "Annie");
    // The four digits must form one run: 19501 yields 1950, while 12/3/50 has no such run.
    EXPECT_EQ(firstFourDigits("abt 12 MAR 19501"), "1950");
    EXPECT_EQ(firstFourDigits("12/3/50"), "");
}

TEST(GedcomCandidates, NameIsTheFirstNameOfTheFile) {
    const auto list = listCandidates(parseGedcom("0 @I1@ INDI\n1 NAME James Earl /Carter/ III\n"
                                                 "1 NAME Chip //\n1 NAME Jimmy /Carter/\n"),
                                     "Chip Carter");
    ASSERT_EQ(list.size(), 1u);
    // The first NAME record wins, with the slashes removed and the trailing III left out. Only
    // Carter matches the user's two words, which scores 10.
    EXPECT_EQ(list[0].name, "James Earl Carter");
    EXPECT_EQ(list[0].score, 10);
}
