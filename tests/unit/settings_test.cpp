/*
 * Checks how PersistSettings moves state between a CCollectDlg and its settings file: passing
 * false loads the file into the dialog's controls and options, and passing true writes them back.
 * The fixture owns a temporary folder and a dialog aimed at Setting.ini inside it, and Reload
 * stands in for a restart by loading a second dialog from that same file. The cases cover defaults
 * when no file exists, the exact key order and CRLF layout of a first save, and round trips of
 * multi-line text through the #newline# marker. They also cover length cuts, checks on host values
 * and profile names, which controls PersistControl accepts, a save stopped before its rename, and
 * where the default settings file is placed.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "shell/collect_dlg.h"
#include "support/dialog_options.h"
#include "support/gbk_literals.h"
#include "support/temp_folder.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The hook is installed through a free function rather than on dlg, so clearing it here keeps
    // one test's hook from reaching later tests, even when that test fails before its own reset.
    ~SettingsTest() override { SetBeforeRenameHookForTesting(nullptr); }

    // A fresh dialog over the same settings file, as at the next program start.
    std::unique_ptr<CCollectDlg> Reload() {
        // Only the settings path is carried over from dlg, so the new dialog starts from built-in
        // values and anything else it shows after the load came from the file.
        auto next = std::make_unique<CCollectDlg>(WithSettingsFile(dlg.Options().settingsFile));
        PersistSettings(*next, false);
        return next;
    }

    TempFolder tmp;
    // Declared after tmp because members are built in declaration order and this initializer calls
    // tmp.File; nothing is loaded yet, so each test chooses when its first PersistSettings call
    // happens.
    CCollectDlg dlg{WithSettingsFile(tmp.File("Setting.ini"))};
};

TEST_F(SettingsTest, FirstStartWithoutAFileShowsTheDefaults) {
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "1");  // the built-in value the load replaces
    // Every seeded value differs from its default, so the checks below prove the load overwrote
    // them rather than leaving them as they were.
    dlg.m_options.hosts.Set(kEngineBaidu, "stale.example");
    dlg.m_options.requestProfile = RequestProfile::kClassic;
    PersistSettings(dlg, false);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_THREADCOUNT), "100");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_MAXPAGE), "8");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_ADDITIONWORD), "");
    // Pairs of control and expected check state; exactly one button of each radio pair is set by
    // default.
    const std::pair<int, int> checks[] = {{IDC_RADIO_ONLYLIST, 1}, {IDC_RADIO_NEXTLEVEL, 0},
                                          {IDC_RADIO_TXT, 1},      {IDC_RADIO_CSV, 0},
                                          {IDC_CHK_BAIDU, 1},      {IDC_CHK_GOOGLEHK, 0},
                                          {IDC_CHK_SAVETOFILE, 1}, {IDC_CHK_BING, 0},
                                          {IDC_CHK_SO360, 0},      {IDC_CHK_SOGOU, 0}};
    // Streaming the id puts the failing control into the failure message.
    for (auto [id, state] : checks) EXPECT_EQ(dlg.IsDlgButtonChecked(id), state) << id;
    // The stale host set above must be gone: every engine reads its own defaultHost again.
    for (const EngineEntry& engine : Engines())
        EXPECT_EQ(dlg.m_options.hosts.Get(engine.kind), engine.defaultHost) << engine.consoleName;
    EXPECT_EQ(dlg.m_options.requestProfile, RequestProfile::kBrowser);
    EXPECT_FALSE(tmp.Exists("Setting.ini"));  // loading writes nothing
}

TEST_F(SettingsTest, FirstSaveWritesTheSectionAndEveryKeyInOrder) {
    // Loading first gives every control its default, so the save below writes defaults for all
    // controls not changed in between.
    PersistSettings(dlg, false);
    // The CRLF inside the edit is written as #newline#, keeping the whole value on one line of the
    // file.
    dlg.SetDlgItemText(IDC_EDIT_ADDITIONWORD, Gbk("a\r\n手机"));
    dlg.CheckDlgButton(IDC_CHK_GOOGLEHK, 1);
    dlg.CheckDlgButton(IDC_CHK_SO360, 1);
    dlg.m_options.hosts.Set(kEngineBaidu, "127.0.0.1:8080");
    dlg.m_options.hosts.Set(kEngineSogou, "sogou.internal");
    dlg.m_desktop.windowGeometry = "10,20,700,760";
    dlg.m_desktop.keywordFolder = Gbk("/home/u/关键字");
    PersistSettings(dlg, true);
    // The expected text fixes the section name, the CRLF line ends, the order of every key and
    // empty values for unset paths; adding or moving a key in the save changes this string.
    // UniqueAddresses=1 appears although nothing here set it, because it is the default of a new
    // file.
    EXPECT_EQ(
        tmp.Read("Setting.ini"),
        "[Velmora]\r\nThreadCount=100\r\nMaxPage=8\r\nAdditionWord=a#newline#" + Gbk("手机").str() +
            "\r\nRadioGetOnlyList=1\r\nRadioGetNextLevel=0\r\nRadioSaveToTxt=1\r\n"
            "RadioSaveToCsv=0\r\nChkSearchBaidu=1\r\nChkSearchGoogleHK=1\r\n"
            "ChkSaveToFile=1\r\nBaiduHost=127.0.0.1:8080\r\nGoogleHost=www.google.com.hk\r\n"
            "ChkSearchBing=0\r\nChkSearch360=1\r\nChkSearchSogou=0\r\nBingHost=cn.bing.com\r\n"
            "So360Host=www.so.com\r\nSogouHost=sogou.internal\r\nRequestProfile=browser\r\n"
            "UserAgent=" +
            std::string(kDefaultUserAgent) +
            "\r\nSearchIntervalMs=1000\r\nCaFile=\r\nLogFile=\r\nBodyBudgetMiB=1024\r\nProxy=\r\n"
            "WindowGeometry=10,20,700,760\r\nListColumnWidths=\r\nKeywordFolder=" +
            Gbk("/home/u/关键字").str() + "\r\nProgressFolder=\r\nOutputFolder=\r\nRadioGetSite=0\r\n"
            "SitePages=6\r\nSiteIntervalMs=500\r\nUniqueAddresses=1\r\n");
}

// The third mode is kept beside the two older ones: exactly one of the three is set after a
// load, and a file from before it (or without any mode) reads as it always did.
TEST_F(SettingsTest, TheSiteModeAndItsPagesComeBack) {
    struct Case {
        const char* name;
        const char* lines;
        int set;  // the radio button checked after the load; 0: none
        // Expected m_options.sitePages after the load.
        int sitePages;
    };
    // A stored SitePages comes back only in the site case; with the site mode off, the values 51
    // and 0 both still load as kDefaultSitePages.
    const Case cases[] = {
        {"site", "RadioGetOnlyList=1\r\nRadioGetNextLevel=0\r\nRadioGetSite=1\r\nSitePages=12\r\n",
         IDC_RADIO_SITE, 12},
        {"next", "RadioGetOnlyList=0\r\nRadioGetNextLevel=1\r\nRadioGetSite=0\r\n",
         IDC_RADIO_NEXTLEVEL, kDefaultSitePages},
        {"older_two_only", "RadioGetOnlyList=0\r\nRadioGetNextLevel=1\r\nSitePages=51\r\n",
         IDC_RADIO_NEXTLEVEL, kDefaultSitePages},
        {"none", "RadioGetOnlyList=0\r\nRadioGetNextLevel=0\r\nSitePages=0\r\n", 0,
         kDefaultSitePages},
    };
    for (const Case& c : cases) {
        // Each case rewrites the whole file, so no key from an earlier case carries into the next.
        tmp.Write("Setting.ini", std::string("[Velmora]\r\nThreadCount=8\r\n") + c.lines);
        auto loaded = Reload();
        // In the "none" case set is 0, which matches no id, so all three buttons must load clear.
        for (int id : {IDC_RADIO_ONLYLIST, IDC_RADIO_NEXTLEVEL, IDC_RADIO_SITE})
            EXPECT_EQ(loaded->IsDlgButtonChecked(id), id == c.set ? 1 : 0) << c.name << " " << id;
        EXPECT_EQ(loaded->m_options.sitePages, c.sitePages) << c.name;
    }
    // The file still holds the last case, which has no mode set, so the steps below set the site
    // mode by hand and save it.
    auto site = Reload();
    site->CheckDlgButton(IDC_RADIO_ONLYLIST, 0);
    site->CheckDlgButton(IDC_RADIO_SITE, 1);
    site->m_options.sitePages = 3;
    // This save must write RadioGetSite=1 and SitePages=3 for the next reload to return them.
    PersistSettings(*site, true);
    auto next = Reload();
    EXPECT_EQ(next->IsDlgButtonChecked(IDC_RADIO_SITE), 1);
    EXPECT_EQ(next->IsDlgButtonChecked(IDC_RADIO_ONLYLIST), 0);
    EXPECT_EQ(next->m_options.sitePages, 3);
}

// One row per address is the default of a new settings file; a file an older version wrote keeps
// every find, as it did, until the box is ticked.
TEST_F(SettingsTest, UniqueAddressesIsOnInANewFileAndOffInAnOlderOne) {
    PersistSettings(dlg, false);
    // With no file, the load gives the new-file default of checked.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHK_UNIQUE), 1);
    // This file has keys but no UniqueAddresses key, so the load treats it as written by an older
    // version and the box loads clear, unlike the missing-file case above.
    tmp.Write("Setting.ini", "[Velmora]\r\nThreadCount=8\r\nMaxPage=8\r\n");
    EXPECT_EQ(Reload()->IsDlgButtonChecked(IDC_CHK_UNIQUE), 0);
    tmp.Write("Setting.ini", "[Velmora]\r\nThreadCount=8\r\nUniqueAddresses=1\r\n");
    EXPECT_EQ(Reload()->IsDlgButtonChecked(IDC_CHK_UNIQUE), 1);
}

TEST_F(SettingsTest, EveryOptionSurvivesARestart) {
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "abc");  // not validated here
    dlg.SetDlgItemText(IDC_EDIT_MAXPAGE, "3");
    // The text mixes spaces at both ends, quotes, a typed #newline# and a lone LF, and each of
    // these is checked below for how it comes back.
    dlg.SetDlgItemText(IDC_EDIT_ADDITIONWORD, Gbk(" a \r\n\"b\"\r\n#newline#\nc"));
    const int checked[] = {IDC_RADIO_NEXTLEVEL, IDC_RADIO_CSV, IDC_CHK_GOOGLEHK, IDC_CHK_BING,
                           IDC_CHK_SOGOU};
    const int cleared[] = {IDC_RADIO_ONLYLIST, IDC_RADIO_TXT, IDC_CHK_BAIDU, IDC_CHK_SAVETOFILE,
                           IDC_CHK_SO360};
    for (int id : checked) dlg.CheckDlgButton(id, 1);
    for (int id : cleared) dlg.CheckDlgButton(id, 0);
    dlg.m_options.hosts.Set(kEngineGoogleHk, "localhost:9");
    dlg.m_options.hosts.Set(kEngineSo360, "so.internal:8360");
    dlg.m_options.requestProfile = RequestProfile::kClassic;
    dlg.m_options.fetch.proxy = "socks5h://u:p@127.0.0.1:1080";
    // Aggregate order: geometry, column widths, keyword, progress and output folder, matching the
    // fields read back below; the output folder holds an LF.
    dlg.m_desktop = {"-5,30,800,900", "40,220,135", Gbk(" /tmp/带 空格 "), Gbk("/\"q\""),
                     "/tmp/line\nbreak"};
    PersistSettings(dlg, true);
    PersistSettings(dlg, true);  // a second save changes values in place
    auto next = Reload();
    EXPECT_EQ(next->m_desktop.windowGeometry, "-5,30,800,900");
    EXPECT_EQ(next->m_desktop.listColumnWidths, "40,220,135");
    EXPECT_EQ(next->m_desktop.keywordFolder, Gbk(" /tmp/带 空格 "));
    // Quotes inside a folder value are kept as typed, not stripped as quoting.
    EXPECT_EQ(next->m_desktop.progressFolder, "/\"q\"");
    EXPECT_EQ(next->m_desktop.outputFolder, "") << "a value that cannot stand on one line";
    EXPECT_EQ(next->GetDlgItemText(IDC_EDIT_THREADCOUNT), "abc");
    EXPECT_EQ(next->GetDlgItemText(IDC_EDIT_MAXPAGE), "3");
    // A typed "#newline#" and a lone LF come back as line breaks of the edit.
    EXPECT_EQ(next->GetDlgItemText(IDC_EDIT_ADDITIONWORD), Gbk(" a \r\n\"b\"\r\n\r\n\r\nc"));
    for (int id : checked) EXPECT_EQ(next->IsDlgButtonChecked(id), 1) << id;
    for (int id : cleared) EXPECT_EQ(next->IsDlgButtonChecked(id), 0) << id;
    EXPECT_EQ(next->Options().hosts.Get(kEngineGoogleHk), "localhost:9");
    EXPECT_EQ(next->Options().hosts.Get(kEngineSo360), "so.internal:8360");
    // An engine host that was never changed keeps its default after the round trip.
    EXPECT_EQ(next->Options().hosts.Get(kEngineBaidu), "www.baidu.com");
    EXPECT_EQ(next->Options().requestProfile, RequestProfile::kClassic);
    // A proxy with credentials and a scheme is stored and read back verbatim.
    EXPECT_EQ(next->Options().fetch.proxy, "socks5h://u:p@127.0.0.1:1080");
}

// One section body to load into a fresh dialog, and the control whose result is compared.
struct StoredCase {
    const char* name;
    std::string lines;  // the section's body
    int controlId;
    std::string text;  // expected edit text, or "1"/"0" for a check state
};

// Reuses SettingsTest's temporary file and dialog for each parameter.
class StoredValueTest : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValueTest, LoadsAsStored) {
    // The file holds only the header and the case's lines, so every other key falls back to its
    // default.
    tmp.Write("Setting.ini", "[Velmora]\r\n" + GetParam().lines);
    PersistSettings(dlg, false);
    const int id = GetParam().controlId;
    // Edit controls are compared by their text; any other control is compared by its check state
    // written as "1" or "0".
    const bool edit = dlg.Surface().ClassName(id) == kClassEdit;
    EXPECT_EQ(edit ? dlg.GetDlgItemText(id).str() : std::to_string(dlg.IsDlgButtonChecked(id)),
              GetParam().text);
}

// A GBK character takes two bytes, so one starting at byte 10238 would end past the 10239-byte cut
// and is dropped whole, leaving 10238 bytes. Check values other than "1" load as unchecked. Both
// radios of a pair stored as 1 both load checked, and both stored as 0 both load clear, so the
// load does not force one choice per group.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValueTest,
    ::testing::Values(
        StoredCase{"addition_cut_at_10239", "AdditionWord=" + std::string(12000, 'w') + "\r\n",
                   IDC_EDIT_ADDITIONWORD, std::string(10239, 'w')},
        StoredCase{"addition_cut_keeps_characters",
                   "AdditionWord=" + std::string(10238, 'w') + Gbk("中").str() + "\r\n",
                   IDC_EDIT_ADDITIONWORD, std::string(10238, 'w')},
        StoredCase{"edit_cut_at_255", "MaxPage=" + std::string(300, '9') + "\r\n", IDC_EDIT_MAXPAGE,
                   std::string(255, '9')},
        StoredCase{"newline_marker", "AdditionWord=a#newline#b\r\n", IDC_EDIT_ADDITIONWORD,
                   "a\r\nb"},
        StoredCase{"check_two_is_unchecked", "ChkSearchBaidu=2\r\n", IDC_CHK_BAIDU, "0"},
        StoredCase{"check_true_is_unchecked", "ChkSearchBaidu=true\r\n", IDC_CHK_BAIDU, "0"},
        StoredCase{"check_one", "ChkSearchGoogleHK=1\r\n", IDC_CHK_GOOGLEHK, "1"},
        StoredCase{"bing_one", "ChkSearchBing=1\r\n", IDC_CHK_BING, "1"},
        StoredCase{"so360_one", "ChkSearch360=1\r\n", IDC_CHK_SO360, "1"},
        StoredCase{"sogou_one", "ChkSearchSogou=1\r\n", IDC_CHK_SOGOU, "1"},
        StoredCase{"sogou_yes_is_unchecked", "ChkSearchSogou=yes\r\n", IDC_CHK_SOGOU, "0"},
        StoredCase{"both_radios_one_a", "RadioSaveToTxt=1\r\nRadioSaveToCsv=1\r\n", IDC_RADIO_TXT,
                   "1"},
        StoredCase{"both_radios_one_b", "RadioSaveToTxt=1\r\nRadioSaveToCsv=1\r\n", IDC_RADIO_CSV,
                   "1"},
        StoredCase{"both_radios_zero_a", "RadioGetOnlyList=0\r\nRadioGetNextLevel=0\r\n",
                   IDC_RADIO_ONLYLIST, "0"},
        StoredCase{"both_radios_zero_b", "RadioGetOnlyList=0\r\nRadioGetNextLevel=0\r\n",
                   IDC_RADIO_NEXTLEVEL, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HostCase {
    const char* value;
    bool accepted;
};

class HostSettingTest : public SettingsTest, public ::testing::WithParamInterface<HostCase> {};

// Each value is tested twice: through the load, where a rejected value leaves the default host,
// and directly through IsHostSetting.
TEST_P(HostSettingTest, AcceptsOnlyHostNames) {
    tmp.Write("Setting.ini", std::string("[Velmora]\r\nBaiduHost=") + GetParam().value + "\r\n");
    PersistSettings(dlg, false);
    EXPECT_EQ(dlg.m_options.hosts.Get(kEngineBaidu),
              GetParam().accepted ? GetParam().value : "www.baidu.com");
    EXPECT_EQ(IsHostSetting(GetParam().value), GetParam().accepted);
}

// Accepted values include ports 1 to 65535, capitals, underscores and bracketed IPv6. Rejected
// values include empty text, paths, spaces, port 0 or 65536, an empty or non-numeric port, a
// missing host, a leading hyphen, an empty label, user info and an unclosed bracket.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostSettingTest,
    ::testing::Values(HostCase{"www.baidu.com", true}, HostCase{"127.0.0.1:8080", true},
                      HostCase{"localhost:65535", true}, HostCase{"Mirror-1.Example.CN", true},
                      HostCase{"", false}, HostCase{"evil.com/path", false},
                      HostCase{"a b.com", false}, HostCase{"host:0", false},
                      HostCase{"host:65536", false}, HostCase{"host:", false},
                      HostCase{"host:8x", false}, HostCase{":80", false},
                      HostCase{"-bad.com", false}, HostCase{"a..b", false},
                      HostCase{"user@host", false}, HostCase{"[::1]:80", true},
                      HostCase{"mirror_1.example.cn", true}, HostCase{"[::1", false}));

// Each engine's host has its own key; a bad value there falls back to that engine's default.
TEST_F(SettingsTest, EachEngineReadsItsOwnHostKey) {
    const struct {
        int kind;
        const char* key;
    } keys[] = {{kEngineBaidu, "BaiduHost"},
                {kEngineGoogleHk, "GoogleHost"},
                {kEngineBing, "BingHost"},
                {kEngineSo360, "So360Host"},
                {kEngineSogou, "SogouHost"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // The kind is part of the name, so a value landing under the wrong engine would not match.
        const std::string mirror = "mirror" + std::to_string(k.kind) + ".example:8080";
        tmp.Write("Setting.ini", "[Velmora]\r\n" + std::string(k.key) + "=" + mirror + "\r\n");
        // The same dlg is loaded again for each key; only one key is in the file, so every other
        // engine must read its defaultHost.
        PersistSettings(dlg, false);
        for (const EngineEntry& engine : Engines())
            EXPECT_EQ(dlg.m_options.hosts.Get(engine.kind),
                      engine.kind == k.kind ? mirror.c_str() : engine.defaultHost);
        // A value with a scheme and a path is not a host setting, so the load falls back to the
        // default rather than keeping the mirror from the previous load.
        tmp.Write("Setting.ini", "[Velmora]\r\n" + std::string(k.key) + "=http://x/\r\n");
        PersistSettings(dlg, false);
        EXPECT_EQ(dlg.m_options.hosts.Get(k.kind), FindEngine(k.kind)->defaultHost);
    }
}

struct ProfileCase {
    const char* name;
    std::string lines;
    RequestProfile profile;
};

class StoredProfileTest : public SettingsTest, public ::testing::WithParamInterface<ProfileCase> {};

// Only the two names are profiles; anything else is read as the default.
TEST_P(StoredProfileTest, LoadsTheNamedProfileOrTheDefault) {
    // Starting from the opposite profile means the test passes only if the load itself set the
    // expected one.
    dlg.m_options.requestProfile = GetParam().profile == RequestProfile::kClassic
                                       ? RequestProfile::kBrowser
                                       : RequestProfile::kClassic;
    tmp.Write("Setting.ini", "[Velmora]\r\n" + GetParam().lines);
    PersistSettings(dlg, false);
    EXPECT_EQ(dlg.m_options.requestProfile, GetParam().profile);
}

// Names match case-sensitively: "Classic", "1", an unknown name, an empty value and a missing key
// all load as the browser profile.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredProfileTest,
    ::testing::Values(
        ProfileCase{"classic", "RequestProfile=classic\r\n", RequestProfile::kClassic},
        ProfileCase{"browser", "RequestProfile=browser\r\n", RequestProfile::kBrowser},
        ProfileCase{"missing", "ThreadCount=4\r\n", RequestProfile::kBrowser},
        ProfileCase{"empty", "RequestProfile=\r\n", RequestProfile::kBrowser},
        ProfileCase{"capitals", "RequestProfile=Classic\r\n", RequestProfile::kBrowser},
        ProfileCase{"unknown", "RequestProfile=modern\r\n", RequestProfile::kBrowser},
        ProfileCase{"number", "RequestProfile=1\r\n", RequestProfile::kBrowser}),
    [](const auto& info) { return std::string(info.param.name); });

// Edits and check boxes are accepted, while a push button, a static text and an id with no control
// return false and add no key.
TEST_F(SettingsTest, PersistsOnlyEditsCheckBoxesAndRadioButtons) {
    EXPECT_TRUE(PersistControl(dlg, true, IDC_EDIT_MAXPAGE, "MaxPage", "8", 256));
    EXPECT_TRUE(PersistControl(dlg, true, IDC_CHK_BAIDU, "ChkSearchBaidu", "1", 256));
    EXPECT_FALSE(PersistControl(dlg, true, IDC_BTN_START, "Start", "", 256));
    EXPECT_FALSE(PersistControl(dlg, true, IDC_STATIC_TOTAL, "Total", "", 256));
    EXPECT_FALSE(PersistControl(dlg, false, 4242, "Missing", "x", 256));
    // dlg was never loaded, so its edit is empty and its box clear; the save writes those current
    // states, not the default values passed in.
    EXPECT_EQ(tmp.Read("Setting.ini"), "[Velmora]\r\nMaxPage=\r\nChkSearchBaidu=0\r\n");
}

TEST_F(SettingsTest, CopiesInDifferentFoldersKeepTheirOwnSettings) {
    CCollectDlg other(WithSettingsFile(tmp.File("other/Setting.ini")));
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "5");
    other.SetDlgItemText(IDC_EDIT_THREADCOUNT, "7");
    PersistSettings(dlg, true);
    PersistSettings(other, true);  // creates its folder, as the configuration folder needs
    // Reload reads dlg's file, which shows the other dialog's save did not overwrite it.
    EXPECT_EQ(Reload()->GetDlgItemText(IDC_EDIT_THREADCOUNT), "5");
    PersistSettings(other, false);
    EXPECT_EQ(other.GetDlgItemText(IDC_EDIT_THREADCOUNT), "7");
}

TEST_F(SettingsTest, ASaveInterruptedBeforeTheRenameKeepsTheOldSettings) {
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "5");
    dlg.CheckDlgButton(IDC_CHK_BAIDU, 1);
    PersistSettings(dlg, true);
    const std::string before = tmp.Read("Setting.ini");
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "9");
    dlg.CheckDlgButton(IDC_CHK_BAIDU, 0);
    // A hook returning false stops the save before the written temporary file replaces the
    // settings file, so the old file must stay byte for byte the same.
    SetBeforeRenameHookForTesting([](const std::string&) { return false; });
    PersistSettings(dlg, true);
    SetBeforeRenameHookForTesting(nullptr);
    EXPECT_EQ(tmp.Read("Setting.ini"), before);
    auto next = Reload();
    EXPECT_EQ(next->GetDlgItemText(IDC_EDIT_THREADCOUNT), "5");
    EXPECT_EQ(next->IsDlgButtonChecked(IDC_CHK_BAIDU), 1);
}

TEST_F(SettingsTest, AnUnwritableLocationLosesTheSaveQuietly) {
    // A regular file named "file" means "file/Setting.ini" can never be created, because its
    // parent is not a folder.
    tmp.Write("file", "x");
    CCollectDlg blocked(WithSettingsFile(tmp.File("file/Setting.ini")));
    blocked.SetDlgItemText(IDC_EDIT_THREADCOUNT, "5");
    // The failed save must return without throwing, leaving nothing on disk.
    PersistSettings(blocked, true);
    // Same options and path as blocked; with no file to read, the load shows the built-in thread
    // count of 100.
    CCollectDlg next(blocked.Options());
    PersistSettings(next, false);
    EXPECT_EQ(next.GetDlgItemText(IDC_EDIT_THREADCOUNT), "100");
}

TEST(DefaultSettingsFileTest, BesideTheProgramElseInTheConfigurationFolder) {
    TempFolder tmp;
    tmp.Write("file", "x");
    const std::string writable = tmp.Path() + "/";
    // A folder path below a regular file cannot be written, so the program's own folder is
    // rejected and the configuration folder is used.
    const std::string blocked = tmp.File("file/bin/");
    EXPECT_EQ(DefaultSettingsFile(writable, "/xdg", "/home/me/"), writable + "Setting.ini");
    EXPECT_EQ(DefaultSettingsFile(blocked, "/xdg", "/home/me/"), "/xdg/velmora/Setting.ini");
    // A trailing slash on the XDG value gives the same path as without one.
    EXPECT_EQ(DefaultSettingsFile(blocked, "/xdg/", "/home/me/"), "/xdg/velmora/Setting.ini");
    // A relative or empty XDG_CONFIG_HOME is ignored, as the base-directory rules say.
    EXPECT_EQ(DefaultSettingsFile(blocked, "rel", "/home/me/"),
              "/home/me/.config/velmora/Setting.ini");
    EXPECT_EQ(DefaultSettingsFile(blocked, "", "/home/me/"),
              "/home/me/.config/velmora/Setting.ini");
    // A null XDG value is handled like an empty one, falling back to .config under the home
    // folder.
    EXPECT_EQ(DefaultSettingsFile(blocked, nullptr, "/home/me/"),
              "/home/me/.config/velmora/Setting.ini");
}

}  // namespace
