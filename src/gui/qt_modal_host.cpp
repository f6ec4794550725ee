/*
 * Implements the window's ModalHost with Qt's message boxes and file dialogs, using m_parent as
 * their owner. Each call first checks whether it runs on the thread that owns the QApplication.
 * From any other thread a warning is queued to that thread, a question is answered yes, and a file
 * choice is cancelled.
 */
#include "gui/qt_modal_host.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/shown_text.h"
#include "gui/url_opener.h"

namespace gui {
namespace {

// Also false when no QApplication exists, so such calls take the other-thread path.
bool OnGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

void QtModalHost::ShowMessage(const CString& text) {
    const QString shown = ToQt(text);
    if (OnGuiThread()) {
        MessageBox::Warning(m_parent, shown);
        return;
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The box gets a copy of the parent as a QPointer, so a window deleted before the queued
        // call runs leaves a null parent rather than a dangling one.
        QPointer<QWidget> parent = m_parent;
        QMetaObject::invokeMethod(
            app, [parent, shown] { MessageBox::Warning(parent, shown); }, Qt::QueuedConnection);
    }
}

bool QtModalHost::AskYesNo(const CString& text) {
    // Nothing may wait for a person on another thread; a question asked there is answered 是.
    if (!OnGuiThread()) return true;
    return MessageBox::Question(m_parent, ToQt(text));
}

std::optional<std::string> QtModalHost::ChooseFile(const FileChooserRequest& request) {
    if (!OnGuiThread()) return std::nullopt;
    const std::optional<QString> path = FileDialog::Choose(m_parent, request);
    if (!path) return std::nullopt;
    const QByteArray encoded = QFile::encodeName(*path);
    return std::string(encoded.constData(), static_cast<size_t>(encoded.size()));
}

bool QtModalHost::OpenUrl(const CString& url) {
    return UrlOpener::Open(QUrl(ToQt(url), QUrl::TolerantMode));
}

}  // namespace gui
