// Link kinds that shape the tree: parent-like ("from" is the parent) and child-like (reversed).
#pragma once

#include <string_view>

namespace kh::family {

inline bool isParentLike(std::string_view kind) {
    return kind == "parent" || kind == "adoptive-parent" || kind == "foster-parent" || kind == "guardian";
}
inline bool isChildLike(std::string_view kind) {
    return kind == "child" || kind == "adoptive-child";
}

} // namespace kh::family
