// The window's layout: the controls of the dialog where the dialog's table puts them, in pixels
// from dialog units, with their captions, in tab order; the smallest size; status bar; font.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <map>

#include "gui/dialog_units.h"
#include "gui/results_model.h"
#include "gui/results_view.h"
#include "gui/status_panes.h"
#include "gui/window_layout.h"
#include "gui_fixture.h"
#include "shell/dialog_template.h"
#include "shell/resource.h"
#include "text/code_page.h"

namespace {

struct ExpectedControl {
    int id;
    ControlKind kind;
    const char* caption;  // nullptr: none
    int x, y, width, height;
};

using K = ControlKind;

// The dialog as the product's layout table gives it, written out independently of the
// template the program builds from; the output path leaves room for the "..." beside it, and
// 网络设置 sits below Start and Stop.
const ExpectedControl kExpected[] = {
    {IDC_STATIC, K::GroupBox, "搜索引擎", 97, 2, 105, 35},
    {IDC_BTN_START, K::PushButton, "开始(&B)", 296, 92, 52, 19},
    {IDC_BTN_STOP, K::PushButton, "停止(&S)", 296, 116, 52, 19},
    {IDC_CHK_BAIDU, K::CheckBox, "百度", 102, 11, 32, 10},
    {IDC_CHK_GOOGLEHK, K::CheckBox, "Google(HK)", 140, 11, 56, 10},
    {IDC_CHK_BING, K::CheckBox, "必应", 101, 23, 28, 10},
    {IDC_CHK_SO360, K::CheckBox, "360搜索", 131, 23, 40, 10},
    {IDC_CHK_SOGOU, K::CheckBox, "搜狗", 173, 23, 28, 10},
    {IDC_STATIC, K::GroupBox, nullptr, 3, 1, 91, 49},
    {IDC_STATIC, K::StaticText, "关键字总数:", 7, 11, 45, 8},
    {IDC_STATIC, K::StaticText, "已搜索数量:", 7, 23, 45, 8},
    {IDC_STATIC, K::StaticText, "未搜索数量:", 7, 35, 45, 8},
    {IDC_STATIC_TOTAL, K::StaticText, "-", 55, 11, 33, 8},
    {IDC_STATIC_SEARCHED, K::StaticText, "-", 55, 23, 33, 8},
    {IDC_STATIC_REMAINING, K::StaticText, "-", 55, 35, 33, 8},
    {IDC_STATIC, K::GroupBox, "结果", 3, 101, 199, 53},
    {IDC_CHK_SAVETOFILE, K::CheckBox, "结果自动保存到文件", 7, 111, 93, 9},
    {IDC_EDIT_OUTPUTPATH, K::Edit, nullptr, 8, 123, 174, 13},
    {IDC_BTN_BROWSEOUTPUT, K::PushButton, "...", 184, 123, 14, 13},
    {IDC_STATIC, K::GroupBox, nullptr, 97, 37, 105, 28},
    {IDC_BTN_IMPORT, K::PushButton, "导入关键字", 106, 45, 85, 16},
    {IDC_STATIC, K::GroupBox, "线程数", 290, 55, 65, 28},
    {IDC_EDIT_THREADCOUNT, K::Edit, nullptr, 295, 65, 55, 14},
    {IDC_STATIC, K::GroupBox, "附加关键字", 205, 1, 82, 141},
    {IDC_EDIT_ADDITIONWORD, K::Edit, nullptr, 208, 11, 76, 128},
    {IDC_STATIC, K::GroupBox, nullptr, 290, 83, 65, 59},
    {IDC_STATIC, K::GroupBox, "采集选项", 97, 68, 105, 34},
    {IDC_RADIO_ONLYLIST, K::RadioButton, "只从搜索引擎页面采集", 101, 77, 96, 10},
    {IDC_RADIO_NEXTLEVEL, K::RadioButton, "采集搜索结果及其下层", 101, 89, 96, 10},
    {IDC_STATIC, K::GroupBox, nullptr, 3, 50, 91, 37},
    {IDC_STATIC, K::StaticText, "已运行时间:", 7, 60, 45, 8},
    {IDC_STATIC, K::StaticText, "获取邮箱数:", 7, 73, 45, 8},
    {IDC_STATIC_ELAPSED, K::StaticText, "-", 55, 60, 33, 8},
    {IDC_STATIC_MAILCOUNT, K::StaticText, "-", 55, 73, 33, 8},
    {IDC_STATIC, K::GroupBox, "结果预览", 3, 156, 352, 169},
    {IDC_LIST_RESULT, K::ListView, nullptr, 7, 166, 344, 155},
    {IDC_STATIC, K::GroupBox, nullptr, 290, 1, 65, 52},
    {IDC_STATIC, K::GroupBox, "搜索页数", 311, 345, 47, 27},
    {IDC_EDIT_MAXPAGE, K::Edit, nullptr, 314, 355, 41, 14},
    {IDC_BTN_SAVEPROGRESS, K::PushButton, "保存进度", 296, 9, 52, 17},
    {IDC_BTN_LOADPROGRESS, K::PushButton, "恢复进度", 296, 30, 52, 17},
    {IDC_RADIO_TXT, K::RadioButton, "保存为文本文件", 7, 139, 68, 10},
    {IDC_RADIO_CSV, K::RadioButton, "保存Excel文件(含网页信息)", 82, 139, 112, 10},
    {IDC_BTN_NETSETTINGS, K::PushButton, "网络设置(&N)", 296, 143, 52, 12},
};

QString CaptionShown(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
    return QString();
}

class LayoutTest : public WindowTest {};

TEST_F(LayoutTest, EveryControlHasItsIdentifierCaptionAndPosition) {
    const DialogTemplate& t = CollectDialogTemplate();
    EXPECT_EQ(t.width, 357);
    EXPECT_EQ(t.height, 327);
    EXPECT_STREQ(t.caption, "Velmora");
    EXPECT_STREQ(t.fontFace, "宋体");
    EXPECT_EQ(t.fontPointSize, 9);
    ASSERT_EQ(t.controls.size(), std::size(kExpected));

    Open();
    const gui::BuiltDialog& built = window->Built();
    ASSERT_EQ(built.controls.size(), std::size(kExpected));
    for (size_t i = 0; i < std::size(kExpected); ++i) {
        SCOPED_TRACE(::testing::Message() << "control #" << i + 1);
        const ExpectedControl& e = kExpected[i];
        const DialogControl& c = t.controls[i];
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.kind, e.kind);
        EXPECT_STREQ(c.caption ? c.caption : "", e.caption ? e.caption : "");
        EXPECT_EQ(std::tie(c.x, c.y, c.width, c.height), std::tie(e.x, e.y, e.width, e.height));

        QWidget* widget = built.controls[i].widget;
        EXPECT_EQ(widget->geometry(),
                  gui::DialogToPixels(built.units, e.x, e.y, e.width, e.height));
        EXPECT_EQ(CaptionShown(widget), QString::fromUtf8(e.caption ? e.caption : ""));
        if (e.id != IDC_STATIC) {
            EXPECT_EQ(window->Control(e.id), widget);
        }
    }
}

