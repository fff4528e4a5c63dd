#include "core/library/base64.h"

#include <sodium.h>

namespace kh::library {

std::string encodeBase64(std::string_view bytes) {
    constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    out.pop_back(); // the encoder's terminating NUL
    return out;
}

} // namespace kh::library
