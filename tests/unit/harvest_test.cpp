// Address and title harvesting of one page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/address.h"
#include "shell/collect_dlg.h"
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

// The finds of one page as the results list receives them.
std::vector<std::string> Harvest(CCollectDlg& dlg, const std::string& page) {
    int before = dlg.Surface().RowCount();
    dlg.ExtractMails(page, "http://src/");
    std::vector<std::string> out;
    for (int r = before; r < dlg.Surface().RowCount(); ++r)
        out.push_back(dlg.Surface().RowText(r, 1).str());
    return out;
}

class ExtractMailsTest : public ::testing::TestWithParam<HarvestCase> {
protected:
    void SetUp() override { dlg.m_markers.Add("@"); }
    CCollectDlg dlg;
};

TEST_P(ExtractMailsTest, ReportsEachAcceptedAddressOncePerPage) {
    EXPECT_EQ(Harvest(dlg, GetParam().page), GetParam().addresses);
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

class ExtractMailsRecordTest : public ::testing::Test {
protected:
    void SetUp() override { dlg.m_markers.Add("@"); }
    CCollectDlg dlg;
};

TEST_F(ExtractMailsRecordTest, EveryRecordCarriesTheTrimmedLowerCaseTitleAndTheSource) {
    EXPECT_EQ(dlg.ExtractMails("<TITLE> Hello World </TITLE> x@y.z q@r.s", "http://page/1"), 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(dlg.Surface().RowText(r, 2).str(), "hello world");
        EXPECT_EQ(dlg.Surface().RowText(r, 3).str(), "http://page/1");
    }
}

TEST_F(ExtractMailsRecordTest, TitleIsEmptyWithoutAClosingTag) {
    dlg.ExtractMails("<title>Hello x@y.z", "u");
    EXPECT_EQ(dlg.Surface().RowText(0, 2).str(), "");
}

TEST_F(ExtractMailsRecordTest, SeenListLivesForOnePage) {
    dlg.ExtractMails("a@b.c", "u1");
    dlg.ExtractMails("a@b.c", "u2");
    EXPECT_EQ(dlg.Surface().RowCount(), 2);
}

TEST_F(ExtractMailsRecordTest, EmptyPageGivesNothing) {
    EXPECT_EQ(dlg.ExtractMails("", "u"), 0);
    EXPECT_EQ(dlg.Surface().RowCount(), 0);
}

std::string ReadCorpus(const char* name) {
    std::ifstream in(std::string(VELMORA_TEST_DATA_DIR) + "/pages/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ExtractMailsRecordTest, RealPagesGiveNoFalseFinds) {
    // The mailing-list page writes addresses "user at host" and "%40" in links, and is full of
    // "@@" diff markers: none of it is an address.
    EXPECT_EQ(Harvest(dlg, ReadCorpus("email_pipermail_twisted_2002-06.html")), V{});
    // The Baidu pages name an image "result@2.png" and carry "...jpeg@w_100" and "@v" in links.
    EXPECT_EQ(Harvest(dlg, ReadCorpus("baidu_2020-08_python_utf8.html")), V{});
    EXPECT_EQ(Harvest(dlg, ReadCorpus("baidu_2015-01_number_utf8.html")), V{});
}

TEST_F(ExtractMailsRecordTest, AddressesAmongRealGbkText) {
    // The GBK home page with two addresses put between its Chinese texts.
    std::string page = ReadCorpus("baidu_home_gb2312_nores.html");
    size_t body = page.find("<body");
    ASSERT_NE(body, std::string::npos);
    page.insert(body,
                Hex("C1 AA CF B5") + "sales@shop.cn" + Hex("D3 CA CF E4") + ":hr@shop.cn<br>");
    EXPECT_EQ(Harvest(dlg, page), (V{"sales@shop.cn", "hr@shop.cn"}));
    EXPECT_FALSE(dlg.Surface().RowText(0, 2).IsEmpty());
}

TEST(ExpandAddressTest, StaysInsideTheText) {
    EXPECT_EQ(ExpandAddress("x@y.z", 1).str(), "x@y.z");
    EXPECT_EQ(ExpandAddress("x@y.z", -1).str(), "");
    EXPECT_EQ(ExpandAddress("x@y.z", 5).str(), "");
    EXPECT_EQ(ExpandAddress("@", 0).str(), "");
}

}  // namespace
