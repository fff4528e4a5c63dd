// minisign signatures checked with libsodium's Ed25519: the release public key and the detached
// signature of a downloaded package, in the formats the minisign tool writes.
#pragma once

#include "core/util/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kh::update {

struct PublicKey {
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 32> key{};
};

// Standard Base64 to bytes (line breaks and spaces ignored); nothing when it is not Base64.
std::optional<std::string> decodeBase64(std::string_view text);

// The configured key: Base64 of the two-line public-key file (a comment line and the key line),
// 152 characters for the file minisign writes. The bare key line is accepted too.
Result<PublicKey> parsePublicKey(std::string_view configured);

// Checks `signatureFile` (the text of a .minisig file: either plain or Ed25519 over the BLAKE2b
// hash, plus the signature over its trusted comment) for `data` against `key`. On success, the
// trusted comment.
Result<std::string> verifySignature(const PublicKey& key, std::string_view signatureFile,
                                    std::string_view data);

} // namespace kh::update
