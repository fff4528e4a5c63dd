// Partial dates as people write them: "12 March 1985", "March 1985", "1985", "March" or "".
#pragma once

#include <string>

namespace kh::util {

struct PartialDate {
    int day = 0;      // 0 = not set, else 1..31
    int month = 0;    // 0 = not set, else 1..12
    std::string year; // digits only, at most 4
};

// Reads the forms written by formatPartialDate, and ISO calendar dates (1985-03-12).
PartialDate parsePartialDate(const std::string& text);

// Day, month name and year joined by blanks; a day without a month is not written.
std::string formatPartialDate(const PartialDate& date);

// Keeps the digits of `text`, at most four.
std::string cleanYear(const std::string& text);

// "January" … "December" for 1..12; "" otherwise.
const char* monthName(int month);

} // namespace kh::util
