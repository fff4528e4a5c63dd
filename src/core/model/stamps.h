// Record ids and timestamps. The clock and the random source are injected so tests can make
// ids and times that they know in advance.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kh::model {

// Milliseconds since 1970-01-01 UTC.
using Clock = std::function<std::int64_t()>;
// Uniformly distributed 64-bit values.
using RandomSource = std::function<std::uint64_t()>;

Clock systemClock();
RandomSource systemRandom();

// Lowercase base 36 ("0" for zero).
std::string toBase36(std::uint64_t value);
// ISO 8601 UTC with milliseconds and Z, e.g. 2024-03-12T09:41:07.215Z.
std::string timestampAt(std::int64_t msSinceEpoch);

class Stamps {
public:
    Stamps(); // the system clock and a random source seeded from the system
    Stamps(Clock clock, RandomSource random);

    // prefix + now in base 36 + 8 random base-36 characters.
    std::string recordId(std::string_view prefix);
    std::string timestamp() const;
    std::int64_t nowMs() const { return clock_(); }

    // Stamps for another thread: the same clock and a random source of its own, seeded from
    // this one (ids made on both threads stay apart, and seeded tests stay repeatable).
    Stamps forAnotherThread();

private:
    Clock clock_;
    RandomSource random_;
};

} // namespace kh::model
