// Writes a generated GEDCOM file of a realistic tree to stdout: gedcom_gen [INDIVIDUALS] [SEED].
#include "realistic_tree.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    kh::bench::TreeShape shape;
    if (argc > 1)
        shape.people = std::max(2, std::atoi(argv[1]));
    if (argc > 2)
        shape.seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    std::cout << kh::bench::treeToGedcom(kh::bench::generateTree(shape), shape.seed);
    return 0;
}
