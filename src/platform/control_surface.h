// The state of every control of the main dialog, kept apart from any widget.
//
// The dialog logic reads and writes controls here by identifier, from the user-interface thread
// and from worker threads alike, and never waits for a window: the surface keeps the state itself
// under its own small mutex, which is the innermost lock of the program and is never held while
// calling out. A window observes the surface and shows its state; without one (tests) the
// surface is the whole user interface.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/modal_host.h"
#include "platform/row_store.h"
#include "text/cstring.h"

// Window class names and style bits of the controls, as the settings code tells them apart.
inline constexpr const char* kClassEdit = "Edit";
inline constexpr const char* kClassButton = "Button";
inline constexpr const char* kClassStatic = "Static";
inline constexpr const char* kClassListView = "SysListView32";
inline constexpr uint32_t BS_PUSHBUTTON = 0x0;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
inline constexpr uint32_t BS_GROUPBOX = 0x7;
inline constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;

struct ResultRow {
    std::array<CString, 4> cells;  // ID, address, page title, source page
};

// Where a reader of the rows stands: the rows it has taken since the list was last emptied.
struct RowCursor {
    uint64_t generation = 0;
    size_t count = 0;
};

// What a reader of the rows has not taken yet. The rows stay in the surface; the reader asks for
// the cells it shows.
struct RowDelta {
    bool reset = false;  // the list was emptied: drop what was shown before
    size_t added = 0;    // rows appended after the reader's (after a reset: every row there is)
};

// What an observer of the surface is promised:
// - every change gives exactly one notice, on the thread that made it, after the surface has
//   released its mutex (so the observer may read the surface; it must not wait for a thread that
//   could be changing it);
// - a notice carries what changed: the pane's text as kept, the rows appended, the timer's state,
//   so an observer that must see every change takes them from the notices and depends on no
//   lock of the dialog;
// - the notices of one thread come in the order that thread made its changes. Changes made on
//   several threads at once may be notified in another order than the one in which they were
//   stored: an observer that shows the current state (the window) reads it back from the surface.
class SurfaceObserver {
public:
    virtual ~SurfaceObserver() = default;
    // A control's text, check state or enabled state changed; read it back by identifier.
    virtual void ControlChanged(int id) = 0;
    virtual void PaneChanged(int pane, const CString& text) = 0;
    // Rows were appended, in this order, in one change; `rows` lives as long as the notice.
    virtual void RowsAppended(std::span<const RowTexts> rows) = 0;
    virtual void RowsCleared() = 0;
    virtual void TimerChanged(bool running) = 0;
};

class ControlSurface {
public:
    // Run state and messages, workers, current job, current URL, the run's counts, and during a
    // run its progress.
    static constexpr int kPaneCount = 6;
    // A pane keeps at most this many bytes of its text, cut at a character boundary: a search
    // query or a link can be megabytes long, and a pane shows a line.
    static constexpr size_t kMaxPaneBytes = 1024;

    ControlSurface();

    // Registers a control; done once, before any thread but the user-interface thread runs.
    void AddControl(int id, const char* className, uint32_t style, const CString& text,
                    bool enabled);
    bool HasControl(int id) const;
    std::string ClassName(int id) const;
    uint32_t Style(int id) const;

    CString GetText(int id) const;
    void SetText(int id, const CString& text);
    // A text the user typed into an edit: `exact` is false when code page 936 could not hold
    // every character of it, so that "?" stands for some. A text set with SetText is exact.
    void SetUserText(int id, const CString& text, bool exact);
    // False while the control holds a typed text that code page 936 could not hold.
    bool IsTextExact(int id) const;
    void SetInt(int id, int value);
    int GetCheck(int id) const;
    void SetCheck(int id, int state);
    bool IsEnabled(int id) const;
    void Enable(int id, bool enabled);
    // A longer explanation a window shows when the pointer rests on the control; empty for none.
    CString GetTip(int id) const;
    void SetTip(int id, const CString& tip);

    CString GetPane(int pane) const;
    void SetPane(int pane, const CString& text);
    // A longer text a window shows when the pointer rests on the pane. Setting it gives no notice
    // of its own: it is set before the pane's text, whose notice the window answers by reading
    // both.
    CString GetPaneTip(int pane) const;
    void SetPaneTip(int pane, const CString& tip);

    // The results list.
    int RowCount() const;
    // Returns the new row's index.
    int AppendRow(const ResultRow& row);
    // Appends the rows in one hold of the mutex and gives one notice: a run's finds come in
    // batches, and a flood of them should not take the mutex once a row.
    void AppendRows(std::span<const RowTexts> rows);
    void ClearRows();
    CString RowText(int row, int column) const;
    // Every cell of a row; empty cells outside the rows.
    std::array<CString, 4> RowCells(int row) const;
    // Hands `visit` one column's cell of each row in [first, last] that the list holds, in one
    // hold of the surface's mutex: a reader of many rows does not wait for it once per row while
    // workers add more. `visit` must not call the surface.
    void VisitCells(int first, int last, int column,
                    const std::function<void(std::string_view)>& visit) const;
    int SelectedRow() const;  // -1 when no row is selected
    void SetSelectedRow(int row);
    // The rows appended since the reader last asked, and moves the reader past them.
    RowDelta NewRows(RowCursor& cursor) const;

    // Timer 1 of the dialog window (the elapsed-time display).
    void SetTimerRunning(bool running);
    bool TimerRunning() const;

    // Set once before the dialog opens; the observer may be null.
    void SetObserver(SurfaceObserver* observer) { m_observer = observer; }
    void SetModalHost(ModalHost* host) { m_host = host; }
    ModalHost* Host() const { return m_host; }

    // Modal requests, made on the user-interface thread; only a message may also come from a
    // worker (the end of a run), and the host then shows it later without making it wait.
    void ShowMessage(const CString& text) const;
    // A question for 是 or 否 on the user-interface thread; 是 without a host.
    bool AskYesNo(const CString& text) const;
    std::optional<std::string> ChooseFile(const FileChooserRequest& request) const;
    bool OpenUrl(const CString& url) const;

private:
    struct Control {
        std::string className;
        uint32_t style = 0;
        CString text;
        CString tip;
        bool exact = true;
        int check = 0;
        bool enabled = true;
    };

    mutable std::mutex m_mutex;
    std::map<int, Control> m_controls;
    std::array<CString, kPaneCount> m_panes;
    std::array<CString, kPaneCount> m_paneTips;
    RowStore m_rows;  // the cells of every row
    uint64_t m_rowGeneration = 0;
    int m_selectedRow = -1;
    bool m_timerRunning = false;
    SurfaceObserver* m_observer = nullptr;
    ModalHost* m_host = nullptr;
};
