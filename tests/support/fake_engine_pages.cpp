// The pages of the fake engine: results pages of both engines and the pages they link to.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "support/fake_engine.h"
#include "text/code_page.h"

namespace {

constexpr const char* kBaiduHost = "www.baidu.com";
constexpr const char* kGoogleHost = "www.google.com.hk";
constexpr const char* kLinkDomain = ".example.com";

struct ParsedUrl {
    std::string host;  // lower case
    std::string path;
    std::map<std::string, std::string> params;  // percent-decoded
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string PercentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

ParsedUrl ParseUrl(const std::string& url) {
    ParsedUrl p;
    std::string rest = url;
    if (const size_t scheme = rest.find("://"); scheme != std::string::npos)
        rest = rest.substr(scheme + 3);
    const size_t slash = rest.find('/');
    p.host = rest.substr(0, slash);
    for (char& c : p.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string target = slash == std::string::npos ? "/" : rest.substr(slash);
    const size_t q = target.find('?');
    p.path = target.substr(0, q);
    if (q == std::string::npos) return p;
    std::string query = target.substr(q + 1);
    for (size_t pos = 0; pos <= query.size();) {
        size_t amp = query.find('&', pos);
        if (amp == std::string::npos) amp = query.size();
        const std::string pair = query.substr(pos, amp - pos);
        const size_t eq = pair.find('=');
        if (!pair.empty())
            p.params[pair.substr(0, eq)] =
                eq == std::string::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
        pos = amp + 1;
    }
    return p;
}

int IntParam(const ParsedUrl& p, const char* key) {
    auto it = p.params.find(key);
    return it == p.params.end() ? 0 : std::atoi(it->second.c_str());
}

std::string HexOf(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Results-page kind of a URL: 'b' Baidu, 'g' Google, 0 none.
char ResultsKind(const ParsedUrl& p) {
    if (p.host == kBaiduHost && p.path == "/s") return 'b';
    if (p.host == kGoogleHost && p.path == "/search") return 'g';
    return 0;
}

// First result number on a results page minus one, and the query's bytes as sent.
int FirstResultBase(const ParsedUrl& p, char kind) {
    return kind == 'b' ? IntParam(p, "pn") : IntParam(p, "start");
}

std::string QueryOf(const ParsedUrl& p, char kind) {
    auto it = p.params.find(kind == 'b' ? "wd" : "q");
    return it == p.params.end() ? std::string() : it->second;
}

std::string LinkUrl(char kind, const std::string& query, int n) {
    return "http://site" + std::to_string(n) + "-" + kind + kLinkDomain + "/" + HexOf(query) +
           "/index.html";
}

// A linked page's number and engine letter from its host "site<N>-<e>.example.com".
bool ParseLinkHost(const std::string& host, int* n, char* kind) {
    char letter = 0;
    int consumed = 0;
    if (std::sscanf(host.c_str(), "site%d-%c%n", n, &letter, &consumed) != 2) return false;
    if (host.substr(static_cast<size_t>(consumed)) != kLinkDomain) return false;
    *kind = letter;
    return letter == 'b' || letter == 'g';
}

std::string Filler(size_t bytes, bool utf8) {
    static const std::string kUtf8Text =
        "<p>这是一段用于填充页面的说明文字, lorem ipsum dolor sit amet, 联系我们获取更多信息."
        "</p>\n";
    static const std::string kGbkText = Gbk(kUtf8Text).str();
    const std::string& unit = utf8 ? kUtf8Text : kGbkText;
    std::string out;
    while (out.size() < bytes) out += unit;
    return out;
}

FakeResponse BaiduResults(const ParsedUrl& p, int count, size_t padding) {
    const std::string query = QueryOf(p, 'b');
    const int base = FirstResultBase(p, 'b');
    std::string body =
        "<!DOCTYPE html><html><head><meta http-equiv=\"content-type\" "
        "content=\"text/html;charset=gbk\"><title>" +
        query + Gbk("_百度搜索").str() + "</title></head><body><div id=\"content_left\">\n";
    for (int n = base + 1; n <= base + count; ++n) {
        body += "<div class=\"result c-container\" id=\"" + std::to_string(n) +
                "\"><h3 class=\"t\"><a href=\"" + LinkUrl('b', query, n) + "\" target=\"_blank\">" +
                Gbk("结果").str() + " " + std::to_string(n) + "</a></h3></div>\n";
    }
    body += "</div><p>" + Gbk("站长信箱").str() + ": <em>webmaster</em>@p" + std::to_string(base) +
            ".baidu-serp.example.com</p>\n" + Filler(padding, false) + "</body></html>\n";
    return {200, "text/html; charset=gbk", body};
}

FakeResponse GoogleResults(const ParsedUrl& p, int count, size_t padding) {
    const std::string query = QueryOf(p, 'g');
    const int base = FirstResultBase(p, 'g');
    std::string body = "<!doctype html><html><head><title>" + query +
                       " - Google 搜索</title></head><body><div id=\"search\">\n";
    for (int n = base + 1; n <= base + count; ++n) {
        body += "<div class=\"g\"><h3 class=\"r\"><a href=\"" + LinkUrl('g', query, n) +
                "\">Result " + std::to_string(n) + "</a></h3></div>\n";
    }
    body += "</div><p>联系: <em>info</em>@p" + std::to_string(base) +
            ".google-serp.example.com</p>\n" + Filler(padding, true) + "</body></html>\n";
    return {200, "text/html; charset=UTF-8", body};
}

// Odd numbers answer in UTF-8 (said in the header), even ones in GBK (said only in the head).
FakeResponse LinkedPage(int n, char kind, size_t padding) {
    const bool utf8 = n % 2 == 1;
    const std::string number = std::to_string(n);
    std::string body =
        std::string("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; ") +
        (utf8 ? "charset=utf-8" : "charset=gb2312") + "\"><title>第" + number +
        "号公司 - 联系我们</title></head><body>\n<p>电子邮件: contact" + number + "@site" + number +
        "-" + kind + kLinkDomain + "</p>\n<p>搜索词: <em>hidden</em>@em-trap.example.com</p>\n";
    body += Filler(padding, true) + "</body></html>\n";
    if (!utf8) body = Gbk(body).str();
    return {200, utf8 ? "text/html; charset=utf-8" : "text/html", body};
}

}  // namespace

FakeResponse FakeEngine::PageFor(const std::string& url) const {
    const ParsedUrl p = ParseUrl(url);
    if (const char kind = ResultsKind(p)) {
        return kind == 'b'
                   ? BaiduResults(p, m_options.baiduResultsPerPage, m_options.resultsPagePadding)
                   : GoogleResults(p, m_options.googleResultsPerPage, m_options.resultsPagePadding);
    }
    int n = 0;
    char kind = 0;
    if (ParseLinkHost(p.host, &n, &kind) && p.path.ends_with("/index.html"))
        return LinkedPage(n, kind, m_options.linkedPagePadding);
    return {404, "text/html", std::string()};
}

std::vector<std::string> FakeEngine::LinksOf(const std::string& url) const {
    const ParsedUrl p = ParseUrl(url);
    const char kind = ResultsKind(p);
    std::vector<std::string> links;
    if (!kind) return links;
    const int count = kind == 'b' ? m_options.baiduResultsPerPage : m_options.googleResultsPerPage;
    const int base = FirstResultBase(p, kind);
    for (int n = base + 1; n <= base + count; ++n)
        links.push_back(LinkUrl(kind, QueryOf(p, kind), n));
    return links;
}

std::string FakeEngine::ExpectedAddress(const std::string& url) {
    const ParsedUrl p = ParseUrl(url);
    if (const char kind = ResultsKind(p)) {
        return std::string(kind == 'b' ? "webmaster" : "info") + "@p" +
               std::to_string(FirstResultBase(p, kind)) +
               (kind == 'b' ? ".baidu-serp" : ".google-serp") + ".example.com";
    }
    int n = 0;
    char kind = 0;
    if (!ParseLinkHost(p.host, &n, &kind)) return std::string();
    return "contact" + std::to_string(n) + "@site" + std::to_string(n) + "-" + kind + kLinkDomain;
}
