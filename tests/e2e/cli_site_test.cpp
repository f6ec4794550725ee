// velmora-cli against a web of sites on the loopback server: how the pages results link to are
// asked for, host by host.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "e2e/cli_fixture.h"
#include "support/fake_engine_urls.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A Baidu results page whose results link to `links`, in that order.
std::string BaiduPageLinking(const std::vector<std::string>& links) {
    std::string page = "<html><head><meta charset=\"utf-8\"><title>r</title></head><body>"
                       "<div id=\"content_left\">";
    for (size_t i = 0; i < links.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        page += "<div class=\"result c-container\" id=\"" + n + "\"><h3 class=\"t\"><a href=\"" +
                links[i] + "\">r" + n + "</a></h3></div>\n";
    }
    return page + "</div></body></html>";
}

// What the loopback server saw of each host: requests in flight at once, at most, and when each
// request arrived.
class HostMeter {
public:
    // Answers a page of the host after `hold`, counting it in flight meanwhile; by default the
    // page gives an address of its host.
    FakeResponse Serve(const std::string& url, std::chrono::milliseconds hold,
                       std::optional<FakeResponse> answer = std::nullopt) {
        const std::string host = ParseFakeUrl(url).host;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Host& h = m_hosts[host];
            h.arrivals.push_back(Clock::now());
            h.most = std::max(h.most, ++h.inFlight);
        }
        std::this_thread::sleep_for(hold);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_hosts[host].inFlight;
        }
        if (answer) return *answer;
        return FakeResponse{200, "text/html; charset=utf-8",
                            "<title>p</title>info@" + host + " " + url};
    }

    int MostInFlight(const std::string& host) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_hosts[host].most;
    }
    size_t Requests(const std::string& host) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_hosts[host].arrivals.size();
    }
    // The shortest time between two requests to the host arriving.
    Clock::duration ShortestGap(const std::string& host) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Clock::time_point> at = m_hosts[host].arrivals;
        std::sort(at.begin(), at.end());
        Clock::duration shortest = Clock::duration::max();
        for (size_t i = 1; i < at.size(); ++i) shortest = std::min(shortest, at[i] - at[i - 1]);
        return shortest;
    }

private:
    struct Host {
        int inFlight = 0;
        int most = 0;
        std::vector<Clock::time_point> arrivals;
    };
    std::mutex m_mutex;
    std::map<std::string, Host> m_hosts;
};

class CliSitePacingThreadTest : public CliFixture {
protected:
    // One keyword whose first Baidu page links to six pages on each of two hosts, interleaved;
    // its other pages have no results. Each linked page takes `hold` to answer.
    void ServeTwoHosts(std::chrono::milliseconds hold) {
        std::vector<std::string> links;
        for (int i = 0; i < 6; ++i)
            for (const char* host : {"a.com.cn", "b.com.cn"})
                links.push_back("http://" + std::string(host) + "/p" + std::to_string(i));
        engine.SetOverride([this, links, hold](const std::string& url) -> std::optional<FakeResponse> {
            const FakeUrl p = ParseFakeUrl(url);
            if (p.host == "www.baidu.com")
                return FakeResponse{200, "text/html; charset=utf-8",
                                    BaiduPageLinking(p.Param("pn") == "0" ? links
                                                                          : std::vector<std::string>())};
            return meter.Serve(url, hold);
        });
    }

    ChildResult Run(const std::string& interval) {
        return Cli({"--keywords", KeywordFile({"K"}), "--mode", "next", "--threads", "8",
                    "--request-profile", "classic", "--site-interval", interval});
    }

    HostMeter meter;
};

// Real time (about 3 s): the intervals are what is measured. Eight workers ask two hosts at most
// two at a time and 300 ms (400 ms less a quarter) apart, and take every page; a page takes
// longer to answer than the longest gap, so two are in flight at times.
TEST_F(CliSitePacingThreadTest, AtMostTwoInFlightAndTheIntervalBetweenRequestsToAHost) {
    ServeTwoHosts(600ms);
    const ChildResult run = Run("400");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    for (const char* host : {"a.com.cn", "b.com.cn"}) {
        EXPECT_EQ(meter.Requests(host), 6u) << host;
        EXPECT_EQ(meter.MostInFlight(host), 2) << host;
        // The request leaves a little after its slot is taken; a loaded machine may delay one
        // more than the next.
        EXPECT_GE(meter.ShortestGap(host), 250ms) << host;
    }
    EXPECT_EQ(ParseFinds(run.out).size(), 12u);
}

