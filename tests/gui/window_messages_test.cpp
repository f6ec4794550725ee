// What the window tells the user beyond the original dialog's texts: a page it cannot open, and
// the output file chosen with "...".
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/results_model.h"
#include "gui/results_view.h"
#include "gui/status_panes.h"
#include "gui/url_opener.h"
#include "gui_fixture.h"
#include "text/code_page.h"

namespace {

// Reinstalling the URL recorder before the base teardown keeps the opener replaced by
// SetForTesting in a test from outliving that test.
class WindowMessagesTest : public WindowTest {
protected:
    void TearDown() override {
        InstallUrlRecorder();
        WindowTest::TearDown();
    }
};

TEST_F(WindowMessagesTest, APageNoBrowserCanOpenIsShownToCopy) {
    // Every open attempt reports failure, so the double click has to fall back to showing the URL
    // in a message box.
    gui::UrlOpener::SetForTesting([](const QUrl&) { return false; });
    OpenShown();
    // The URL is stored as GBK bytes. The message below shows it decoded back to Unicode, and the
    // Chinese path segment must survive that decoding.
    dlg->AddResultRow("a@b.cn", "t", Gbk("http://b.cn/联系?q=1"));
    window->SyncRows();
    gui::ResultsView* list = window->ResultsList();
    // The centre of row 0, column 1 is clicked once to select the row, then double-clicked to open
    // its page.
    const QPoint row = list->visualRect(list->model()->index(0, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    const QStringList shown = gui::MessageBox::TakeAnsweredTexts();
    ASSERT_EQ(shown.size(), 1);
    // The explanation and the URL are joined with CRLF.
    EXPECT_EQ(shown[0], QStringLiteral("无法打开浏览器。请复制下面的网址，在浏览器中打开：\r\n"
                                       "http://b.cn/联系?q=1"));
}

TEST_F(WindowMessagesTest, TheButtonBesideTheOutputPathChoosesItsFile) {
    OpenShown();
    const QString chosen = QString::fromStdString(TempPath("名单.csv"));
    gui::FileDialog::SetNextFileName(chosen);
    QTest::mouseClick(Widget<QAbstractButton>(IDC_BTN_BROWSEOUTPUT), Qt::LeftButton);
    EXPECT_EQ(Widget<QLineEdit>(IDC_EDIT_OUTPUTPATH)->text(), chosen);
    const std::vector<FileChooserRequest> asked = gui::FileDialog::TakeAnsweredRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    // The output path is chosen through a save chooser that does not ask before overwriting an
    // existing file.
    EXPECT_FALSE(asked[0].confirmOverwrite);

    // The next chooser of the kind opens where this one chose.
    gui::FileDialog::SetNextFileName(QString());
    QTest::mouseClick(Widget<QAbstractButton>(IDC_BTN_BROWSEOUTPUT), Qt::LeftButton);
    const std::vector<FileChooserRequest> again = gui::FileDialog::TakeAnsweredRequests();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].initialFolder, folder.path().toStdString());
    window->close();
    EXPECT_NE(ReadSettings().find("OutputFolder=" + folder.path().toStdString() + "\r\n"),
              std::string::npos);
}

}  // namespace
