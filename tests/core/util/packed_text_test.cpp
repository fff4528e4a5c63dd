// Texts packed as they are made come back whole, piece by piece, and damage is never written
// as if it were the text.
#include "core/util/packed_text.h"

#include <gtest/gtest.h>

#include <random>

using namespace kh;
using namespace kh::util;

namespace {

Result<std::string> unpacked(const std::vector<std::uint8_t>& packed) {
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
    std::mt19937 rng(7);
    std::string big; // several times the unpacking piece, part repetitive and part random
    while (big.size() < 3'000'000)
        big +=
            rng() % 4 ? std::string("  \"givenName\": \"Zo\xc3\xab\",\n") : std::string(1, char(rng() % 256));
    for (const std::string& text : {std::string(), std::string("{}"), big}) {
        TextPacker packer;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t n = std::min<std::size_t>(text.size() - at, rng() % 300'000);
            packer.add(std::string_view(text).substr(at, n));
            at += n;
        }
        const auto packed = packer.finish();
        const auto back = unpacked(packed);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back->size(), text.size());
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

    EXPECT_EQ(unpacked({}).error(), "The text to write is cut short.");
    EXPECT_EQ(unpacked({packed.begin(), packed.end() - 1}).error(), "The text to write is cut short.");
    for (std::size_t at : {std::size_t(0), packed.size() / 3, packed.size() / 2, packed.size() - 2}) {
        auto damaged = packed;
        damaged[at] ^= 0x20;
        EXPECT_FALSE(unpacked(damaged)) << "byte " << at;
    }

    int writes = 0;
    const Status stopped = unpackText(packed, [&](std::string_view) {
        ++writes;
        return Status(fail("No space left on device (os error 28)"));
    });
    EXPECT_EQ(stopped.error(), "No space left on device (os error 28)");
    EXPECT_EQ(writes, 1);
}
