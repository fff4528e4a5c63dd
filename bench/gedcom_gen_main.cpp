// Writes a generated GEDCOM file to stdout: gedcom_gen [INDIVIDUALS] [SEED].
#include "gedcom_generator.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    kh::bench::GedcomShape shape;
    if (argc > 1)
        shape.individuals = std::max(1, std::atoi(argv[1]));
    if (argc > 2)
        shape.seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    std::cout << kh::bench::generateGedcom(shape);
    return 0;
}
