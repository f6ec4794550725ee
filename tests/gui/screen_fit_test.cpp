// The whole window fits the part of the screen a 40-pixel panel leaves free, on whatever screen
// and at whatever scale factor the test program was started with; ctest starts these tests on
// the screens the window must serve, offscreen and under Xvfb (see CMakeLists.txt).
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <fstream>

#include "gui/results_model.h"
#include "gui/results_view.h"
#include "gui/status_panes.h"
#include "gui/window_fit.h"
#include "gui/window_layout.h"
#include "gui_fixture.h"
#include "shell/dialog_template.h"

namespace {

constexpr int kPanel = 40;

class ScreenFitTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        gui::SetReservedBottomForTesting(kPanel);
        CheckTheScreenAskedFor();
    }
    void TearDown() override {
        WindowTest::TearDown();
        gui::SetReservedBottomForTesting(0);
    }

    // ctest names the screen it set up ("1920x1080@2"): a platform that ignored the request
    // would otherwise pass these tests on a screen of its own choosing.
    static void CheckTheScreenAskedFor() {
        const char* asked = std::getenv("VELMORA_TEST_SCREEN");
        if (!asked) return;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize device = screen->geometry().size() * screen->devicePixelRatio();
        const QString shown = QStringLiteral("%1x%2@%3")
                                  .arg(device.width())
                                  .arg(device.height())
                                  .arg(screen->devicePixelRatio());
        ASSERT_EQ(shown.toStdString(), asked);
    }

    QRect Available() const { return gui::AvailableArea(window->screen()); }

    // Shown; without a window manager (a bare X server) a window is never made active.
    void OpenExposed() {
        Open();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The window has taken its place once shown and fitted to its real frame.
    void WaitUntilPlaced() {
        ASSERT_TRUE(WaitFor([&] { return Available().contains(window->frameGeometry()); }))
            << "frame " << Text(window->frameGeometry()) << " free area " << Text(Available());
    }

    // Every control can be brought into view and then lies on the free part of the screen.
    void ExpectEveryControlReachable() {
        for (const gui::BuiltControl& b : window->Built().controls) {
            if (b.control->flags & kFlagHidden) continue;
            QWidget* widget = b.widget;
            // A control that takes the focus is scrolled to by it; the others by the scroll bar.
            if (widget->focusPolicy() != Qt::NoFocus && widget->isEnabled())
                widget->setFocus(Qt::TabFocusReason);
            else
                window->Layout()->ScrollArea()->ensureWidgetVisible(widget, 0, 0);
            QTest::qWait(5);
            QRect shown = VisiblePart(widget);
            EXPECT_FALSE(shown.isEmpty()) << b.control->id << " " << Caption(b);
            EXPECT_TRUE(Available().contains(shown)) << b.control->id << " " << Text(shown);
        }
        const QRect bar(window->StatusBar()->mapToGlobal(QPoint(0, 0)),
                        window->StatusBar()->size());
        EXPECT_TRUE(Available().contains(bar)) << "status bar " << Text(bar);
    }

    // The part of a widget the scroll area shows, on the screen.
    QRect VisiblePart(QWidget* widget) const {
        QWidget* viewport = window->Layout()->ScrollArea()->viewport();
        const QRect onViewport(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        const QRect visible = onViewport.intersected(viewport->rect());
        return QRect(viewport->mapToGlobal(visible.topLeft()), visible.size());
    }

    static std::string Text(const QRect& r) { return gui::GeometryText(r).toStdString(); }
    static std::string Caption(const gui::BuiltControl& b) {
        return b.control->caption ? b.control->caption : "";
    }
};

TEST_F(ScreenFitTest, TheWholeWindowIsOnTheFreePartOfTheScreen) {
    OpenExposed();
    WaitUntilPlaced();
    ExpectEveryControlReachable();

    // The list still shows its least rows (five and more on all these screens but 1920 x 1080 at
    // scale 2 with a window frame, whose room is for three).
    for (int i = 0; i < 8; ++i) dlg->AddResultRow("a@b.c", "t", "http://x/");
    window->SyncRows();
    gui::ResultsView* list = window->ResultsList();
    list->setFocus();
    list->scrollToTop();
    QTest::qWait(20);
    for (int row = 0; row < gui::WindowLayout::kLeastRows; ++row) {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        EXPECT_TRUE(list->viewport()->rect().contains(cell)) << "row " << row;
    }
}

// The list shrinks rather than letting the page scroll: its lower edge and its own scroll bar,
// arrows and all, are in view above the status bar as the window opens.
TEST_F(ScreenFitTest, TheListEndsAboveTheStatusBarWithItsScrollBarWhole) {
    OpenExposed();
    WaitUntilPlaced();
    for (int i = 0; i < 100; ++i) dlg->AddResultRow("a@b.c", "t", "http://x/");
    window->SyncRows();
    gui::ResultsView* list = window->ResultsList();
    const QScrollBar* rows = list->verticalScrollBar();
    ASSERT_TRUE(WaitFor([&] { return rows->isVisible(); }));
    EXPECT_FALSE(window->Layout()->ScrollArea()->verticalScrollBar()->isVisible())
        << "the page needs no scrolling";
    QWidget* page = window->Layout()->ScrollArea()->viewport();
    const QRect shown(page->mapTo(window.get(), QPoint(0, 0)), page->size());
    const QRect bar = window->StatusBar()->geometry();
    for (const QWidget* part :
         {static_cast<const QWidget*>(list), static_cast<const QWidget*>(rows)}) {
        const QRect onWindow(part->mapTo(window.get(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(shown.contains(onWindow)) << Text(onWindow) << " in " << Text(shown);
        EXPECT_LT(onWindow.bottom(), bar.top()) << Text(onWindow);
    }
}

TEST_F(ScreenFitTest, APlaceRememberedOffTheScreenComesBackOnIt) {
    std::ofstream(SettingsPath(), std::ios::binary)
        << "[Velmora]\r\nWindowGeometry=9000,-7000,4000,3000\r\n";
    OpenExposed();
    WaitUntilPlaced();
    ExpectEveryControlReachable();
}

TEST_F(ScreenFitTest, TheLayoutIsTheSmallestSizeWhereItFits) {
    OpenExposed();
    WaitUntilPlaced();
    const QSize layout = window->Layout()->LayoutSize();
    const QMargins frame = gui::FrameMarginsOf(*window);
    const QSize room = Available().marginsRemoved(frame).size();
    if (room.width() >= layout.width() && room.height() >= layout.height()) {
        EXPECT_EQ(window->minimumSize(), layout);
    } else {
        EXPECT_TRUE(QRect(QPoint(), room).contains(QRect(QPoint(), window->minimumSize())));
    }
}

}  // namespace
