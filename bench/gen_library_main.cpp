// Writes a generated library document: kinhaven_gen_library [PEOPLE [LINKS]] > library.db
#include "core/model/serializer.h"
#include "library_generator.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    kh::bench::LibraryShape shape;
    try {
        if (argc > 1)
            shape.people = std::stoi(argv[1]);
        if (argc > 2)
            shape.links = std::stoi(argv[2]);
    } catch (const std::exception&) {
        std::cerr << "usage: kinhaven_gen_library [PEOPLE [LINKS]]\n";
        return 2;
    }
    if (shape.people < 0 || shape.links < 0) {
        std::cerr << "usage: kinhaven_gen_library [PEOPLE [LINKS]]\n";
        return 2;
    }
    std::cout << kh::model::serialize(kh::bench::generateLibrary(shape));
    return 0;
}
