// Carries the control surface's change notices to the user-interface thread.
//
// The surface calls its observer on whatever thread made a change. A notice made on the
// user-interface thread is passed on at once; one from a worker is queued, and queued notices
// are merged: the window reads the newest state back from the surface, so a control or pane that
// changed a hundred times between two deliveries is redrawn once. Rows are gathered for a short
// interval and delivered as one batch, so a flood of finds never floods the event queue.
#pragma once

#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <set>

#include "platform/control_surface.h"

namespace gui {

class SurfaceBridge : public QObject, public SurfaceObserver {
    Q_OBJECT

public:
    // How long rows gather before the list takes them as one batch.
    static constexpr int kRowBatchMs = 40;

    explicit SurfaceBridge(QObject* parent = nullptr);

    // SurfaceObserver, on any thread.
    void ControlChanged(int id) override;
    // The window shows the newest text, which it reads back when the notice is delivered.
    void PaneChanged(int pane, const CString& text) override;
    // The list takes the rows from the surface's row store in batches.
    void RowsAppended(std::span<const RowTexts> rows) override;
    void RowsCleared() override;
    void TimerChanged(bool running) override;

Q_SIGNALS:
    // On the user-interface thread only.
    void ControlNeedsUpdate(int id);
    void PaneNeedsUpdate(int pane);
    void RowsNeedUpdate();
    void TimerNeedsUpdate();

private:
    bool OnOwnThread() const;
    void QueueRows();
    void ScheduleDelivery();  // with m_mutex held
    void Deliver();

    QThread* const m_ownThread;  // the user-interface thread, fixed at construction

    std::mutex m_mutex;
    std::set<int> m_controls;  // queued notices, guarded by m_mutex
    std::set<int> m_panes;
    bool m_timer = false;
    bool m_deliveryQueued = false;

    std::atomic<bool> m_rowsQueued{false};
    QTimer m_rowTimer;
};

}  // namespace gui