// Every caption fits its control at the dialog font (one of the CJK fonts the program ships
// with), the three engines of the second row of the engine group included.
TEST_F(LayoutTest, NoCaptionIsCut) {
    OpenShown();
    for (const gui::BuiltControl& b : window->Built().controls) {
        QWidget* widget = b.widget;
        const QString caption = CaptionShown(widget);
        if (caption.isEmpty() || qobject_cast<QGroupBox*>(widget)) continue;
        EXPECT_LE(widget->sizeHint().width(), widget->width()) << caption.toStdString();
    }
}

TEST_F(LayoutTest, TemplateTraitsBecomeWidgetBehaviour) {
    Open();
    EXPECT_FALSE(window->Control(IDC_BTN_STOP)->isEnabled());
    EXPECT_TRUE(window->Control(IDC_BTN_START)->isEnabled());
    for (int id : {IDC_BTN_START, IDC_BTN_STOP, IDC_BTN_IMPORT, IDC_BTN_SAVEPROGRESS,
                   IDC_BTN_LOADPROGRESS, IDC_BTN_NETSETTINGS}) {
        auto* button = Widget<QPushButton>(id);
        EXPECT_FALSE(button->autoDefault()) << id;
        EXPECT_FALSE(button->isDefault()) << id;
    }
    // Each radio group is one tab stop, at its set button.
    for (int id : {IDC_RADIO_ONLYLIST, IDC_RADIO_NEXTLEVEL, IDC_RADIO_TXT, IDC_RADIO_CSV}) {
        auto* radio = Widget<QAbstractButton>(id);
        EXPECT_FALSE(radio->autoExclusive()) << id;
        EXPECT_EQ((radio->focusPolicy() & Qt::TabFocus) != 0, radio->isChecked()) << id;
    }
    auto* words = Widget<QPlainTextEdit>(IDC_EDIT_ADDITIONWORD);
    EXPECT_EQ(words->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(words->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_NE(Widget<QLineEdit>(IDC_EDIT_THREADCOUNT)->validator(), nullptr);
    // The search-pages controls lie below the bottom edge and are never shown.
    window->show();
    EXPECT_FALSE(window->Control(IDC_EDIT_MAXPAGE)->isVisible());
    EXPECT_GE(window->Control(IDC_EDIT_MAXPAGE)->y(), window->height());
}

TEST_F(LayoutTest, TabVisitsTheTabStopsInTemplateOrder) {
    OpenShown();
    std::vector<int> expected;
    for (const ExpectedControl& e : kExpected) {
        // A radio group is reached at its set button: the first of each group by default.
        const bool tabStop = e.kind == K::PushButton || e.kind == K::CheckBox ||
                             e.kind == K::Edit || e.kind == K::ListView ||
                             e.id == IDC_RADIO_ONLYLIST || e.id == IDC_RADIO_TXT;
        if (tabStop && e.id != IDC_EDIT_MAXPAGE && e.id != IDC_BTN_STOP) expected.push_back(e.id);
    }
    window->Control(expected.front())->setFocus();
    std::vector<int> visited;
    for (size_t i = 0; i < expected.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited.push_back(focus->property("controlId").toInt());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(QApplication::focusWidget(), window->Control(expected.front())) << "wraps around";
}

TEST_F(LayoutTest, SmallestSizeIsTheLayoutWithTheStatusBarBelowTheControls) {
    Open();
    const QSize client = window->Built().clientSize;
    EXPECT_EQ(client, gui::DialogToPixels(window->Built().units, 357, 327));
    EXPECT_EQ(window->size(), QSize(client.width(), client.height() + 20));
    EXPECT_EQ(window->minimumSize(), window->size()) << "the screen has room for the layout";
    EXPECT_GT(window->maximumWidth(), 10000);
    EXPECT_GT(window->maximumHeight(), 10000);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora"));
    EXPECT_FALSE(window->windowIcon().isNull());
    for (int size : {128, 64, 48, 32})
        EXPECT_EQ(window->windowIcon().pixmap(size).width(), size) << size;

    gui::StatusPanes* bar = window->StatusBar();
    EXPECT_EQ(bar->geometry(), QRect(0, client.height(), client.width(), 20));
}

struct PanesCase {
    const char* name;
    std::array<const char*, 6> texts;
    bool urlShown;
    int givenWay;  // 1: the job gave way to a long message; 2: the workers too
};

class StatusPanesTest : public LayoutTest, public ::testing::WithParamInterface<PanesCase> {};

// Pane 0 takes the bar's free width, so that its messages are read whole at the window's least
// width: the workers and the job have their widths while they have a text and the message leaves
// them room, the URL gets what pane 0 leaves (when that is enough to read), and the counts, or
// the progress during a run, end at the right edge.
TEST_P(StatusPanesTest, PaneZeroIsReadWholeAndTheLastPaneEndsAtTheEdge) {
    Open();
    window->show();
    for (int pane = 0; pane < 6; ++pane) dlg->SetStatusText(pane, Gbk(GetParam().texts[pane]));
    gui::StatusPanes* bar = window->StatusBar();
    EXPECT_EQ(bar->width(), window->Layout()->LayoutSize().width()) << "the least width";
    const QString message = QString::fromUtf8(GetParam().texts[0]);
    EXPECT_EQ(bar->Pane(0)->text(), message) << "read whole";
    EXPECT_TRUE(bar->Pane(0)->toolTip().isEmpty());
    const int widths[] = {0, 60, 120, 80, 180, 100};
    int right = -1;
    for (int pane = 0; pane < 6; ++pane) {
        QLabel* label = bar->Pane(pane);
        const bool hasText = *GetParam().texts[pane] != 0;
        bool shown = pane == 0 || pane == 4 || hasText;
        if (pane == 3) shown = GetParam().urlShown;
        if (pane == 1 || pane == 2) shown = hasText && GetParam().givenWay < 3 - pane;
        EXPECT_EQ(label->isVisible(), shown) << pane;
        if (!shown) continue;
        const int textWidth = label->contentsRect().width() - 2 * label->indent();
        if (pane == 3 || pane == 0)
            EXPECT_GE(textWidth, pane == 0 ? 100 : 80) << pane;
        else
            EXPECT_EQ(textWidth, widths[pane]) << pane;
        EXPECT_GT(label->geometry().left(), right) << "in order, without overlap: " << pane;
        right = label->geometry().right();
    }
    EXPECT_EQ(right, bar->width() - 1) << "the last pane ends at the edge";
}

INSTANTIATE_TEST_SUITE_P(
    States, StatusPanesTest,
    ::testing::Values(
        PanesCase{"idle", {"未开始", "", "", "", "", ""}, false, 0},
        PanesCase{"running",
                  {"运行中...", "4线程", "百度-mail-4", "http://www.baidu.com/s?wd=mail",
                   "结果页 20/20 链接 52/56", ""},
                  true,
                  0},
        PanesCase{"blocked",
                  {"百度被拦截（验证码页），暂停60秒", "4线程", "百度-mail-4",
                   "http://www.baidu.com/s?wd=mail", "结果页 20/20", ""},
                  false,
                  0},
        PanesCase{"runningWithProgress",
                  {"运行中...", "4线程", "百度-mail-4", "", "结果页 20/20 链接 52/56",
                   "62% 剩余 0:00:41"},
                  false,
                  0},
        PanesCase{"blockedWithProgress",
                  {"百度被拦截（验证码页），暂停60秒", "4线程", "百度-mail-4",
                   "http://www.baidu.com/s?wd=mail", "结果页 20/20", "6% 剩余 0:00:15"},
                  false,
                  1},
        PanesCase{"givenUpWithProgress",
                  {"百度连续5次被拦截（验证码页），本次运行不再搜索百度", "4线程", "谷歌-mail-4",
                   "http://www.google.com.hk/search?q=mail", "结果页 20/20", "50% 剩余 0:01:15"},
                  false,
                  2},
        PanesCase{"stopped",
                  {"已停止! 结果已保存到 /home/user/文档/手机配件_2026-06-01.txt", "", "", "",
                   "结果页 20/20 链接 52/56", ""},
                  false,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// The list and its frame take all the room the window gains; every other control stays where
// the template puts it, and the status bar stays at the bottom.
TEST_F(LayoutTest, TheListTakesTheRoomTheWindowGains) {
    OpenShown();
    std::map<QWidget*, QRect> before;
    for (const gui::BuiltControl& b : window->Built().controls)
        before[b.widget] = b.widget->geometry();
    const QSize start = window->size();
    const QSize grown(start.width() + 300, start.height() + 200);
    window->resize(grown);
    ASSERT_TRUE(WaitFor([&] { return window->size() == grown; }));
    QWidget* list = window->Control(IDC_LIST_RESULT);
    for (const auto& [widget, rect] : before) {
        const bool follows = widget == list || widget->geometry().contains(list->geometry());
        const QRect expected = follows ? rect.adjusted(0, 0, 300, 200) : rect;
        EXPECT_EQ(widget->geometry(), expected) << widget->metaObject()->className();
    }
    EXPECT_EQ(window->StatusBar()->geometry(), QRect(0, grown.height() - 20, grown.width(), 20));
    EXPECT_EQ(window->StatusBar()->Pane(4)->geometry().right(), grown.width() - 1);

    window->resize(start.width() - 100, start.height() - 100);
    QTest::qWait(50);
    EXPECT_EQ(window->size(), start) << "never smaller than the layout where the screen has room";
}

TEST_F(LayoutTest, ListHasTheFourColumnsAndWholeRowsSelectable) {
    Open();
    gui::ResultsView* view = window->ResultsList();
    const std::pair<const char*, int> columns[] = {
        {"ID", 40}, {"邮箱地址", 135}, {"页面标题", 135}, {"来源页面", 160}};
    ASSERT_EQ(view->model()->columnCount(), 4);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(view->model()->headerData(c, Qt::Horizontal).toString(),
                  QString::fromUtf8(columns[c].first));
        if (c < 3) {
            EXPECT_EQ(view->columnWidth(c), columns[c].second);
        }
    }
    // The last column fills the width the others leave.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_GE(view->columnWidth(3), 160);
    EXPECT_EQ(view->header()->length(), view->viewport()->width());
    // Many rows at once (Shift, Ctrl, Ctrl+A), to copy them together.
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    const QPalette pal = view->palette();
    EXPECT_EQ(pal.color(QPalette::Inactive, QPalette::Highlight),
              pal.color(QPalette::Active, QPalette::Highlight));
}

// Dialog units to pixels, rounded the way the platform rounds, with each edge converted on its
// own so that touching controls keep touching.
TEST(DialogUnitsTest, ConvertsEdgesWithRounding) {
    const gui::DialogBaseUnits simsun{6, 12};
    EXPECT_EQ(gui::DialogToPixels(simsun, 357, 315), QSize(536, 473));
    EXPECT_EQ(gui::DialogToPixels(simsun, 7, 154, 344, 155), QRect(11, 231, 516, 233));
    const QRect left = gui::DialogToPixels(simsun, 3, 1, 91, 49);
    const QRect right = gui::DialogToPixels(simsun, 94, 1, 3, 49);
    EXPECT_EQ(left.right() + 1, right.left());
    const gui::DialogBaseUnits noto{7, 17};
    EXPECT_EQ(gui::DialogToPixels(noto, 1, 1, 1, 1), QRect(2, 2, 2, 2));
}

TEST(DialogUnitsTest, BaseUnitsFollowTheFont) {
    QFont font = gui::DialogFont("宋体", 9);
    const gui::DialogBaseUnits small = gui::BaseUnitsOf(font);
    EXPECT_EQ(small.y, QFontMetrics(font).height());
    font.setPointSize(18);
    const gui::DialogBaseUnits large = gui::BaseUnitsOf(font);
    EXPECT_GT(large.x, small.x);
    EXPECT_GT(large.y, small.y);
}

// Every caption of the dialog, the column headings and the status texts have a glyph in the
// dialog font for each character, so nothing is drawn as an empty box.
TEST(DialogFontTest, EveryChineseTextHasGlyphs) {
    const QFont font = gui::DialogFont("宋体", 9);
    EXPECT_EQ(font.pointSize(), 9);
    const QStringList known = {
        QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")};
    EXPECT_TRUE(known.contains(font.family(), Qt::CaseInsensitive)) << font.family().toStdString();
    QStringList texts = {QStringLiteral("未开始运行中等待停止已停止线程导入关键字进度保存完成")};
    for (const DialogControl& c : CollectDialogTemplate().controls)
        if (c.caption) texts.append(QString::fromUtf8(c.caption));
    for (const gui::ResultsColumn& column : gui::kResultsColumns)
        texts.append(QString::fromUtf8(column.heading));
    const QFontMetrics metrics(font);
    for (const QString& text : texts)
        for (QChar ch : text)
            EXPECT_TRUE(metrics.inFont(ch))
                << QString(ch).toStdString() << " in " << text.toStdString();
}

}  // namespace