// 0 turns the pacing of hosts off: the workers ask a host as fast as they come.
TEST_F(CliSitePacingThreadTest, ZeroLeavesHostsUnpaced) {
    ServeTwoHosts(300ms);
    const ChildResult run = Run("0");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_GT(meter.MostInFlight("a.com.cn") + meter.MostInFlight("b.com.cn"), 4);
}

// Two keywords whose results link to the same pages, written otherwise: each page is fetched once
// in the run, and a third keyword's page, new, still is.
TEST_F(CliSitePacingThreadTest, NoPageIsFetchedTwiceInARun) {
    engine.SetOverride([this](const std::string& url) -> std::optional<FakeResponse> {
        const FakeUrl p = ParseFakeUrl(url);
        if (p.host != "www.baidu.com") return meter.Serve(url, 0ms);
        std::vector<std::string> links;
        if (p.Param("pn") == "0") {
            links = {"http://a.com.cn/about", "http://A.com.cn:80/about#team",
                     "http://a.com.cn/x/../contact"};
            if (p.Param("wd") == "C") links.push_back("http://a.com.cn/new");
        }
        return FakeResponse{200, "text/html; charset=utf-8", BaiduPageLinking(links)};
    });
    const ChildResult run = Cli({"--keywords", KeywordFile({"A", "B", "C"}), "--mode", "next",
                                 "--threads", "4", "--request-profile", "classic"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> linked;
    for (const std::string& url : engine.Requests())
        if (url.find("a.com.cn") != std::string::npos) linked.push_back(url);
    std::sort(linked.begin(), linked.end());
    EXPECT_EQ(linked, (std::vector<std::string>{"http://a.com.cn/about", "http://a.com.cn/contact",
                                                "http://a.com.cn/new"}));
}

// A web of sites, each on an invented registrable domain under a real public suffix: Chinese,
// English and German sites whose contact pages hang off text links, footers, menus and a picture,
// among many product and news pages meant to distract the crawl; robots.txt files that refuse a
// contact page, that are missing (404) and that fail (503); links to another site; one site
// reached from two keywords, once through its www. name and once through its bare one.
class WebOfSites {
public:
    WebOfSites() {
        const std::string huaxin = "http://www.huaxin-tech.com.cn";
        std::string products;
        for (int i = 1; i <= 12; ++i)
            products += Link("/products/p" + std::to_string(i) + ".html", "产品" + std::to_string(i));
        Page(huaxin + "/products/p3.html", "<nav>" + Link("/", "首页") + Link("/about.html", "关于我们") +
                                               "</nav>" + products + "<footer>" +
                                               Link("/contact.html", "联系我们") +
                                               Link("http://social-hub.org/contact", "联系我们") +
                                               "</footer>");
        Page(huaxin + "/contact.html", "电话 010-1234 邮箱 sales@huaxin-tech.com.cn");
        Page(huaxin + "/about.html", "招聘请联系 hr@huaxin-tech.com.cn");
        Page(huaxin + "/", Link("/contact.html", "联系我们") + " webmaster@huaxin-tech.com.cn");
        Page("http://social-hub.org/contact", "social@social-hub.org");

        const std::string northwind = "http://northwind-tools.co.uk";
        std::string posts;
        for (int i = 1; i <= 20; ++i) posts += Link("/blog/post-" + std::to_string(i), "Read more");
        Page(northwind + "/blog/post-7", "<ul class=menu><li>" + Link("/contact-us", "Contact") +
                                             "<li>" + Link("/about/", "About us") + "<li>" +
                                             Link("/team", "Our team") + "</ul>" + posts);
        Page(northwind + "/contact-us", "hidden@northwind-tools.co.uk");
        Page(northwind + "/about/", "Write to hello@northwind-tools.co.uk");
        Page(northwind + "/team", "Jane: jane@northwind-tools.co.uk");
        Page(northwind + "/", "Tools since 1902");
        Robots(northwind, 200, "User-agent: *\nDisallow: /contact-us\n");

        const std::string bergmann = "http://www.bergmann-werk.de";
        Page(bergmann + "/produkte/fraese", Link("/impressum", "Impressum") + Link("/kontakt", "Kontakt") +
                                                Link("/intern/kontakt.html", "Kontakt intern"));
        Page(bergmann + "/impressum", "info@bergmann-werk.de");
        Page(bergmann + "/kontakt", "vertrieb@bergmann-werk.de");
        Page(bergmann + "/intern/kontakt.html", "intern@bergmann-werk.de");
        Page(bergmann + "/", "Fräsen");
        Robots(bergmann, 200, "User-agent: *\nDisallow: /intern/\n");

        // The studio answers on both its names, with the same pages.
        for (const std::string lumen : {"http://www.lumen-studio.net", "http://lumen-studio.net"}) {
            for (const char* work : {"/work/a", "/work/b"})
                Page(lumen + work, "art@lumen-studio.net <a href=\"/contact\"><img src=\"m.png\" "
                                   "alt=\"Contact\"></a>");
            Page(lumen + "/contact", "studio@lumen-studio.net");
            Page(lumen + "/", "Studio");
        }

        const std::string jinhe = "http://www.jinhe-food.cn";
        std::string news;
        for (int i = 1; i <= 15; ++i) news += Link("/news/2024/" + std::to_string(i) + ".html", "新闻");
        Page(jinhe + "/news/2024/15.html", Link("/", "网站首页") + news);
        Page(jinhe + "/", Link("/lxfs.html", "联系方式") + Link("/zhaopin.html", "招聘信息"));
        Page(jinhe + "/lxfs.html", "客服 kefu@jinhe-food.cn");
        Page(jinhe + "/zhaopin.html", "jobs@jinhe-food.cn");

        const std::string stormy = "http://stormy-harbor.com.au";
        Page(stormy + "/tours/reef", "bookings@stormy-harbor.com.au " + Link("/contact", "Contact"));
        Page(stormy + "/contact", "office@stormy-harbor.com.au");
        Robots(stormy, 503, "");
    }

    // The links of each keyword's first results page.
    static std::vector<std::string> ResultsOf(const std::string& keyword) {
        if (keyword == "K1")
            return {"http://www.huaxin-tech.com.cn/products/p3.html",
                    "http://northwind-tools.co.uk/blog/post-7",
                    "http://www.bergmann-werk.de/produkte/fraese",
                    "http://www.lumen-studio.net/work/a"};
        return {"http://www.jinhe-food.cn/news/2024/15.html", "http://stormy-harbor.com.au/tours/reef",
                "http://lumen-studio.net/work/b"};
    }

    std::optional<FakeResponse> Answer(const std::string& url) const {
        const FakeUrl p = ParseFakeUrl(url);
        const auto it = m_pages.find(p.host + p.path);
        if (it != m_pages.end()) return it->second;
        return FakeResponse{404, "text/html", "<title>404</title>"};
    }

    // Every address on the web, and those a crawl may reach: not on a page robots.txt refuses
    // (or on a host whose robots.txt failed), nor off the sites results link to.
    static std::set<std::string> Reachable() {
        return {"sales@huaxin-tech.com.cn", "hr@huaxin-tech.com.cn", "webmaster@huaxin-tech.com.cn",
                "hello@northwind-tools.co.uk", "jane@northwind-tools.co.uk", "info@bergmann-werk.de",
                "vertrieb@bergmann-werk.de", "art@lumen-studio.net", "studio@lumen-studio.net",
                "kefu@jinhe-food.cn", "jobs@jinhe-food.cn", "bookings@stormy-harbor.com.au"};
    }
    static std::set<std::string> Unreachable() {
        return {"hidden@northwind-tools.co.uk", "intern@bergmann-werk.de", "office@stormy-harbor.com.au",
                "social@social-hub.org"};
    }

private:
    static std::string Link(const std::string& href, const std::string& text) {
        return "<a href=\"" + href + "\">" + text + "</a> ";
    }
    void Page(const std::string& url, const std::string& body) {
        const FakeUrl p = ParseFakeUrl(url);
        m_pages[p.host + p.path] =
            FakeResponse{200, "text/html; charset=utf-8",
                         "<html><head><title>" + p.host + "</title></head><body>" + body +
                             "</body></html>"};
    }
    void Robots(const std::string& site, int status, const std::string& body) {
        const FakeUrl p = ParseFakeUrl(site + "/robots.txt");
        m_pages[p.host + p.path] = FakeResponse{status, "text/plain", body};
    }

    std::map<std::string, FakeResponse> m_pages;
};

class CliWebOfSitesThreadTest : public CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        engine.SetOverride([this](const std::string& url) -> std::optional<FakeResponse> {
            const FakeUrl p = ParseFakeUrl(url);
            if (p.host == "www.baidu.com")
                return FakeResponse{200, "text/html; charset=utf-8",
                                    BaiduPageLinking(p.Param("pn") == "0" ? WebOfSites::ResultsOf(p.Param("wd"))
                                                                          : std::vector<std::string>())};
            return meter.Serve(url, 0ms, web.Answer(url));
        });
    }

    // The run's finds by address, with the page value of each, and its summary.
    struct Outcome {
        std::map<std::string, std::set<std::string>> pages;  // address: its finds' "page" values
        nlohmann::json summary;
        std::string err;
    };
    Outcome Run(const std::vector<std::string>& mode) {
        std::vector<std::string> args = {"--keywords", KeywordFile({"K1", "K2"}), "--threads", "8",
                                         "--request-profile", "classic", "--json"};
        args.insert(args.end(), mode.begin(), mode.end());
        const ChildResult run = Cli(args);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        Outcome outcome;
        outcome.err = run.err;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            const nlohmann::json object = nlohmann::json::parse(line);
            if (object.contains("summary"))
                outcome.summary = object.at("summary");
            else
                outcome.pages[object.at("address")].insert(object.at("page").get<std::string>());
        }
        return outcome;
    }

    // The pages of the web asked for, each as often as it was.
    std::map<std::string, int> WebRequests() {
        std::map<std::string, int> asked;
        for (const std::string& url : engine.Requests())
            if (ParseFakeUrl(url).host != "www.baidu.com") ++asked[url];
        return asked;
    }

    static std::set<std::string> Addresses(const Outcome& outcome) {
        std::set<std::string> found;
        for (const auto& [address, pages] : outcome.pages) found.insert(address);
        return found;
    }

    WebOfSites web;
    HostMeter meter;
};

