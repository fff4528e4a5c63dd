// The fast JSON reader must accept and refuse exactly what the general-purpose parser does,
// and build the same values.
#include "core/model/json_reader.h"

#include <gtest/gtest.h>

#include <random>

using namespace kh::model;

namespace {

// Parses with the reference parser in non-throwing mode, where bad input gives a discarded value
// instead of an exception. readJson gets a depth limit of 10000 so that depth never decides these
// cases. Both must accept or refuse together, and accepted text must give equal values.
void expectSameAsReference(const std::string& text) {
    const Json reference = Json::parse(text, nullptr, false);
    const std::optional<Json> ours = readJson(text, 10000);
    ASSERT_EQ(ours.has_value(), !reference.is_discarded()) << "text: " << text;
    if (ours) {
        EXPECT_EQ(*ours, reference) << text;
        EXPECT_EQ(ours->dump(), reference.dump()) << text; // same kinds of numbers, same key order
    }
}

} // namespace

// The cases cover the integer limits and one step past them, doubles that overflow or underflow,
// malformed numbers and literals, stray commas and trailing text, escapes and surrogate pairs, raw
// control characters, broken UTF-8, a byte-order mark, duplicate keys and an embedded NUL.
TEST(JsonReader, AgreesWithTheReferenceParserOnEdgeCases) {
    const std::vector<std::string> texts = {
        "{}",
        "[]",
        " \n\t{ } ",
        "null",
        "true",
        "false",
        "0",
        "-0",
        "-0.0",
        "1.5e3",
        "1E-2",
        "-12",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "1e308",
        "1e309",
        "-1e309",
        "1e-400",
        "0.1",
        "3.0",
        "123456789012345678901234567890",
        "01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e",
        "1e+",
        "0x10",
        "NaN",
        "Infinity",
        "tru",
        "nul",
        "[1,]",
        "[,1]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "{\"a\":1}{}",
        "[1] x",
        "\"unterminated",
        "'single'",
        R"("esc \" \\ \/ \b \f \n \r \t")",
        R"("\u0041\u00e9\u4e2d\ud83d\ude00")",
        R"("\ud800")",
        R"("\udc00")",
        R"("\ud800\u0041")",
        R"("\u12")",
        R"("\x41")",
        "\"tab\there\"",
        "\"nl\nhere\"",
        "\"Ольга Zoë 😀\"",
        "\"\xff\"",
        "\"\xc3\"",
        "\"\xed\xa0\x80\"",
        "\xEF\xBB\xBF{\"bom\":1}",
        R"({"a":1,"b":2,"a":3})",
        R"({"":0,"k":{"k":{"k":[{"k":null}]}}})",
        "[[[[[[]]]]]]",
        std::string("\"nul\0inside\"", 13),
        "[1 2]",
        "{\"a\":[1,{\"b\":\"c\"}],\"d\":-1.25e-3}",
    };
    for (const auto& text : texts)
        expectSameAsReference(text);
}

// A fixed seed makes every damaged document reproducible. Each round applies 1 to 3 random
// deletions, insertions or replacements, drawn from JSON punctuation, escape and number characters
// and a few raw high bytes, so that invalid UTF-8 also comes up.
TEST(JsonReader, AgreesOnRandomlyDamagedDocuments) {
    const std::string base =
        R"({"schemaVersion":1,"profile":{"givenName":"Zoë","adoptionYear":1990,"w":-2.5e-3},
        "people":[{"id":"per_1","notes":"line\nnext \"quoted\" \u00e9","tags":[true,false,null]}],"x":{"y":[[],{}]}})";
    std::mt19937 rng(1234);
    const std::string alphabet = "{}[]\":,\\ ute0123456789.-+eE\xc3\xa9\x80\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            // text is never empty here, because the base is long and a round deletes at most three
            // characters.
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0:
                text.erase(at, 1);
                break;
            case 1:
                text.insert(at, 1, alphabet[rng() % alphabet.size()]);
                break;
            default:
                text[at] = alphabet[rng() % alphabet.size()];
            }
        }
        expectSameAsReference(text);
        // Stops at the first disagreement so that one bad mutation does not flood the output with
        // failures.
        if (HasFailure())
            return;
    }
}

TEST(JsonReader, RefusesNestingBeyondTheLimitAndKeepsBigObjectsRight) {
    // With a limit of 10, ten nested arrays are accepted and eleven are refused, so each opening
    // bracket counts as one level.
    EXPECT_TRUE(readJson(std::string(10, '[') + std::string(10, ']'), 10));
    EXPECT_FALSE(readJson(std::string(11, '[') + std::string(11, ']'), 10));
    // 200000 unclosed braces must be refused under the real limit, not only for the missing
    // closers.
    EXPECT_FALSE(readJson(std::string(200000, '{'), kMaxDocumentDepth));

    // Objects with many keys (an index takes over from the scan) keep order and last values.
    std::string text = "{";
    for (int i = 0; i < 100; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // k5 sits early and k99 last, so the repeated keys test both ends of the existing key list.
    text += "\"k5\":\"again\",\"k99\":null}";
    expectSameAsReference(text);
}
