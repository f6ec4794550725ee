#include "gui/surface_bridge.h"

#include <utility>

namespace gui {

SurfaceBridge::SurfaceBridge(QObject* parent)
    : QObject(parent), m_ownThread(QThread::currentThread()) {
    m_rowTimer.setSingleShot(true);
    m_rowTimer.setInterval(kRowBatchMs);
    connect(&m_rowTimer, &QTimer::timeout, this, [this] {
        // Cleared before the rows are taken: a row added after this point schedules the next
        // batch, so none is left behind.
        m_rowsQueued.store(false);
        Q_EMIT RowsNeedUpdate();
    });
}

bool SurfaceBridge::OnOwnThread() const {
    return QThread::currentThread() == m_ownThread;
}

void SurfaceBridge::ControlChanged(int id) {
    if (OnOwnThread()) {
        Q_EMIT ControlNeedsUpdate(id);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_controls.insert(id);
    ScheduleDelivery();
}

void SurfaceBridge::PaneChanged(int pane, const CString& /*text*/) {
    if (OnOwnThread()) {
        Q_EMIT PaneNeedsUpdate(pane);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_panes.insert(pane);
    ScheduleDelivery();
}

void SurfaceBridge::TimerChanged(bool /*running*/) {
    // The window reads the timer's state back from the surface: a start and a stop that cross
    // on their way cannot leave the timer in the wrong state.
    if (OnOwnThread()) {
        Q_EMIT TimerNeedsUpdate();
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timer = true;
    ScheduleDelivery();
}

void SurfaceBridge::RowsAppended(std::span<const RowTexts> /*rows*/) {
    QueueRows();
}

void SurfaceBridge::RowsCleared() {
    QueueRows();
}

void SurfaceBridge::QueueRows() {
    if (m_rowsQueued.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_rowTimer.isActive()) m_rowTimer.start();
        },
        Qt::QueuedConnection);
}

void SurfaceBridge::ScheduleDelivery() {
    if (m_deliveryQueued) return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(this, &SurfaceBridge::Deliver, Qt::QueuedConnection);
}

void SurfaceBridge::Deliver() {
    std::set<int> controls;
    std::set<int> panes;
    bool timer = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        controls.swap(m_controls);
        panes.swap(m_panes);
        timer = std::exchange(m_timer, false);
        m_deliveryQueued = false;
    }
    for (int id : controls) Q_EMIT ControlNeedsUpdate(id);
    for (int pane : panes) Q_EMIT PaneNeedsUpdate(pane);
    if (timer) Q_EMIT TimerNeedsUpdate();
}

}  // namespace gui
