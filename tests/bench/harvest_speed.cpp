// Harvest speed on one core: today's harvest and the one before it, side by side in one run, over
// generated corpora of about 100 MB in UTF-8 and in GBK: one of pages without any place an
// address can be, and one of pages as they come (contact pages, forums, directories, single-page
// apps, and pages without addresses).
//   harvest_speed [MEGABYTES] [ROUNDS] [now]   defaults 100 and 3; the median round is printed;
//                                              "now" times today's harvest alone (for a profiler)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/previous_harvest.h"
#include "engine/page_harvest.h"
#include "text/code_page.h"

namespace {

const char* const kSentences[] = {
    "我们是一家专注于精密机械加工的企业，产品远销欧美及东南亚等三十多个国家和地区。",
    "公司始终坚持“质量第一、客户至上”的经营理念，竭诚为新老客户提供优质的服务。",
    "本站所有资料均来源于网络，如有侵权请联系管理员删除，谢谢合作！",
    "楼主说得很有道理，我们去年也遇到过同样的问题，后来换了供应商就好了。",
    "Our team of engineers designs, tests and ships every part from our own workshop.",
    "欢迎来电咨询，我们将在一个工作日内给您答复，节假日顺延。",
    "该产品采用进口不锈钢材料，经过十二道工序精心打造，经久耐用。",
    "The quarterly report, published on the investor page, covers revenue and outlook.",
};

struct Rng {
    std::mt19937 g{20240611};
    size_t Below(size_t n) { return g() % n; }
};

std::string Paragraphs(Rng& r, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += "<p class=\"text\">";
        for (int k = 0; k < 3; ++k) s += kSentences[r.Below(std::size(kSentences))];
        s += "</p>\n";
    }
    return s;
}

