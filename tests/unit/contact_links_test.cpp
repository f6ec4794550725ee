// The links a site crawl follows from a page: realistic company pages, Chinese and English, with
// menus, footers, picture links and links off the site.
#include "engine/contact_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/html_document.h"
#include "engine/page_links.h"

namespace {

// Parses the HTML, takes its links resolved against pageUrl as UTF-8, and returns only the URLs
// that ContactLinks ranks, best first, at most limit of them.
std::vector<std::string> Ranked(const std::string& pageUrl, const std::string& html,
                                size_t limit = kMaxContactLinks) {
    const HtmlDocument page(html);
    std::vector<std::string> urls;
    for (const ContactLink& link :
         ContactLinks(pageUrl, PageLinks(page, pageUrl, PageEncoding::kUtf8), limit))
        urls.push_back(link.url);
    return urls;
}

// A product page of a Chinese manufacturer: the menu, a breadcrumb, products, a footer with the
// ICP record and the police record off the site, a QQ chat link and a picture link to contact.
const std::string kChineseProductPage = R"html(<!doctype html><html><head>
<meta charset="utf-8"><title>不锈钢阀门 - 温州某某阀门有限公司</title></head><body>
<div class="top"><a href="/"><img src="/images/logo.png" alt="温州某某阀门"></a>
<a href="javascript:void(0)" onclick="AddFavorite()">加入收藏</a>
<a href="http://wpa.qq.com/msgrd?v=3&uin=12345&site=qq">在线客服</a></div>
<ul class="nav">
 <li><a href="/index.html">网站首页</a></li>
 <li><a href="/about/">关于我们</a></li>
 <li><a href="/products/">产品中心</a></li>
 <li><a href="/news/">新闻动态</a></li>
 <li><a href="/job/">人才招聘</a></li>
 <li><a href="/contact/">联系我们</a></li>
</ul>
<div class="crumb">当前位置：<a href="/">首页</a> &gt; <a href="/products/">产品中心</a></div>
<div class="pro"><a href="/products/12.html">不锈钢球阀</a><a href="/products/13.html">闸阀</a>
<a href="/products/14.html">截止阀</a><a href="/download/manual.pdf">产品手册下载</a>
<p>关于不锈钢阀门的安装说明，请<a href="/news/88.html">点击这里</a>。</p>
<a href="/news/89.html">关于我公司参加2026年上海国际阀门展览会的通知及展位安排说明</a></div>
<div class="side"><a href="http://www.example-valve.com.cn/contact/#map">
<img src="/images/lx.jpg" alt="联系方式"></a></div>
<div class="foot">
 <a href="/about/">公司简介</a> | <a href="/contact/#form">在线留言</a> |
 <a href="/sitemap.xml">网站地图</a><br>
 <a href="https://beian.miit.gov.cn/" target="_blank">浙ICP备12345678号-1</a>
 <a href="http://www.beian.gov.cn/portal/registerSystemInfo?recordcode=33030202000001">浙公网安备 33030202000001号</a>
 <a href="https://www.baidu.com/s?wd=联系我们">联系我们</a>
 技术支持：<a href="http://www.wzweb.cn/">温州网络公司</a>
</div></body></html>)html";

// Links off the site (the ICP and police records, the QQ chat, the search link, the web designer)
// are left out, and so are products, news, the PDF and the sitemap. The long news title that
// begins with 关于 is not taken for an about link. The contact page linked again with fragments and
// from the www host gives no second entry.
TEST(ContactLinksTest, ChineseProductPageGivesContactAboutHomeAndJobsInThatOrder) {
    // The page URL has no www, so the expected URLs keep the host as the page gives it.
    EXPECT_EQ(Ranked("http://example-valve.com.cn/products/11.html", kChineseProductPage),
              (std::vector<std::string>{
                  "http://example-valve.com.cn/contact/",
                  "http://example-valve.com.cn/about/",
                  "http://example-valve.com.cn/",
                  "http://example-valve.com.cn/job/",
              }));
}

// An English company's article page: a header menu with a "Company" dropdown, a sidebar, a
// footer with social links off the site, and the contact page written with capitals and a
// fragment and also linked from a "Get in touch" button.
const std::string kEnglishArticlePage = R"html(<!DOCTYPE html><html lang="en"><head>
<base href="https://www.northwind-tools.co.uk/"><title>How to choose a torque wrench</title></head>
<body><header><a class="logo" href="https://www.northwind-tools.co.uk/" aria-label="Northwind Tools home">
<svg></svg></a><nav><ul>
 <li><a href="shop/">Shop</a></li>
 <li><a href="#">Company</a><ul>
   <li><a href="company/our-story">Our story</a></li>
   <li><a href="company/team.html">Meet the team</a></li>
   <li><a href="careers/">Careers</a></li></ul></li>
 <li><a href="blog/">Blog</a></li>
 <li><a href="Contact-Us/">Contact Us</a></li>
