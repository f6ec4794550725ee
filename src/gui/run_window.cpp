/*
 * Shows the collect window and spins a local event loop until the window's Finished signal reaches
 * it.
 */
#include "gui/run_window.h"

#include <QEventLoop>

#include "gui/collect_window.h"
#include "gui/qt_modal_host.h"

namespace gui {

void RunCollectWindow(CCollectDlg& dlg, QtModalHost& host) {
    CollectWindow window(dlg, host);
    QEventLoop loop;
    // Queued, so the loop quits only after the Finished emission has returned.
    QObject::connect(&window, &CollectWindow::Finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    window.show();
    loop.exec();
    host.SetParentWindow(nullptr);
}

}  // namespace gui
