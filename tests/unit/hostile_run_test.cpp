// A whole run in the next-level mode whose results page links to servers that misbehave in every
// way a web server can: the run ends by itself within the fetcher's bounds, every address that
// arrived is shown and written, and no pane ever holds more than its cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shell/headless_dialog.h"
#include "shell/message_map.h"
#include "support/gbk_literals.h"
#include "support/loopback_server.h"
#include "support/proxy_env.h"
#include "support/surface_recorder.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string Address(const std::string& local) {
    return local + "@hostile.example.com";
}

// A page whose body carries one address.
std::string Page(const std::string& local) {
    return "<html><head><title>" + local + "</title></head><body>" + Address(local) + " </body>";
}

// Links of the first results page: hostile peers between ordinary pages, so a worker that got
// stuck on one would lose the ones after it.
const std::vector<std::string> kLinks = {
    "/good/1", "/silent", "/trickle", "/good/2", "/endless", "/reset",     "/loop",
    "/good/3", "/utf8",   "/gbk",     "/binary", "/good/4",  "/long-link",
};

// What each link's page gives: the addresses found, empty when nothing usable arrives.
const std::vector<std::string> kFoundOnLinks = {"good1", "trickle", "good2", "endless", "reset",
                                                "good3", "utf8",    "gbk",   "binary",  "good4"};

// A link of 100 KiB: never fetched, and shown in pane 3 only up to the pane's cap.
std::string LongLink(const std::string& site) {
    return site + "/long/" + std::string(100 << 10, 'L');
}

void AnswerSearch(const LoopbackRequest& request, LoopbackConnection& c) {
    const size_t at = request.target.find("start=");
    const std::string start = at == std::string::npos ? "x" : request.target.substr(at + 6);
    std::string body = Page("serp" + start);
    if (start == "0") {
        const std::string site = "http://" + request.Header("host");
        for (const std::string& link : kLinks)
            body += "<h3 class=\"r\"><a href=\"" + site + link + "\">r</a></h3>";
        body += "<h3 class=\"r\"><a href=\"" + LongLink(site) + "\">r</a></h3>";
    }
    c.Send(HttpAnswer(200, "Content-Type: text/html; charset=utf-8\r\n", body));
}

void AnswerHostile(const std::string& path, LoopbackConnection& c) {
    const std::string ok = "HTTP/1.0 200 OK\r\n";
    if (path.starts_with("/good/")) {
        c.Send(HttpAnswer(200, "", Page("good" + path.substr(6))));
    } else if (path == "/silent") {
        c.Pause(60s);
    } else if (path == "/trickle") {
        if (!c.Send(ok + "\r\n" + Page("trickle"))) return;
        while (c.Send(" ") && c.Pause(1s)) {
        }
    } else if (path == "/endless") {
        if (!c.Send(ok + "\r\n" + Page("endless"))) return;
        const std::string chunk(65536, 'x');
        while (c.Send(chunk)) {
        }
    } else if (path == "/reset") {
        c.Send(ok + "Content-Length: 100000\r\n\r\n" + Page("reset"));
        c.Pause(200ms);
        c.Reset();
    } else if (path == "/loop") {
        c.Send(HttpAnswer(302, "Location: /loop\r\n", Page("loop")));
    } else if (path == "/utf8") {
        c.Send(HttpAnswer(200, "Content-Type: text/html; charset=utf-8\r\n",
                          Hex("C3 28 FF") + Page("utf8") + Hex("E4 B8")));
    } else if (path == "/gbk") {
        c.Send(HttpAnswer(200, "Content-Type: text/html; charset=gbk\r\n",
                          Hex("A1 40 FF") + Page("gbk") + Hex("D6")));
    } else if (path == "/binary") {
        // A NUL ends what is kept of its block; past it, bytes that hold no address.
        std::string bytes = Hex("89 50 4E 47 0D 0A 1A 0A") + Page("binary");
        for (int b = 0; b < 4096; ++b) bytes += static_cast<char>(b % 500 == 0 ? 0 : 0x80 | b);
        c.Send(HttpAnswer(200, "Content-Type: image/png\r\n", bytes));
    } else {
        c.Send(HttpAnswer(404, "", ""));
    }
}

