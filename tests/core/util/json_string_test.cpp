// The document's text type holds what std::string would, across the boundary where its
// characters move out of the value into a block of their own, and texts of every length come
// back from reading and writing a document unchanged.
#include "core/model/json_reader.h"
#include "core/model/serializer.h"
#include "core/util/json.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace kh;

namespace {

// Checks length, content, the trailing NUL past the last character, and a capacity at least as
// large as the size.
void expectSame(const JsonString& text, const std::string& wanted) {
    ASSERT_EQ(text.size(), wanted.size());
    EXPECT_EQ(text.view(), wanted);
    EXPECT_EQ(text.c_str()[text.size()], '\0');
    EXPECT_GE(text.capacity(), text.size());
}

} // namespace

TEST(JsonString, BehavesAsStdStringAcrossTheInlineBoundary) {
    // The fixed seed makes each random run repeat exactly, so a failing round and step can be
    // replayed.
    std::mt19937 rng(11);
    // Returns a number from 0 up to below - 1, and below must be at least 1.
    const auto number = [&](std::size_t below) {
        return std::uniform_int_distribution<std::size_t>(0, below - 1)(rng);
    };
    const auto piece = [&] {
        // Pieces of 0 to 39 lowercase letters, long enough to push a text across the boundary in
        // either direction.
        std::string s(number(40), 'x');
        for (char& c : s)
            c = static_cast<char>('a' + number(26));
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        JsonString text;
        std::string wanted;
        for (int step = 0; step < 30; ++step) {
            switch (number(9)) {
            case 0: {
                const char c = static_cast<char>('A' + number(26));
                text.push_back(c);
                wanted.push_back(c);
                break;
            }
            case 1: {
                const std::string p = piece();
                text.append(p);
                wanted.append(p);
                break;
            }
            case 2: { // a part of itself, which may have to move while it is appended
                const std::size_t from = wanted.empty() ? 0 : number(wanted.size());
                // The count reaches the end, so the whole tail is appended, and an empty text
                // appends nothing.
                const std::size_t count = wanted.size() - from;
                text.append(text.data() + from, count);
                wanted.append(wanted, from, count);
                break;
            }
            case 3: {
                const std::size_t n = number(60);
                text.resize(n, '-');
                wanted.resize(n, '-');
                break;
            }
            case 4: {
                const std::size_t from = wanted.empty() ? 0 : number(wanted.size());
                // Assigns from the text's own tail, so the source overlaps the storage being
                // replaced.
                text.assign(text.data() + from, wanted.size() - from);
                wanted.erase(0, from);
                break;
            }
            case 5: {
                JsonString copy(text);
                expectSame(copy, wanted);
                JsonString moved(std::move(copy));
                expectSame(moved, wanted);
                expectSame(copy, ""); // NOLINT(bugprone-use-after-move): a moved-from text is empty
                text = std::move(moved);
                break;
            }
            case 6:
                text.shrink_to_fit();
                break;
            case 7: {
                const std::string p = piece();
                text = JsonString(p);
                wanted = p;
                break;
            }
            default:
                if (number(4) == 0) {
                    text.clear();
                    wanted.clear();
                }
            }
            expectSame(text, wanted);
            // Stops at the first step that fails and names the round and step.
            ASSERT_FALSE(HasFailure()) << "round " << round << ", step " << step;
        }
    }
}

TEST(JsonString, ComparesAndConvertsAsAText) {
    const JsonString id("per_mxrlyo16xbjz6yhp");
    EXPECT_TRUE(id == "per_mxrlyo16xbjz6yhp");
    EXPECT_TRUE(std::string("per_mxrlyo16xbjz6yhp") == id);
    EXPECT_TRUE(id != std::string_view("per_mxrlyo16xbjz6yhq"));
    // Comparison is by text order, with either side a JsonString, a std::string, a
    // std::string_view or a literal.
    EXPECT_LT(id, JsonString("per_n"));
    EXPECT_GT(id, "per_a");
    const std::string copied = id;
    EXPECT_EQ(copied, "per_mxrlyo16xbjz6yhp");
    EXPECT_EQ(id + "!", "per_mxrlyo16xbjz6yhp!");

    // Object keys, string values and value() fallbacks all pass through JsonString.
    Json record = {{"id", "per_mxrlyo16xbjz6yhp"}, {"name", std::string(30, 'n')}};
    EXPECT_EQ(record["id"], "per_mxrlyo16xbjz6yhp");
    EXPECT_EQ(record["name"].get<std::string>(), std::string(30, 'n'));
    record[std::string("note")] = std::string_view("kept");
    EXPECT_EQ(record.value("note", ""), "kept");
    EXPECT_EQ(record.value("absent", "fallback"), "fallback");
    EXPECT_EQ(Json::parse(record.dump()), record);
}

TEST(JsonString, TextsOfEveryLengthSurviveReadingAndWriting) {
    Json document = Json::object();
    // The lengths range from zero to a long text, so both values held inline and values in a block
    // of their own are read and written.
    for (std::size_t n : {0, 1, 15, 16, 22, 23, 24, 25, 46, 47, 48, 1000}) {
        const std::string key = "k" + std::string(n, 'k');
        std::string value(n, 'v');
        if (n > 2)
            value[n / 2] = '"'; // written escaped
        document[key] = value;
        document["list"].push_back(value);
    }
    const std::string text = model::serialize(document);
    // The three readers take the same text as a std::string, a JsonString and a moved std::string,
    // and each must give the same document.
    for (const auto& read : {model::readJson(text, 64), model::readJsonOnce(JsonString(text), 64),
                             model::readJsonOnce(std::string(text), 64)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, document);
        // Writing the read document again must give byte-identical text.
        EXPECT_EQ(model::serialize(*read), text);
    }
}
