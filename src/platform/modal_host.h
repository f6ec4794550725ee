// What the dialog logic asks of a person: a message box, a file name, a page in the browser.
// The window answers with real dialogs; tests answer from a script.
#pragma once

#include <optional>
#include <string>

#include "text/cstring.h"

struct FileChooserRequest {
    bool save = false;          // save dialog (asks before overwriting) rather than open dialog
    CString filterDescription;  // "文本文件(*.txt)"
    CString pattern;            // "*.txt"
    CString defaultExtension;   // "txt", added to a name typed without one
    // Where the chooser opens, in the file system's encoding; empty: the platform's choice.
    std::string initialFolder;
    std::string initialName;  // a file name offered in a save chooser
    // A save chooser asks before a file is replaced; off where the chosen file is appended to.
    bool confirmOverwrite = true;
};

class ModalHost {
public:
    virtual ~ModalHost() = default;
    // A modal message box captioned with the application title, warning icon, OK button.
    virtual void ShowMessage(const CString& text) = 0;
    // A modal question captioned with the application title, with the buttons 是 and 否; true for
    // 是. Asked on the user-interface thread only.
    virtual bool AskYesNo(const CString& text) = 0;
    // The chosen path in the file system's encoding (UTF-8), or nothing when cancelled.
    virtual std::optional<std::string> ChooseFile(const FileChooserRequest& request) = 0;
    // Opens a page in the default browser; false when that failed.
    virtual bool OpenUrl(const CString& url) = 0;
};
