// A table of all 4096 two-character pairs turns each 3-byte group into two lookups. libsodium's
// encoder is constant-time (made for secrets) and measured over five times slower on 50 MB photos.
#include "core/util/base64.h"

#include <array>
#include <cstring>

namespace kh::util {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<char, 4096 * 2> makePairs() {
    std::array<char, 4096 * 2> pairs{};
    for (int i = 0; i < 4096; ++i) {
        pairs[2 * i] = kAlphabet[i >> 6];
        pairs[2 * i + 1] = kAlphabet[i & 63];
    }
    return pairs;
}

constexpr std::array<char, 4096 * 2> kPairs = makePairs();

} // namespace

std::string encodeBase64(std::string_view bytes) {
    std::string out((bytes.size() + 2) / 3 * 4, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* dest = out.data();
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, dest += 4) {
        const unsigned group = (unsigned{in[i]} << 16) | (unsigned{in[i + 1]} << 8) | in[i + 2];
        std::memcpy(dest, &kPairs[2 * (group >> 12)], 2);
        std::memcpy(dest + 2, &kPairs[2 * (group & 4095)], 2);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const unsigned group = (unsigned{in[i]} << 16) | (rest == 2 ? unsigned{in[i + 1]} << 8 : 0u);
        dest[0] = kAlphabet[group >> 18];
        dest[1] = kAlphabet[(group >> 12) & 63];
        dest[2] = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        dest[3] = '=';
    }
    return out;
}

} // namespace kh::util
