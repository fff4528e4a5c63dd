// Texts packed as they are made come back whole, piece by piece, and damage is never written
// as if it were the text.
#include "core/util/packed_text.h"

#include <gtest/gtest.h>

#include <random>

using namespace kh;
using namespace kh::util;

namespace {

// Joins every piece that unpackText passes to the callback into one string, so a test can compare
// the whole text. If unpackText fails, its failure becomes the result instead of a partial text.
Result<std::string> unpacked(const PackedText& packed) {
    std::string whole;
    if (auto made = unpackText(packed,
                               [&](std::string_view piece) {
                                   whole.append(piece);
                                   return okStatus();
                               });
        !made)
        return made.failure();
    return whole;
}

} // namespace

TEST(PackedText, TextsComeBackWholeHoweverTheyWereHandedIn) {
    // The fixed seed makes the big text and every split point the same on each run.
    std::mt19937 rng(7);
    std::string big; // several times the unpacking piece, part repetitive and part random
    // About three rounds in four add a repeated JSON-like line that holds a two-byte UTF-8 letter.
    // The rest add 64 random bytes, until the text reaches 3,000,000 bytes.
    while (big.size() < 3'000'000) {
        if (rng() % 4) {
            big += "  \"givenName\": \"Zo\xc3\xab\",\n";
            continue;
        }
        for (int i = 0; i < 64; ++i)
            big += char(rng() % 256);
    }
    // The empty text never enters the add loop, and "{}" is a single tiny piece; both must still
    // come back exactly.
    for (const std::string& text : {std::string(), std::string("{}"), big}) {
        TextPacker packer;
        for (std::size_t at = 0; at < text.size();) {
            // Each piece is 0 to 299,999 bytes, clipped to what is left. A zero-length draw adds
            // an empty piece, and the loop simply draws again.
            const std::size_t n = std::min<std::size_t>(text.size() - at, rng() % 300'000);
            packer.add(std::string_view(text).substr(at, n));
            at += n;
        }
        const auto packed = packer.finish();
        // Only the 3 MB text must spread over more than one entry of the packed result.
        if (text.size() > 1'000'000) {
            EXPECT_GT(packed.size(), 1u); // several blocks
        }
        const auto back = unpacked(packed);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back->size(), text.size());
        // The strings are compared inside EXPECT_TRUE, so a mismatch reports only failure and does
        // not print megabytes of text.
        EXPECT_TRUE(*back == text);
    }
}

TEST(PackedText, DamageAndWriteFailuresStopTheWrite) {
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "line " + std::to_string(i) + "\n";
    TextPacker packer;
    packer.add(text);
    const auto packed = packer.finish();
    // 50,000 short lines still fit in one entry, and the damage cases below rely on that single
    // byte vector.
    ASSERT_EQ(packed.size(), 1u);
    const std::vector<std::uint8_t>& bytes = packed[0];

    // An empty packed list and a block missing its last byte both give the same cut-short message.
    EXPECT_EQ(unpacked({}).error(), "The text to write is cut short.");
    EXPECT_EQ(unpacked({{bytes.begin(), bytes.end() - 1}}).error(), "The text to write is cut short.");
    // One bit is flipped at the start, a third in, halfway and the second-to-last byte. Each must
    // make unpacking fail, whatever the message.
    for (std::size_t at : {std::size_t(0), bytes.size() / 3, bytes.size() / 2, bytes.size() - 2}) {
        auto damaged = bytes;
        damaged[at] ^= 0x20;
        EXPECT_FALSE(unpacked({damaged})) << "byte " << at;
    }

    int writes = 0;
    // The callback fails on its first piece. unpackText must return that failure unchanged and
    // stop calling it, so writes stays at 1.
    const Status stopped = unpackText(packed, [&](std::string_view) {
        ++writes;
        return Status(fail("No space left on device (os error 28)"));
    });
    EXPECT_EQ(stopped.error(), "No space left on device (os error 28)");
    EXPECT_EQ(writes, 1);
}
