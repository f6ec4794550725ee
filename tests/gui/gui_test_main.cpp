// The main() of the window tests: libcurl set up before any thread starts, SIGPIPE ignored, one
// QApplication on the offscreen platform, and every modal answered by the test hooks so that a
// test can never wait for a click.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "engine/network_scope.h"
#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/translations.h"
#include "gui_fixture.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    IgnoreBrokenPipes();
    const NetworkScope network;
    // No other thread runs yet.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // As the program does; the tests of Qt's texts skip where the translations are missing.
    gui::InstallChineseTranslations(app, gui::QtTranslationsFolder());
    gui::MessageBox::SetAnswerAllForTesting(true);
    gui::FileDialog::SetCancelAllForTesting(true);
    InstallUrlRecorder();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
