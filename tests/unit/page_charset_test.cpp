/*
 * Checks how a page's character set is chosen and how its bytes become text.
 * CharsetFromContentType and CharsetFromMetaPrescan each map one source to a canonical label, or
 * to an empty string when they find none. DecideCharset ranks a byte order mark first, then the
 * header, then a meta declaration, then the bytes themselves. DecodePage turns a body into code
 * page 936 text, given the verdict taken from the response head. The ReceivedBody cases check that
 * bytes are kept block by block up to each block's first NUL, whatever portions they arrive in and
 * up to a cap, and the ResponseHead cases check which status and Content-Type survive redirects.
 */
#include "engine/page_charset.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/received_body.h"
#include "engine/response_head.h"
#include "support/gbk_literals.h"

// Lets gtest print a PageCharset in failure messages as its underlying number.
void PrintTo(PageCharset charset, std::ostream* os) {
    *os << static_cast<int>(charset);
}

// Prints a decision as its label and the number of its source, so a failed DecideCharset case
// shows where the label came from as well as what it is.
void PrintTo(const PageCharsetDecision& d, std::ostream* os) {
    *os << d.name << " (source " << static_cast<int>(d.source) << ")";
}

namespace {

// One parameterised case. name becomes the test's suffix through the lambda given to
// INSTANTIATE_TEST_SUITE_P, so it may hold only letters, digits and underscores; value is the
// input and expected the canonical label, empty when none should be found.
struct LabelCase {
    const char* name;
    std::string value;
    std::string expected;
};

class CharsetFromContentTypeTest : public ::testing::TestWithParam<LabelCase> {};

// The result is a canonical label rather than the text as written: utf-8, UTF-8, utf8 and "utf-8"
// all come back as UTF-8, and gbk, gb2312 and GB18030 all come back as GB18030.
TEST_P(CharsetFromContentTypeTest, ReadsTheCharsetParameter) {
    EXPECT_EQ(CharsetFromContentType(GetParam().value), GetParam().expected);
}

// Latin-1 comes back as WINDOWS-1252 and big5 as BIG5-HKSCS, so a label can widen to a larger set;
// a label the decoder cannot read yields an empty string rather than being passed through as
// written.
INSTANTIATE_TEST_SUITE_P(
    Values, CharsetFromContentTypeTest,
    ::testing::Values(
        LabelCase{"utf8", "text/html; charset=utf-8", "UTF-8"},
        LabelCase{"utf8_capitals", "text/html; charset=UTF-8", "UTF-8"},
        LabelCase{"utf8_without_hyphen", "text/html;charset=utf8", "UTF-8"},
        LabelCase{"quoted", "text/html; charset=\"utf-8\"", "UTF-8"},
        LabelCase{"gbk_any_case", "text/html; charset=GbK", "GB18030"},
        LabelCase{"gb2312", "text/html; charset=gb2312", "GB18030"},
        LabelCase{"gb18030", "text/html; charset=GB18030", "GB18030"},
        // The parameter named charset counts, not a label mentioned elsewhere in the value.
        LabelCase{"named_parameter_counts", "text/html; charset=gb2312; x=utf-8", "GB18030"},
        LabelCase{"other_parameter_first", "text/html; q=\"a;b\"; charset=big5", "BIG5-HKSCS"},
        LabelCase{"latin1_is_windows_1252", "text/html; charset=iso-8859-1", "WINDOWS-1252"},
        LabelCase{"any_charset_iconv_reads", "text/html; charset=koi8-r", "KOI8-R"},
        // A long value is read whole: no buffer of a fixed size cuts it.
        LabelCase{"long_value", "text/html; x=" + std::string(200, 'x') + "; charset=utf-8",
                  "UTF-8"},
        // Blanks around "=" make another parameter name, which browsers do not read either.
        LabelCase{"blanks_around_equals", "text/html; charset = gbk", ""},
        LabelCase{"unknown_label", "text/html; charset=x-unheard-of", ""},
        LabelCase{"no_charset", "text/html", ""}, LabelCase{"missing", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case pairs the first bytes of a page with the label the prescan should report, or an empty
// string.
class MetaPrescanTest : public ::testing::TestWithParam<LabelCase> {};

// Only meta tags count: text in a comment, inside an attribute value or outside any tag is
// skipped, and only the first 1024 bytes are scanned.
TEST_P(MetaPrescanTest, FindsTheDeclaration) {
    EXPECT_EQ(CharsetFromMetaPrescan(GetParam().value), GetParam().expected);
}

// An http-equiv content value counts only when http-equiv names Content-Type, in either attribute
// order. An unknown label is passed over and the next meta is read, and a UTF-16 label is reported
// as UTF-8. In beyond_1024_bytes the meta starts at byte 6 + 1020 = 1026, past the limit, so
// nothing is found.
INSTANTIATE_TEST_SUITE_P(
    Pages, MetaPrescanTest,
    ::testing::Values(
        LabelCase{"html5_quoted", "<!DOCTYPE html><head><meta charset=\"utf-8\">", "UTF-8"},
        LabelCase{"unquoted", "<head><meta charset=utf-8><title>", "UTF-8"},
        LabelCase{"capitals", "<HTML><HEAD><META CHARSET=UTF-8><TITLE>", "UTF-8"},
        LabelCase{"head_with_attributes", "<head lang=\"zh-CN\"><meta charset='gbk'>", "GB18030"},
        LabelCase{"after_the_title", "<head><title>x > y</title><meta charset=utf-8>", "UTF-8"},
        LabelCase{"http_equiv",
                  "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                  "charset=gb2312\">",
                  "GB18030"},
        LabelCase{"http_equiv_after_content",
                  "<meta content=\"text/html; Charset=UTF-8\" http-equiv=content-type>", "UTF-8"},
        LabelCase{"content_without_http_equiv", "<meta content=\"text/html; charset=gb2312\">", ""},
        LabelCase{"description_naming_a_charset",
                  "<meta name=description content=\"charset=gbk\"><meta charset=utf-8>", "UTF-8"},
        LabelCase{"inside_a_comment", "<!-- <meta charset=gbk> --><meta charset=utf-8>", "UTF-8"},
        LabelCase{"inside_an_attribute", "<div title=\"<meta charset=gbk>\"><meta charset=big5>",
                  "BIG5-HKSCS"},
        LabelCase{"unknown_then_known", "<meta charset=nonsense><meta charset=gbk>", "GB18030"},
        LabelCase{"utf16_means_utf8", "<meta charset=utf-16le>", "UTF-8"},
        LabelCase{"beyond_1024_bytes", "<head>" + std::string(1020, ' ') + "<meta charset=gbk>",
                  ""},
        LabelCase{"words_outside_meta", "<head>charset=utf-8<title>", ""},
        LabelCase{"none", "<html><body>x", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// expected holds both the label and the source that supplied it, so each case checks the ranking
// and not only the name.
struct DecisionCase {
    const char* name;
    std::string body;
    std::string contentType;
    PageCharsetDecision expected;
};

// "中" is E4 B8 AD in UTF-8 and D6 D0 in code page 936.
const std::string kZhongUtf8 = Hex("E4 B8 AD");
const std::string kZhongGbk = Hex("D6 D0");
// The UTF-8 byte order mark. DecideCharset reports it as kByteOrderMark, and DecodePage drops it
// from the text.
const std::string kUtf8Bom = Hex("EF BB BF");

class DecideCharsetTest : public ::testing::TestWithParam<DecisionCase> {};

// Precedence is mark, then header, then meta, then bytes. An unknown header label falls through to
// the meta. With nothing declared, valid UTF-8 is read as UTF-8 and anything else as GB18030.
TEST_P(DecideCharsetTest, MarkThenHeaderThenMetaThenBytes) {
    EXPECT_EQ(DecideCharset(GetParam().body, GetParam().contentType), GetParam().expected);
}

// Most cases pair a declaration with bytes of the other encoding, for example header_beats_meta
// has a UTF-8 meta but GBK bytes, so the result shows which source was trusted and not which one
// fits the bytes. An empty body counts as valid UTF-8 from content.
INSTANTIATE_TEST_SUITE_P(
    Pages, DecideCharsetTest,
    ::testing::Values(
        DecisionCase{"mark_beats_header",
                     kUtf8Bom + kZhongUtf8,
                     "text/html; charset=gbk",
                     {"UTF-8", CharsetSource::kByteOrderMark}},
        DecisionCase{
            "utf16_mark", Hex("FF FE 3C 00"), "", {"UTF-16LE", CharsetSource::kByteOrderMark}},
        DecisionCase{"header_beats_meta",
                     "<meta charset=utf-8>" + kZhongGbk,
                     "text/html; charset=gb2312",
                     {"GB18030", CharsetSource::kHeader}},
        DecisionCase{"meta_when_header_is_silent",
                     "<meta charset=utf-8>" + kZhongGbk,
                     "text/html",
                     {"UTF-8", CharsetSource::kMeta}},
        DecisionCase{"meta_when_header_is_unknown",
                     "<meta charset=gbk>" + kZhongUtf8,
                     "text/html; charset=nonsense",
                     {"GB18030", CharsetSource::kMeta}},
        DecisionCase{"valid_utf8", "<p>" + kZhongUtf8, "", {"UTF-8", CharsetSource::kContent}},
        DecisionCase{
            "invalid_utf8_is_gb18030", "<p>" + kZhongGbk, "", {"GB18030", CharsetSource::kContent}},
        DecisionCase{"empty", "", "", {"UTF-8", CharsetSource::kContent}}),
    [](const auto& info) { return std::string(info.param.name); });

// header is the verdict taken from the response head: kUndetermined leaves the choice to the page
// itself. expected is the text after conversion.
struct PageCase {
    const char* name;
    PageCharset header;
    std::string page;
    std::string expected;
};

class DecodePageTest : public ::testing::TestWithParam<PageCase> {};

// UTF-8 and Big5 pages are converted, while GBK and GB2312 bytes pass unchanged. A kAnsi header
// keeps the page as it is even when its head declares UTF-8.
TEST_P(DecodePageTest, ConvertsAllButGb18030) {
    EXPECT_EQ(DecodePage(GetParam().page, GetParam().header).str(), GetParam().expected);
}

// nothing_said_utf8 and nothing_said_gbk both end as kZhongGbk: with no declaration the bytes
// decide, as they do in DecideCharset.
INSTANTIATE_TEST_SUITE_P(
    Pages, DecodePageTest,
    ::testing::Values(
        PageCase{"header_utf8", PageCharset::kUtf8, kZhongUtf8, kZhongGbk},
        PageCase{"header_ansi_beats_head", PageCharset::kAnsi,
                 "<head><meta charset=utf-8><title>" + kZhongGbk,
                 "<head><meta charset=utf-8><title>" + kZhongGbk},
        PageCase{"head_utf8", PageCharset::kUndetermined,
                 "<head><meta content=\"text/html; Charset=UTF-8\" http-equiv=Content-Type>"
                 "<title>" +
                     kZhongUtf8,
                 "<head><meta content=\"text/html; Charset=UTF-8\" http-equiv=Content-Type>"
                 "<title>" +
                     kZhongGbk},
        PageCase{"head_gb2312", PageCharset::kUndetermined,
                 "<head><meta charset=gb2312><title>" + kZhongGbk,
                 "<head><meta charset=gb2312><title>" + kZhongGbk},
        // Each of these was left unconverted by a check that only looked between "<head>" and
        // "<title>": the address after "邮箱：" then lost its first letter to the last byte of
        // "：".
        PageCase{"charset_after_title", PageCharset::kUndetermined,
                 "<head><title>x</title><meta charset=utf-8>" + kZhongUtf8,
                 "<head><title>x</title><meta charset=utf-8>" + kZhongGbk},
        PageCase{"head_tag_in_capitals", PageCharset::kUndetermined,
                 "<HEAD><meta charset=utf-8><TITLE>" + kZhongUtf8,
                 "<HEAD><meta charset=utf-8><TITLE>" + kZhongGbk},
        PageCase{"no_title", PageCharset::kUndetermined, "<head><meta charset=utf-8>" + kZhongUtf8,
                 "<head><meta charset=utf-8>" + kZhongGbk},
        PageCase{"nothing_said_utf8", PageCharset::kUndetermined, kZhongUtf8, kZhongGbk},
        PageCase{"nothing_said_gbk", PageCharset::kUndetermined, kZhongGbk, kZhongGbk},
        PageCase{"mark_dropped", PageCharset::kUtf8, kUtf8Bom + "a" + kZhongUtf8, "a" + kZhongGbk},
        // "中文" in Big5.
        PageCase{"big5", PageCharset::kUndetermined, "<meta charset=big5>" + Hex("A4 A4 A4 E5"),
                 "<meta charset=big5>" + kZhongGbk + Hex("CE C4")},
        PageCase{"empty", PageCharset::kUtf8, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The rule applied the plain way: block by block, everything from the block's first NUL dropped.
std::string ReferenceKeep(const std::string& bytes) {
    // Built separately from the code under test, so that a fault in the per-block logic cannot
    // also hide in the expected value.
    std::string out;
    // block advances by kBodyBlockBytes. The last block may be shorter, and substr clamps it to
    // the bytes that remain.
    for (size_t block = 0; block < bytes.size(); block += kBodyBlockBytes) {
        std::string part = bytes.substr(block, kBodyBlockBytes);
        // find returns npos when the block has no NUL, and substr(0, npos) then keeps the whole
        // block.
        out += part.substr(0, part.find('\0'));
    }
    return out;
}

TEST(ReceivedBodyTest, NulEndsOnlyItsOwnBlock) {
    // Three full blocks plus ten bytes, so the last, partial block has no NUL and is kept whole.
    std::string body(3 * kBodyBlockBytes + 10, 'a');
    body[5] = '\0';                       // block 0 keeps 5 bytes
    body[kBodyBlockBytes + 1023] = '\0';  // block 1 keeps 1023 bytes
    body[2 * kBodyBlockBytes] = '\0';     // block 2 keeps nothing
    body[2 * kBodyBlockBytes + 1] = 'b';  // not even this byte
    // 5 + 1023 + 0 + 10: each block contributes only the bytes before its own NUL, and the
    // NUL-free tail of 10 bytes is kept in full.
    EXPECT_EQ(KeepBeforeNulPerBlock(body).size(), 5u + 1023u + 0u + 10u);
    EXPECT_EQ(KeepBeforeNulPerBlock(body), ReferenceKeep(body));
    // A string shorter than one block is all block 0, so the NUL at offset 2 also drops "cd".
    EXPECT_EQ(KeepBeforeNulPerBlock(std::string("ab\0cd", 5)), "ab");
    // Empty input gives empty output.
    EXPECT_EQ(KeepBeforeNulPerBlock(""), "");
}

// libcurl hands the body over in portions of its own choosing; the blocks stay counted from the
// first byte of the body whatever those portions are.
TEST(ReceivedBodyTest, SameTextWhateverThePortions) {
    // The fixed seed makes a failure repeat. About one byte in 97 becomes a NUL, so most 1024-byte
    // blocks get cut somewhere.
    std::mt19937 random(7);
    std::string body(5000, 'x');
    for (char& c : body) c = random() % 97 == 0 ? '\0' : static_cast<char>('a' + random() % 26);
    const std::string expected = ReferenceKeep(body);
    // The portion sizes include one byte at a time, the whole body at once, and appends that end
    // just before, on and just past a block edge.
    for (size_t portion : {size_t{1}, size_t{7}, size_t{1023}, size_t{1024}, size_t{1025},
                           size_t{4999}, size_t{5000}}) {
        // The cap of 1 << 20 (1,048,576 bytes) is far above the 5000-byte body, so the cap never
        // cuts anything here.
        ReceivedBody received(1 << 20);
        for (size_t i = 0; i < body.size(); i += portion)
            ASSERT_EQ(received.Append(body.data() + i, std::min(portion, body.size() - i)),
                      std::min(portion, body.size() - i));
        EXPECT_EQ(received.received(), body.size());
        EXPECT_EQ(received.TakeText().str(), expected) << "portion " << portion;
    }
}

TEST(ReceivedBodyTest, StopsTakingAtTheCap) {
    // With a cap of 2500, the first append of 2000 bytes fits whole, and the second is cut to the
    // remaining 500.
    ReceivedBody received(2500);
    const std::string bytes(2000, 'z');
    EXPECT_EQ(received.Append(bytes.data(), bytes.size()), 2000u);
    EXPECT_FALSE(received.full());
    EXPECT_EQ(received.Append(bytes.data(), bytes.size()), 500u);
    EXPECT_TRUE(received.full());
    // Once full, Append takes nothing, not even a single byte, and the text stays at exactly the
    // cap.
    EXPECT_EQ(received.Append(bytes.data(), 1), 0u);
    EXPECT_EQ(received.TakeText().str(), std::string(2500, 'z'));
}

// Header lines are fed in as they arrive, across a redirect. Each status line starts a new
// response, so the 302's Content-Type is dropped. The 200's first Content-Type wins over a later
// one, the header name matches in any case, and blanks and tabs around the value are trimmed.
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

// A redirect's Content-Type does not carry over to a final response that has none of its own.
TEST(ResponseHeadTest, FinalResponseWithoutContentTypeHasNone) {
    ResponseHead head;
    for (const char* line : {"HTTP/1.0 301 Moved\r\n", "Content-Type: text/html; charset=utf-8\r\n",
                             "\r\n", "HTTP/1.0 204 No Content\r\n", "\r\n"})
        head.OnHeaderLine(line);
    EXPECT_EQ(head.status(), 204);
    EXPECT_EQ(head.contentType(), "");
}

// A status code that is not all digits gives status 0. The later 404 is read, but it is no success
// either.
TEST(ResponseHeadTest, GarbledStatusLineIsNoSuccess) {
    ResponseHead head;
    head.OnHeaderLine("HTTP/1.0 2x0 OK\r\n");
    EXPECT_EQ(head.status(), 0);
    EXPECT_FALSE(head.succeeded());
    head.OnHeaderLine("HTTP/1.0 404 Not Found\r\n");
    EXPECT_FALSE(head.succeeded());
}

}  // namespace
