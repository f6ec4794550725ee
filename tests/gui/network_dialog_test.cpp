// The 网络设置 dialog, opened by its button: it shows the settings, hands a change to the dialog
// logic for the next Start, and comes back with what was typed when a value is refused.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "engine/fetch_page.h"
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
    void TearDown() override {
        gui::NetworkDialog::SetAnswerForTesting({});
        WindowTest::TearDown();
    }
    void ClickTheButton() {
        QTest::mouseClick(Widget<QAbstractButton>(IDC_BTN_NETSETTINGS), Qt::LeftButton);
    }
};

TEST_F(NetworkDialogTest, FieldsShowAndGiveBackTheSettings) {
    NetworkSettings settings;
    settings.requestProfile = RequestProfile::kClassic;
    settings.userAgent = "Agent/1.0";
    settings.searchIntervalMs = 2500;
    settings.caFile = "/etc/证书/extra.pem";
    settings.logFile = "/tmp/requests.log";
    settings.bodyBudgetMiB = 64;
    settings.proxy = "http://p.example.com:3128";
    gui::NetworkDialog dialog(settings);
    EXPECT_EQ(dialog.ProxyField()->text(), QStringLiteral("http://p.example.com:3128"));
    EXPECT_EQ(dialog.CaFileField()->text(), QStringLiteral("/etc/证书/extra.pem"));
    EXPECT_EQ(dialog.Settings(), settings);

    dialog.ProfileField()->setCurrentIndex(0);
    dialog.AgentField()->clear();
    dialog.IntervalField()->setValue(0);
    dialog.CaFileField()->clear();
    dialog.ProxyField()->setText(QStringLiteral("  127.0.0.1:8080 "));
    const NetworkSettings changed = dialog.Settings();
    EXPECT_EQ(changed.requestProfile, RequestProfile::kBrowser);
    EXPECT_EQ(changed.userAgent, kDefaultUserAgent) << "an empty agent is the default one";
    EXPECT_EQ(changed.searchIntervalMs, 0);
    EXPECT_EQ(changed.caFile, "");
    EXPECT_EQ(changed.proxy, "127.0.0.1:8080") << "spaces around are no part of it";
    // The number fields hold only what the settings allow.
    dialog.BudgetField()->setValue(0);
    EXPECT_EQ(dialog.Settings().bodyBudgetMiB, 1);
}

TEST_F(NetworkDialogTest, AChangeWaitsForTheNextStartAndIsSavedOnClose) {
    OpenShown();
    std::vector<NetworkSettings> shown;
    gui::NetworkDialog::SetAnswerForTesting([&](gui::NetworkDialog& dialog) {
        shown.push_back(dialog.Settings());
        dialog.ProxyField()->setText(QStringLiteral("127.0.0.1:3128"));
        return std::optional<NetworkSettings>(dialog.Settings());
    });
    ClickTheButton();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], FirstStart());
    EXPECT_EQ(dlg->CurrentNetworkSettings().proxy, "127.0.0.1:3128");
    EXPECT_EQ(dlg->m_options.fetch.proxy, "") << "the run's options wait for Start";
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
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("代理服务器地址无效：ftp://p:21")));
    EXPECT_EQ(dlg->CurrentNetworkSettings(), FirstStart()) << "cancelled: nothing changed";
}

}  // namespace
