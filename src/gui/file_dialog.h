// The open and save file dialogs, with hooks that let tests answer them without showing them.
//
// Every dialog is Qt's own (so it speaks the program's language on every desktop), offers
// "所有文件 (*)" after the request's filter and opens in the request's folder (the home folder
// when it names none). An open dialog takes a name typed without an extension as typed when such
// a file exists, and with the request's extension otherwise.
#pragma once

#include <QFileDialog>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/modal_host.h"

namespace gui {

class FileDialog {
public:
    // Shows the dialog the request describes and returns the chosen path, or nothing on Cancel.
    static std::optional<QString> Choose(QWidget* parent, const FileChooserRequest& request);

    // The dialog Choose shows, set up but not shown: open (the file must exist) or save (a new
    // name is allowed; replacing a file asks first when the request says so), its filters, its
    // folder, and the extension added to a name typed without one.
    static std::unique_ptr<QFileDialog> Make(QWidget* parent, const FileChooserRequest& request);
    // The filter line of a request, such as "文本文件(*.txt)".
    static QString NameFilter(const FileChooserRequest& request);
    // The filter every dialog offers after the request's own.
    static QString AllFilesFilter();

    // Test hooks. The next dialog is answered with `path` and not shown; an empty path is Cancel.
    static void SetNextFileName(const QString& path);
    // With this on, a dialog that has no answer set is cancelled and not shown.
    static void SetCancelAllForTesting(bool on);
    // The requests of the dialogs answered by a hook, oldest first; the list is emptied.
    static std::vector<FileChooserRequest> TakeAnsweredRequests();
};

}  // namespace gui
