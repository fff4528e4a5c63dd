// Key pairs and signatures in minisign's formats, made with libsodium, for the updater's tests.
#pragma once

#include "core/util/base64.h"

#include <sodium.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace kh::test {

// Holds a random 8-byte key id and an Ed25519 key pair; the id is copied into the public-key line
// and each signature line so they can be matched.
struct ReleaseKey {
    std::array<unsigned char, 8> id{};
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};

    // sodium_init must run before randombytes; later calls do not repeat the set-up, so each
    // make() can call it.
    static ReleaseKey make() {
        (void)sodium_init();
        ReleaseKey key;
        randombytes_buf(key.id.data(), key.id.size());
        crypto_sign_keypair(key.pk.data(), key.sk.data());
        return key;
    }

    // The two-line public-key file minisign writes.
    std::string publicKeyFile() const {
        // The Base64 line is the two-byte tag, then the 8 id bytes, then the public key.
        std::string raw = "Ed";
        raw.append(reinterpret_cast<const char*>(id.data()), id.size());
        raw.append(reinterpret_cast<const char*>(pk.data()), pk.size());
        // 16 hex digits plus the NUL the last snprintf writes; the id is printed last byte first,
        // so bytes 01 02 … 08 read 0807060504030201.
        char hex[17];
        for (int i = 0; i < 8; ++i)
            std::snprintf(hex + 2 * i, 3, "%02X", id[7 - i]);
        return "untrusted comment: minisign public key " + std::string(hex, 16) + "\n" +
               util::encodeBase64(raw) + "\n";
    }
    // The form the application is configured with: Base64 of that file.
    std::string configured() const { return util::encodeBase64(publicKeyFile()); }

    // A .minisig file for `data`: prehashed ("ED", what minisign writes today) or plain ("Ed").
    std::string sign(std::string_view data, bool prehashed = true,
                     std::string trusted = "timestamp:1765929600\tfile:package.tar.gz") const {
        std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
        const unsigned char* message = reinterpret_cast<const unsigned char*>(data.data());
        unsigned long long length = data.size();
        // The prehashed form signs the 64-byte BLAKE2b hash of the data instead of the data, so a
        // verifier must hash it the same way first.
        if (prehashed) {
            crypto_generichash(hash.data(), hash.size(), message, length, nullptr, 0);
            message = hash.data();
            length = hash.size();
        }
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, message, length, sk.data());
        std::string line = prehashed ? "ED" : "Ed";
        line.append(reinterpret_cast<const char*>(id.data()), id.size());
        line.append(reinterpret_cast<const char*>(sig), sizeof sig);
        // The global signature covers the data signature followed by the trusted comment, binding
        // the two; changing either makes it fail.
        std::string signedComment(reinterpret_cast<const char*>(sig), sizeof sig);
        signedComment += trusted;
        unsigned char global[crypto_sign_BYTES];
        crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(signedComment.data()),
                             signedComment.size(), sk.data());
        return "untrusted comment: signature from minisign secret key\n" + util::encodeBase64(line) +
               "\ntrusted comment: " + trusted + "\n" +
               util::encodeBase64(std::string_view(reinterpret_cast<const char*>(global), sizeof global)) +
               "\n";
    }
};

} // namespace kh::test
