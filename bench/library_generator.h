// Synthetic library documents of a realistic shape (generations of couples and children,
// adoptions, research, documents, notes) for benchmarks and for trying big libraries by hand.
#pragma once

#include "core/util/json.h"

#include <cstdint>

namespace kh::bench {

struct LibraryShape {
    int people = 50000;
    int links = 100000;
    int events = 2000;
    int research = 3000;
    int documents = 5000;
    int notes = 1000;
    int locations = 500;
    int dnaMatches = 300;
    std::uint32_t seed = 42;
};

// A normalised library document; the same shape and seed give the same document.
kh::Json generateLibrary(const LibraryShape& shape);

} // namespace kh::bench