class HostilePeersThreadTest : public ::testing::Test {
protected:
    HostilePeersThreadTest()
        : server([](const LoopbackRequest& request, LoopbackConnection& c) {
              if (request.target.starts_with("/search?"))
                  AnswerSearch(request, c);
              else
                  AnswerHostile(request.target, c);
          }) {
        dlg.SetKeywords({"K"});
        ClickToState(dlg, IDC_CHK_BAIDU, false);
        ClickToState(dlg, IDC_CHK_GOOGLEHK, true);
        ClickControl(dlg, IDC_RADIO_NEXTLEVEL);
        dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "3");
        ClickToState(dlg, IDC_CHK_SAVETOFILE, true);
        ClickControl(dlg, IDC_RADIO_TXT);
        dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(tmp.File("#firstkeyword#.txt")));
    }
    ~HostilePeersThreadTest() override { dlg.ShutdownWorkers(10s); }

    bool WaitForWorkers(std::chrono::seconds bound) {
        const auto deadline = Clock::now() + bound;
        while (!dlg.IsRunOver()) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    // Bounds short enough for a test, with the defaults' low-speed limit.
    CollectOptions Options() {
        server.Start();
        CollectOptions options = HeadlessDialog::WithoutSettingsFile();
        options.fetch.lowSpeedTimeSeconds = 2;
        options.fetch.totalTimeoutSeconds = 10;
        options.fetch.connectTimeoutSeconds = 2;
        options.fetch.maxBodyBytes = 1 << 20;
        options.requestProfile = RequestProfile::kClassic;  // plain HTTP to the loopback server
        options.hosts.Set(kEngineGoogleHk, CString("127.0.0.1:" + std::to_string(server.port())));
        return options;
    }

    ScopedProxyEnv env;  // straight to loopback, before any thread starts
    TempFolder tmp;
    LoopbackServer server;
    SurfaceRecorder recorder;
    HeadlessDialog headless{Options(), &recorder};
    CCollectDlg& dlg = headless.dlg;
    ScriptedModalHost& host = headless.host;
};

TEST_F(HostilePeersThreadTest, RunEndsWithinTheBoundsAndLosesNothingThatArrived) {
    const Clock::time_point start = Clock::now();
    dlg.OnStart();
    ASSERT_TRUE(WaitForWorkers(60s));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // One worker meets the hostile links one after another; each is bounded by a few seconds.
    EXPECT_LT(seconds, 30.0);

    std::set<std::string> expected;
    for (int page = 0; page < 8; ++page)
        expected.insert(Address("serp" + std::to_string(page * 50)));
    for (const std::string& local : kFoundOnLinks) expected.insert(Address(local));
    std::set<std::string> shown;
    for (int r = 0; r < dlg.Surface().RowCount(); ++r)
        shown.insert(dlg.Surface().RowText(r, 1).str());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(dlg.m_mailCount, static_cast<int>(expected.size()));

    // Every link was asked for once; the long one never left the program.
    std::vector<std::string> asked;
    for (const LoopbackRequest& r : server.requests())
        if (!r.target.starts_with("/search?") && r.target != "/loop") asked.push_back(r.target);
    std::vector<std::string> links = kLinks;
    links.erase(std::find(links.begin(), links.end(), "/loop"));
    std::sort(asked.begin(), asked.end());
    std::sort(links.begin(), links.end());
    EXPECT_EQ(asked, links);

    for (int pane = 0; pane < ControlSurface::kPaneCount; ++pane)
        for (const std::string& text : recorder.PaneLog(pane))
            EXPECT_LE(text.size(), ControlSurface::kMaxPaneBytes) << "pane " << pane;
    const std::vector<std::string> urls = recorder.PaneLog(3);
    const std::string longLink = LongLink(server.Url(""));
    EXPECT_NE(
        std::find(urls.begin(), urls.end(), longLink.substr(0, ControlSurface::kMaxPaneBytes)),
        urls.end());
    EXPECT_EQ(dlg.m_statusBar.GetPaneText(0), Gbk("已停止! 结果已保存到 ") + tmp.File("K.txt"));

    // The output file holds every address shown, once each.
    dlg.OnClose();
    std::set<std::string> written;
    const std::string file = tmp.Read("K.txt");
    for (size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2)
        written.insert(file.substr(at, end - at));
    EXPECT_EQ(written, expected);
}

}  // namespace
