// Generated libraries shared by the benchmarks of one program: each size is imported once.
#pragma once

#include "core/util/json.h"
#include "realistic_tree.h"

#include <map>

namespace kh::bench {

inline const kh::Json& importedLibraryOf(int people) {
    static std::map<int, kh::Json> made;
    auto it = made.find(people);
    if (it == made.end())
        it = made.emplace(people, importedLibrary({people, 7})).first;
    return it->second;
}

} // namespace kh::bench
