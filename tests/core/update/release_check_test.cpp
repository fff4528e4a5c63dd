// The updater's checks before anything is installed: version order, the release manifest and the
// minisign signature against the configured key (also against files the minisign tool writes).
#include "core/update/manifest.h"
#include "core/update/minisign.h"
#include "core/update/version.h"
#include "core/util/base64.h"
#include "support/release_signing.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kh::update {
namespace {

// Parts are compared as numbers, so 0.5.10 is newer than 0.5.9, and a missing part counts as zero.
// A leading "v" is accepted. A release is newer than its own prerelease, prerelease parts compare
// as numbers, and build metadata is ignored. An unreadable version on either side never counts as
// newer.
TEST(UpdateVersion, ComparesNumbersPartByPart) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    for (const Case& c :
         {Case{"0.5.10", "0.5.9", true}, Case{"0.5.9", "0.5.10", false}, Case{"0.5.5", "0.5.5", false},
          Case{"0.6", "0.5.99", true}, Case{"0.5.5.1", "0.5.5", true}, Case{"0.5.5.0", "0.5.5", false},
          Case{"v1.0.0", "0.9.9", true}, Case{"1.0.0", "1.0.0-beta.2", true},
          Case{"1.0.0-beta.10", "1.0.0-beta.9", true}, Case{"1.0.0-beta", "1.0.0", false},
          Case{"1.0.0+build.7", "1.0.0", false}, Case{"10.0.0", "9.0.0", true},
          Case{"not-a-version", "0.5.5", false}, Case{"0.5.x", "0.5.5", false}, Case{"", "0.5.5", false},
          Case{"0.5.6", "garbage", false}}) {
        EXPECT_EQ(isNewer(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
    }
}

TEST(UpdateSignature, TheConfiguredKeyIsTheBase64OfTheTwoLinePublicKeyFile) {
    const auto release = test::ReleaseKey::make();
    // The configured form has the same fixed length as the one built from a file the minisign tool
    // writes.
    EXPECT_EQ(release.configured().size(), 152u);
    auto key = parsePublicKey(release.configured());
    ASSERT_TRUE(key.ok()) << key.error();
    // The parsed key bytes must equal the raw public key the fixture generated.
    EXPECT_TRUE(std::equal(key->key.begin(), key->key.end(), release.pk.begin()));
    // Refused inputs: empty text, text that is not base64, a file with a single line, and a second
    // line too short to hold a key.
    for (const std::string& bad : {std::string(), std::string("not base64 at all!"),
                                   util::encodeBase64("untrusted comment: only one line"),
                                   util::encodeBase64("untrusted comment: x\nRWQ=\n")})
        EXPECT_FALSE(parsePublicKey(bad).ok()) << bad;
}

TEST(UpdateSignature, OnlyTheSignedBytesUnderTheRightKeyVerify) {
    const auto release = test::ReleaseKey::make();
    const auto other = test::ReleaseKey::make();
    const auto key = *parsePublicKey(release.configured());
    const std::string package = "the release package bytes";

    // Both signing modes must verify the same package.
    for (bool prehashed : {true, false}) {
        SCOPED_TRACE(prehashed ? "prehashed" : "plain");
        const std::string signature = release.sign(package, prehashed);
        auto verified = verifySignature(key, signature, package);
        ASSERT_TRUE(verified.ok()) << verified.error();
        // A successful verification returns the trusted comment that the signature covers.
        EXPECT_EQ(*verified, "timestamp:1765929600\tfile:package.tar.gz");

        std::string tampered = package;
        // Flipping one bit or appending a single byte must make verification fail.
        tampered[3] ^= 1;
        EXPECT_FALSE(verifySignature(key, signature, tampered).ok());
        EXPECT_FALSE(verifySignature(key, signature, package + "x").ok());
    }
    // Another key: refused by its id, and by its signature when the id is forged.
    const std::string foreign = other.sign(package);
    // A signature from another key is refused first by its key id, and the error says so.
    EXPECT_NE(verifySignature(key, foreign, package).error().find("different key"), std::string::npos);
    auto forged = other;
    // With the key id copied, the id check passes, so only the signature check itself can refuse
    // it.
    forged.id = release.id;
    EXPECT_FALSE(verifySignature(key, forged.sign(package), package).ok());

    // The trusted comment is signed too.
    std::string signature = release.sign(package);
    // The replacement keeps the same length, 12 characters, so only the signed content changes,
    // not the layout.
    signature.replace(signature.find("file:package"), 12, "file:evilpkg");
    EXPECT_FALSE(verifySignature(key, signature, package).ok());

    // Refused signatures: empty text, a file missing its signature lines, and one whose lines are
    // too short.
    for (const std::string& bad : {std::string(), std::string("untrusted comment: x\n"),
                                   std::string("untrusted comment: x\nAAAA\ntrusted comment: t\nAAAA\n")})
        EXPECT_FALSE(verifySignature(key, bad, package).ok());
}

// A release signed by the minisign tool through the release script, so the formats are the real ones.
TEST(UpdateSignature, VerifiesAReleaseTheSigningScriptWrote) {
    // The tool's path is looked up through the shell, and the test is skipped when it cannot be
    // found.
    const auto found = test::runProcess("/bin/sh", {"-c", "command -v minisign"});
    if (found.status != 0)
        GTEST_SKIP() << "minisign is not installed";
    const std::string minisign = found.out.substr(0, found.out.find('\n'));
    test::TempDir dir;
    const std::string pub = (dir / "key.pub").string(), sec = (dir / "key.sec").string();
    const std::string file = (dir / "Kinhaven-0.5.6-Linux.tar.gz").string();
    test::writeFile(file, "package contents");
    test::writeFile(dir / "notes.txt", "Faster start.\nA \"quoted\" fix.\n");
    // -G generates a key pair, -W sets no password, and -p and -s name the public and secret key
    // files.
    ASSERT_EQ(test::runProcess(minisign, {"-G", "-W", "-p", pub, "-s", sec}).status, 0);
    // The release script reads the secret key path from KH_SIGNING_KEY and writes the manifest to
    // its standard output.
    const auto signedRelease =
        test::runProcess(std::string(KH_OWN_FIXTURES_DIR) + "/../../scripts/sign-release.sh",
                         {file, "0.5.6", "https://example.org/k.tar.gz", (dir / "notes.txt").string()},
                         {{"KH_SIGNING_KEY", sec}});
    ASSERT_EQ(signedRelease.status, 0) << signedRelease.err;

    // This builds the configured key the same way ReleaseKey::configured does, from the public key
    // file as written.
    const std::string configured = util::encodeBase64(test::readFile(pub));
    EXPECT_EQ(configured.size(), 152u);
    auto key = parsePublicKey(configured);
    ASSERT_TRUE(key.ok()) << key.error();
    auto manifest = parseManifest(signedRelease.out, "linux-x86_64");
    ASSERT_TRUE(manifest.ok()) << manifest.error() << signedRelease.out;
    EXPECT_EQ(manifest->version, "0.5.6");
    // The notes lose their trailing newline and keep their quotes through the JSON.
    EXPECT_EQ(manifest->notes, "Faster start.\nA \"quoted\" fix.");
    // 16 is the length of "package contents".
    EXPECT_EQ(manifest->package.size, 16u);
    auto verified = verifySignature(*key, manifest->package.signature, "package contents");
    ASSERT_TRUE(verified.ok()) << verified.error();
    // The trusted comment written by the script names the product, the version and the file name.
    EXPECT_EQ(*verified, "kinhaven 0.5.6 Kinhaven-0.5.6-Linux.tar.gz");
    EXPECT_FALSE(verifySignature(*key, manifest->package.signature, "package contents!").ok());
}

TEST(UpdateManifest, PicksThisComputersPackageOrSaysWhatIsWrong) {
    const std::string signature =
        util::encodeBase64("untrusted comment: x\nsig\ntrusted comment: t\nglobal\n");
    const std::string good = R"({"version":"0.5.10","notes":"Fixes.\nMore.","platforms":{"linux-x86_64":
        {"url":"https://example.org/k.tar.gz","size":1234,"signature":")" +
                             signature + R"("}}})";
    auto manifest = parseManifest(good, "linux-x86_64");
    ASSERT_TRUE(manifest.ok()) << manifest.error();
    EXPECT_EQ(manifest->version, "0.5.10");
    EXPECT_EQ(manifest->notes, "Fixes.\nMore.");
    EXPECT_EQ(manifest->package.url, "https://example.org/k.tar.gz");
    EXPECT_EQ(manifest->package.size, 1234u);
    // The manifest carries the signature as base64, and parsing returns it decoded to the
    // signature file's text.
    EXPECT_EQ(manifest->package.signature.substr(0, 18), "untrusted comment:");

    struct Case {
        std::string text;
        const char* message;
    };
    // Each failure names its cause: text that is not a JSON object, a version that cannot be read,
    // no entry for this platform, a missing signature, and an entry without a size.
    for (const Case& c :
         {Case{"<html>502 Bad Gateway</html>", "could not be read"}, Case{"[1,2]", "could not be read"},
          Case{R"({"version":"soon","platforms":{}})", "no valid version"},
          Case{R"({"version":"0.6.0","platforms":{"darwin-aarch64":{}}})", "No update is published"},
          Case{R"({"version":"0.6.0","platforms":{"linux-x86_64":{"url":"https://x/y","size":5}}})",
               "signature is missing"},
          Case{R"({"version":"0.6.0","platforms":{"linux-x86_64":{"url":"https://x/y","signature":"AAAA"}}})",
               "names no package"}}) {
        auto parsed = parseManifest(c.text, "linux-x86_64");
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_NE(parsed.error().find(c.message), std::string::npos) << parsed.error();
    }
}

} // namespace
} // namespace kh::update
