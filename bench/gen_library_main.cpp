// Writes a generated library document:
//   kinhaven_gen_library [PEOPLE [LINKS]] > library.db      every kind of record, shallow tree
//   kinhaven_gen_library --imported PEOPLE [SEED] > library.db
//                                                            a realistic tree imported from GEDCOM
#include "core/model/serializer.h"
#include "library_generator.h"
#include "realistic_tree.h"

#include <iostream>
#include <string>

// Every failure prints the usage and exits with 2, including `stoi`/`stoul` throwing on text that
// is not a number.
int main(int argc, char** argv) {
    const char* usage = "usage: kinhaven_gen_library [PEOPLE [LINKS]] | --imported PEOPLE [SEED]\n";
    try {
        // `--imported` needs PEOPLE, so it is recognised only with at least two arguments. With
        // just `--imported`, `stoi` throws on that word and the usage is shown.
        if (argc > 2 && std::string(argv[1]) == "--imported") {
            kh::bench::TreeShape tree;
            tree.people = std::stoi(argv[2]);
            if (argc > 3)
                tree.seed = static_cast<std::uint32_t>(std::stoul(argv[3]));
            // Fewer than two people are refused for the imported tree.
            if (tree.people < 2) {
                std::cerr << usage;
                return 2;
            }
            std::cout << kh::model::serialize(kh::bench::importedLibrary(tree));
            return 0;
        }
        kh::bench::LibraryShape shape;
        if (argc > 1)
            shape.people = std::stoi(argv[1]);
        if (argc > 2)
            shape.links = std::stoi(argv[2]);
        // Zero people or links are accepted; only negative counts are refused.
        if (shape.people < 0 || shape.links < 0) {
            std::cerr << usage;
            return 2;
        }
        std::cout << kh::model::serialize(kh::bench::generateLibrary(shape));
    } catch (const std::exception&) {
        std::cerr << usage;
        return 2;
    }
    return 0;
}
