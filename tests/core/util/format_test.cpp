/*
 * Checks three kinds of display text: sizes in the largest unit that fits, times relative to a
 * fixed now for up to thirty days, and dates where the day, month or year may each be missing.
 * Partial dates are checked both ways, written and read back, and the picker's own forms must
 * survive a round trip unchanged.
 */
#include "core/util/format.h"
#include "core/util/partial_date.h"

#include <gtest/gtest.h>

using namespace kh::util;

TEST(Format, SizesInTheLargestFittingUnit) {
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, "0 KB"}, {0, "0 KB"},
        {-5, "0 KB"},           {512, "512 B"},
        {1024, "1.0 KB"},       {1536, "1.5 KB"},
        {10137, "9.9 KB"},      {10240, "10 KB"},
        {1048576, "1.0 MB"},    {5.5 * 1073741824.0, "5.5 GB"},
        {3e15, "2728 TB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(formatSize(bytes), text) << (bytes ? *bytes : -1);
}

TEST(Format, RelativeTimeUpToThirtyDays) {
    const auto now = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(*parseTimestampMs("2026-12-16T12:00:00.000Z")));
    // Whole units are counted down: 29.5 seconds is "just now", and 59 minutes 59 seconds is "59m
    // ago".
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2026-12-16T11:59:30.500Z", "just now"},
        {"2026-12-16T12:00:10.000Z", "just now"}, // a clock a little ahead
        {"2026-12-16T11:59:00.000Z", "1m ago"},
        {"2026-12-16T11:00:01.000Z", "59m ago"},
        {"2026-12-16T11:00:00.000Z", "1h ago"},
        {"2026-12-15T12:00:01.000Z", "23h ago"},
        {"2026-12-15T12:00:00.000Z", "1d ago"},
        {"2026-11-16T12:00:01.000Z", "29d ago"},
        {"2026-11-16T12:00:00.000Z", std::nullopt}, // 30 days: the caller shows the date
        {"not a time", std::nullopt},
    };
    for (const auto& [at, text] : cases)
        EXPECT_EQ(relativeTimeText(at, now), text) << at;
    // Milliseconds are kept: 1.25 seconds after the epoch is 1250.
    EXPECT_EQ(parseTimestampMs("1970-01-01T00:00:01.250Z"), 1250);
}

TEST(PartialDates, WriteTheFormsPeopleUse) {
    struct Case {
        int day, month;
        const char* year;
        const char* text;
    };
    // A day is written only together with a month, and only the digits of the year are used, so
    // "19a85x" becomes 1985.
    const Case cases[] = {
        {12, 3, "1985", "12 March 1985"},
        {0, 3, "1985", "March 1985"},
        {0, 0, "1985", "1985"},
        {0, 3, "", "March"},
        {12, 3, "", "March"},
        {12, 0, "1985", "1985"},
        {12, 0, "", ""},
        {0, 0, "", ""},
        {1, 12, "19a85x", "1 December 1985"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatPartialDate({c.day, c.month, c.year}), c.text);
}

TEST(PartialDates, ReadWrittenFormsIsoDatesAndLooseText) {
    struct Case {
        const char* text;
        int day, month;
        const char* year;
    };
    // Short month names, "Mar 7, 1985" and qualifiers such as "abt" are read. A day of 45 and a
    // five-digit year are dropped while the month is kept.
    const Case cases[] = {
        {"12 March 1985", 12, 3, "1985"},
        {"March 1985", 0, 3, "1985"},
        {"1985", 0, 0, "1985"},
        {"march", 0, 3, ""},
        {"1985-03-07", 7, 3, "1985"},
        {"Mar 7, 1985", 7, 3, "1985"},
        {"abt 1901", 0, 0, "1901"},
        {"45 Sept 12345", 0, 9, ""},
        {"", 0, 0, ""},
    };
    for (const auto& c : cases) {
        const PartialDate d = parsePartialDate(c.text);
        EXPECT_EQ(d.day, c.day) << c.text;
        EXPECT_EQ(d.month, c.month) << c.text;
        EXPECT_EQ(d.year, c.year) << c.text;
    }
    // What the picker writes reads back to the same fields.
    for (const char* text : {"12 March 1985", "March 1985", "1985", "March"})
        EXPECT_EQ(formatPartialDate(parsePartialDate(text)), text);
}
