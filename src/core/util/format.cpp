/*
 * Turns byte counts into short unit texts, and turns ISO 8601 UTC timestamps into epoch
 * milliseconds and into ages measured against a clock time the caller passes.
 */
#include "core/util/format.h"

#include <cmath>
#include <cstdio>

namespace kh::util {

std::string formatSize(std::optional<double> bytes) {
    // The negated comparison also sends NaN to "0 KB", since NaN > 0 is false.
    if (!bytes || !(*bytes > 0))
        return "0 KB";
    static const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = *bytes;
    int unit = 0;
    // Divides by 1024 until the value drops below 1024 or reaches TB. 1536 bytes becomes 1.5 and
    // prints "1.5 KB"; 20480 becomes 20 and prints "20 KB".
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    char buffer[64];
    if (value >= 10 || unit == 0)
        std::snprintf(buffer, sizeof buffer, "%.0f %s", value, units[unit]);
    else
        std::snprintf(buffer, sizeof buffer, "%.1f %s", value, units[unit]);
    return buffer;
}

namespace {

// Days from 1970-01-01 to a civil date (Howard Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace

std::optional<std::int64_t> parseTimestampMs(const std::string& iso) {
    int y, mo, d, h, mi;
    double s;
    char z = 0;
    // Needs at least the six date and time fields. For "2024-03-12T09:41:07.215Z" the seconds read
    // 7.215 and become 7215 ms. The trailing character is read into `z` but never checked.
    if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%lf%c", &y, &mo, &d, &h, &mi, &s, &z) < 6)
        return std::nullopt;
    // Checks each field's range only, not the month's length. A seconds value below 61 also admits
    // a leap second.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s < 0 || s >= 61)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    return ((days * 24 + h) * 60 + mi) * 60000 + static_cast<std::int64_t>(std::llround(s * 1000));
}

std::optional<std::string> relativeTimeText(const std::string& iso,
                                            std::chrono::system_clock::time_point now) {
    const auto at = parseTimestampMs(iso);
    if (!at)
        return std::nullopt;
    const std::int64_t nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Integer division truncates toward zero. A timestamp in the future gives zero or fewer
    // minutes, so it shows "just now", and 90 minutes shows "1h ago".
    const std::int64_t minutes = (nowMs - *at) / 60000;
    if (minutes < 1)
        return std::string("just now");
    if (minutes < 60)
        return std::to_string(minutes) + "m ago";
    const std::int64_t hours = minutes / 60;
    if (hours < 24)
        return std::to_string(hours) + "h ago";
    const std::int64_t days = hours / 24;
    if (days < 30)
        return std::to_string(days) + "d ago";
    return std::nullopt;
}

} // namespace kh::util
