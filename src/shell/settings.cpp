#include "shell/settings.h"

#include <cstdlib>

#include "engine/url_parts.h"
#include "platform/app_paths.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "shell/app_title.h"
#include "shell/collect_dlg.h"
#include "shell/engine_controls.h"
#include "shell/request_settings.h"

namespace {

constexpr const char* kSettingsFileName = "Setting.ini";
constexpr const char* kNewlineMarker = "#newline#";
constexpr int kChoiceBufferSize = 256;
constexpr const char* kRequestProfileKey = "RequestProfile";
constexpr const char* kProxyKey = "Proxy";
constexpr int kFolderBufferSize = 4096;  // a Linux path holds up to 4095 bytes

// The texts the window keeps beyond its controls, in the order of their keys in the file.
struct DesktopKey {
    const char* key;
    CString DesktopState::*field;
    int bufferSize;
};

constexpr DesktopKey kDesktopKeys[] = {
    {"WindowGeometry", &DesktopState::windowGeometry, kChoiceBufferSize},
    {"ListColumnWidths", &DesktopState::listColumnWidths, kChoiceBufferSize},
    {"KeywordFolder", &DesktopState::keywordFolder, kFolderBufferSize},
    {"ProgressFolder", &DesktopState::progressFolder, kFolderBufferSize},
    {"OutputFolder", &DesktopState::outputFolder, kFolderBufferSize},
};

enum class StoredKind { None, Edit, Choice };

struct SettingRow {
    const char* key;
    int controlId;
    const char* defaultValue;
    int bufferSize;
};

constexpr SettingRow kSettingRows[] = {
    {"ThreadCount", IDC_EDIT_THREADCOUNT, "100", 256},
    {"MaxPage", IDC_EDIT_MAXPAGE, "8", 256},
    {"AdditionWord", IDC_EDIT_ADDITIONWORD, "", 10240},
    {"RadioGetOnlyList", IDC_RADIO_ONLYLIST, "1", 256},
    {"RadioGetNextLevel", IDC_RADIO_NEXTLEVEL, "0", 256},
    {"RadioSaveToTxt", IDC_RADIO_TXT, "1", 256},
    {"RadioSaveToCsv", IDC_RADIO_CSV, "0", 256},
    {"ChkSearchBaidu", IDC_CHK_BAIDU, "1", 256},
    {"ChkSearchGoogleHK", IDC_CHK_GOOGLEHK, "0", 256},
    {"ChkSaveToFile", IDC_CHK_SAVETOFILE, "1", 256},
};

// The kind of a control, decided from its window class and the low byte of its style.
StoredKind KindOf(const ControlSurface& surface, int id) {
    const std::string className = surface.ClassName(id);
    if (className == kClassEdit) return StoredKind::Edit;
    if (className != kClassButton) return StoredKind::None;
    const uint32_t style = surface.Style(id) & 0xFF;
    // Check boxes (bit 2) and radio buttons (bit 1 or bit 8) are stored alike; push buttons not.
    return (style & (0x2 | 0x1 | 0x8)) != 0 ? StoredKind::Choice : StoredKind::None;
}

// One line of an edit as a value: the edit breaks lines with CR LF; a lone CR or LF (from
// elsewhere) would end the stored line, so it is stored as a break too.
CString EditTextToValue(CString text) {
    text.Replace("\r\n", kNewlineMarker);
    text.Replace("\r", kNewlineMarker);
    text.Replace("\n", kNewlineMarker);
    return text;
}

// A host that is no host name is read as the engine's default.
void PersistHost(CCollectDlg& dlg, bool save, const EngineControl& control) {
    if (save) {
        WriteSetting(dlg, control.hostKey, dlg.m_options.hosts.Get(control.kind));
        return;
    }
    const CString fallback = FindEngine(control.kind)->defaultHost;
    const CString value = ReadSetting(dlg, control.hostKey, fallback, kChoiceBufferSize);
    dlg.m_options.hosts.Set(control.kind, IsHostSetting(value) ? value : fallback);
}

// Any value but a profile's name is read as the default profile. A change the 网络设置 dialog
// made for the next Start is what is saved.
void PersistRequestProfile(CCollectDlg& dlg, bool save) {
    if (save) {
        WriteSetting(dlg, kRequestProfileKey,
                     RequestProfileName(dlg.CurrentNetworkSettings().requestProfile));
        return;
    }
    const CString value = ReadSetting(
        dlg, kRequestProfileKey, RequestProfileName(kDefaultRequestProfile), kChoiceBufferSize);
    dlg.m_options.requestProfile =
        RequestProfileFromName(value.view()).value_or(kDefaultRequestProfile);
}

// A value libcurl would not take is read as none: requests then follow the environment.
void PersistProxy(CCollectDlg& dlg, bool save) {
    if (save) {
        WriteSetting(dlg, kProxyKey, dlg.CurrentNetworkSettings().proxy);
        return;
    }
    const CString value = ReadSetting(dlg, kProxyKey, "", kChoiceBufferSize);
    dlg.m_options.fetch.proxy = IsProxySetting(value.view()) ? value.str() : std::string();
    dlg.m_networkChange.reset();
}

// A value that cannot stand on one line (a folder named with a line break) is stored empty, so
// the key never keeps a stale value.
void PersistDesktop(CCollectDlg& dlg, bool save) {
    for (const DesktopKey& entry : kDesktopKeys) {
        CString& value = dlg.m_desktop.*entry.field;
        if (!save) {
            value = ReadSetting(dlg, entry.key, "", entry.bufferSize);
        } else if (value.view().find_first_of("\r\n") == std::string_view::npos) {
            WriteSetting(dlg, entry.key, value);
        } else {
            WriteSetting(dlg, entry.key, "");
        }
    }
}

}  // namespace

