// The pages of the fake engine: the results pages of every engine, the pages they link to, and
// the engines' forwarding links.
#include <cctype>
#include <cstdio>

#include "support/fake_engine.h"
#include "support/fake_engine_urls.h"
#include "text/code_page.h"

namespace {

constexpr const char* kLinkDomain = ".example.com";

// One engine as the fake answers it.
struct Serp {
    char letter;  // in the host names of the pages its results link to
    const char* host;
    const char* path;
    const char* queryKey;
    const char* serpName;     // results pages carry <local>@p<base>.<serpName>.example.com
    const char* local;        // wrapped in <em> on the page
    const char* titleSuffix;  // UTF-8
    const char* listOpen;     // the element that holds the results
    const char* listClose;
};

constexpr Serp kSerps[] = {
    {'b', "www.baidu.com", "/s", "wd", "baidu-serp", "webmaster", "_百度搜索",
     "<div id=\"content_left\">", "</div>"},
    {'g', "www.google.com.hk", "/search", "q", "google-serp", "info", " - Google 搜索",
     "<div id=\"search\">", "</div>"},
    {'i', "cn.bing.com", "/search", "q", "bing-serp", "info", " - 搜索", "<ol id=\"b_results\">",
     "</ol>"},
    {'q', "www.so.com", "/s", "q", "so360-serp", "info", "_360搜索", "<ul class=\"result\">",
     "</ul>"},
    {'s', "www.sogou.com", "/web", "query", "sogou-serp", "info", " - 搜狗搜索",
     "<div class=\"results\">", "</div>"},
};

// The results-page engine of a URL, or nullptr.
const Serp* SerpOf(const FakeUrl& p) {
    for (const Serp& serp : kSerps)
        if (p.host == serp.host && p.path == serp.path) return &serp;
    return nullptr;
}

// Baidu's older pages are in code page 936 and so are their queries; every other page is UTF-8.
bool IsGbkPage(const Serp& serp, const FakeUrl& p) {
    return serp.letter == 'b' && p.Param("ie") != "utf-8";
}

// Number of results on the engine's earlier pages.
int FirstResultBase(const Serp& serp, const FakeUrl& p) {
    switch (serp.letter) {
        case 'b':
            return p.Number("pn");
        case 'g':
            return p.Number("start");
        case 'i':
            return p.Number("first") - 1;
        case 'q':
            return (p.Number("pn") - 1) * 10;
        default:
            return (p.Number("page") - 1) * 10;
    }
}

int ResultsOf(const Serp& serp, const FakeEngineOptions& o) {
    switch (serp.letter) {
        case 'b':
            return o.baiduResultsPerPage;
        case 'g':
            return o.googleResultsPerPage;
        case 'i':
            return o.bingResultsPerPage;
        case 'q':
            return o.so360ResultsPerPage;
        default:
            return o.sogouResultsPerPage;
    }
}

std::string LinkUrl(char letter, const std::string& query, int n) {
    return "http://site" + std::to_string(n) + "-" + letter + kLinkDomain + "/" + HexOf(query) +
           "/index.html";
}

// The address of a page that forwards to `target`, on the engine's host, as a results page of
// `p` names it.
std::string ForwardingLink(const FakeUrl& p, const std::string& target) {
    return std::string(p.secure ? "https://" : "http://") + p.host + "/link?url=" + HexOf(target);
}

// Where a forwarding link of an engine leads; empty for any other URL.
std::string ForwardedTo(const FakeUrl& p) {
    if (p.path != "/link" || (p.host != "www.sogou.com" && p.host != "www.so.com"))
        return std::string();
    return FromHex(p.Param("url"));
}

// A linked page's number and engine letter from its host "site<N>-<e>.example.com".
bool ParseLinkHost(const std::string& host, int* n, char* letter) {
    int consumed = 0;
    if (std::sscanf(host.c_str(), "site%d-%c%n", n, letter, &consumed) != 2) return false;
    if (host.substr(static_cast<size_t>(consumed)) != kLinkDomain) return false;
    for (const Serp& serp : kSerps)
        if (serp.letter == *letter) return true;
    return false;
}

// Filler text in UTF-8 or in code page 936, made once.
std::string Filler(size_t bytes, bool gbk) {
    static const std::string kUtf8Text =
        "<p>这是一段用于填充页面的说明文字, lorem ipsum dolor sit amet, 联系我们获取更多信息."
        "</p>\n";
    static const std::string kGbkText = Gbk(kUtf8Text).str();
    const std::string& unit = gbk ? kGbkText : kUtf8Text;
    std::string out;
    while (out.size() < bytes) out += unit;
    return out;
}

// The query as the engine received it, in UTF-8.
std::string QueryText(const Serp& serp, const FakeUrl& p) {
    const std::string query = p.Param(serp.queryKey);
    return IsGbkPage(serp, p) ? Utf8(CString(query)) : query;
}

// One result as the engine marks it today (Google's older pages: as they marked it then).
std::string ResultBlock(const Serp& serp, const FakeUrl& p, int n, const std::string& link) {
    const std::string number = std::to_string(n);
    switch (serp.letter) {
        case 'b':
            return "<div class=\"result c-container\" id=\"" + number +
                   "\"><h3 class=\"t\"><a href=\"" + link + "\" target=\"_blank\">结果 " + number +
                   "</a></h3></div>\n";
        case 'g':
            if (!p.secure)
                return "<div class=\"g\"><h3 class=\"r\"><a href=\"" + link + "\">Result " +
                       number + "</a></h3></div>\n";
            return "<div class=\"g\"><a href=\"" + link + "\"><h3>Result " + number +
                   "</h3></a></div>\n";
        case 'i': {
            // Every other result is a click-tracking link that carries the address.
            const std::string href = n % 2 == 1
                                         ? link
                                         : "https://www.bing.com/ck/a?!&amp;&amp;p=" + number +
                                               "&amp;u=a1" + Base64Url(link) + "&amp;ntb=1";
            return "<li class=\"b_algo\"><h2><a href=\"" + href + "\">Result " + number +
                   "</a></h2><p>第" + number + "条结果</p></li>\n";
        }
        case 'q':
            return "<li class=\"res-list\"><h3 class=\"res-title\"><a href=\"" +
                   ForwardingLink(p, link) + "\" data-mdurl=\"" + link + "\">Result " + number +
                   "</a></h3></li>\n";
        default:
            return "<div class=\"vrwrap\"><h3 class=\"vr-title\"><a href=\"/link?url=" +
                   HexOf(link) + "\">Result " + number + "</a></h3></div>\n";
    }
}

std::string ResultsBody(const Serp& serp, const FakeUrl& p, int count, size_t padding) {
    const int base = FirstResultBase(serp, p);
    std::string body = std::string(
                           "<!DOCTYPE html><html><head><meta http-equiv=\"content-type\" "
                           "content=\"text/html;charset=") +
                       (IsGbkPage(serp, p) ? "gbk" : "utf-8") + "\"><title>" + QueryText(serp, p) +
                       serp.titleSuffix + "</title></head><body>" + serp.listOpen + "\n";
    for (int n = base + 1; n <= base + count; ++n)
        body += ResultBlock(serp, p, n, LinkUrl(serp.letter, p.Param(serp.queryKey), n));
    body += std::string(serp.listClose) + "<p>联系: <em>" + serp.local + "</em>@p" +
            std::to_string(base) + "." + serp.serpName + kLinkDomain + "</p>\n";
    if (!IsGbkPage(serp, p)) return body + Filler(padding, false) + "</body></html>\n";
    return Gbk(body).str() + Filler(padding, true) + "</body></html>\n";
}

FakeResponse ResultsPage(const Serp& serp, const FakeUrl& p, const FakeEngineOptions& o) {
    const bool gbk = IsGbkPage(serp, p);
    return {200, gbk ? "text/html; charset=gbk" : "text/html; charset=UTF-8",
            ResultsBody(serp, p, ResultsOf(serp, o), o.resultsPagePadding)};
}

// Odd numbers answer in UTF-8 (said in the header), even ones in GBK (said only in the head).
FakeResponse LinkedPage(int n, char letter, size_t padding) {
    const bool utf8 = n % 2 == 1;
    const std::string number = std::to_string(n);
    std::string body =
        std::string("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; ") +
        (utf8 ? "charset=utf-8" : "charset=gb2312") + "\"><title>第" + number +
        "号公司 - 联系我们</title></head><body>\n<p>电子邮件: contact" + number + "@site" + number +
        "-" + letter + kLinkDomain +
        "</p>\n<p>订阅: <input name=email placeholder=\"hidden@hint-trap.example.com\"></p>\n";
    body += Filler(padding, false) + "</body></html>\n";
    if (!utf8) body = Gbk(body).str();
    return {200, utf8 ? "text/html; charset=utf-8" : "text/html", body};
}

// A forwarding link's answer: an HTTP redirection, or a page that forwards the browser.
FakeResponse Forwarding(const std::string& target, bool asPage) {
    if (!asPage) return {302, "text/html", "", "Location: " + target + "\r\n"};
    return {200, "text/html; charset=utf-8",
            "<html><head><meta http-equiv=\"refresh\" content=\"0;URL='" + target +
                "'\"></head><body><script>window.location.replace(\"" + target +
                "\")</script></body></html>"};
}

}  // namespace

