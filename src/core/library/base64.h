// Standard Base64 (RFC 4648 section 4: "+", "/", "=" padding, no line breaks), via libsodium's
// vectorised encoder: photos of tens of megabytes are previewed this way.
#pragma once

#include <string>
#include <string_view>

namespace kh::library {

std::string encodeBase64(std::string_view bytes);

} // namespace kh::library
