#include "gui/file_dialog.h"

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
    static Hooks hooks;
    return hooks;
}

}  // namespace

QString FileDialog::NameFilter(const FileChooserRequest& request) {
    const QString description = ToQt(request.filterDescription);
    const QString pattern = ToQt(request.pattern);
    // A description that already ends with its pattern in brackets is a complete filter line.
    if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return description;
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

void FileDialog::Configure(QFileDialog& dialog, const FileChooserRequest& request) {
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setNameFilter(NameFilter(request));
    dialog.setDefaultSuffix(ToQt(request.defaultExtension));
}

std::optional<QString> FileDialog::Choose(QWidget* parent, const FileChooserRequest& request) {
    Hooks& hooks = TheHooks();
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
    QFileDialog dialog(parent);
    Configure(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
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
    requests.swap(TheHooks().answered);
    return requests;
}

}  // namespace gui
