// Address and title harvesting of one page of code page 936, as the run's finds carry them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/page_harvest.h"
#include "run/run_texts.h"
#include "support/gbk_literals.h"

namespace {

struct HarvestCase {
    const char* name;
    std::string page;
    std::vector<std::string> addresses;
};

void PrintTo(const HarvestCase& c, std::ostream* os) {
    *os << c.name;
}

// A page of code page 936 is a GB18030 page.
PageHarvest HarvestOf(const std::string& page) {
    return HarvestPage(page, PageCharsetDecision{"GB18030", CharsetSource::kHeader});
}

// The finds of one page in the order they are reported.
std::vector<std::string> Harvest(const std::string& page) {
    return HarvestOf(page).addresses;
}

class ExtractMailsTest : public ::testing::TestWithParam<HarvestCase> {};

TEST_P(ExtractMailsTest, ReportsEachAcceptedAddressOncePerPage) {
    EXPECT_EQ(Harvest(GetParam().page), GetParam().addresses);
}

using V = std::vector<std::string>;

// The edge texts of plain-text harvesting. Where a row's outcome differs from what growing each
// "@" over a fixed alphabet gave, its comment says what that gave and why this is what a reader
// copies.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractMailsTest,
    ::testing::Values(
        HarvestCase{"whole_text", "x@y.cn", V{"x@y.cn"}},
        // Gave "x@y.z": ".z" is no public suffix, so "y.z" is no domain.
        HarvestCase{"invented_ending", "x@y.z", V{}},
        HarvestCase{"at_text_start", "ab@y.cn and more", V{"ab@y.cn"}},
        HarvestCase{"after_label", "mail: x@y.cn", V{"x@y.cn"}},
        HarvestCase{"no_dot_in_domain", "a@b", V{}},
        // Gave nothing: a dot before the local part is punctuation, not part of it.
        HarvestCase{"leading_dot", " .x@y.cn", V{"x@y.cn"}},
        HarvestCase{"one_trailing_dot_removed", "x@y.cn.", V{"x@y.cn"}},
        // Gave nothing: dots after the domain end a sentence or an ellipsis.
        HarvestCase{"two_trailing_dots", "x@y.cn..", V{"x@y.cn"}},
        HarvestCase{"two_addresses", "a@b.cn;d@e.cn", V{"a@b.cn", "d@e.cn"}},
        // Gave "a@b.cn.d" and "b.cn.d@e.cn": ".d" is no ending, and a local part right after
        // another "@" is a handle's.
        HarvestCase{"dot_joins", "a@b.cn.d@e.cn", V{"a@b.cn"}},
        HarvestCase{"repeat_on_page", "a@b.cn d@e.cn a@b.cn", V{"a@b.cn", "d@e.cn"}},
        HarvestCase{"case_differs", "Info@y.cn info@y.cn", V{"Info@y.cn", "info@y.cn"}},
        // Gave "b@y.cn", someone else's address: "+" belongs to the local part.
        HarvestCase{"plus_addressing", "a+b@y.cn", V{"a+b@y.cn"}},
        HarvestCase{"double_at", "x@@y.cn", V{}}, HarvestCase{"empty_local", "@y.cn", V{}},
        // Gave nothing: a domain of Chinese letters is a domain, written in its A-label form.
        HarvestCase{"chinese_domain", "x@" + Hex("D6 D0 CE C4") + ".com", V{"x@xn--fiq228c.com"}},
        // 81 40 is one character whose second byte has the value of "@".
        HarvestCase{"trail_byte_at", Hex("81 40") + "y.cn", V{}},
        // The letter after a lead byte belongs to that character, not to the address.
        HarvestCase{"trail_byte_letter", Hex("81 61") + "b@y.cn", V{"b@y.cn"}},
        HarvestCase{"even_lead_run", Hex("D6 D0") + "ab@y.cn", V{"ab@y.cn"}},
        HarvestCase{"odd_lead_run", Hex("B0 D6 D0") + "ab@y.cn", V{"b@y.cn"}},
        HarvestCase{"retina_image", "logo@2x.png icon@2X.PNG s@x.js", V{}},
        HarvestCase{"image_then_address", "a@2x.jpeg a@site.cn", V{"a@site.cn"}},
        HarvestCase{"extension_only_in_last_label", "me@png.example.com", V{"me@png.example.com"}},
        // Gave the text as found: a local part is at most 64 characters, a dot-atom (no "..", no
        // dot before the "@"), and a domain has no empty label, no "_" and no label ending in "-".
        HarvestCase{"local_part_too_long", std::string(65, 'a') + "@y.cn", V{}},
        HarvestCase{"two_dots_in_local_part", "a..b@y.cn", V{}},
        HarvestCase{"dot_before_at", "a.@y.cn", V{}},
        HarvestCase{"two_dots_in_domain", "a@y..cn", V{}},
        HarvestCase{"dot_after_at", "a@.y.cn", V{}},
        HarvestCase{"underscore_in_domain", "a@my_host.cn", V{}},
        // Gave "a@y.cn-" and "a@y.comTel": a dash after an address is none of its domain, and
        // letters glued to its ending make an ending that is no suffix.
        HarvestCase{"dash_after", "a@y.cn- Tel", V{"a@y.cn"}},
        HarvestCase{"letters_glued_to_the_ending", "a@y.comTel", V{}},
        // Gave "u@host.cn", "g@163.com" and "b@c.social": the user of a URL, a masked address and
        // a handle are no addresses.
        HarvestCase{"url_user", "https://u@host.cn/", V{}},
        HarvestCase{"masked", "z***g@163.com", V{}}, HarvestCase{"handle", "@b@c.social", V{}},
        // Gave "b@c.cn" and "a@y.cn": a local part right after another "@", and a login followed
        // by a port.
        HarvestCase{"chained_at", "a@b@c.cn", V{}}, HarvestCase{"port_after", "a@y.cn:8080", V{}},
        // Gave nothing: references and script escapes are read as what they stand for.
        HarvestCase{"reference", "a&#64;y.cn b\\u0040y.cn", V{"a@y.cn", "b@y.cn"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The source of each find is the page the run fetched; the run's tests check it on every row.
TEST(ExtractMailsRecordTest, EveryRecordCarriesTheTrimmedLowerCaseTitle) {
    const PageHarvest page = HarvestOf("<TITLE> Hello World </TITLE> x@y.cn q@r.cn");
    EXPECT_EQ(page.addresses.size(), 2u);
    EXPECT_EQ(TitleOfFind(page.title), "hello world");
    // Full-width and Cyrillic capitals are lowered as code page 936 pairs them; other scripts
    // stay as they are.
    EXPECT_EQ(TitleOfFind(" \tＡＢＣ Привет 한국 \r\n"), "ａｂｃ привет 한국");
}

TEST(ExtractMailsRecordTest, TitleIsEmptyWithoutAClosingTag) {
    const PageHarvest page = HarvestOf("<title>Hello x@y.cn");
    ASSERT_EQ(page.addresses.size(), 1u);
    EXPECT_EQ(TitleOfFind(page.title), "");
}

TEST(ExtractMailsRecordTest, SeenListLivesForOnePage) {
    EXPECT_EQ(Harvest("a@b.cn"), V{"a@b.cn"});
    EXPECT_EQ(Harvest("a@b.cn"), V{"a@b.cn"});
}

TEST(ExtractMailsRecordTest, EmptyPageGivesNothing) {
    EXPECT_TRUE(Harvest("").empty());
}

std::string ReadCorpus(const char* name) {
    std::ifstream in(std::string(VELMORA_TEST_DATA_DIR) + "/pages/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ExtractMailsRecordTest, RealPagesGiveNoFalseFinds) {
    // The mailing-list page writes its posters' addresses "user at host", for people only, and is
    // full of "@@" diff markers; the list's own address is the target of its mailto: links.
    EXPECT_EQ(Harvest(ReadCorpus("email_pipermail_twisted_2002-06.html")),
              V{"twisted-python@twistedmatrix.com"});
    // The Baidu pages name an image "result@2.png" and carry "...jpeg@w_100" and "@v" in links.
    EXPECT_EQ(Harvest(ReadCorpus("baidu_2020-08_python_utf8.html")), V{});
    EXPECT_EQ(Harvest(ReadCorpus("baidu_2015-01_number_utf8.html")), V{});
}

TEST(ExtractMailsRecordTest, AddressesAmongRealGbkText) {
    // The GBK home page with two addresses put between its Chinese texts.
    std::string page = ReadCorpus("baidu_home_gb2312_nores.html");
    size_t body = page.find("<body");
    ASSERT_NE(body, std::string::npos);
    page.insert(body,
                Hex("C1 AA CF B5") + "sales@shop.cn" + Hex("D3 CA CF E4") + ":hr@shop.cn<br>");
    EXPECT_EQ(Harvest(page), (V{"sales@shop.cn", "hr@shop.cn"}));
    EXPECT_FALSE(TitleOfFind(HarvestOf(page).title).empty());
}

// The run adds up each page's count (the console's summary line shows the sum).
TEST(ExtractMailsRecordTest, ProtectedAddressesAreCountedNotFound) {
    const PageHarvest first =
        HarvestOf("<a href=\"/cdn-cgi/l/email-protection\" class=\"__cf_email__\" "
                  "data-cfemail=\"7b1215\">[email&#160;protected]</a>");
    EXPECT_TRUE(first.addresses.empty());
    EXPECT_EQ(first.protectedAddresses, 1);
    EXPECT_EQ(HarvestOf("<a href=\"/cdn-cgi/l/email-protection#7b1216\">y</a>").protectedAddresses,
              1);
}

}  // namespace
