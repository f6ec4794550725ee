#include "gui/collect_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QScreen>
#include <QWindow>

#include "gui/app_icon.h"
#include "gui/control_binding.h"
#include "gui/dialog_units.h"
#include "gui/network_dialog.h"
#include "gui/qt_modal_host.h"
#include "gui/results_model.h"
#include "gui/results_view.h"
#include "gui/shown_text.h"
#include "gui/status_panes.h"
#include "gui/surface_bridge.h"
#include "gui/window_fit.h"
#include "gui/window_layout.h"
#include "shell/collect_dlg.h"
#include "shell/dialog_template.h"

namespace gui {
namespace {

constexpr int kElapsedTimerMs = 1000;

}  // namespace

CollectWindow::CollectWindow(CCollectDlg& dlg, QtModalHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_dlg(dlg) {
    const DialogTemplate& dialogTemplate = CollectDialogTemplate();
    setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
    setFont(DialogFont(dialogTemplate.fontFace, dialogTemplate.fontPointSize));
    setWindowIcon(AppIcon());
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* page = new QWidget;
    page->setFont(font());
    m_built = BuildDialog(*page, dialogTemplate);
    // The status bar's 20 pixels are added below the controls.
    m_status = new StatusPanes(this);

    BuildResultsList();
    m_layout = new WindowLayout(*this, page, m_built, m_view, m_status);
    resize(m_layout->LayoutSize());
    m_layout->Apply(size());
    host.SetParentWindow(this);
    dlg.Surface().SetModalHost(&host);
    m_binding = new ControlBinding(dlg, m_built, this);
    BindSurface();
    if (auto* network = qobject_cast<QAbstractButton*>(Control(IDC_BTN_NETSETTINGS)))
        connect(network, &QAbstractButton::clicked, this, &CollectWindow::EditNetworkSettings);

    m_dlg.OnInitDialog();
    m_view->SetColumnWidthsText(ToQt(m_dlg.m_desktop.listColumnWidths));
    PlaceOnScreen(GeometryFromText(ToQt(m_dlg.m_desktop.windowGeometry)));
    m_binding->ApplyAll();
    for (int pane = 0; pane < StatusPanes::kPaneCount; ++pane) ApplyPane(pane);
    SyncRows();
    ApplyTimer();
}

CollectWindow::~CollectWindow() {
    // The dialog outlives the window; nothing may reach the window after this.
    m_dlg.Surface().SetObserver(nullptr);
}

QWidget* CollectWindow::Control(int id) const {
    auto it = m_built.byId.find(id);
    return it == m_built.byId.end() ? nullptr : it->second;
}

void CollectWindow::BuildResultsList() {
    m_view = static_cast<ResultsView*>(Control(IDC_LIST_RESULT));
    m_model = new ResultsModel(m_dlg.Surface(), this);
    m_view->setModel(m_model);
    m_view->SetColumnWidthsText(QString());
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CollectWindow::OnResultsSelectionChanged);
    // The row acted on follows the current row within a selection of many.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CollectWindow::OnResultsSelectionChanged);
    connect(m_view, &ResultsView::DoubleClicked, this, &CollectWindow::OnResultsDoubleClicked);
    connect(m_view, &ResultsView::OpenRequested, this, &CollectWindow::OnResultsDoubleClicked);
}

void CollectWindow::BindSurface() {
    m_bridge = new SurfaceBridge(this);
    connect(m_bridge, &SurfaceBridge::ControlNeedsUpdate, m_binding, &ControlBinding::Apply);
    connect(m_bridge, &SurfaceBridge::PaneNeedsUpdate, this, &CollectWindow::ApplyPane);
    connect(m_bridge, &SurfaceBridge::RowsNeedUpdate, this, &CollectWindow::SyncRows);
    connect(m_bridge, &SurfaceBridge::TimerNeedsUpdate, this, &CollectWindow::ApplyTimer);
    m_elapsedTimer.setInterval(kElapsedTimerMs);
    connect(&m_elapsedTimer, &QTimer::timeout, this, [this] { m_dlg.OnTimer(kElapsedTimerId); });
    m_dlg.Surface().SetObserver(m_bridge);
}

void CollectWindow::ApplyPane(int pane) {
    m_status->SetPaneTip(pane, ToQt(m_dlg.Surface().GetPaneTip(pane)));
    m_status->SetPaneText(pane, ShownText(m_dlg.Surface().GetPane(pane)));
}

void CollectWindow::ApplyTimer() {
    const bool running = m_dlg.Surface().TimerRunning();
    if (running && !m_elapsedTimer.isActive()) m_elapsedTimer.start();
    if (!running) m_elapsedTimer.stop();
}

void CollectWindow::SyncRows() {
    // Taken before the rows are: once they are in, the list is no longer at its end.
    const bool follow = m_view->AtEnd();
    bool reset = false;
    if (!m_model->Sync(&reset)) return;
    // The list was emptied: the selection the user may have made refers to rows that are gone.
    if (reset) m_dlg.Surface().SetSelectedRow(-1);
    if (follow) m_view->scrollToBottom();
}

void CollectWindow::OnResultsSelectionChanged() {
    m_dlg.Surface().SetSelectedRow(m_view->MarkedRow());
}

void CollectWindow::OnResultsDoubleClicked() {
    // Rows shown must be the rows the surface holds, or the selected index could name a row
    // that replaced the one the user clicked.
    SyncRows();
    int result = 0;
    m_dlg.OnResultDblClk(&result);
}

QSize CollectWindow::MinimumClientSize(const QScreen* screen) const {
    return m_layout->MinimumClientSize(AvailableArea(screen), FrameMarginsOf(*this));
}

void CollectWindow::PlaceOnScreen(std::optional<QRect> wanted) {
    // A place on a screen that is gone is forgotten; its size is kept.
    QScreen* screen = wanted ? QGuiApplication::screenAt(wanted->center()) : nullptr;
    const QSize size = wanted ? wanted->size() : m_layout->LayoutSize();
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
        wanted.reset();
    }
    const QSize minimum = MinimumClientSize(screen);
    setMinimumSize(minimum);
    setGeometry(PlaceClient(wanted, size, minimum, AvailableArea(screen), FrameMarginsOf(*this)));
}

