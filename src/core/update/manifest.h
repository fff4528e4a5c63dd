// The release manifest the updater reads from its endpoint:
//   {"version": "0.5.6", "notes": "…",
//    "platforms": {"linux-x86_64": {"url": "…", "size": 123, "signature": "<Base64 .minisig>"}}}
#pragma once

#include "core/util/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kh::update {

struct ReleasePackage {
    std::string url;
    std::uint64_t size = 0;
    std::string signature; // the .minisig file's text
};

struct ReleaseManifest {
    std::string version;
    std::string notes;
    ReleasePackage package; // the one for this computer
};

// This computer's key in "platforms": "linux-x86_64", "darwin-aarch64", …
std::string platformKey();

// Reads the manifest and picks the package for `platform`. Fails with a clear message when the
// text is not a manifest or names no usable package for it.
Result<ReleaseManifest> parseManifest(std::string_view text, const std::string& platform);

} // namespace kh::update
