#include "engine/page_charset.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/received_body.h"
#include "engine/response_head.h"
#include "support/gbk_literals.h"

void PrintTo(PageCharset charset, std::ostream* os) {
    *os << static_cast<int>(charset);
}

namespace {

struct ContentTypeCase {
    const char* name;
    std::string value;
    PageCharset expected;
};

class CharsetFromContentTypeTest : public ::testing::TestWithParam<ContentTypeCase> {};

TEST_P(CharsetFromContentTypeTest, Classifies) {
    EXPECT_EQ(CharsetFromContentType(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CharsetFromContentTypeTest,
    ::testing::Values(
        ContentTypeCase{"utf8", "text/html; charset=utf-8", PageCharset::kUtf8},
        ContentTypeCase{"utf8_capitals", "text/html; charset=UTF-8", PageCharset::kUtf8},
        ContentTypeCase{"utf8_without_hyphen", "text/html;charset=utf8", PageCharset::kUtf8},
        ContentTypeCase{"gbk_any_case", "text/html; charset=GbK", PageCharset::kAnsi},
        ContentTypeCase{"gb2312", "text/html; charset=gb2312", PageCharset::kAnsi},
        ContentTypeCase{"gb18030", "text/html; charset=GB18030", PageCharset::kAnsi},
        ContentTypeCase{"utf8_wins_over_gb2312", "text/html; charset=gb2312; x=utf-8",
                        PageCharset::kUtf8},
        // "charset=gbk" is matched as a whole, so blanks around "=" hide it.
        ContentTypeCase{"gbk_with_blanks", "text/html; charset = gbk", PageCharset::kUndetermined},
        ContentTypeCase{"no_charset", "text/html", PageCharset::kUndetermined},
        ContentTypeCase{"other_charset", "text/html; charset=iso-8859-1",
                        PageCharset::kUndetermined},
        ContentTypeCase{"missing", "", PageCharset::kUndetermined}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharsetFromContentTypeTest, ValueOfOneHundredBytesIsIgnored) {
    const std::string longest = std::string(94, 'x') + "utf-8";
    ASSERT_EQ(longest.size(), kMaxContentTypeBytes - 1);
    EXPECT_EQ(CharsetFromContentType(longest), PageCharset::kUtf8);
    EXPECT_EQ(CharsetFromContentType("x" + longest), PageCharset::kUndetermined);
}

struct PageCase {
    const char* name;
    PageCharset header;
    std::string page;
    std::string expected;
};

// "中" is E4 B8 AD in UTF-8 and D6 D0 in code page 936.
const std::string kZhongUtf8 = Hex("E4 B8 AD");
const std::string kZhongGbk = Hex("D6 D0");

class DecodePageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(DecodePageTest, ConvertsOnlyUtf8Pages) {
    EXPECT_EQ(DecodePage(GetParam().page, GetParam().header).str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DecodePageTest,
    ::testing::Values(
        PageCase{"header_utf8", PageCharset::kUtf8, kZhongUtf8, kZhongGbk},
        PageCase{"header_ansi_beats_head", PageCharset::kAnsi,
                 "<head><meta charset=utf-8><title>" + kZhongGbk,
                 "<head><meta charset=utf-8><title>" + kZhongGbk},
        PageCase{"head_utf8", PageCharset::kUndetermined,
                 "<head><meta content=\"text/html; Charset=UTF-8\"><title>" + kZhongUtf8,
                 "<head><meta content=\"text/html; Charset=UTF-8\"><title>" + kZhongGbk},
        PageCase{"head_gb2312_beats_utf8", PageCharset::kUndetermined,
                 "<head>charset=utf-8 charset=gb2312<title>" + kZhongUtf8,
                 "<head>charset=utf-8 charset=gb2312<title>" + kZhongUtf8},
        PageCase{"charset_after_title", PageCharset::kUndetermined,
                 "<head><title>x</title><meta charset=utf-8>" + kZhongUtf8,
                 "<head><title>x</title><meta charset=utf-8>" + kZhongUtf8},
        PageCase{"head_tag_in_capitals", PageCharset::kUndetermined,
                 "<HEAD><meta charset=utf-8><title>" + kZhongUtf8,
                 "<HEAD><meta charset=utf-8><title>" + kZhongUtf8},
        PageCase{"no_title", PageCharset::kUndetermined, "<head><meta charset=utf-8>" + kZhongUtf8,
                 "<head><meta charset=utf-8>" + kZhongUtf8},
        PageCase{"title_only_before_head", PageCharset::kUndetermined,
                 "<title>t</title><head><meta charset=utf-8>" + kZhongUtf8,
                 "<title>t</title><head><meta charset=utf-8>" + kZhongUtf8},
        PageCase{"nothing_said", PageCharset::kUndetermined, kZhongGbk, kZhongGbk},
        PageCase{"empty", PageCharset::kUtf8, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The head section is lower-cased before the tests, so the charset's own spelling does not
// matter, while the tags must be written in small letters.
TEST(CharsetFromHeadSectionTest, ReadsOnlyBetweenHeadAndTitle) {
    EXPECT_EQ(CharsetFromHeadSection("<head>CHARSET=GB2312<title>"), PageCharset::kAnsi);
    EXPECT_EQ(CharsetFromHeadSection("<head>charset=utf-8<title>"), PageCharset::kUtf8);
    EXPECT_EQ(CharsetFromHeadSection("<head>charset=gbk<title>"), PageCharset::kUndetermined);
    EXPECT_EQ(CharsetFromHeadSection("charset=utf-8<head><title>"), PageCharset::kUndetermined);
}

// The rule applied the plain way: block by block, everything from the block's first NUL dropped.
std::string ReferenceKeep(const std::string& bytes) {
    std::string out;
    for (size_t block = 0; block < bytes.size(); block += kBodyBlockBytes) {
        std::string part = bytes.substr(block, kBodyBlockBytes);
        out += part.substr(0, part.find('\0'));
    }
    return out;
}

TEST(ReceivedBodyTest, NulEndsOnlyItsOwnBlock) {
    std::string body(3 * kBodyBlockBytes + 10, 'a');
    body[5] = '\0';                       // block 0 keeps 5 bytes
    body[kBodyBlockBytes + 1023] = '\0';  // block 1 keeps 1023 bytes
    body[2 * kBodyBlockBytes] = '\0';     // block 2 keeps nothing
    body[2 * kBodyBlockBytes + 1] = 'b';  // not even this byte
    EXPECT_EQ(KeepBeforeNulPerBlock(body).size(), 5u + 1023u + 0u + 10u);
    EXPECT_EQ(KeepBeforeNulPerBlock(body), ReferenceKeep(body));
    EXPECT_EQ(KeepBeforeNulPerBlock(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(KeepBeforeNulPerBlock(""), "");
}

// libcurl hands the body over in portions of its own choosing; the blocks stay counted from the
// first byte of the body whatever those portions are.
TEST(ReceivedBodyTest, SameTextWhateverThePortions) {
    std::mt19937 random(7);
    std::string body(5000, 'x');
    for (char& c : body) c = random() % 97 == 0 ? '\0' : static_cast<char>('a' + random() % 26);
    const std::string expected = ReferenceKeep(body);
    for (size_t portion : {size_t{1}, size_t{7}, size_t{1023}, size_t{1024}, size_t{1025},
                           size_t{4999}, size_t{5000}}) {
        ReceivedBody received(1 << 20);
        for (size_t i = 0; i < body.size(); i += portion)
            ASSERT_EQ(received.Append(body.data() + i, std::min(portion, body.size() - i)),
                      std::min(portion, body.size() - i));
        EXPECT_EQ(received.received(), body.size());
        EXPECT_EQ(received.TakeText().str(), expected) << "portion " << portion;
    }
}

TEST(ReceivedBodyTest, StopsTakingAtTheCap) {
    ReceivedBody received(2500);
    const std::string bytes(2000, 'z');
    EXPECT_EQ(received.Append(bytes.data(), bytes.size()), 2000u);
    EXPECT_FALSE(received.full());
    EXPECT_EQ(received.Append(bytes.data(), bytes.size()), 500u);
    EXPECT_TRUE(received.full());
    EXPECT_EQ(received.Append(bytes.data(), 1), 0u);
    EXPECT_EQ(received.TakeText().str(), std::string(2500, 'z'));
}

TEST(ResponseHeadTest, KeepsTheFirstContentTypeOfTheFinalResponse) {
    ResponseHead head;
    for (const char* line : {"HTTP/1.0 302 Found\r\n", "Content-Type: text/html; charset=utf-8\r\n",
                             "Location: /next\r\n", "\r\n", "HTTP/1.1 200 OK\r\n",
                             "content-TYPE: \t text/html; charset=gbk \r\n",
                             "Content-Type: text/plain; charset=utf-8\r\n", "\r\n"})
        head.OnHeaderLine(line);
    EXPECT_EQ(head.status(), 200);
    EXPECT_TRUE(head.succeeded());
    EXPECT_EQ(head.contentType(), "text/html; charset=gbk");
}

TEST(ResponseHeadTest, FinalResponseWithoutContentTypeHasNone) {
    ResponseHead head;
    for (const char* line : {"HTTP/1.0 301 Moved\r\n", "Content-Type: text/html; charset=utf-8\r\n",
                             "\r\n", "HTTP/1.0 204 No Content\r\n", "\r\n"})
        head.OnHeaderLine(line);
    EXPECT_EQ(head.status(), 204);
    EXPECT_EQ(head.contentType(), "");
}

TEST(ResponseHeadTest, GarbledStatusLineIsNoSuccess) {
    ResponseHead head;
    head.OnHeaderLine("HTTP/1.0 2x0 OK\r\n");
    EXPECT_EQ(head.status(), 0);
    EXPECT_FALSE(head.succeeded());
    head.OnHeaderLine("HTTP/1.0 404 Not Found\r\n");
    EXPECT_FALSE(head.succeeded());
}

}  // namespace