</ul></nav></header>
<article><h1>How to choose a torque wrench</h1>
<p>Contact lenses and <a href="blog/contactless-payments">contactless payments</a> are not tools.</p>
<p>Read <a href="blog/about-torque">more about torque settings in our guide to calibration</a>.</p>
<a class="button" href="/contact-us/#enquiry">Get in touch</a></article>
<aside><a href="/files/catalogue-2026.pdf">Download our catalogue</a></aside>
<footer><a href="https://twitter.com/northwindtools">Twitter</a>
<a href="https://www.linkedin.com/company/northwind-tools/about/">About us on LinkedIn</a>
<a href="/about-us/">About</a> · <a href="/legal/imprint">Imprint</a>
<a href="mailto:sales@northwind-tools.co.uk">sales@northwind-tools.co.uk</a>
<a href="https://shop.northwind-tools.co.uk/staff">Staff login</a></footer></body></html>)html";

// The base element resolves the menu's relative links. Twitter and LinkedIn are dropped, even with
// "About us" in the text. So are the PDF, "contactless", and the guide link whose text only
// contains "about". The contact page keeps the capitals of its first link; the lowercase button
// link with a fragment adds nothing. The shop subdomain still counts as the site.
TEST(ContactLinksTest, EnglishArticlePageSkipsSocialLinksFilesAndWordsInsideWords) {
    EXPECT_EQ(Ranked("https://www.northwind-tools.co.uk/blog/torque-wrench", kEnglishArticlePage),
              (std::vector<std::string>{
                  "https://www.northwind-tools.co.uk/Contact-Us/",
                  "https://www.northwind-tools.co.uk/legal/imprint",
                  "https://www.northwind-tools.co.uk/about-us/",
                  "https://www.northwind-tools.co.uk/company/our-story",
                  "https://www.northwind-tools.co.uk/",
                  "https://www.northwind-tools.co.uk/careers/",
                  "https://www.northwind-tools.co.uk/company/team.html",
                  "https://shop.northwind-tools.co.uk/staff",
              }));
}

// On the home page itself no home URL is given, neither "/" nor the www "Startseite" link.
TEST(ContactLinksTest, HomePageGivesNoHomeAndLimitKeepsTheBest) {
    const std::string home = R"html(<a href="/">Home</a><a href="/impressum">Impressum</a>
<a href="/kontakt.html">Kontakt</a><a href="/ueber-uns/">Über uns</a>
<a href="/karriere/">Karriere</a><a href="http://www.mueller-gmbh.de/">Startseite</a>)html";
    EXPECT_EQ(Ranked("http://mueller-gmbh.de/", home),
              (std::vector<std::string>{
                  "http://mueller-gmbh.de/impressum", "http://mueller-gmbh.de/kontakt.html",
                  "http://mueller-gmbh.de/ueber-uns/", "http://mueller-gmbh.de/karriere/"}));
    // From another page on the same site, a limit of 2 keeps the two best, so the home that would
    // follow them is cut.
    EXPECT_EQ(Ranked("http://mueller-gmbh.de/index.php", home, 2),
              (std::vector<std::string>{"http://mueller-gmbh.de/impressum",
                                        "http://mueller-gmbh.de/kontakt.html"}));
}

// The links are read by their pinyin paths (gywm, lxwm, rczp) where the text is a no-break space,
// an empty span or character references. The traditional 聯絡我們 is read by its text. The news list
// matches nothing. The home comes from the page URL, since no link on the page points to it.
TEST(ContactLinksTest, PinyinAddressesAndTraditionalTextAreRead) {
    const std::string page = R"html(<div id="menu"><a href="/gywm/">&nbsp;</a>
<a href="/lxwm/index.html"><span></span></a><a href="/rczp.asp">&#20154;&#25165;</a>
<a href="/news/list.php?tid=3">最新消息</a><a href="/ch/contact.aspx">聯絡我們</a></div>)html";
    EXPECT_EQ(Ranked("https://www.huaxin.com.tw/product/a.html", page),
              (std::vector<std::string>{
                  "https://www.huaxin.com.tw/ch/contact.aspx",
                  "https://www.huaxin.com.tw/lxwm/index.html", "https://www.huaxin.com.tw/gywm/",
                  "https://www.huaxin.com.tw/", "https://www.huaxin.com.tw/rczp.asp"}));
}

