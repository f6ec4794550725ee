// What the dialog's controls do around a run, against the fake search engine on 127.0.0.1: the
// controls Start took are disabled until the run ends, the address count is the run's, and
// closing during a run asks first and saves the run's position to its progress file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "io/file_outcomes.h"
#include "shell/headless_dialog.h"
#include "shell/message_map.h"
#include "support/fake_engine.h"
#include "support/gbk_literals.h"
#include "support/proxy_env.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

constexpr int kFixedByStart[] = {IDC_CHK_BAIDU,         IDC_CHK_GOOGLEHK,    IDC_CHK_BING,
                                 IDC_CHK_SO360,         IDC_CHK_SOGOU,       IDC_RADIO_ONLYLIST,
                                 IDC_RADIO_NEXTLEVEL,   IDC_RADIO_SITE,      IDC_CHK_SAVETOFILE,
                                 IDC_CHK_UNIQUE,        IDC_EDIT_OUTPUTPATH, IDC_BTN_BROWSEOUTPUT,
                                 IDC_RADIO_TXT,         IDC_RADIO_CSV,       IDC_EDIT_ADDITIONWORD,
                                 IDC_EDIT_THREADCOUNT};

bool IsOutputControl(int id) {
    return id == IDC_EDIT_OUTPUTPATH || id == IDC_BTN_BROWSEOUTPUT || id == IDC_RADIO_TXT ||
           id == IDC_RADIO_CSV;
}

class RunDialogFixture {
protected:
    static CollectOptions Classic() {
        CollectOptions options = HeadlessDialog::WithoutSettingsFile();
        options.requestProfile = RequestProfile::kClassic;  // the fake engine's plain HTTP pages
        return options;
    }

    RunDialogFixture() {
        EXPECT_TRUE(engine.Start());
        env.emplace(engine.ProxyUrl(), engine.ProxyUrl());  // before any worker starts
    }
    ~RunDialogFixture() {
        engine.Release();
        dlg.ShutdownWorkers(10s);
        engine.Stop();
    }

    void WriteKeywords(const char* name, const std::string& lines) const { tmp.Write(name, lines); }
    bool WaitForWorkers() {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!dlg.IsRunOver()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    TempFolder tmp;
    FakeEngine engine;
    std::optional<ScopedProxyEnv> env;
    HeadlessDialog headless{Classic()};
    CCollectDlg& dlg = headless.dlg;
    ScriptedModalHost& host = headless.host;
};

class RunControlsThreadTest : public RunDialogFixture, public ::testing::TestWithParam<bool> {};

// Ticking an engine, the mode, the output or the threads mid-run changed nothing the run did, so
// none of them can be changed then; at the end they come back, the output's by their check box.
// The count shows the run's finds from 0, also when it finds none.
TEST_P(RunControlsThreadTest, WhatStartTookStaysDisabledUntilTheRunEnds) {
    const bool saving = GetParam();
    WriteKeywords("k.txt", "k\r\n");
    ASSERT_EQ(dlg.ImportKeywordsFrom(Gbk(tmp.File("k.txt").c_str())), ImportOutcome::Imported);
    ClickToState(dlg, IDC_CHK_SAVETOFILE, saving);
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(tmp.File("out.txt").c_str()));
    dlg.SetDlgItemInt(IDC_STATIC_MAILCOUNT, 7);  // the last run's
    engine.SetOverride([](const std::string&) {
        return FakeResponse(200, "text/html", "<html><title>t</title><body>none</body></html>");
    });
    engine.Hold([](const std::string&) { return true; });

    ASSERT_EQ(dlg.StartRun(), StartOutcome::Started);
    for (int id : kFixedByStart) EXPECT_FALSE(dlg.Surface().IsEnabled(id)) << id;
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT), "0");
    ClickControl(dlg, IDC_CHK_SO360);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHK_SO360), 0) << "a disabled box takes no click";
    EXPECT_TRUE(dlg.Surface().IsEnabled(IDC_BTN_IMPORT)) << "importing stays possible";

    engine.Release();
    ASSERT_TRUE(WaitForWorkers());
    ASSERT_TRUE(dlg.Surface().IsEnabled(IDC_BTN_START));
    for (int id : kFixedByStart)
        EXPECT_EQ(dlg.Surface().IsEnabled(id), !IsOutputControl(id) || saving) << id;
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT), "0");
}

INSTANTIATE_TEST_SUITE_P(SaveToFile, RunControlsThreadTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "saving" : "not_saving"; });

enum class ProgressTie { Restored, Saved, OtherKeywordsSince, None, FolderGone };

