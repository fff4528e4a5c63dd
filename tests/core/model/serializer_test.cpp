// The saved text: layout, escaping, non-ASCII, cleared fields, and byte-exact round trips.
#include "core/model/json_reader.h"
#include "core/model/normalizer.h"
#include "core/model/schema.h"
#include "core/model/serializer.h"

#include <gtest/gtest.h>

using namespace kh::model;

TEST(Serialize, TwoSpaceIndentOneKeyPerLineEmptyContainersInline) {
    Json doc = Json::object();
    doc["b"] = 1;
    doc["a"] = Json::array({"x", Json::object(), Json::array(), nullptr, true, -3, 2.5});
    doc["c"] = Json{{"d", Json::object()}, {"e", Json::array({Json{{"f", false}}})}};
    EXPECT_EQ(serialize(doc), R"({
  "b": 1,
  "a": [
    "x",
    {},
    [],
    null,
    true,
    -3,
    2.5
  ],
  "c": {
    "d": {},
    "e": [
      {
        "f": false
      }
    ]
  }
})");
}

TEST(Serialize, StandardEscapesAndNonAsciiAsIs) {
    const Json doc{{"t", "quote \" back \\ nl \n tab \t cr \r bs \b ff \f nul " + std::string(1, '\0') +
                             " bell \x07 slash / Ольга 李 😀 \u2028"}};
    EXPECT_EQ(serialize(doc), "{\n  \"t\": \"quote \\\" back \\\\ nl \\n tab \\t cr \\r bs \\b ff \\f nul "
                              "\\u0000 bell \\u0007 slash / Ольга 李 😀 \u2028\"\n}");
    // Bytes that are not UTF-8 never reach the file as they are.
    const std::string text = serialize(Json{{"bad", std::string("a\xff"
                                                                "b")}});
    EXPECT_EQ(text, "{\n  \"bad\": \"a\xEF\xBF\xBD"
                    "b\"\n}");
}

// Text is scanned eight bytes at a time: a character that needs escaping (or starts a UTF-8
// sequence) is found wherever it falls in a word, and in the bytes after the last whole word.
TEST(Serialize, EscapesFoundAtEveryPositionOfLongerTexts) {
    const std::string specials[] = {"\"", "\\", "\n", std::string(1, '\0'), "\x1f", "\x7f", "\u00e9", "\xff"};
    for (const auto& special : specials)
        for (std::size_t at = 0; at <= 19; ++at) {
            std::string text(19, 'a');
            text.insert(at, special);
            std::string expected = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
            EXPECT_EQ(serialize(Json{{"t", text}}), "{\n  \"t\": " + expected + "\n}")
                << "at " << at << " of a text with byte " << int(static_cast<unsigned char>(special[0]));
        }
}

TEST(Serialize, ClearedOptionalFieldsAreLeftOut) {
    Json profile = defaultProfile();
    profile["adoptionYear"] = 1990;
    assignKeys(profile, Json{{"adoptionYear", undefinedValue()}, {"customLabel", undefinedValue()}});
    EXPECT_FALSE(profile.contains("adoptionYear"));
    // A value still holding "undefined" (set directly) is also left out of the text.
    Json person{{"id", "per_1"}, {"customLabel", undefinedValue()}, {"folderId", nullptr}};
    EXPECT_EQ(serialize(person), "{\n  \"id\": \"per_1\",\n  \"folderId\": null\n}");
    EXPECT_EQ(serialize(Json{{"only", undefinedValue()}}), "{}");
}

TEST(Serialize, MatchesTheStandardPrettyPrintAndRoundTripsByteForByte) {
    Stamps stamps([] { return std::int64_t{1}; }, [] { return std::uint64_t{1}; });
    const std::string stored = R"({"profile":{"givenName":"Zoë","birthDate":"1985","adoptionYear":1990},
        "people":[{"id":"per_1","lat":51.507222,"big":12345678901234567890,"neg":-1e-7,"whole":3.0,"exp":1e300}],
        "locations":[{"id":"loc_1","lat":null,"lng":-0.1275}],"future":{"k":[[],{}]}})";
    const Json doc = loadDocumentText(stored, stamps).document;
    const std::string text = serialize(doc);
    EXPECT_EQ(text, doc.dump(2, ' ', false));
    // load -> save of a saved document gives the same bytes.
    EXPECT_EQ(serialize(loadDocumentText(text, stamps).document), text);
    EXPECT_EQ(serialize(newDocument()), newDocument().dump(2));
}

// A big library is read from a text given up as it is read, and saved a piece at a time; both
// must give exactly the bytes of the whole-text paths.
TEST(Serialize, ABigDocumentReadOnceAndWrittenInPiecesKeepsEveryByte) {
    Json doc = newDocument();
    for (int i = 0; i < 50000; ++i)
        doc["people"].push_back(Json{{"id", "per_" + std::to_string(i)},
                                     {"givenName", i % 3 ? "Zo\u00eb" : "Line\nbreak \"quoted\""},
                                     {"birthYear", 1900 + i % 120},
                                     {"isPlaceholder", i % 7 == 0},
                                     {"tags", Json::array({"a", i})}});
    const std::string text = serialize(doc);
    ASSERT_GT(text.size(), 8u << 20); // several pieces, and pages given back more than once

    std::string joined;
    std::vector<std::size_t> sizes;
    serialize(doc, [&](std::string_view piece) {
        joined.append(piece);
        sizes.push_back(piece.size());
    });
    EXPECT_TRUE(joined == text);
    ASSERT_GT(sizes.size(), 4u);
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_GE(sizes[i], std::size_t(1) << 20);

    const std::optional<Json> once = readJsonOnce(text, kMaxDocumentDepth);
    ASSERT_TRUE(once);
    EXPECT_TRUE(*once == doc);
    Stamps stamps([] { return std::int64_t{1}; }, [] { return std::uint64_t{1}; });
    EXPECT_TRUE(serialize(loadDocumentTextOnce(text, stamps).document) ==
                serialize(loadDocumentText(text, stamps).document));
    EXPECT_FALSE(readJsonOnce(text.substr(0, text.size() - 2), kMaxDocumentDepth)); // cut short
}
