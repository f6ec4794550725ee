#include "gui/message_box.h"

#include <QAbstractButton>
#include <deque>
#include <optional>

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

// The hook's answer to a box, when a hook answers it.
std::optional<QMessageBox::StandardButton> HookAnswer(const QString& text) {
    Hooks& hooks = TheHooks();
    if (hooks.answers.empty() && !hooks.answerAll) return std::nullopt;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    if (!hooks.answers.empty()) {
        answer = hooks.answers.front();
        hooks.answers.pop_front();
    }
    hooks.answeredTexts.append(text);
    return answer;
}

}  // namespace

void MessageBox::Warning(QWidget* parent, const QString& text) {
    if (HookAnswer(text)) return;
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kAppTitle), text, QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    // A message may name a file or a page the user wants to copy.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

bool MessageBox::Question(QWidget* parent, const QString& text) {
    if (const std::optional<QMessageBox::StandardButton> answer = HookAnswer(text))
        return *answer == QMessageBox::Yes || *answer == QMessageBox::Ok;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kAppTitle), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    // Escape and the close box answer 否: nothing is lost by staying.
    box.setEscapeButton(QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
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