struct CloseCase {
    const char* name;
    ProgressTie tie;
    const char* fileAfter;  // the progress file's index after closing; null: no file
    bool told;              // a message box said it could not be saved
};

class CloseProgressThreadTest : public RunDialogFixture,
                                public ::testing::TestWithParam<CloseCase> {
protected:
    std::string Progress() const { return tmp.File("run/run.progress"); }
    CString ProgressPath() const { return Gbk(Progress().c_str()); }

    // The keyword file "a", "b", "c" tied to the progress file as the case says, at index 0.
    void Tie(ProgressTie tie) {
        WriteKeywords("k.txt", "a\r\nb\r\nc\r\n");
        WriteKeywords("other.txt", "x\r\n");
        std::filesystem::create_directory(tmp.File("run"));
        const CString keywords = Gbk(tmp.File("k.txt").c_str());
        if (tie == ProgressTie::Restored || tie == ProgressTie::OtherKeywordsSince) {
            tmp.Write("run/run.progress", "[VivoZurevirProgress]\r\nKeywordFilePath=" +
                                              keywords.str() + "\r\nKeyIndex=0\r\n");
            ASSERT_EQ(dlg.RestoreProgressFrom(ProgressPath()), RestoreOutcome::Restored);
        } else {
            ASSERT_EQ(dlg.ImportKeywordsFrom(keywords), ImportOutcome::Imported);
        }
        if (tie == ProgressTie::Saved || tie == ProgressTie::FolderGone) {
            ASSERT_EQ(dlg.SaveProgressTo(ProgressPath()), SaveProgressOutcome::Saved);
        }
        if (tie == ProgressTie::OtherKeywordsSince) {
            ASSERT_EQ(dlg.ImportKeywordsFrom(Gbk(tmp.File("other.txt").c_str())),
                      ImportOutcome::Imported);
        }
        if (tie == ProgressTie::FolderGone) std::filesystem::remove_all(tmp.File("run"));
    }
};

// Closing during a run asks first; 否 leaves the run going. 是 stops it, and its position (the
// first keyword with a page not done) goes to the progress file the run was restored from or
// saved to, never to one of another keyword file.
TEST_P(CloseProgressThreadTest, ClosingDuringARunAsksAndSavesThePosition) {
    Tie(GetParam().tie);
    EXPECT_TRUE(dlg.QueryClose()) << "no run, no question";
    EXPECT_TRUE(host.Questions().empty());
    // The first keyword's pages are all answered; the second one's wait, so that closing finds
    // the run at the second keyword.
    const bool other = GetParam().tie == ProgressTie::OtherKeywordsSince;
    // The classic profile's query escapes every byte: x is %78, b is %62.
    const std::string held = other ? "wd=%78&" : "wd=%62&";
    engine.Hold([held](const std::string& url) { return url.find(held) != std::string::npos; });
    ASSERT_EQ(dlg.StartRun(), StartOutcome::Started);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!other && dlg.ResumeKeywordIndex() < 1) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first keyword never ended";
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(engine.WaitForRequests(1, 20s));

    host.QueueYesNoAnswer(false);
    EXPECT_FALSE(dlg.QueryClose());
    EXPECT_FALSE(dlg.IsRunOver()) << "否 leaves the run going";
    EXPECT_TRUE(dlg.QueryClose());
    EXPECT_EQ(host.Questions(), (std::vector<CString>(2, Gbk("正在运行，要停止并退出吗？"))));
    dlg.OnClose();
    EXPECT_TRUE(dlg.IsRunOver());

    if (GetParam().fileAfter) {
        EXPECT_NE(tmp.Read("run/run.progress")
                      .find(std::string("KeyIndex=") + GetParam().fileAfter + "\r\n"),
                  std::string::npos)
            << tmp.Read("run/run.progress");
    } else {
        EXPECT_FALSE(std::filesystem::exists(Progress()));
    }
    const std::vector<CString> messages = host.Messages();
    const bool told =
        !messages.empty() && messages.back() == Gbk("进度保存失败!\r\n") + ProgressPath();
    EXPECT_EQ(told, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Ties, CloseProgressThreadTest,
                         ::testing::Values(CloseCase{"restored", ProgressTie::Restored, "1", false},
                                           CloseCase{"saved", ProgressTie::Saved, "1", false},
                                           CloseCase{"other_keywords_since",
                                                     ProgressTie::OtherKeywordsSince, "0", false},
                                           CloseCase{"none", ProgressTie::None, nullptr, false},
                                           CloseCase{"folder_gone", ProgressTie::FolderGone,
                                                     nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
