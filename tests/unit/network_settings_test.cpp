// The network settings of the 网络设置 dialog: which proxies are taken, a change waiting for the
// next Start, and the settings file.
#include "shell/network_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "shell/headless_dialog.h"
#include "shell/message_map.h"
#include "shell/settings.h"
#include "support/dialog_options.h"
#include "support/fake_engine.h"
#include "support/proxy_env.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace {

using namespace std::chrono_literals;

TEST(ProxySettingTest, TakesWhatLibcurlTakes) {
    for (const char* good :
         {"", "127.0.0.1:8080", "proxy.example.com", "proxy.example.com:3128",
          "http://proxy.example.com:3128", "HTTPS://p.example.com:443/", "socks5h://127.0.0.1:1080",
          "socks4a://p:1", "http://user:secret@p.example.com:8080", "[::1]:8080"})
        EXPECT_TRUE(IsProxySetting(good)) << good;
    for (const char* bad : {"http://", "ftp://p.example.com:21", "p.example.com:99999",
                            "p.example.com:port", "two words:80", "p.example.com\r\nX: y",
                            "http://us er@p:80", "代理.example.com:80", ":8080", "http://p:80/x"})
        EXPECT_FALSE(IsProxySetting(bad)) << bad;
    EXPECT_FALSE(IsProxySetting(std::string(250, 'a') + ".example.com"));
}

class NetworkChangeTest : public ::testing::Test {
protected:
    static NetworkSettings Settings(RequestProfile profile, const char* proxy) {
        NetworkSettings settings;
        settings.requestProfile = profile;
        settings.proxy = proxy;
        return settings;
    }

    HeadlessDialog headless;
    CCollectDlg& dlg = headless.dlg;
};

TEST_F(NetworkChangeTest, AProxyLibcurlWouldRefuseIsRefusedWithAMessage) {
    EXPECT_FALSE(dlg.ChangeNetworkSettings(Settings(RequestProfile::kClassic, "ftp://p:21")));
    ASSERT_EQ(headless.host.Messages().size(), 1u);
    EXPECT_EQ(headless.host.Messages()[0].Find(Gbk("代理服务器地址无效：ftp://p:21")), 0);
    EXPECT_EQ(dlg.CurrentNetworkSettings(), Settings(kDefaultRequestProfile, ""))
        << "nothing changed";
}

TEST_F(NetworkChangeTest, EveryValueIsHeldToItsRule) {
    const NetworkSettings good = dlg.CurrentNetworkSettings();
    const struct {
        const char* name;
        void (*spoil)(NetworkSettings&);
        const char* message;  // how the message box begins
    } cases[] = {
        {"agent_with_a_line_break", [](NetworkSettings& s) { s.userAgent = "A\r\nX-Evil: 1"; },
         "浏览器标识只能含可打印的英文字符"},
        {"agent_too_long", [](NetworkSettings& s) { s.userAgent = std::string(256, 'a'); },
         "浏览器标识只能含可打印的英文字符"},
        {"negative_interval", [](NetworkSettings& s) { s.searchIntervalMs = -1; },
         "搜索间隔须在0到3600000毫秒之间"},
        {"interval_over_an_hour", [](NetworkSettings& s) { s.searchIntervalMs = 3600001; },
         "搜索间隔须在0到3600000毫秒之间"},
        {"no_budget", [](NetworkSettings& s) { s.bodyBudgetMiB = 0; }, "网页内存上限须在1到"},
        {"bad_proxy", [](NetworkSettings& s) { s.proxy = "http://"; }, "代理服务器地址无效"},
    };
    for (const auto& c : cases) {
        NetworkSettings spoilt = good;
        c.spoil(spoilt);
        EXPECT_FALSE(dlg.ChangeNetworkSettings(spoilt)) << c.name;
        ASSERT_FALSE(headless.host.Messages().empty()) << c.name;
        EXPECT_EQ(headless.host.Messages().back().Find(Gbk(c.message)), 0) << c.name;
        EXPECT_EQ(dlg.CurrentNetworkSettings(), good) << c.name;
    }
}

