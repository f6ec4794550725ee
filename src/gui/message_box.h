// The window's message box, with hooks that let tests answer it without showing it.
#pragma once

#include <QMessageBox>
#include <QStringList>

namespace gui {

class MessageBox {
public:
    // A modal box captioned with the application title, with the warning icon, an OK button and
    // the text shown as plain text (it may hold a file name or a keyword).
    static void Warning(QWidget* parent, const QString& text);
    // A modal question captioned with the application title, with the buttons 是 and 否 (named
    // so whether or not Qt's own texts are translated); true for 是.
    static bool Question(QWidget* parent, const QString& text);

    // Test hooks. The next box is answered with `button` and not shown (a question takes Yes or
    // OK for 是, anything else for 否).
    static void SetNextAnswer(QMessageBox::StandardButton button);
    // With this on, a box that has no answer set is answered with OK (a question with 是) and
    // not shown, so that a test without a screen never waits for a click.
    static void SetAnswerAllForTesting(bool on);
    // The texts of the boxes answered by a hook, oldest first; the list is emptied.
    static QStringList TakeAnsweredTexts();
};

}  // namespace gui