FakeResponse FakeEngine::PageFor(const std::string& url) const {
    const FakeUrl p = ParseFakeUrl(url);
    if (const Serp* serp = SerpOf(p)) return ResultsPage(*serp, p, m_options);
    if (const std::string target = ForwardedTo(p); !target.empty())
        return Forwarding(target, m_options.forwardingPages);
    int n = 0;
    char letter = 0;
    if (ParseLinkHost(p.host, &n, &letter) && p.path.ends_with("/index.html"))
        return LinkedPage(n, letter, m_options.linkedPagePadding);
    return {404, "text/html", std::string()};
}

std::vector<std::string> FakeEngine::LinksOf(const std::string& url) const {
    const FakeUrl p = ParseFakeUrl(url);
    const Serp* serp = SerpOf(p);
    std::vector<std::string> links;
    if (!serp) return links;
    const int base = FirstResultBase(*serp, p);
    for (int n = base + 1; n <= base + ResultsOf(*serp, m_options); ++n) {
        const std::string link = LinkUrl(serp->letter, p.Param(serp->queryKey), n);
        links.push_back(serp->letter == 's' ? ForwardingLink(p, link) : link);
    }
    return links;
}

std::string FakeEngine::ExpectedAddress(const std::string& url) {
    const FakeUrl p = ParseFakeUrl(url);
    if (const Serp* serp = SerpOf(p))
        return std::string(serp->local) + "@p" + std::to_string(FirstResultBase(*serp, p)) + "." +
               serp->serpName + kLinkDomain;
    if (const std::string target = ForwardedTo(p); !target.empty()) return ExpectedAddress(target);
    int n = 0;
    char letter = 0;
    if (!ParseLinkHost(p.host, &n, &letter)) return std::string();
    return "contact" + std::to_string(n) + "@site" + std::to_string(n) + "-" + letter + kLinkDomain;
}

std::string FakeEngine::ExpectedTitle(const std::string& url) {
    const FakeUrl p = ParseFakeUrl(url);
    if (const std::string target = ForwardedTo(p); !target.empty()) return ExpectedTitle(target);
    std::string title;
    int n = 0;
    char letter = 0;
    if (const Serp* serp = SerpOf(p))
        title = QueryText(*serp, p) + serp->titleSuffix;
    else if (ParseLinkHost(p.host, &n, &letter))
        title = "第" + std::to_string(n) + "号公司 - 联系我们";
    for (char& c : title)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return title;
}

std::string FakeEngine::ForwardingTarget(const std::string& url) {
    return ForwardedTo(ParseFakeUrl(url));
}
