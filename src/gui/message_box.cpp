#include "gui/message_box.h"

#include <deque>

#include "shell/app_title.h"

namespace gui {
namespace {

// Used on the user-interface thread only, like the boxes themselves.
struct Hooks {
    std::deque<QMessageBox::StandardButton> answers;
    bool answerAll = false;
    QStringList answeredTexts;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void MessageBox::Warning(QWidget* parent, const QString& text) {
    Hooks& hooks = TheHooks();
    if (!hooks.answers.empty() || hooks.answerAll) {
        if (!hooks.answers.empty()) hooks.answers.pop_front();
        hooks.answeredTexts.append(text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kAppTitle), text, QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    // A message may name a file or a page the user wants to copy.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

void MessageBox::SetNextAnswer(QMessageBox::StandardButton button) {
    TheHooks().answers.push_back(button);
}

void MessageBox::SetAnswerAllForTesting(bool on) {
    TheHooks().answerAll = on;
}

QStringList MessageBox::TakeAnsweredTexts() {
    QStringList texts;
    texts.swap(TheHooks().answeredTexts);
    return texts;
}

}  // namespace gui