// Real time (about 2 s): each site's pages follow one another at the interval. Site mode finds
// every address the rules reach, and asks for nothing robots.txt refuses, nothing off the sites,
// no page twice and no site twice; each host gets one request at a time, the interval apart.
TEST_F(CliWebOfSitesThreadTest, SiteModeFindsWhatTheRulesReachAndNothingElseIsAsked) {
    const Outcome site = Run({"--mode", "site", "--site-interval", "300"});
    EXPECT_EQ(Addresses(site), WebOfSites::Reachable());
    for (const char* address : {"art@lumen-studio.net", "bookings@stormy-harbor.com.au"})
        EXPECT_EQ(site.pages.at(address), std::set<std::string>{"linked"}) << address;
    for (const char* address : {"sales@huaxin-tech.com.cn", "kefu@jinhe-food.cn", "jane@northwind-tools.co.uk"})
        EXPECT_EQ(site.pages.at(address), std::set<std::string>{"site"}) << address;

    std::map<std::string, int> expected;
    for (const char* url :
         {"http://www.huaxin-tech.com.cn/products/p3.html", "http://www.huaxin-tech.com.cn/robots.txt",
          "http://www.huaxin-tech.com.cn/contact.html", "http://www.huaxin-tech.com.cn/about.html",
          "http://www.huaxin-tech.com.cn/", "http://northwind-tools.co.uk/blog/post-7",
          "http://northwind-tools.co.uk/robots.txt", "http://northwind-tools.co.uk/about/",
          "http://northwind-tools.co.uk/", "http://northwind-tools.co.uk/team",
          "http://www.bergmann-werk.de/produkte/fraese", "http://www.bergmann-werk.de/robots.txt",
          "http://www.bergmann-werk.de/kontakt", "http://www.bergmann-werk.de/impressum",
          "http://www.bergmann-werk.de/", "http://www.jinhe-food.cn/news/2024/15.html",
          "http://www.jinhe-food.cn/robots.txt", "http://www.jinhe-food.cn/",
          "http://www.jinhe-food.cn/lxfs.html", "http://www.jinhe-food.cn/zhaopin.html",
          "http://stormy-harbor.com.au/tours/reef", "http://stormy-harbor.com.au/robots.txt"})
        expected[url] = 1;
    // The studio's site is reached from both keywords, which run at once: whichever link comes
    // first is its crawl's, on that name, and the other is not fetched.
    std::map<std::string, int> asked = WebRequests();
    const bool www = asked.count("http://www.lumen-studio.net/work/a") > 0;
    const std::string lumen = www ? "www.lumen-studio.net" : "lumen-studio.net";
    for (const char* path : {"/robots.txt", "/contact", "/"}) expected["http://" + lumen + path] = 1;
    expected["http://" + lumen + (www ? "/work/a" : "/work/b")] = 1;
    EXPECT_EQ(asked, expected);

    for (const std::string host : {"www.huaxin-tech.com.cn", "northwind-tools.co.uk",
                                   "www.bergmann-werk.de", lumen.c_str(), "www.jinhe-food.cn"}) {
        EXPECT_EQ(meter.MostInFlight(host), 1) << host;
        EXPECT_GE(meter.ShortestGap(host), 200ms) << host << ": 300 ms less a quarter, and slack";
    }
    EXPECT_EQ(site.summary.at("linked").at("fetched"), 6);
    EXPECT_EQ(site.summary.at("site"),
              (nlohmann::json{{"pages", 14}, {"sites", 6}, {"robots_refused", 4}}));
    EXPECT_NE(site.err.find("\n链接页 6，联系页 14，网站 6，robots.txt 拒绝 4\n"), std::string::npos)
        << site.err;
}

