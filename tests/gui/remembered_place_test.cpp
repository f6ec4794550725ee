// What the window keeps between starts beyond its controls: its place and size, and the widths
// the user gave the list's columns (until then the address column fits its addresses).
#include <QHeaderView>
#include <QTest>
#include <fstream>

#include "gui/results_view.h"
#include "gui/window_fit.h"
#include "gui/window_layout.h"
#include "gui_fixture.h"

namespace {

class RememberedPlaceTest : public WindowTest {
protected:
    // Closes the window as the user does and opens a new one over a new dialog.
    void Reopen() {
        window->close();
        window.reset();
        dlg.reset();
        OpenShown();
    }

    void WriteSettings(const std::string& body) const {
        std::ofstream(SettingsPath(), std::ios::binary) << "[Velmora]\r\n" << body;
    }
};

TEST_F(RememberedPlaceTest, PlaceSizeAndColumnWidthsComeBack) {
    OpenShown();
    const QRect free = gui::AvailableArea(window->screen());
    const QRect wanted(free.x() + 20, free.y() + 40, window->width() + 60, window->height() + 30);
    window->setGeometry(wanted);
    ASSERT_TRUE(WaitFor([&] { return window->geometry() == wanted; }));
    gui::ResultsView* list = window->ResultsList();
    list->header()->resizeSection(1, 222);
    list->header()->resizeSection(2, 99);

    Reopen();
    EXPECT_EQ(window->geometry(), wanted);
    EXPECT_EQ(window->ResultsList()->columnWidth(1), 222);
    EXPECT_EQ(window->ResultsList()->columnWidth(2), 99);
    EXPECT_NE(ReadSettings().find("WindowGeometry=" + gui::GeometryText(wanted).toStdString() +
                                  "\r\nListColumnWidths=40,222,99\r\n"),
              std::string::npos)
        << ReadSettings();
}

// Until the user sizes a column, 邮箱地址 grows to the widest address, up to half the list, the
// last column giving up the room, and nothing is kept for the next start; after that the user's
// widths stay, and come back.
TEST_F(RememberedPlaceTest, TheAddressColumnFitsItsAddressesUntilTheUserSizesAColumn) {
    OpenShown();
    gui::ResultsView* list = window->ResultsList();
    auto address = [&](int row) { return list->model()->index(row, 1); };
    EXPECT_EQ(list->columnWidth(1), 135);
    dlg->AddResultRow("a@b.cn", "", "http://b.cn/");
    window->SyncRows();
    EXPECT_EQ(list->columnWidth(1), 135) << "never narrower than the template's";
    dlg->AddResultRow("purchasing.manager@example.com.cn", "", "http://c.cn/");
    window->SyncRows();
    EXPECT_GT(list->columnWidth(1), 135);
    EXPECT_FALSE(list->IsCut(address(1)));
    EXPECT_LT(list->columnWidth(1), list->viewport()->width() / 2);

    dlg->AddResultRow(CString(std::string(200, 'x') + "@example.com"), "", "http://d.cn/");
    window->SyncRows();
    EXPECT_EQ(list->columnWidth(1), list->viewport()->width() / 2);
    EXPECT_TRUE(list->IsCut(address(2)));
    // The last column gives up room rather than make the list scroll sideways, which would also
    // cost a row of a short list.
    auto columnsFit = [list] {
        int sum = 0;
        for (int column = 0; column < list->model()->columnCount(); ++column)
            sum += list->columnWidth(column);
        return sum <= list->viewport()->width();
    };
    EXPECT_TRUE(WaitFor(columnsFit));
    window->resize(window->width() + 200, window->height());
    ASSERT_TRUE(WaitFor([&] { return list->columnWidth(1) == list->viewport()->width() / 2; }));

    Reopen();
    EXPECT_EQ(ReadSettings().find("ListColumnWidths=4"), std::string::npos) << ReadSettings();
    list = window->ResultsList();
    EXPECT_EQ(list->columnWidth(1), 135) << "fitted again to the rows of this start";

    list->header()->resizeSection(1, 150);  // as a drag does
    dlg->AddResultRow("purchasing.manager@example.com.cn", "", "http://c.cn/");
    window->SyncRows();
    EXPECT_EQ(list->columnWidth(1), 150);
    Reopen();
    EXPECT_NE(ReadSettings().find("ListColumnWidths=40,150,135\r\n"), std::string::npos);
    dlg->AddResultRow("purchasing.manager@example.com.cn", "", "http://c.cn/");
    window->SyncRows();
    EXPECT_EQ(window->ResultsList()->columnWidth(1), 150);
}

// The template's own widths, which every close wrote before the user's could be told apart, let
// the column fit its addresses; any other widths are the user's.
TEST_F(RememberedPlaceTest, StoredTemplateWidthsLetTheAddressColumnFit) {
    const struct {
        const char* stored;
        bool fits;
    } cases[] = {{"40,135,135", true}, {"40,135,136", false}, {"x,y", true}};
    for (const auto& c : cases) {
        WriteSettings(std::string("ListColumnWidths=") + c.stored + "\r\n");
        OpenShown();
        dlg->AddResultRow("purchasing.manager@example.com.cn", "", "http://c/");
        window->SyncRows();
        EXPECT_EQ(window->ResultsList()->columnWidth(1) > 135, c.fits) << c.stored;
        window->close();
        EXPECT_NE(ReadSettings().find(std::string("ListColumnWidths=") + c.stored + "\r\n"),
                  std::string::npos)
            << "kept as it was: " << c.stored;
        window.reset();
        dlg.reset();
    }
}

struct StoredPlaceCase {
    const char* name;
    const char* lines;
};

class StoredPlaceTest : public RememberedPlaceTest,
                        public ::testing::WithParamInterface<StoredPlaceCase> {};

// Whatever the file says, the window opens whole, no smaller than its layout, on the free part of
// the screen, and the columns keep widths a user can see.
TEST_P(StoredPlaceTest, OpensWholeOnTheScreen) {
    WriteSettings(GetParam().lines);
    OpenShown();
    ASSERT_TRUE(WaitFor([&] {
        return gui::AvailableArea(window->screen()).contains(window->frameGeometry());
    })) << gui::GeometryText(window->frameGeometry()).toStdString();
    EXPECT_GE(window->width(), window->Layout()->LayoutSize().width());
    EXPECT_GE(window->height(), window->Layout()->LayoutSize().height());
    for (int column = 0; column < 3; ++column)
        EXPECT_GE(window->ResultsList()->columnWidth(column), 10) << column;
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoredPlaceTest,
    ::testing::Values(
        StoredPlaceCase{"none", ""},
        StoredPlaceCase{"garbage", "WindowGeometry=abc\r\nListColumnWidths=x,y\r\n"},
        StoredPlaceCase{"too_small", "WindowGeometry=10,10,20,20\r\n"},
        StoredPlaceCase{"negative_size", "WindowGeometry=10,10,-700,-700\r\n"},
        StoredPlaceCase{"off_every_screen", "WindowGeometry=-9000,9000,700,760\r\n"},
        StoredPlaceCase{"larger_than_the_screen", "WindowGeometry=0,0,30000,30000\r\n"},
        StoredPlaceCase{"columns_too_wide_or_zero", "ListColumnWidths=0,99999,-5\r\n"},
        StoredPlaceCase{"five_numbers", "WindowGeometry=1,2,700,760,5\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeometryTextTest, ReadsOnlyFourWholeNumbersWithASize) {
    EXPECT_EQ(gui::GeometryFromText(QStringLiteral("-5, 30,800 ,900")), QRect(-5, 30, 800, 900));
    for (const char* text :
         {"", "1,2,3", "1,2,3,4,5", "1,2,0,4", "1,2,3,-4", "a,b,c,d", "1.5,2,3,4"})
        EXPECT_EQ(gui::GeometryFromText(QString::fromUtf8(text)), std::nullopt) << text;
    EXPECT_EQ(gui::GeometryText(QRect(-5, 30, 800, 900)), QStringLiteral("-5,30,800,900"));
}

TEST(PlaceClientTest, KeepsTheWholeFrameInsideTheFreeArea) {
    const QRect free(0, 0, 1366, 728);
    const QMargins frame(4, 30, 4, 4);
    const QSize minimum(625, 715);
    struct Case {
        std::optional<QRect> wanted;
        QRect placed;
    } cases[] = {
        // Centred without a remembered place, as high as the room.
        {std::nullopt, QRect(370, 30, 625, 694)},
        {QRect(100, 40, 700, 690), QRect(100, 30, 700, 694)},    // grown to the minimum
        {QRect(-50, -50, 625, 715), QRect(4, 30, 625, 694)},     // pulled in, cut to the room
        {QRect(1300, 700, 625, 694), QRect(737, 30, 625, 694)},  // pulled back from the edge
        {QRect(0, 0, 5000, 5000), QRect(4, 30, 1358, 694)},      // shrunk to the room
    };
    for (const Case& c : cases) {
        const QRect placed = gui::PlaceClient(c.wanted, QSize(625, 715),
                                              minimum.boundedTo(QSize(1358, 694)), free, frame);
        EXPECT_EQ(placed, c.placed) << gui::GeometryText(placed).toStdString();
        EXPECT_TRUE(free.contains(placed.marginsAdded(frame)));
    }
}

}  // namespace
