/*
 * Supplies the time and randomness behind record ids and timestamps. Stamps holds a clock and a
 * random source. recordId appends the clock in base 36 and eight random base-36 digits to a
 * prefix. timestamp formats the clock as UTC text through timestampAt and civilFromDays. The
 * system random source is one locked engine shared by its copies, while forAnotherThread gives a
 * copy its own engine.
 */
#include "core/model/stamps.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>

namespace kh::model {

namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm), so formatting never
// depends on the process's time zone or locale.
void civilFromDays(std::int64_t z, int& year, unsigned& month, unsigned& day) {
    // Worked through for z = 0: era 4, doe 135080, yoe 369, doy 306, mp 10, giving day 1, month 1
    // and year 1969 + 1 = 1970.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (month <= 2));
}

} // namespace

Clock systemClock() {
    return [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
}

RandomSource systemRandom() {
    // Shared by copies of the source; a document is normalised on a worker while the window can
    // make ids.
    struct Engine {
        std::mutex mutex;
        std::mt19937_64 engine{std::random_device{}()};
    };
    auto engine = std::make_shared<Engine>();
    return [engine] {
        std::lock_guard lock(engine->mutex);
        return engine->engine();
    };
}

std::string toBase36(std::uint64_t value) {
    // Zero would leave the loop below empty, so it is answered here; digits fill the buffer from
    // its end, so 36 gives "10".
    if (value == 0)
        return "0";
    char buffer[16];
    int at = 16;
    while (value > 0) {
        buffer[--at] = kDigits[value % 36];
        value /= 36;
    }
    return std::string(buffer + at, buffer + 16);
}

std::string timestampAt(std::int64_t ms) {
    std::int64_t days = ms / 86400000;
    std::int64_t rest = ms % 86400000;
    // Division truncates toward zero, so a time before 1970 is moved back a day: -1 ms gives day
    // -1 and 86399999 ms, printed as 1969-12-31T23:59:59.999Z.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    int year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    const auto secs = rest / 1000;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", year, month, day,
                  static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                  static_cast<int>(secs % 60), static_cast<int>(rest % 1000));
    return buffer;
}

Stamps::Stamps()
    : Stamps(systemClock(), systemRandom()) {}

Stamps::Stamps(Clock clock, RandomSource random)
    : clock_(std::move(clock))
    , random_(std::move(random)) {}

Stamps Stamps::forAnotherThread() {
    // The new engine is seeded with one draw from this source and owned by the lambda alone, so
    // its calls take no lock.
    return Stamps(clock_, [engine = std::mt19937_64{random_()}]() mutable { return engine(); });
}

std::string Stamps::recordId(std::string_view prefix) {
    std::string id(prefix);
    const auto now = clock_();
    // A clock before 1970 is taken as 0 rather than cast to a huge unsigned value.
    id += toBase36(static_cast<std::uint64_t>(now < 0 ? 0 : now));
    // 36^8 < 2^42: one draw holds all eight digits.
    std::uint64_t bits = random_();
    for (int i = 0; i < 8; ++i) {
        id += kDigits[bits % 36];
        bits /= 36;
    }
    return id;
}

std::string Stamps::timestamp() const {
    return timestampAt(clock_());
}

} // namespace kh::model
