// Address and title harvesting of one page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/address.h"
#include "engine/harvest.h"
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

// The finds of one page in the order they are reported.
std::vector<std::string> Harvest(const std::string& page) {
    std::vector<std::string> out;
    for (const CString& address : ExtractMails(CString(page)).addresses)
        out.push_back(address.str());
    return out;
}

class ExtractMailsTest : public ::testing::TestWithParam<HarvestCase> {};

TEST_P(ExtractMailsTest, ReportsEachAcceptedAddressOncePerPage) {
    EXPECT_EQ(Harvest(GetParam().page), GetParam().addresses);
}

using V = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractMailsTest,
    ::testing::Values(
        HarvestCase{"whole_text", "x@y.z", V{"x@y.z"}},
        HarvestCase{"at_text_start", "ab@y.z and more", V{"ab@y.z"}},
        HarvestCase{"after_label", "mail: x@y.z", V{"x@y.z"}},
        HarvestCase{"no_dot_in_domain", "a@b", V{}}, HarvestCase{"leading_dot", " .x@y.z", V{}},
        HarvestCase{"one_trailing_dot_removed", "x@y.z.", V{"x@y.z"}},
        HarvestCase{"two_trailing_dots", "x@y.z..", V{}},
        HarvestCase{"two_addresses", "a@b.c;d@e.f", V{"a@b.c", "d@e.f"}},
        HarvestCase{"dot_joins", "a@b.c.d@e.f", V{"a@b.c.d", "b.c.d@e.f"}},
        HarvestCase{"repeat_on_page", "a@b.c d@e.f a@b.c", V{"a@b.c", "d@e.f"}},
        HarvestCase{"case_differs", "Info@y.z info@y.z", V{"Info@y.z", "info@y.z"}},
        HarvestCase{"plus_not_in_alphabet", "a+b@y.z", V{"b@y.z"}},
        HarvestCase{"double_at", "x@@y.z", V{}}, HarvestCase{"empty_local", "@y.z", V{}},
        HarvestCase{"chinese_domain", "x@" + Hex("D6 D0 CE C4") + ".com", V{}},
        // 81 40 is one character whose second byte has the value of "@".
        HarvestCase{"trail_byte_at", Hex("81 40") + "y.z", V{}},
        // The letter after a lead byte belongs to that character, not to the address.
        HarvestCase{"trail_byte_letter", Hex("81 61") + "b@y.z", V{"b@y.z"}},
        HarvestCase{"even_lead_run", Hex("D6 D0") + "ab@y.z", V{"ab@y.z"}},
        HarvestCase{"odd_lead_run", Hex("B0 D6 D0") + "ab@y.z", V{"b@y.z"}},
        HarvestCase{"retina_image", "logo@2x.png icon@2X.PNG s@x.js", V{}},
        HarvestCase{"image_then_address", "a@2x.jpeg a@site.cn", V{"a@site.cn"}},
        HarvestCase{"extension_only_in_last_label", "me@png.example.com", V{"me@png.example.com"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractMailsRecordTest, EveryFindCarriesTheTrimmedLowerCaseTitle) {
    const PageFinds finds = ExtractMails("<TITLE> Hello World </TITLE> x@y.z q@r.s");
    EXPECT_EQ(finds.addresses.size(), 2u);
    EXPECT_EQ(finds.title.str(), "hello world");
}

TEST(ExtractMailsRecordTest, TitleIsEmptyWithoutAClosingTag) {
    const PageFinds finds = ExtractMails("<title>Hello x@y.z");
    ASSERT_EQ(finds.addresses.size(), 1u);
    EXPECT_EQ(finds.title.str(), "");
}

TEST(ExtractMailsRecordTest, SeenListLivesForOnePage) {
    EXPECT_EQ(Harvest("a@b.c"), V{"a@b.c"});
    EXPECT_EQ(Harvest("a@b.c"), V{"a@b.c"});
}

TEST(ExtractMailsRecordTest, EmptyPageGivesNothing) {
    EXPECT_TRUE(ExtractMails("").addresses.empty());
}

std::string ReadCorpus(const char* name) {
    std::ifstream in(std::string(VELMORA_TEST_DATA_DIR) + "/pages/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ExtractMailsRecordTest, RealPagesGiveNoFalseFinds) {
    // The mailing-list page writes addresses "user at host" and "%40" in links, and is full of
    // "@@" diff markers: none of it is an address.
    EXPECT_EQ(Harvest(ReadCorpus("email_pipermail_twisted_2002-06.html")), V{});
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
    EXPECT_FALSE(ExtractMails(CString(page)).title.IsEmpty());
}

TEST(ExpandAddressTest, StaysInsideTheText) {
    EXPECT_EQ(ExpandAddress("x@y.z", 1).str(), "x@y.z");
    EXPECT_EQ(ExpandAddress("x@y.z", -1).str(), "");
    EXPECT_EQ(ExpandAddress("x@y.z", 5).str(), "");
    EXPECT_EQ(ExpandAddress("@", 0).str(), "");
}

}  // namespace
