// Standard Base64 (RFC 4648 section 4: "A"-"Z", "a"-"z", "0"-"9", "+", "/", "=" padding, no line
// breaks), fast enough for previews of photos of tens of megabytes.
#pragma once

#include <string>
#include <string_view>

namespace kh::util {

std::string encodeBase64(std::string_view bytes);

} // namespace kh::util
