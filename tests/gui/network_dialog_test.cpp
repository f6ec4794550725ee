// The 网络设置 dialog, opened by its button: it shows the settings, hands a change to the dialog
// logic for the next Start, and comes back with what was typed when a value is refused.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <utility>

#include "engine/fetch_page.h"
#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/network_dialog.h"
#include "gui_fixture.h"
#include "text/code_page.h"

namespace {

class NetworkDialogTest : public WindowTest {
protected:
    // What a first start without a settings file has.
    static NetworkSettings FirstStart() {
        NetworkSettings settings;
        settings.userAgent = kDefaultUserAgent;
        return settings;
    }
    // The answer hook is static, so it is cleared here to keep one test's scripted answer from
    // answering a later test's dialog.
    void TearDown() override {
        gui::NetworkDialog::SetAnswerForTesting({});
        WindowTest::TearDown();
    }
    void ClickTheButton() {
        // The button is found by its control id and clicked like a user would, which opens the
        // dialog through the window.
        QTest::mouseClick(Widget<QAbstractButton>(IDC_BTN_NETSETTINGS), Qt::LeftButton);
    }
};

TEST_F(NetworkDialogTest, FieldsShowAndGiveBackTheSettings) {
    NetworkSettings settings;
    settings.requestProfile = RequestProfile::kClassic;
    settings.userAgent = "Agent/1.0";
    settings.searchIntervalMs = 2500;
    settings.siteIntervalMs = 800;
    settings.caFile = "/etc/证书/extra.pem";
    settings.logFile = "/tmp/requests.log";
    settings.bodyBudgetMiB = 64;
    settings.proxy = "http://p.example.com:3128";
    // The dialog is built straight from the settings without being shown; Settings() reads the
    // current field values back.
    gui::NetworkDialog dialog(settings);
    EXPECT_EQ(dialog.ProxyField()->text(), QStringLiteral("http://p.example.com:3128"));
    EXPECT_EQ(dialog.CaFileField()->text(), QStringLiteral("/etc/证书/extra.pem"));
    EXPECT_EQ(dialog.Settings(), settings);

    // Index 0 of the profile box is kBrowser.
    dialog.ProfileField()->setCurrentIndex(0);
    // An emptied agent field is read back as kDefaultUserAgent rather than as an empty string.
    dialog.AgentField()->clear();
    dialog.IntervalField()->setValue(0);
    dialog.SiteIntervalField()->setValue(0);
    dialog.CaFileField()->clear();
    dialog.ProxyField()->setText(QStringLiteral("  127.0.0.1:8080 "));
    const NetworkSettings changed = dialog.Settings();
    EXPECT_EQ(changed.requestProfile, RequestProfile::kBrowser);
    EXPECT_EQ(changed.userAgent, kDefaultUserAgent) << "an empty agent is the default one";
    EXPECT_EQ(changed.searchIntervalMs, 0);
    EXPECT_EQ(changed.siteIntervalMs, 0);
    EXPECT_EQ(changed.caFile, "");
    EXPECT_EQ(changed.proxy, "127.0.0.1:8080") << "spaces around are no part of it";
    // The number fields hold only what the settings allow.
    dialog.BudgetField()->setValue(0);
    EXPECT_EQ(dialog.Settings().bodyBudgetMiB, 1);
    // The spin box ranges clamp out-of-range values: 0 MiB becomes 1, and 90000 ms becomes the
    // 60000 ms maximum.
    dialog.SiteIntervalField()->setValue(90'000);
    EXPECT_EQ(dialog.Settings().siteIntervalMs, 60'000);
}

// Each label's letter takes the keyboard to its field, and each "..." chooses its field's file,
// starting in the folder of the file the field names.
TEST_F(NetworkDialogTest, LabelsLeadToTheirFieldsAndPathButtonsChooseFiles) {
    gui::NetworkDialog dialog(FirstStart());
    dialog.show();
    dialog.activateWindow();
    // The Alt shortcuts only reach the active window, so the dialog is made active and the test
    // waits for that before pressing keys.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const std::pair<Qt::Key, QWidget*> letters[] = {
        {Qt::Key_P, dialog.ProxyField()},    {Qt::Key_A, dialog.AgentField()},
        {Qt::Key_I, dialog.IntervalField()}, {Qt::Key_C, dialog.CaFileField()},
        {Qt::Key_L, dialog.LogFileField()},  {Qt::Key_M, dialog.BudgetField()},
        {Qt::Key_R, dialog.ProfileField()},
    };
    for (const auto& [key, field] : letters) {
        // Each key is sent to whichever widget holds focus at that moment, so every press moves
        // focus on from the field the previous one reached.
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        // For spin and combo boxes, focus can land on an inner child widget, hence the
        // isAncestorOf check.
        EXPECT_TRUE(field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()))
            << "Alt+" << QKeySequence(key).toString().toStdString();
    }

    const QString folder = QString::fromStdString(TempPath("证书"));
    // The CA field already names a file in the 证书 folder, so its chooser should start in that
    // folder.
    dialog.CaFileField()->setText(folder + QStringLiteral("/old.pem"));
    const std::pair<QLineEdit*, QString> paths[] = {
        {dialog.CaFileField(), folder + QStringLiteral("/extra.pem")},
        {dialog.LogFileField(), QString::fromStdString(TempPath("requests.log"))},
    };
    for (const auto& [field, chosen] : paths) {
        gui::FileDialog::SetNextFileName(chosen);
        // Each "..." is the QToolButton that shares its field's parent widget; the queued name
        // answers the chooser it opens.
        QTest::mouseClick(field->parentWidget()->findChild<QToolButton*>(), Qt::LeftButton);
        EXPECT_EQ(field->text(), chosen);
    }
    const std::vector<FileChooserRequest> asked = gui::FileDialog::TakeAnsweredRequests();
    ASSERT_EQ(asked.size(), 2u);
    // The CA file is chosen with an open dialog; the log file uses a save dialog with overwrite
    // confirmation off.
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(asked[0].initialFolder, folder.toStdString());
    EXPECT_TRUE(asked[1].save);
    EXPECT_FALSE(asked[1].confirmOverwrite) << "the log is appended to";
    EXPECT_EQ(dialog.Settings().caFile, (folder + QStringLiteral("/extra.pem")).toStdString());
    EXPECT_EQ(dialog.Settings().logFile, TempPath("requests.log"));
}

TEST_F(NetworkDialogTest, AChangeWaitsForTheNextStartAndIsSavedOnClose) {
    OpenShown();
    std::vector<NetworkSettings> shown;
    // The hook replaces the dialog's modal run: it receives the dialog and returns the accepted
    // settings, or nullopt for Cancel.
    gui::NetworkDialog::SetAnswerForTesting([&](gui::NetworkDialog& dialog) {
        shown.push_back(dialog.Settings());
        dialog.ProxyField()->setText(QStringLiteral("127.0.0.1:3128"));
        return std::optional<NetworkSettings>(dialog.Settings());
    });
    ClickTheButton();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], FirstStart());
    // The accepted proxy reaches the dialog logic at once, but m_options, which the running fetch
    // uses, keeps the old value until Start.
    EXPECT_EQ(dlg->CurrentNetworkSettings().proxy, "127.0.0.1:3128");
    EXPECT_EQ(dlg->m_options.fetch.proxy, "") << "the run's options wait for Start";
    // Closing the window writes the settings file with CRLF line ends, where the new proxy line is
    // expected.
    window->close();
    EXPECT_NE(ReadSettings().find("\r\nProxy=127.0.0.1:3128\r\n"), std::string::npos)
        << ReadSettings();
}

TEST_F(NetworkDialogTest, ARefusedValueIsExplainedAndComesBackToBeMended) {
    OpenShown();
    std::vector<QString> proxies;
    gui::NetworkDialog::SetAnswerForTesting([&](gui::NetworkDialog& dialog) {
        proxies.push_back(dialog.ProxyField()->text());
        if (proxies.size() == 1) {
            dialog.ProxyField()->setText(QStringLiteral("ftp://p:21"));
            return std::optional<NetworkSettings>(dialog.Settings());
        }
        return std::optional<NetworkSettings>();  // Cancel
    });
    ClickTheButton();
    EXPECT_EQ(proxies, (std::vector<QString>{QString(), QStringLiteral("ftp://p:21")}));
    const QStringList messages = gui::MessageBox::TakeAnsweredTexts();
    ASSERT_EQ(messages.size(), 1);
    // Only the start of the message is checked, since the text may go on after the refused
    // address.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("代理服务器地址无效：ftp://p:21")));
    EXPECT_EQ(dlg->CurrentNetworkSettings(), FirstStart()) << "cancelled: nothing changed";
}

}  // namespace
