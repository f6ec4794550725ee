// The ModalHost of the window: real message boxes, file dialogs and the default browser.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/modal_host.h"

namespace gui {

class QtModalHost : public ModalHost {
public:
    // The window that owns the boxes and dialogs; none before the window exists.
    void SetParentWindow(QWidget* window) { m_parent = window; }

    // Called on the user-interface thread. A box asked for from another thread is shown later
    // on the user-interface thread (the asking thread never waits for it), and a file chooser
    // asked for from another thread is cancelled.
    void ShowMessage(const CString& text) override;
    bool AskYesNo(const CString& text) override;
    std::optional<std::string> ChooseFile(const FileChooserRequest& request) override;
    bool OpenUrl(const CString& url) override;

private:
    QPointer<QWidget> m_parent;
};

}  // namespace gui
