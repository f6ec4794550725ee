// The open and save file dialogs, with hooks that let tests answer them without showing them.
#pragma once

#include <QFileDialog>
#include <QString>
#include <optional>
#include <vector>

#include "platform/modal_host.h"

namespace gui {

class FileDialog {
public:
    // Shows the dialog the request describes and returns the chosen path, or nothing on Cancel.
    static std::optional<QString> Choose(QWidget* parent, const FileChooserRequest& request);

    // Sets up a dialog for a request: open (the file must exist) or save (a new name is allowed,
    // overwriting asks first), its one filter, and the extension added to a name without one.
    static void Configure(QFileDialog& dialog, const FileChooserRequest& request);
    // The filter line of a request, such as "文本文件(*.txt)".
    static QString NameFilter(const FileChooserRequest& request);

    // Test hooks. The next dialog is answered with `path` and not shown; an empty path is Cancel.
    static void SetNextFileName(const QString& path);
    // With this on, a dialog that has no answer set is cancelled and not shown.
    static void SetCancelAllForTesting(bool on);
    // The requests of the dialogs answered by a hook, oldest first; the list is emptied.
    static std::vector<FileChooserRequest> TakeAnsweredRequests();
};

}  // namespace gui
