// The 网络设置 dialog, opened by its button: it shows the settings, hands a change to the dialog
// logic for the next Start, and comes back with what was typed when a value is refused.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "gui/message_box.h"
#include "gui/network_dialog.h"
#include "gui_fixture.h"
#include "text/code_page.h"

namespace {

class NetworkDialogTest : public WindowTest {
protected:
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
    settings.proxy = "http://p.example.com:3128";
    gui::NetworkDialog dialog(settings);
    EXPECT_EQ(dialog.ProxyField()->text(), QStringLiteral("http://p.example.com:3128"));
    EXPECT_EQ(dialog.Settings(), settings);
    dialog.ProfileField()->setCurrentIndex(0);
    dialog.ProxyField()->setText(QStringLiteral("  127.0.0.1:8080 "));
    EXPECT_EQ(dialog.Settings().requestProfile, RequestProfile::kBrowser);
    EXPECT_EQ(dialog.Settings().proxy, "127.0.0.1:8080") << "spaces around are no part of it";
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
    EXPECT_EQ(shown[0], NetworkSettings()) << "the settings of a first start";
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
    EXPECT_EQ(dlg->CurrentNetworkSettings(), NetworkSettings()) << "cancelled: nothing changed";
}

}  // namespace
