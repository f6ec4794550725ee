// velmora-cli against a web of sites on the loopback server: how the pages results link to are
// asked for, host by host.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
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
    // Answers a page of the host after `hold`, counting it in flight meanwhile.
    FakeResponse Serve(const std::string& url, std::chrono::milliseconds hold) {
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