// Next mode on the same web finds only what the linked pages show: the recall README gives.
TEST_F(CliWebOfSitesThreadTest, NextModeFindsOnlyTheLinkedPagesAddresses) {
    const Outcome next = Run({"--mode", "next", "--site-interval", "0"});
    EXPECT_EQ(Addresses(next),
              (std::set<std::string>{"art@lumen-studio.net", "bookings@stormy-harbor.com.au"}));
    EXPECT_EQ(next.summary.at("site"),
              (nlohmann::json{{"pages", 0}, {"sites", 0}, {"robots_refused", 0}}));
    EXPECT_EQ(WebRequests().count("http://lumen-studio.net/work/b"), 1u);
}

class CliUniqueThreadTest : public CliFixture {
protected:
    // The finds of a run of two keywords alone and with an addition, in next-level mode: the
    // linked pages of each result number share their address across queries, so an address is
    // found many times. Returns the finds' addresses and the summary.
    std::pair<std::vector<std::string>, nlohmann::json> Run(bool unique, std::string* err) {
        std::vector<std::string> args = {"--keywords", KeywordFile({"A", "B"}), "--addition", "x",
                                         "--mode", "next", "--threads", "4", "--request-profile",
                                         "classic", "--site-interval", "0", "--json"};
        if (unique) args.push_back("--unique");
        const ChildResult run = Cli(args);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        *err = run.err;
        std::vector<std::string> addresses;
        nlohmann::json summary;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            const nlohmann::json object = nlohmann::json::parse(line);
            if (object.contains("summary"))
                summary = object.at("summary");
            else
                addresses.push_back(object.at("address"));
        }
        return {addresses, summary};
    }
};

