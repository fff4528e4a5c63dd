// Family trees shaped like the files people merge from online trees: many clans over ten or so
// generations, spouses marrying in from outside, marriages between clans (cousins of every
// degree), remarriages with half-siblings, divorces and about one adoption in a hundred. The
// same tree is written as a GEDCOM file or imported into a library document, so benchmarks of
// the kinship labels, the chart, loading and export see the depth real trees have.
#pragma once

#include "core/model/command_caller.h"

#include "core/util/json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kh::bench {

struct TreeShape {
    int people = 10000;
    std::uint32_t seed = 7;
};

struct TreePerson {
    bool male = true;
    int given = 0;
    int surname = 0;
    int generation = 0;
    int birthYear = 1700;
    int birthFamily = -1;    // the family the person was born into, -1 for founders and spouses
    int adoptiveFamily = -1; // the family that adopted the person, -1 when none
    std::vector<int> spouseIn;
};

struct TreeFamily {
    int husband = -1;
    int wife = -1;
    int year = 1720;
    bool divorced = false;
    std::vector<int> children; // born into the family, then adopted into it
};

// People are numbered so that person 0, the one a user picks as themselves, is an adopted
// person of the youngest complete generation.
struct GeneratedTree {
    std::vector<TreePerson> people;
    std::vector<TreeFamily> families;
};

// The same shape and seed give the same tree.
GeneratedTree generateTree(const TreeShape& shape);

// The tree as a GEDCOM 5.5.1 file (UTF-8, LF) whose individuals are @I1@ ... (@I1@ is person 0)
// and families @F1@ ...; dates come in every form GEDCOM allows and some people have notes.
std::string treeToGedcom(const GeneratedTree& tree, std::uint32_t seed = 7);

// A store's disk for libraries made in memory: the store is never started, so nothing is called.
class NoDisk : public model::CommandCaller {
public:
    void call(const std::string&, library::Json, Done done) override {
        if (done)
            done(fail("There is no disk here."));
    }
};

// A library document made as a user makes one: the GEDCOM file imported with @I1@ as the user.
kh::Json importedLibrary(const TreeShape& shape);

} // namespace kh::bench
