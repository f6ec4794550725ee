#include "text/encoding_guess.h"

#include <gtest/gtest.h>

#include "support/gbk_literals.h"
#include "text/code_page.h"

namespace {

struct GuessCase {
    const char* name;
    std::string bytes;
    bool utf8;
};

class EncodingGuessTest : public ::testing::TestWithParam<GuessCase> {};

TEST_P(EncodingGuessTest, TakesTheReadingOfOrdinaryChineseText) {
    EXPECT_EQ(LooksLikeUtf8(GetParam().bytes), GetParam().utf8);
}

// Code-page-936 words that are also well-formed UTF-8: read as UTF-8 they are lone Latin-1,
// Latin Extended, IPA, Cyrillic, Hebrew and combining characters.
std::string G(const char* utf8) {
    return Gbk(utf8).str();
}

INSTANTIATE_TEST_SUITE_P(
    CodePage936, EncodingGuessTest,
    ::testing::Values(GuessCase{"maotai_and_leather_shoes", G("茅台\r\n皮鞋"), false},
                      GuessCase{"womens_wear", G("女装"), false},
                      GuessCase{"food_and_medicine", G("食品\r\n药品"), false},
                      GuessCase{"mother_baby_printing", G("母婴 印刷"), false},
                      GuessCase{"childrens_wear_and_shoes", G("童装\r\n童鞋"), false},
                      // "é" next to a letter, but the ogonek after it is no word's letter.
                      GuessCase{"after_a_latin_word", G("Moutai茅台"), false},
                      GuessCase{"not_utf8_at_all", G("手机\r\n电脑"), false},
                      GuessCase{"ascii_only", "shop\r\nmail\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// UTF-8 texts that are also well-formed code page 936 (or nearly), which must keep their reading.
INSTANTIATE_TEST_SUITE_P(
    Utf8, EncodingGuessTest,
    ::testing::Values(GuessCase{"phone_and_computer", "手机\r\n电脑", true},
                      GuessCase{"contact_thanks", "联系 谢谢", true},
                      GuessCase{"punctuation", "“手机”，价格…", true},
                      GuessCase{"middle_dot_and_full_width", "深圳·宝安（广州）", true},
                      GuessCase{"latin_words", "café résumé Müller", true},
                      GuessCase{"latin_word_then_chinese", "café 咖啡", true},
                      // One stray letter among Chinese: the other reading is mostly rare.
                      GuessCase{"lone_latin_letter_among_chinese", "é 手机", true},
                      GuessCase{"symbols_code_page_936_cannot_read", "★手机 ┌─┐", true},
                      // Neither reading is ordinary text: the UTF-8 one is kept.
                      GuessCase{"tie_keeps_utf8", "ÀÉ", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