bool WriteSetting(const CCollectDlg& dlg, const CString& key, const CString& value) {
    const std::string path = SettingsFilePath(dlg);
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) MakeFolders(path.substr(0, slash));
    return WriteProfileValue(kAppTitle, key, value, path);
}

CString ReadSetting(const CCollectDlg& dlg, const CString& key, const CString& defaultValue,
                    int bufferSize) {
    return ReadProfileValue(kAppTitle, key, defaultValue, bufferSize, SettingsFilePath(dlg));
}

std::string DefaultSettingsFile(const std::string& exeDir, const char* xdgConfigHome,
                                const std::string& home) {
    if (IsWritableFolder(exeDir)) return exeDir + kSettingsFileName;
    std::string config;
    if (xdgConfigHome && xdgConfigHome[0] == '/') {
        config = xdgConfigHome;
        if (config.back() != '/') config += '/';
    } else {
        config = home + ".config/";
    }
    return config + "velmora/" + kSettingsFileName;
}

std::string SettingsFilePath(const CCollectDlg& dlg) {
    if (!dlg.m_options.settingsFile.empty()) return dlg.m_options.settingsFile;
    return DefaultSettingsFile(ExecutableDir(), std::getenv("XDG_CONFIG_HOME"), HomeFolder());
}

bool PersistControl(CCollectDlg& dlg, bool save, int controlId, const CString& key,
                    const CString& defaultValue, int bufferSize) {
    ControlSurface& surface = dlg.Surface();
    if (!surface.HasControl(controlId)) return false;
    const StoredKind kind = KindOf(surface, controlId);
    if (kind == StoredKind::None) return false;
    if (kind == StoredKind::Edit && save) {
        WriteSetting(dlg, key, EditTextToValue(dlg.GetDlgItemText(controlId)));
    } else if (kind == StoredKind::Edit) {
        CString text = ReadSetting(dlg, key, defaultValue, bufferSize);
        text.Replace(kNewlineMarker, "\r\n");
        dlg.SetDlgItemText(controlId, text);
    } else if (save) {
        WriteSetting(dlg, key, dlg.IsDlgButtonChecked(controlId) != 0 ? "1" : "0");
    } else {
        const CString value = ReadSetting(dlg, key, defaultValue, kChoiceBufferSize);
        dlg.CheckDlgButton(controlId, value == "1" ? 1 : 0);
    }
    return true;
}

void PersistSettings(CCollectDlg& dlg, bool save) {
    for (const SettingRow& row : kSettingRows)
        PersistControl(dlg, save, row.controlId, row.key, row.defaultValue, row.bufferSize);
    // Keys that came later follow the ten, each group in kind order: the hosts of the first two
    // engines, the check boxes and then the hosts of the others, then the request profile.
    for (const EngineControl& control : EngineControls())
        if (control.amongFirstRows) PersistHost(dlg, save, control);
    for (const EngineControl& control : EngineControls())
        if (!control.amongFirstRows)
            PersistControl(dlg, save, control.checkBoxId, control.checkKey, control.checkDefault,
                           kChoiceBufferSize);
    for (const EngineControl& control : EngineControls())
        if (!control.amongFirstRows) PersistHost(dlg, save, control);
    PersistRequestProfile(dlg, save);
    PersistRequestSettings(dlg, save);
    PersistProxy(dlg, save);
    PersistDesktop(dlg, save);
}