// Another host, a protocol-relative link to another host and a tel: link are all dropped. Only the
// home of the page's own site is left.
TEST(ContactLinksTest, NothingOffTheSiteAndTheHomeWhenNothingElse) {
    const std::string page = R"html(<a href="http://other.com.cn/contact">联系我们</a>
<a href="//cdn.other.net/about">About</a><a href="tel:+8657712345678">电话</a>)html";
    EXPECT_EQ(Ranked("http://a.com.cn/p/1.html", page),
              (std::vector<std::string>{"http://a.com.cn/"}));
    // A page URL that does not parse gives nothing at all, not even a home.
    EXPECT_TRUE(Ranked("not a url", page).empty());
}

// 6000 links are cut to kMaxPageLinks.
TEST(PageLinksTest, BoundsLinksAndTextsAndKeepsWholeCharacters) {
    std::string many;
    for (int i = 0; i < 6000; ++i) many += "<a href=\"/p" + std::to_string(i) + "\">x</a>";
    EXPECT_EQ(PageLinks(HtmlDocument(many), "http://a.com/", PageEncoding::kUtf8).size(),
              kMaxPageLinks);

    std::string html = "<a href='x'>";
    for (int i = 0; i < 200; ++i) html += "联";
    // Of these, only the area's href, with its alt as text, is kept. The mailto link, the anchor
    // without href and the javascript href with a leading space give no link.
    html +=
        "</a><map><area href='/map' alt='联系我们'></map><a href='mailto:a@a.com'>mail</a>"
        "<a name='top'>no target</a><a href=' javascript:go()'>go</a>";
    const std::vector<PageLink> links =
        PageLinks(HtmlDocument(html), "http://a.com/dir/", PageEncoding::kUtf8);
    ASSERT_EQ(links.size(), 2u);
    // The relative 'x' resolves against the page's folder, /dir/.
    EXPECT_EQ(links[0].url, "http://a.com/dir/x");
    EXPECT_LE(links[0].text.size(), kMaxLinkTextBytes);
    // The 200 three-byte characters (600 bytes) are cut to at most kMaxLinkTextBytes without
    // splitting one.
    EXPECT_EQ(links[0].text.size() % 3, 0u);  // whole characters of three bytes each
    EXPECT_EQ(links[1].url, "http://a.com/map");
    EXPECT_EQ(links[1].text, "联系我们");
}

// One link text and the match it must give.
struct TextCase {
    const char* text;
    // Compared as an int, so a text that matches nothing can use -1.
    int kind;  // -1: none, else ContactKind
    // Whether the text is the menu item alone, with nothing but marks around it. It is only
    // checked when there is a match.
    bool whole;
};

class MatchContactTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(MatchContactTextTest, ReadsMenuItems) {
    const TextCase& c = GetParam();
    // ContactText prepares the raw text before matching; an empty optional means no match.
    const std::optional<ContactMatch> match = MatchContactText(ContactText(c.text));
    ASSERT_EQ(match ? static_cast<int>(match->kind) : -1, c.kind) << c.text;
    if (match) {
        EXPECT_EQ(match->whole, c.whole) << c.text;
    }
}

// Marks, brackets and line breaks around an item keep it whole, and case is folded in Latin,
// German, French and Cyrillic. Extra words, as in "Contact Us" after 联系我们 or a service centre,
// still match but not whole. A word inside a word ("Contactless"), a notice or a sentence that
// only begins with the words, and the empty text match nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, MatchContactTextTest,
    ::testing::Values(TextCase{"» 联系我们 |", 0, true}, TextCase{"联系我们 Contact Us", 0, false},
                      TextCase{"【关于我们】", 1, true}, TextCase{"关于", 1, true},
                      TextCase{"关于举办展会的通知", -1, false}, TextCase{"CONTACT", 0, true},
                      TextCase{"Contact\n  us", 0, true}, TextCase{"Contactless", -1, false},
                      TextCase{"ÜBER UNS", 1, true}, TextCase{"À propos", 1, true},
                      TextCase{"Company", 1, true}, TextCase{"Company news", -1, false},
                      TextCase{"Customer Service Centre", 0, false},
                      TextCase{"お問い合わせ", 0, true}, TextCase{"Контакты", 0, true},
                      TextCase{"О КОМПАНИИ", 1, true}, TextCase{"招聘信息", 2 + 1, false},
                      TextCase{"Contact us to learn more about how our platform helps teams grow",
                               -1, false},
                      TextCase{"", -1, false}));

}  // namespace
