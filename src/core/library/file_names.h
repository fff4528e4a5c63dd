// Naming rules for files the library stores: the last component of a path, stem and extension,
// the free file name rule, and whether one path lies inside another.
#pragma once

#include <optional>
#include <string>

namespace kh::library {

// The last component of a path, or nothing for "", a root, or a path ending in "..".
// Trailing slashes do not count ("a/b/" → "b").
std::optional<std::string> lastComponent(const std::string& path);

struct StemAndExtension {
    std::string stem;
    std::optional<std::string> extension; // text after the last dot, when there is one
};

// Splits at the last dot; a name whose only dot is its first character (".notes") is all stem.
StemAndExtension splitExtension(const std::string& name);

// The wished name when `folder` holds no entry of that name, else "stem (n).ext" for the first
// n = 1, 2, … that is free. Existence is tested on the entry itself (a dangling link counts).
std::string freeFileName(const std::string& folder, const std::string& wished);

// `folder` joined with `name`.
std::string joinPath(const std::string& folder, const std::string& name);

// True when `path` lies inside `folder` (or is it), compared component by component after both
// are made absolute and "." and ".." are resolved lexically.
bool isInside(const std::string& path, const std::string& folder);

} // namespace kh::library