// --unique prints each address once and the same set of addresses a run without it finds; both
// count the distinct ones.
TEST_F(CliUniqueThreadTest, EachAddressOnceAndTheDistinctOnesCounted) {
    std::string everyErr, uniqueErr;
    const auto [every, everySummary] = Run(false, &everyErr);
    const auto [once, onceSummary] = Run(true, &uniqueErr);
    const std::set<std::string> distinct(every.begin(), every.end());
    ASSERT_LT(distinct.size(), every.size()) << "the run must find addresses again";
    EXPECT_EQ(std::set<std::string>(once.begin(), once.end()), distinct);
    EXPECT_EQ(once.size(), distinct.size());
    EXPECT_EQ(everySummary.at("finds"), every.size());
    EXPECT_EQ(everySummary.at("unique_addresses"), distinct.size());
    EXPECT_EQ(onceSummary.at("finds"), distinct.size());
    EXPECT_EQ(onceSummary.at("unique_addresses"), distinct.size());
    const std::string line = "\n不同地址 " + std::to_string(distinct.size()) + " 个\n";
    EXPECT_NE(everyErr.find("共找到 " + std::to_string(every.size()) + " 个地址"),
              std::string::npos);
    EXPECT_NE(everyErr.find(line), std::string::npos) << everyErr;
    EXPECT_NE(uniqueErr.find(line), std::string::npos) << uniqueErr;
}

}  // namespace
