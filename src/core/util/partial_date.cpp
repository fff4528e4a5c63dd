/*
 * Converts between date text as people write it and PartialDate. parsePartialDate first tries the
 * exact ten-character yyyy-mm-dd shape; otherwise it splits the text at blanks, commas and tabs,
 * and each token fills the first unset field it fits, so word order does not matter and later
 * duplicates are ignored. formatPartialDate writes through cleanYear and monthName, so a year with
 * stray characters or a month out of range never reaches the output.
 */
#include "core/util/partial_date.h"

#include <cctype>
#include <vector>

namespace kh::util {

namespace {

// monthOf matches only the first three letters of these names.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

bool allDigits(const std::string& s) {
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (!std::isdigit(c))
            return false;
    return true;
}

// Gives 1..12 when the first three letters match a month in any case, else 0; later letters are
// not checked, so "mar." and "Marchy" both give 3.
int monthOf(const std::string& token) {
    if (token.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        bool same = true;
        for (int i = 0; i < 3; ++i)
            if (std::tolower(static_cast<unsigned char>(token[i])) !=
                std::tolower(static_cast<unsigned char>(kMonths[m][i])))
                same = false;
        if (same)
            return m + 1;
    }
    return 0;
}

} // namespace

const char* monthName(int month) {
    return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

// Digits are kept wherever they sit, and any after the fourth are dropped: "c. 1985?" gives
// "1985", and "198501" also gives "1985".
std::string cleanYear(const std::string& text) {
    std::string digits;
    for (unsigned char c : text)
        if (std::isdigit(c) && digits.size() < 4)
            digits.push_back(static_cast<char>(c));
    return digits;
}

PartialDate parsePartialDate(const std::string& text) {
    PartialDate date;
    // ISO calendar date: yyyy-mm-dd.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-' && allDigits(text.substr(0, 4)) &&
        allDigits(text.substr(5, 2)) && allDigits(text.substr(8, 2))) {
        const int month = std::stoi(text.substr(5, 2));
        const int day = std::stoi(text.substr(8, 2));
        date.year = text.substr(0, 4);
        // Parts out of range are cleared, not rejected: "1985-13-40" keeps the year and leaves the
        // month and day unset.
        date.month = month >= 1 && month <= 12 ? month : 0;
        date.day = day >= 1 && day <= 31 ? day : 0;
        return date;
    }
    std::vector<std::string> tokens;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!current.empty())
                tokens.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        tokens.push_back(current);
    for (const auto& token : tokens) {
        // A four-digit token becomes the year only while no year is set, so "12 March 1985 2001"
        // keeps 1985; a one- or two-digit token outside 1..31 is skipped.
        if (date.year.empty() && token.size() == 4 && allDigits(token)) {
            date.year = token;
        } else if (date.month == 0 && monthOf(token) != 0) {
            date.month = monthOf(token);
        } else if (date.day == 0 && token.size() <= 2 && allDigits(token)) {
            const int day = std::stoi(token);
            if (day >= 1 && day <= 31)
                date.day = day;
        }
    }
    return date;
}

std::string formatPartialDate(const PartialDate& date) {
    const std::string year = cleanYear(date.year);
    const std::string month = monthName(date.month);
    // A day is written only together with both month and year: {12, 3, ""} gives "March" and {12,
    // 0, "1985"} gives "1985".
    if (!month.empty() && !year.empty())
        return date.day >= 1 && date.day <= 31 ? std::to_string(date.day) + " " + month + " " + year
                                               : month + " " + year;
    if (!year.empty())
        return year;
    return month;
}

} // namespace kh::util
