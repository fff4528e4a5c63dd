#include "core/util/text_unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kh::util::localeCompare;
using kh::util::localeRanks;

// A text's rank is the number of texts that collate before it, whatever the locale: repeated
// texts, texts that differ only in case or accents, blank ones and a long list drawn from a few
// names (as a big family file repeats names) each rank exactly as comparing them pairwise says.
TEST(LocaleRanks, EachRankCountsTheTextsThatCollateBefore) {
    const std::vector<std::string> pool = {
        "Berg", "berg", "Åsa Berg", "Asa Berg",     "Zoë",  "Zoe",   "",      "Anna",           "Anna",
        "anna", "Ödön", "Odon",     "van der Berg", "家族", "Émile", "Emile", "Anna Maria Berg"};
    std::vector<std::vector<std::string>> lists = {{}, {"only"}, pool};
    std::vector<std::string> many;
    for (std::size_t i = 0; i < 240; ++i) {
        std::string text = pool[(i * 7 + i / 5) % pool.size()];
        if (i % 3 != 0)
            text += ' ' + std::to_string(i % 11);
        many.push_back(std::move(text));
    }
    lists.push_back(many);

    for (const auto& texts : lists) {
        const std::vector<std::size_t> ranks = localeRanks(texts);
        ASSERT_EQ(ranks.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::size_t before = 0;
            for (const auto& other : texts)
                before += localeCompare(other, texts[i]) < 0;
            EXPECT_EQ(ranks[i], before) << "\"" << texts[i] << "\" among " << texts.size();
        }
    }
}
