// Formatters shared by the views and exports: byte sizes and "how long ago".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kh::util {

// "0 KB" for zero or negative sizes; otherwise B/KB/MB/GB/TB, one decimal below 10 (not for B).
std::string formatSize(std::optional<double> bytes);

// Milliseconds since the Unix epoch of an ISO 8601 UTC timestamp ("2024-03-12T09:41:07.215Z");
// nothing when the text is not one.
std::optional<std::int64_t> parseTimestampMs(const std::string& iso);

// "just now", "5m ago", "3h ago", "12d ago"; nothing from 30 days on (or for a text that is not a
// timestamp), when the caller shows the date in the user's locale instead.
std::optional<std::string> relativeTimeText(const std::string& iso,
                                            std::chrono::system_clock::time_point now);

} // namespace kh::util
