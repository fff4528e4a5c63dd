// Well-formed GEDCOM files of a realistic shape for benchmarks: generations of couples with
// children, spouses marrying in, adoptions, notes split with CONT and CONC, dates and places.
#pragma once

#include <cstdint>
#include <string>

namespace kh::bench {

struct GedcomShape {
    int individuals = 100000;
    std::uint32_t seed = 7;
};

// The file text (UTF-8, LF); individuals are @I1@ ... @I<n>@, families @F1@ ...
std::string generateGedcom(const GedcomShape& shape);

} // namespace kh::bench