// A change shows in the dialog at once, reaches the run's options only at the next Start, and is
// what closing saves.
TEST_F(NetworkChangeTest, AChangeWaitsForTheNextStart) {
    TempFolder tmp;
    CCollectDlg saved(WithSettingsFile(tmp.File("Setting.ini")));
    NetworkSettings change = Settings(RequestProfile::kClassic, "127.0.0.1:9");
    change.userAgent = "Agent/2";
    change.searchIntervalMs = 0;
    change.logFile = "/tmp/请求.log";
    ASSERT_TRUE(saved.ChangeNetworkSettings(change));
    EXPECT_EQ(saved.CurrentNetworkSettings(), change);
    EXPECT_EQ(saved.m_options.requestProfile, kDefaultRequestProfile);
    EXPECT_EQ(saved.m_options.fetch.proxy, "");
    PersistSettings(saved, true);
    const std::string ini = tmp.Read("Setting.ini");
    EXPECT_NE(ini.find("RequestProfile=classic\r\nUserAgent=Agent/2\r\nSearchIntervalMs=0\r\n"
                       "CaFile=\r\nLogFile=" +
                       Gbk("/tmp/请求.log").str() + "\r\n"),
              std::string::npos)
        << ini;
    EXPECT_NE(ini.find("BodyBudgetMiB=1024\r\nProxy=127.0.0.1:9\r\n"), std::string::npos) << ini;

    saved.ApplyNetworkChange();  // Start's step
    EXPECT_EQ(saved.m_options.requestProfile, RequestProfile::kClassic);
    EXPECT_EQ(saved.m_options.fetch.proxy, "127.0.0.1:9");
    EXPECT_EQ(saved.m_options.fetch.userAgent, "Agent/2");
    EXPECT_EQ(saved.m_options.searchIntervalMs, 0);
    EXPECT_EQ(saved.m_options.logFile, "/tmp/请求.log");
    EXPECT_EQ(saved.CurrentNetworkSettings(), change);
}

TEST(StoredProxyTest, LoadsAProxyLibcurlTakesElseNone) {
    TempFolder tmp;
    const struct {
        const char* stored;
        const char* loaded;
    } cases[] = {{"Proxy=http://p.example.com:3128\r\n", "http://p.example.com:3128"},
                 {"Proxy=\r\n", ""},
                 {"", ""},
                 {"Proxy=not a proxy\r\n", ""}};
    for (const auto& c : cases) {
        tmp.Write("Setting.ini", std::string("[Velmora]\r\n") + c.stored);
        CCollectDlg dlg(WithSettingsFile(tmp.File("Setting.ini")));
        dlg.m_options.fetch.proxy = "stale:1";
        PersistSettings(dlg, false);
        EXPECT_EQ(dlg.m_options.fetch.proxy, c.loaded) << c.stored;
    }
}

// The proxy of the settings carries the run's requests, whatever the environment says; and a
// change made during a run waits for the next Start.
class NetworkProxyThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        // The environment points at a port nobody listens on: only the setting reaches the engine.
        env.emplace("http://127.0.0.1:9", "http://127.0.0.1:9");
        dlg.m_options.requestProfile = RequestProfile::kClassic;
        ClickToState(dlg, IDC_CHK_SAVETOFILE, false);
        dlg.SetKeywords({"k"});
        dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "2");
    }
    void TearDown() override {
        dlg.ShutdownWorkers(10s);
        engine.Stop();
        env.reset();
    }
    bool RunToTheEnd() {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!dlg.IsRunOver())
            if (std::chrono::steady_clock::now() > deadline) return false;
        return true;
    }

    FakeEngine engine;
    std::optional<ScopedProxyEnv> env;
    HeadlessDialog headless;
    CCollectDlg& dlg = headless.dlg;
};

TEST_F(NetworkProxyThreadTest, TheSettingsProxyCarriesTheNextRun) {
    NetworkSettings settings = dlg.CurrentNetworkSettings();
    settings.proxy = CString(engine.ProxyUrl());
    ASSERT_TRUE(dlg.ChangeNetworkSettings(settings));
    ASSERT_EQ(dlg.StartRun(), StartOutcome::Started);
    ASSERT_TRUE(RunToTheEnd());
    EXPECT_EQ(engine.RequestCount(), 8u) << "one keyword, Baidu, eight results pages";
    EXPECT_EQ(dlg.m_mailCount, 8);

    // Back to the environment's (dead) proxy: the run after reaches nothing.
    settings.proxy = "";
    ASSERT_TRUE(dlg.ChangeNetworkSettings(settings));
    engine.ClearRequests();
    ASSERT_EQ(dlg.StartRun(), StartOutcome::Started);
    ASSERT_TRUE(RunToTheEnd());
    EXPECT_EQ(engine.RequestCount(), 0u);
}

}  // namespace