std::string Head(const char* title, bool anchors) {
    std::string s =
        std::string(
            "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
        title + "</title>\n<link rel=\"stylesheet\" href=\"/static/css/main.8f3a1c.css\">\n";
    if (anchors)
        s +=
            "<link rel=\"stylesheet\" href=\"https://fonts.googleapis.com/css2?family=Noto+Sans+SC:"
            "wght@400;700&display=swap\">\n<script src=\"https://cdn.jsdelivr.net/npm/"
            "jquery@3.7.1/dist/jquery.min.js\"></script>\n<style>@media (max-width:768px){.nav{"
            "display:none}}@media print{.ad{display:none}}</style>\n";
    s += "<script>window.dataLayer=window.dataLayer||[];function gtag(){dataLayer.push(arguments)}"
         "</script>\n</head>\n<body>\n<ul class=\"nav\">";
    for (int i = 0; i < 15; ++i)
        s += "<li><a href=\"/list/" + std::to_string(i) + ".html\">栏目" + std::to_string(i) +
             "</a></li>";
    return s + "</ul>\n";
}

std::string Tail() {
    return "<div class=\"footer\"><p>Copyright &copy; 2024 版权所有 粤ICP备12345678号</p></div>\n"
           "</body>\n</html>\n";
}

std::string ContactPage(Rng& r, int n) {
    const std::string d = "firm" + std::to_string(n) + ".com.cn";
    return Head("联系我们", true) + Paragraphs(r, 20) +
           "<table class=\"contact\"><tr><td>邮箱：sales@" + d +
           "</td></tr><tr><td>客服：<a href=\"mailto:service@" + d + "\">service&#64;" + d +
           "</a></td></tr><tr><td>招聘：<span>hr</span>@<span>" + d +
           "</span></td></tr></table>\n<form><input name=email placeholder=\"you@domain.com\">"
           "</form>\n" +
           Paragraphs(r, 20) + Tail();
}

std::string ForumPage(Rng& r, int n) {
    std::string s = Head("求助帖 - 技术交流 - 论坛", true);
    for (int post = 0; post < 8; ++post) {
        s += "<div class=\"post\" id=\"pid" + std::to_string(n * 10 + post) + "\">" +
             Paragraphs(r, 5);
        if (post == 3) s += "<p>有需要的发我邮箱 user" + std::to_string(n) + "_2008@126.com</p>";
        s +=
            "<div class=\"sign\">签名档：" + std::string(kSentences[r.Below(4)]) + "</div></div>\n";
    }
    return s + Tail();
}

std::string DirectoryPage(Rng& r, int n) {
    std::string s = Head("企业名录", true) + Paragraphs(r, 4) + "<table class=\"dir\">";
    for (int row = 0; row < 60; ++row) {
        s += "<tr><td>公司" + std::to_string(row) + "</td><td>" + kSentences[r.Below(4)] +
             "</td><td>";
        if (row % 3 == 0) s += "info" + std::to_string(row) + "@co" + std::to_string(n) + ".cn";
        s += "</td><td>0755-8300" + std::to_string(1000 + row) + "</td></tr>\n";
    }
    return s + "</table>\n" + Tail();
}

std::string AppPage(Rng& r, int n) {
    std::string s = Head("Contact | App", true) + "<div id=\"__next\">" + Paragraphs(r, 12) +
                    "</div>\n<script id=\"__NEXT_DATA__\" type=\"application/json\">{\"props\":{"
                    "\"images\":[";
    for (int i = 0; i < 20; ++i)
        s += "\"/img/p" + std::to_string(i) + "@2x.avif\",\"/img/p" + std::to_string(i) + ".png\",";
    s += "\"x\"],\"mail\":\"team\\u0040app" + std::to_string(n) +
         ".io\",\"sentry\":\"https://8c1f4e5a@o451237.ingest.sentry.io/5\",\"text\":\"";
    for (int i = 0; i < 15; ++i) s += kSentences[r.Below(std::size(kSentences))];
    return s + "\"}}</script>\n" + Tail();
}

std::string PlainPage(Rng& r, int) {
    return Head("新闻资讯", false) + Paragraphs(r, 45) + Tail();
}

struct Corpus {
    std::vector<std::string> pages;     // the bodies as served
    std::vector<CString> previousText;  // each as the previous fetcher made it, code page 936
    std::vector<PageCharsetDecision> charsets;
    std::string contentType;
    size_t bytes = 0;
};

Corpus Generate(size_t target, bool gbk, bool withAnchors) {
    using Maker = std::string (*)(Rng&, int);
    static constexpr Maker kAll[] = {ContactPage, ForumPage, DirectoryPage, AppPage, PlainPage};
    Rng r;
    Corpus c;
    c.contentType = gbk ? "text/html; charset=gbk" : "text/html; charset=utf-8";
    for (int n = 0; c.bytes < target; ++n) {
        std::string page = withAnchors ? kAll[n % std::size(kAll)](r, n) : PlainPage(r, n);
        if (gbk) page = Gbk(page).str();
        c.bytes += page.size();
        c.previousText.push_back(PreviousDecode(page, c.contentType));
        c.charsets.push_back(DecideCharset(page, c.contentType));
        c.pages.push_back(std::move(page));
    }
    return c;
}

// Processor seconds of the median of `rounds` runs of `work`, which returns a count of finds. The
// processor's time, not the wall clock's: on a machine shared with other work, the time this
// process waited for a core says nothing about the harvest.
double Median(int rounds, const std::function<size_t()>& work, size_t* finds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const std::clock_t t0 = std::clock();
        *finds = work();
        times.push_back(static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const bool nowOnly = argc > 3 && std::string(argv[3]) == "now";
    std::printf("%-7s %-16s %7s | %-28s | %-28s | %s\n", "charset", "pages", "MB",
                "before: scan  (decode+scan)", "now: harvest (decide+harvest)", "finds before/now");
    for (const bool gbk : {false, true}) {
        for (const bool anchors : {false, true}) {
            const Corpus c = Generate(megabytes * 1000000, gbk, anchors);
            size_t before = 0, now = 0, unused = 0;
            const std::function<size_t()> skip = [] { return size_t{0}; };
            const double scan =
                Median(nowOnly ? 1 : rounds, nowOnly ? skip : std::function<size_t()>([&] {
                           size_t n = 0;
                           for (const CString& t : c.previousText) n += PreviousAddresses(t).size();
                           return n;
                       }),
                       &before);
            const double decodeScan =
                Median(nowOnly ? 1 : rounds, nowOnly ? skip : std::function<size_t()>([&] {
                           size_t n = 0;
                           for (const std::string& p : c.pages)
                               n += PreviousAddresses(PreviousDecode(p, c.contentType)).size();
                           return n;
                       }),
                       &unused);
            const double harvest = Median(
                rounds,
                [&] {
                    size_t n = 0;
                    for (size_t i = 0; i < c.pages.size(); ++i)
                        n += HarvestPage(c.pages[i], c.charsets[i]).addresses.size();
                    return n;
                },
                &now);
            const double decideHarvest = Median(
                nowOnly ? 1 : rounds, nowOnly ? skip : std::function<size_t()>([&] {
                    size_t n = 0;
                    for (const std::string& p : c.pages)
                        n += HarvestPage(p, DecideCharset(p, c.contentType)).addresses.size();
                    return n;
                }),
                &unused);
            const double mb = static_cast<double>(c.bytes) / 1e6;
            std::printf(
                "%-7s %-16s %7.1f | %6.0f MB/s (%6.0f MB/s)   | %6.0f MB/s (%6.0f MB/s)    | "
                "%zu/%zu\n",
                gbk ? "GBK" : "UTF-8", anchors ? "as they come" : "without anchors", mb, mb / scan,
                mb / decodeScan, mb / harvest, mb / decideHarvest, before, now);
        }
    }
    return 0;
}