void CollectWindow::FitOnItsScreen() {
    QScreen* current = screen();
    const QSize minimum = MinimumClientSize(current);
    setMinimumSize(minimum);
    if (isMaximized() || isFullScreen()) return;
    const QRect placed =
        PlaceClient(geometry(), size(), minimum, AvailableArea(current), FrameMarginsOf(*this));
    if (placed != geometry()) setGeometry(placed);
}

void CollectWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_layout->Apply(size());
}

void CollectWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_fitted) return;
    m_fitted = true;
    // Only now does the platform know the frame, and which screen the window is on.
    connect(windowHandle(), &QWindow::screenChanged, this, &CollectWindow::FitOnItsScreen);
    QTimer::singleShot(0, this, &CollectWindow::FitOnItsScreen);
}

void CollectWindow::RememberPlace() {
    const QRect client = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    m_dlg.m_desktop.windowGeometry = FromQt(GeometryText(client));
    // Widths the list chose itself are chosen again at the next start, for that run's rows.
    if (const std::optional<QString> widths = m_view->UserColumnWidths())
        m_dlg.m_desktop.listColumnWidths = FromQt(*widths);
}

// A setting the dialog refuses has been explained in a message box; the dialog comes back with
// what the user typed, so nothing has to be typed again.
void CollectWindow::EditNetworkSettings() {
    NetworkSettings shown = m_dlg.CurrentNetworkSettings();
    while (std::optional<NetworkSettings> edited = NetworkDialog::Edit(this, shown)) {
        if (m_dlg.ChangeNetworkSettings(*edited)) return;
        shown = *edited;
    }
}

void CollectWindow::closeEvent(QCloseEvent* event) {
    if (!m_closed) {
        // During a run the user is asked first; 否 leaves the run and the window as they are.
        if (!m_dlg.QueryClose()) {
            event->ignore();
            return;
        }
        m_closed = true;
        m_elapsedTimer.stop();
        RememberPlace();
        m_dlg.OnClose();  // saves the settings and ends a running run, saving its position
    }
    event->accept();
    Q_EMIT Finished();
}

}  // namespace gui
