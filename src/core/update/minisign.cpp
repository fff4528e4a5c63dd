/*
 * Reads minisign public keys and .minisig files with libsodium and checks downloaded data against
 * them. parsePublicKey yields the key id and Ed25519 key that verifySignature needs.
 * verifySignature checks the key id, then the signature over the data (or over its BLAKE2b-512
 * hash), then a second signature over the first plus the trusted comment. decodeBase64 serves both
 * of these and the manifest reader. libsodium is set up on first use through ready().
 */
#include "core/update/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace kh::update {

namespace {

const char* const kBadKey = "The update signing key is not a valid minisign public key.";
const char* const kBadSignature = "The update's signature is missing or malformed.";
const char* const kNotVerified = "The update's signature does not match: it was not installed.";

bool ready() {
    // A function-local static runs sodium_init only once, even when first reached from several
    // threads, and keeps the outcome for every later call.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Splits on '\n' and drops one trailing '\r' from each line, so CRLF files read like LF ones. A
// final newline adds no empty line: "a\r\nb\n" gives {"a", "b"}.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    if (!ready())
        return std::nullopt;
    // Leaves room for every 4 characters making 3 bytes, plus 3 for a short last group; skipped
    // whitespace only lowers the need. For example, 12 characters give 12 / 4 * 3 + 3 = 12 bytes.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Spaces, tabs and line breaks are skipped. The end pointer must reach the text's end, so any
    // trailing non-Base64 character fails the decode instead of being dropped.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          " \r\n\t", &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

Result<PublicKey> parsePublicKey(std::string_view configured) {
    while (!configured.empty() && std::isspace(static_cast<unsigned char>(configured.back())))
        configured.remove_suffix(1);
    std::optional<std::string> keyBytes;
    // The text is first tried as Base64 of the whole key file. When that decodes to text starting
    // with the comment line, the key is its second line; otherwise the configured text itself is
    // the key line.
    if (auto file = decodeBase64(configured); file && startsWith(*file, "untrusted comment:")) {
        const auto fileLines = lines(*file);
        if (fileLines.size() < 2)
            return fail(kBadKey);
        keyBytes = decodeBase64(fileLines[1]);
    } else {
        keyBytes = decodeBase64(configured);
    }
    // A key line decodes to 42 bytes: the algorithm "Ed", then the 8-byte key id at offset 2, then
    // the 32-byte key at offset 10.
    if (!keyBytes || keyBytes->size() != 42 || keyBytes->compare(0, 2, "Ed") != 0)
        return fail(kBadKey);
    PublicKey key;
    std::memcpy(key.keyId.data(), keyBytes->data() + 2, 8);
    std::memcpy(key.key.data(), keyBytes->data() + 10, 32);
    return key;
}

Result<std::string> verifySignature(const PublicKey& key, std::string_view signatureFile,
                                    std::string_view data) {
    if (!ready())
        return fail(kNotVerified);
    const auto fileLines = lines(signatureFile);
    // The four lines are: untrusted comment, signature, trusted comment, global signature.
    if (fileLines.size() < 4 || !startsWith(fileLines[0], "untrusted comment:") ||
        !startsWith(fileLines[2], "trusted comment: "))
        return fail(kBadSignature);
    const auto signature = decodeBase64(fileLines[1]);
    const auto global = decodeBase64(fileLines[3]);
    // The signature line holds 2 algorithm bytes, the 8-byte key id and a 64-byte signature, 74 in
    // all; the global line is a bare 64-byte signature.
    if (!signature || signature->size() != 74 || !global || global->size() != 64)
        return fail(kBadSignature);
    const std::string algorithm = signature->substr(0, 2);
    if (algorithm != "Ed" && algorithm != "ED")
        return fail(kBadSignature);
    // A different key id gets its own message and is caught before any signature is checked.
    if (std::memcmp(signature->data() + 2, key.keyId.data(), 8) != 0)
        return fail("The update was signed with a different key: it was not installed.");
    const auto* sig = reinterpret_cast<const unsigned char*>(signature->data() + 10);

    // "ED": the signature covers the BLAKE2b-512 hash of the file rather than the file itself.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
    const unsigned char* message = reinterpret_cast<const unsigned char*>(data.data());
    unsigned long long length = data.size();
    if (algorithm == "ED") {
        crypto_generichash(hash.data(), hash.size(), message, length, nullptr, 0);
        message = hash.data();
        length = hash.size();
    }
    if (crypto_sign_verify_detached(sig, message, length, key.key.data()) != 0)
        return fail(kNotVerified);

    // The global signature covers the 64 signature bytes followed by the trusted comment, binding
    // that comment to the key. The comment is returned only after both checks pass.
    const std::string_view trusted = fileLines[2].substr(std::strlen("trusted comment: "));
    std::string signedComment(reinterpret_cast<const char*>(sig), 64);
    signedComment.append(trusted);
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                    reinterpret_cast<const unsigned char*>(signedComment.data()),
                                    signedComment.size(), key.key.data()) != 0)
        return fail(kNotVerified);
    return std::string(trusted);
}

} // namespace kh::update
