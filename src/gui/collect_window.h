// The main window: the dialog's controls built from its template, bound to the control surface,
// with the results list, the status bar, timer 1 and the close request.
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "gui/dialog_builder.h"

class CCollectDlg;

namespace gui {

class ControlBinding;
class QtModalHost;
class ResultsModel;
class ResultsView;
class StatusPanes;
class SurfaceBridge;
class WindowLayout;

class CollectWindow : public QWidget {
    Q_OBJECT

public:
    // Builds the window and runs the dialog's initialisation; the window is not shown yet.
    CollectWindow(CCollectDlg& dlg, QtModalHost& host, QWidget* parent = nullptr);
    ~CollectWindow() override;

    QWidget* Control(int id) const;
    ResultsView* ResultsList() const { return m_view; }
    ResultsModel* Results() const { return m_model; }
    StatusPanes* StatusBar() const { return m_status; }
    const QTimer& ElapsedTimer() const { return m_elapsedTimer; }
    const BuiltDialog& Built() const { return m_built; }
    WindowLayout* Layout() const { return m_layout; }

    // Takes the rows the surface holds beyond those shown, as one batch.
    void SyncRows();

Q_SIGNALS:
    // The dialog has handled the close request; the program may end.
    void Finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The smallest client size on a screen: the template's layout where it fits, else what fits.
    QSize MinimumClientSize(const QScreen* screen) const;
    // Takes the remembered place (or the middle of the primary screen) within the free area.
    void PlaceOnScreen(std::optional<QRect> wanted);
    // Brings the whole window back within the free area of the screen it is on.
    void FitOnItsScreen();
    // The 网络设置 dialog, until it is cancelled or its settings are taken.
    void EditNetworkSettings();
    // Hands the place and the list's column widths to the dialog, which saves them on close.
    void RememberPlace();
    void BuildResultsList();
    void BindSurface();
    void ApplyPane(int pane);
    void ApplyTimer();
    void OnResultsSelectionChanged();
    void OnResultsDoubleClicked();

    CCollectDlg& m_dlg;
    BuiltDialog m_built;
    ResultsView* m_view = nullptr;
    ResultsModel* m_model = nullptr;
    StatusPanes* m_status = nullptr;
    ControlBinding* m_binding = nullptr;
    SurfaceBridge* m_bridge = nullptr;
    WindowLayout* m_layout = nullptr;
    QTimer m_elapsedTimer;
    bool m_closed = false;
    bool m_fitted = false;  // fitted once shown, when the frame is known
};

}  // namespace gui
