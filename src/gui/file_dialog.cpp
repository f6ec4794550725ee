/*
 * Shows Qt's own file dialogs, unless test hooks answer the request first. Choose takes one queued
 * answer per call, in order, or cancels when cancelAll is on, and records each hooked request for
 * TakeAnsweredRequests. Otherwise Make builds a ChooserDialog and Choose runs it modally. The
 * process-wide Hooks object is the only state the hooks share.
 */
#include "gui/file_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <deque>

#include "gui/shown_text.h"

namespace gui {
namespace {

// Used on the user-interface thread only, like the dialogs themselves.
struct Hooks {
    std::deque<QString> answers;
    bool cancelAll = false;
    std::vector<FileChooserRequest> answered;
};

Hooks& TheHooks() {
    // A function-local static, created on first use.
    static Hooks hooks;
    return hooks;
}

// An open dialog adds its extension only to a name that does not exist as typed.
class ChooserDialog : public QFileDialog {
public:
    ChooserDialog(QWidget* parent, const QString& openSuffix)
        : QFileDialog(parent), m_openSuffix(openSuffix) {}

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        // Example: with suffix "txt", a typed "data" that does not exist becomes "data.txt" when
        // that file exists. A name that exists, contains a dot, or comes with several selections
        // stays as typed.
        if (!m_openSuffix.isEmpty() && files.size() == 1) {
            const QFileInfo typed(files.front());
            const QString withSuffix = files.front() + QLatin1Char('.') + m_openSuffix;
            if (!typed.exists() && !typed.fileName().contains(QLatin1Char('.')) &&
                QFileInfo(withSuffix).isFile())
                selectFile(withSuffix);
        }
        QFileDialog::accept();
    }

private:
    const QString m_openSuffix;
};

QString DecodedPath(const std::string& fsPath) {
    return QFile::decodeName(QByteArray(fsPath.data(), static_cast<qsizetype>(fsPath.size())));
}

}  // namespace

QString FileDialog::NameFilter(const FileChooserRequest& request) {
    const QString description = ToQt(request.filterDescription);
    const QString pattern = ToQt(request.pattern);
    // A description that already ends with its pattern in brackets is a complete filter line.
    if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return description;
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

QString FileDialog::AllFilesFilter() {
    return QStringLiteral("所有文件 (*)");
}

std::unique_ptr<QFileDialog> FileDialog::Make(QWidget* parent, const FileChooserRequest& request) {
    const QString suffix = ToQt(request.defaultExtension);
    // A save dialog gets an empty open suffix, so accept leaves its name alone; setDefaultSuffix
    // below adds the extension instead.
    auto dialog = std::make_unique<ChooserDialog>(parent, request.save ? QString() : suffix);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog->setNameFilters({NameFilter(request), AllFilesFilter()});
    if (request.save) dialog->setDefaultSuffix(suffix);
    const QString folder = DecodedPath(request.initialFolder);
    // An empty folder, or one that is not a directory, falls back to the home folder.
    dialog->setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder
                                                                        : QDir::homePath());
    if (request.save && !request.initialName.empty())
        dialog->selectFile(DecodedPath(request.initialName));
    return dialog;
}

std::optional<QString> FileDialog::Choose(QWidget* parent, const FileChooserRequest& request) {
    Hooks& hooks = TheHooks();
    // A queued answer is used before cancelAll is considered. With only cancelAll on, the answer
    // stays empty, so the result is Cancel, but the request is still recorded.
    if (!hooks.answers.empty() || hooks.cancelAll) {
        QString answer;
        if (!hooks.answers.empty()) {
            answer = hooks.answers.front();
            hooks.answers.pop_front();
        }
        hooks.answered.push_back(request);
        if (answer.isEmpty()) return std::nullopt;
        return answer;
    }
    const std::unique_ptr<QFileDialog> dialog = Make(parent, request);
    // exec runs a modal event loop until the dialog is closed.
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
    return files.front();
}

void FileDialog::SetNextFileName(const QString& path) {
    TheHooks().answers.push_back(path);
}

void FileDialog::SetCancelAllForTesting(bool on) {
    TheHooks().cancelAll = on;
}

std::vector<FileChooserRequest> FileDialog::TakeAnsweredRequests() {
    std::vector<FileChooserRequest> requests;
    // Swapping hands over the recorded list and leaves the stored one empty.
    requests.swap(TheHooks().answered);
    return requests;
}

}  // namespace gui
