/*
 * Loads and saves the request settings in the settings file. Loading reads each key with a
 * fallback, and the agent and the numbers pass their rule or become the default. Saving takes its
 * values from CurrentNetworkSettings, so a change waiting for the next Start is what gets written.
 * Paths are stored as code-page-936 text and become file-system names when read.
 */
#include "shell/request_settings.h"

#include <string>

#include "engine/body_budget.h"
#include "engine/job_scheduler.h"
#include "platform/file_system.h"
#include "run/setting_rules.h"
#include "shell/collect_dlg.h"
#include "shell/settings.h"
#include "text/code_page.h"

namespace {

constexpr int kValueBufferSize = 256;
constexpr int kPathBufferSize = 4096;  // a Linux path holds up to 4095 bytes

CString ReadValue(CCollectDlg& dlg, const char* key, const CString& fallback, int bufferSize) {
    return ReadSetting(dlg, key, fallback, bufferSize);
}

// A stored path is a code-page-936 text; the options hold the file system's name.
void PersistPath(CCollectDlg& dlg, bool save, const char* key, std::string& fsPath) {
    if (save) {
        WriteSetting(dlg, key, Gbk(fsPath));
        return;
    }
    // An empty stored path stays empty rather than passing through FsPath, so "none" survives a
    // load.
    const CString value = ReadValue(dlg, key, "", kPathBufferSize);
    fsPath = value.IsEmpty() ? std::string() : FsPath(value);
}

void PersistNumber(CCollectDlg& dlg, bool save, const char* key, int& number, int fallback,
                   std::optional<int> (*parse)(std::string_view)) {
    if (save) {
        WriteSetting(dlg, key, FormatText("%d", number));
        return;
    }
    // The fallback is formatted as text, so a missing key parses back to the default, while a
    // stored value the parser rejects also ends as fallback through value_or.
    const CString value = ReadValue(dlg, key, FormatText("%d", fallback), kValueBufferSize);
    number = parse(value.view()).value_or(fallback);
}

// A change the 网络设置 dialog made for the next Start is what is saved.
void SaveRequestSettings(CCollectDlg& dlg) {
    const NetworkSettings settings = dlg.CurrentNetworkSettings();
    // An empty agent is written as kDefaultUserAgent, so the key never holds an empty value.
    WriteSetting(dlg, "UserAgent",
                 CString(settings.userAgent.empty() ? kDefaultUserAgent : settings.userAgent));
    WriteSetting(dlg, "SearchIntervalMs", FormatText("%d", settings.searchIntervalMs));
    WriteSetting(dlg, "CaFile", Gbk(settings.caFile));
    WriteSetting(dlg, "LogFile", Gbk(settings.logFile));
    WriteSetting(dlg, "BodyBudgetMiB", FormatText("%d", settings.bodyBudgetMiB));
}

}  // namespace

void PersistRequestSettings(CCollectDlg& dlg, bool save) {
    if (save) {
        SaveRequestSettings(dlg);
        return;
    }
    CollectOptions& o = dlg.m_options;
    const CString agent = ReadValue(dlg, "UserAgent", kDefaultUserAgent, kValueBufferSize);
    // An empty value is replaced by the default whatever IsUserAgentSetting says of it.
    o.fetch.userAgent = IsUserAgentSetting(agent.view()) && !agent.IsEmpty()
                            ? agent.str()
                            : std::string(kDefaultUserAgent);
    PersistNumber(dlg, false, "SearchIntervalMs", o.searchIntervalMs, kDefaultSearchIntervalMs,
                  SearchIntervalFromText);
    PersistPath(dlg, false, "CaFile", o.fetch.caFile);
    PersistPath(dlg, false, "LogFile", o.logFile);
    PersistNumber(dlg, false, "BodyBudgetMiB", o.bodyBudgetMiB, kDefaultBodyBudgetMiB,
                  BodyBudgetFromText);
}
