// Harvesting a page as a person reads it: every address the page shows, nothing that is none, no
// address cut or glued.
#include "engine/page_harvest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/address.h"
#include "support/gbk_literals.h"
#include "text/code_page.h"

namespace {

using V = std::vector<std::string>;

// Decisions as if the header had named the charset. kUtf8 is the default for Finds, so most cases
// read their page as UTF-8.
const PageCharsetDecision kUtf8{"UTF-8", CharsetSource::kHeader};
const PageCharsetDecision kGb18030{"GB18030", CharsetSource::kHeader};

// Keeps only the address list of the harvest, in the order the harvest gives it; the title and
// protected count are dropped.
V Finds(const std::string& page, const PageCharsetDecision& charset = kUtf8) {
    return HarvestPage(page, charset).addresses;
}

// name serves both as the test's suffix and as what PrintTo shows, so a long page is never dumped
// into failure output.
struct PageCase {
    const char* name;
    std::string page;
    V addresses;
};

// Prints only the case name. Without this overload, gtest would print the struct as raw bytes.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class HarvestPageTest : public ::testing::TestWithParam<PageCase> {};

// Every case in the Rendered, TargetsAndScripts and NotAddresses instantiations runs through this
// one check, with the UTF-8 default.
TEST_P(HarvestPageTest, FindsWhatAReaderCopies) {
    EXPECT_EQ(Finds(GetParam().page), GetParam().addresses);
}

// Text as a browser shows it.
INSTANTIATE_TEST_SUITE_P(
    Rendered, HarvestPageTest,
    ::testing::Values(
        PageCase{"decimal_reference", "<p>info&#64;tidewell.cn</p>", V{"info@tidewell.cn"}},
        PageCase{"hex_reference", "<p>info&#x40;tidewell.cn</p>", V{"info@tidewell.cn"}},
        PageCase{"named_reference", "<p>info&commat;tidewell&period;cn</p>", V{"info@tidewell.cn"}},
        // WordPress writes every character of an address as a reference, some in hex.
        PageCase{"every_character_a_reference",
                 "<a href=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;&#x6a;&#x6f;&#98;&#115;&#64;"
                 "&#116;&#105;&#100;&#101;&#x77;&#x65;&#108;&#108;&#46;&#99;&#110;\">&#x6a;&#x6f;"
                 "&#98;&#115;&#64;&#116;&#105;&#100;&#101;&#x77;&#x65;&#108;&#108;&#46;&#99;&#110;"
                 "</a>",
                 V{"jobs@tidewell.cn"}},
        PageCase{"comments_between_parts", "support<!-- -->@<!-- -->tidewell.app",
                 V{"support@tidewell.app"}},
        PageCase{"inline_markup_between_parts",
                 "<span>info</span>@<span class=\"d\">tidewell</span>.<b>cn</b>",
                 V{"info@tidewell.cn"}},
        PageCase{"search_words_marked", "<em>sales</em>@tidewell.cn", V{"sales@tidewell.cn"}},
        PageCase{"soft_hyphen_and_zero_width_space",
                 "in&shy;fo@tide\xE2\x80\x8Bwell.cn, hr\xC2\xAD@tidewell.cn",
                 V{"info@tidewell.cn", "hr@tidewell.cn"}},
        PageCase{"line_break_ends_it", "sales@tidewell.cn<br>Web: tidewell.cn",
                 V{"sales@tidewell.cn"}},
        PageCase{"table_cells_apart", "<td>sales@tidewell</td><td>.cn</td>", V{}},
        PageCase{"image_in_place_of_the_at", "info<img src=at.png>tidewell.cn", V{}},
        PageCase{"chinese_around", "邮箱：sales@tidewell.cn电话：010-1234", V{"sales@tidewell.cn"}},
        PageCase{"full_stop_after", "Write to hr@tidewell.com.cn. Thanks", V{"hr@tidewell.com.cn"}},
        PageCase{"plus_addressing", "jane.doe+letters@gmail.com", V{"jane.doe+letters@gmail.com"}},
        PageCase{"query_and_quotes", "<a href=\"/c?email=info@tidewell.cn\">'hr@tidewell.cn'</a>",
                 V{"info@tidewell.cn", "hr@tidewell.cn"}},
        PageCase{"internationalised_domain", "<p>联系：info@例子.中国，谢谢</p>",
                 V{"info@xn--fsqu00a.xn--fiqs8s"}},
        PageCase{"punycode_domain", "info@xn--fsqu00a.xn--fiqs8s",
                 V{"info@xn--fsqu00a.xn--fiqs8s"}},
        PageCase{"inside_a_comment", "<!-- old: sales@tidewell.cn --><p>hr@tidewell.cn</p>",
                 V{"hr@tidewell.cn"}},
        PageCase{"each_once_in_page_order",
                 "<a href=\"mailto:b@tidewell.cn\">b@tidewell.cn</a> a@tidewell.cn B@tidewell.cn",
                 V{"b@tidewell.cn", "a@tidewell.cn", "B@tidewell.cn"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Link targets, attributes and what scripts carry.
INSTANTIATE_TEST_SUITE_P(
    TargetsAndScripts, HarvestPageTest,
    ::testing::Values(
        PageCase{"mailto_percent_encoded", "<a href=\"mailto:%69nfo%40tidewell.cn\">write</a>",
                 V{"info@tidewell.cn"}},
        PageCase{"mailto_with_subject",
                 "<a href=\"mailto:sales@tidewell.cn?subject=Hi&amp;cc=boss@tidewell.cn\">x</a>",
                 V{"sales@tidewell.cn"}},
        PageCase{"mailto_several", "<a href=\"MAILTO:a@tidewell.cn,b@tidewell.cn\">x</a>",
                 V{"a@tidewell.cn", "b@tidewell.cn"}},
        PageCase{"mailto_every_allowed_character", "<a href=\"mailto:o'brien@tidewell.ie\">x</a>",
                 V{"o'brien@tidewell.ie"}},
        PageCase{"attribute_holding_one_address", "<div data-email=\"o'neil@tidewell.ie\"></div>",
                 V{"o'neil@tidewell.ie"}},
        PageCase{"placeholder_is_a_hint",
                 "<input placeholder=\"sales@tidewell.cn\"><input value=\"hr@tidewell.cn\">"
                 "<option value=\"ops@tidewell.cn\">",
                 V{"ops@tidewell.cn"}},
        PageCase{"json_escapes", "<script>var c={\"m\":\"jobs\\u0040tidewell.cn\"};</script>",
                 V{"jobs@tidewell.cn"}},
        PageCase{"script_escape_before", "<script>h=\"\\u003ejobs@tidewell.cn\\u003c/p\"</script>",
                 V{"jobs@tidewell.cn"}},
        PageCase{"hex_escape", "<script>e='info\\x40tidewell.cn'</script>", V{"info@tidewell.cn"}},
        PageCase{"json_newline_before", "{\"t\":\"Mail:\\ninfo@tidewell.cn\"}",
                 V{"info@tidewell.cn"}},
        PageCase{"escaped_slashes", "{\"u\":\"https:\\/\\/key@o1.ingest.sentry.io\\/5\"}", V{}},
        // Written for people, or assembled by a script: not collected.
        PageCase{"written_for_people",
                 "info[at]tidewell.cn info#tidewell.cn（把#换成@） info 艾特 tidewell.cn "
                 "info＠tidewell．cn",
                 V{}},
        PageCase{"assembled_by_script",
                 "<script>document.write(u+'@'+d);String.fromCharCode(105,64)</script>", V{}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each rule of the table: the form that taught it is no address, and the address like it that
// it leaves alone is one.
class JunkRuleTest : public ::testing::TestWithParam<JunkRule> {};

TEST_P(JunkRuleTest, RejectsWhatTaughtItAndKeepsItsNeighbour) {
    // Each JunkRule carries name, taughtBy (a form it must reject) and kept (a similar address
    // that must survive).
    const std::string taught = GetParam().taughtBy;
    EXPECT_EQ(Finds(taught), V{}) << taught;
    // The last '@' in the form is the one read back directly.
    const size_t at = taught.rfind('@');
    ASSERT_NE(at, std::string::npos);
    // Reading the address at that '@' must name this very rule as the reason. This shows the rule
    // fires on its own example, and not that the grammar dropped it first.
    const AddressReading reading = ReadRunningAddress(taught, at);
    ASSERT_NE(reading.junk, nullptr) << taught;
    EXPECT_STREQ(reading.junk->name, GetParam().name);
    // kept must yield exactly one address, so the rule reaches no wider than its example.
    EXPECT_EQ(Finds(GetParam().kept).size(), 1u) << GetParam().kept;
}

// Cases come from the rule table itself, so a rule added to the table is tested with no change
// here.
INSTANTIATE_TEST_SUITE_P(Table, JunkRuleTest,
                         ::testing::ValuesIn(JunkRules().begin(), JunkRules().end()),
                         [](const auto& info) {
                             // Rule names may hold hyphens, which gtest refuses in test names, so
                             // each hyphen becomes an underscore.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// Forms the table's rules and the grammar turn away together.
INSTANTIATE_TEST_SUITE_P(
    NotAddresses, HarvestPageTest,
    ::testing::Values(
        PageCase{"package_versions", "<script src=\"https://unpkg.com/vue@3.4.21/dist/vue.js\">",
                 V{}},
        PageCase{"variable_font", "family=Inter:wght@100..900&display=swap", V{}},
        PageCase{"invented_ending", "x@y.z hero@2x.avif root@192.168.56.101 a@b", V{}},
        PageCase{"css_at_rules", "<style>@media (min-width:1px){}@import url(a.css);</style>", V{}},
        PageCase{"example_domains", "a@example.com b@EXAMPLE.org c@x.example.net",
                 V{"c@x.example.net"}},
        PageCase{"public_suffix_alone", "a@com.cn b@co.uk", V{}},
        PageCase{"masked_phone_mail", "138****5678@qq.com", V{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HarvestPageCountsTest, ProtectedAddressesAreCountedNeverDecoded) {
    // Addresses hidden behind data-cfemail values or email-protection links. They are tallied, not
    // decoded: the count reaches 3 and no address is produced.
    const std::string page =
        "<a href=\"/cdn-cgi/l/email-protection\" class=\"__cf_email__\" "
        "data-cfemail=\"7b12151d143b0f1216\">[email&#160;protected]</a>"
        "<span data-cfemail='7b12151d143b0f1216'>again</span>"
        "<a href=\"/cdn-cgi/l/email-protection#6a03040c052a1e0302\">mail</a>"
        "<a href=\"https://tidewell.cn/cdn-cgi/l/email-protection#aa0304\">other</a>";
    const PageHarvest harvest = HarvestPage(page, kUtf8);
    EXPECT_EQ(harvest.protectedAddresses, 3);
    EXPECT_EQ(harvest.addresses, V{});
}

// Under GB18030 a trailing byte can equal '@'. Reading in place must step over whole double-byte
// characters, so the "x.cn" after 81 40 yields no address, and the title comes back as the same
// text as the UTF-8 literal.
TEST(HarvestPageCharsetTest, GbkPageReadInPlace) {
    // 联系我们, then an address after 邮箱： whose last byte has the value of "@", between
    // double-byte characters.
    const std::string page = "<title>" + Hex("C1 AA CF B5 CE D2 C3 C7") + "</title><p>" +
                             Hex("D3 CA CF E4 A3 BA") + "sales@tidewell.cn" + Hex("B5 E7 BB B0") +
                             Hex("81 40") + "x.cn</p>";
    const PageHarvest harvest = HarvestPage(page, kGb18030);
    EXPECT_EQ(harvest.addresses, V{"sales@tidewell.cn"});
    EXPECT_EQ(harvest.title, "联系我们");
}

// A page in a charset other than UTF-8 or GB18030 is converted whole before the harvest. A
// non-ASCII domain is returned in its xn-- form.
TEST(HarvestPageCharsetTest, OtherCharsetsAreDecodedWhole) {
    // 中文 in Big5, in the title and as a domain.
    const std::string page =
        "<title>" + Hex("A4 A4 A4 E5") + "</title>info@" + Hex("A4 A4 A4 E5") + ".tw";
    const PageHarvest harvest = HarvestPage(page, {"BIG5-HKSCS", CharsetSource::kMeta});
    EXPECT_EQ(harvest.title, "中文");
    EXPECT_EQ(harvest.addresses, V{"info@xn--fiq228c.tw"});
}

// A leading byte order mark does not join the first address. Stray bytes that are not valid UTF-8
// neither hide the addresses next to them nor stick to them.
TEST(HarvestPageCharsetTest, ByteOrderMarkAndMalformedBytes) {
    EXPECT_EQ(Finds("\xEF\xBB\xBF"
                    "a@tidewell.cn \xFF\xFE b@tidewell.cn\xC3"),
              (V{"a@tidewell.cn", "b@tidewell.cn"}));
}

// The title is the raw text between the first opening and closing title tags, matched in any case
// and with attributes allowed. References stay undecoded and blanks untrimmed, and an unclosed or
// missing title gives an empty string.
TEST(HarvestPageTitleTest, FirstWholeTitleInAnyCase) {
    EXPECT_EQ(HarvestPage("<TITLE lang=zh> Tide &amp; Well </Title>", kUtf8).title,
              " Tide &amp; Well ");
    EXPECT_EQ(HarvestPage("<title>open", kUtf8).title, "");
    EXPECT_EQ(HarvestPage("", kUtf8).title, "");
}

// A page is read in stretches around its anchors; each must be read whole, whatever lies
// around it.
TEST(HarvestPageStretchTest, AddressesAtTheEdgesAndFarApart) {
    // 100,000 filler bytes put each address in a stretch of its own, with the first and last
    // addresses right at the edges of the page.
    const std::string filler(100000, 'w');
    EXPECT_EQ(Finds("a@tidewell.cn " + filler + " b@tidewell.cn " + filler + " c@tidewell.cn"),
              (V{"a@tidewell.cn", "b@tidewell.cn", "c@tidewell.cn"}));
}

// Each of the 5000 addresses appears once in a mailto and once as text, and must come out exactly
// once, in page order.
TEST(HarvestPageStretchTest, EveryAddressOfACrowdedPage) {
    std::string page;
    V expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string a = "staff" + std::to_string(i) + "@tidewell.cn";
        page += "<li><a href=\"mailto:" + a + "\">" + a + "</a></li>\n";
        expected.push_back(a);
    }
    EXPECT_EQ(Finds(page), expected);
}

TEST(HarvestPageStretchTest, LongCommentAroundAnAddressHidesIt) {
    // 1000 characters of padding on each side keep the comment's start and end far from the
    // address, so a stretch read around it must still see that it lies inside a comment.
    const std::string pad(1000, '.');
    EXPECT_EQ(Finds("<!--" + pad + " old@tidewell.cn " + pad + "--> new@tidewell.cn"),
              V{"new@tidewell.cn"});
}

TEST(HarvestPageStretchTest, LongAttributeOfJsonAroundAnAddress) {
    // The address sits inside a JSON value escaped with &quot; inside an attribute, with 1000
    // characters of padding before and after it.
    const std::string pad(1000, 'x');
    EXPECT_EQ(Finds("<div id=app data-page=\"{&quot;p&quot;:&quot;" + pad +
                    "&quot;,&quot;mail&quot;:&quot;hr@tidewell.cn&quot;,&quot;q&quot;:&quot;" +
                    pad + "&quot;}\"></div>"),
              V{"hr@tidewell.cn"});
}

TEST(ReadRunningAddressTest, StaysInsideTheText) {
    // The second argument is the offset of the '@'. An offset that is not on an '@', or is past
    // the end, gives an empty address.
    EXPECT_EQ(ReadRunningAddress("x@y.cn", 1).address, "x@y.cn");
    EXPECT_EQ(ReadRunningAddress("x@y.cn", 0).address, "");
    EXPECT_EQ(ReadRunningAddress("x@y.cn", 6).address, "");
    EXPECT_EQ(ReadRunningAddress("@", 0).address, "");
    // The local part is limited in length: 65 letters before the '@' give nothing, while 64 are
    // read whole.
    EXPECT_EQ(ReadRunningAddress(std::string(65, 'a') + "@y.cn", 65).address, "");
    EXPECT_EQ(ReadRunningAddress(std::string(64, 'a') + "@y.cn", 64).address,
              std::string(64, 'a') + "@y.cn");
}

}  // namespace
