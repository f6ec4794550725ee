// A fixture that opens the real window over a fresh dialog, offscreen, and helpers to look at it.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "gui/collect_window.h"
#include "gui/qt_modal_host.h"
#include "shell/collect_dlg.h"

// Pages the window opens are recorded instead of going to a browser.
void InstallUrlRecorder();
QStringList TakeOpenedUrls();

// Processes events until `done` holds or `ms` pass; returns whether it held.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the dialog and its window; the window's constructor runs the dialog's initialisation.
    // The dialog's settings file lies in the test's own folder.
    void Open();
    // Open, then show the window and wait until it is active.
    void OpenShown();
    // The test's own folder, and a path in it.
    std::string TempPath(const char* name) const;
    std::string SettingsPath() const { return TempPath("Setting.ini"); }
    // Writes a file of lines joined with CR LF, UTF-8 turned into code page 936.
    void WriteLines(const std::string& path, const std::vector<std::string>& lines) const;
    // The settings file's text in UTF-8, empty when there is none.
    std::string ReadSettings() const;
    // Writes the settings file: the section line, then the given lines (CR LF after each).
    void WriteSettings(const std::vector<std::string>& lines) const;

    template <class T>
    T* Widget(int id) const {
        T* widget = qobject_cast<T*>(window->Control(id));
        EXPECT_NE(widget, nullptr) << "control " << id;
        return widget;
    }
    QString Pane(int pane) const;
    // A control's text in the surface, in UTF-8.
    std::string SurfaceText(int id) const;

    QTemporaryDir folder;
    // The files beside the test program when the test began: a test leaves none of its own there.
    std::set<std::string> filesBesideProgram;
    std::unique_ptr<CCollectDlg> dlg;
    gui::QtModalHost host;
    std::unique_ptr<gui::CollectWindow> window;
};
