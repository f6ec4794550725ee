/*
 * Keeps each control's state in a map by identifier, together with the pane texts and tips, the
 * rows of the results list, the selected row and the timer flag, all under one mutex. Every setter
 * follows one pattern: it changes the state inside a scoped lock, returns early when the value is
 * unchanged or the control unknown, and notifies the observer only after the lock is released.
 * Getters for an unknown identifier return defaults: an empty text, 0, or false. Rows live in a
 * RowStore, and a generation counter, raised by each clearing, lets readers holding a RowCursor
 * tell new rows from a list emptied and refilled. Modal requests go straight to the host when
 * there is one, with fixed answers when there is none.
 */
#include "platform/control_surface.h"

#include <algorithm>

#include "text/gbk.h"

ControlSurface::ControlSurface() = default;

void ControlSurface::AddControl(int id, const char* className, uint32_t style, const CString& text,
                                bool enabled) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // operator[] creates the entry, so registering the same identifier again overwrites it.
    Control& c = m_controls[id];
    c.className = className;
    c.style = style;
    c.text = text;
    c.enabled = enabled;
}

bool ControlSurface::HasControl(int id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_controls.count(id) != 0;
}

std::string ControlSurface::ClassName(int id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_controls.find(id);
    return it == m_controls.end() ? std::string() : it->second.className;
}

uint32_t ControlSurface::Style(int id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_controls.find(id);
    return it == m_controls.end() ? 0 : it->second.style;
}

CString ControlSurface::GetText(int id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_controls.find(id);
    return it == m_controls.end() ? CString() : it->second.text;
}

void ControlSurface::SetText(int id, const CString& text) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_controls.find(id);
        // The same text leaves the mark of a typed text alone: the widget still shows what was
        // typed, not the text with "?".
        if (it == m_controls.end() || it->second.text == text) return;
        it->second.text = text;
        it->second.exact = true;
    }
    if (m_observer) m_observer->ControlChanged(id);
}

void ControlSurface::SetUserText(int id, const CString& text, bool exact) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_controls.find(id);
        if (it == m_controls.end()) return;
        // The mark is stored even when the text is unchanged, and then no notice is given; the
        // notice below comes only with a new text.
        it->second.exact = exact;
        if (it->second.text == text) return;
        it->second.text = text;
    }
    if (m_observer) m_observer->ControlChanged(id);
}

bool ControlSurface::IsTextExact(int id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_controls.find(id);
    // An unknown control counts as exact.
    return it == m_controls.end() || it->second.exact;
}

void ControlSurface::SetInt(int id, int value) {
    SetText(id, DecimalText(value));
}

int ControlSurface::GetCheck(int id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_controls.find(id);
    return it == m_controls.end() ? 0 : it->second.check;
}

void ControlSurface::SetCheck(int id, int state) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_controls.find(id);
        if (it == m_controls.end() || it->second.check == state) return;
        it->second.check = state;
    }
    if (m_observer) m_observer->ControlChanged(id);
}

bool ControlSurface::IsEnabled(int id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_controls.find(id);
    return it != m_controls.end() && it->second.enabled;
}

void ControlSurface::Enable(int id, bool enabled) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_controls.find(id);
        if (it == m_controls.end() || it->second.enabled == enabled) return;
        it->second.enabled = enabled;
    }
    if (m_observer) m_observer->ControlChanged(id);
}

CString ControlSurface::GetTip(int id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_controls.find(id);
    return it == m_controls.end() ? CString() : it->second.tip;
}

void ControlSurface::SetTip(int id, const CString& tip) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_controls.find(id);
        if (it == m_controls.end() || it->second.tip == tip) return;
        it->second.tip = tip;
    }
    if (m_observer) m_observer->ControlChanged(id);
}

CString ControlSurface::GetPane(int pane) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return (pane >= 0 && pane < kPaneCount) ? m_panes[static_cast<size_t>(pane)] : CString();
}

void ControlSurface::SetPane(int pane, const CString& text) {
    if (pane < 0 || pane >= kPaneCount) return;
    // The cut is made before the lock and the notice carries the text as kept, so observers and
    // GetPane see the same bytes; unlike the control setters, an unchanged pane text still gives a
    // notice.
    const size_t kept = gbk::CutAtBoundary(text.GetString(), text.view().size(), kMaxPaneBytes);
    const CString shown(text.GetString(), kept);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_panes[static_cast<size_t>(pane)] = shown;
    }
    if (m_observer) m_observer->PaneChanged(pane, shown);
}

CString ControlSurface::GetPaneTip(int pane) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return (pane >= 0 && pane < kPaneCount) ? m_paneTips[static_cast<size_t>(pane)] : CString();
}

void ControlSurface::SetPaneTip(int pane, const CString& tip) {
    if (pane < 0 || pane >= kPaneCount) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Gives no notice.
    m_paneTips[static_cast<size_t>(pane)] = tip;
}

int ControlSurface::RowCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_rows.Size());
}

int ControlSurface::AppendRow(const ResultRow& row) {
    // Views into the caller's cells serve both as the input to the store and, for one row, as the
    // notice.
    const RowTexts texts{row.cells[0].view(), row.cells[1].view(), row.cells[2].view(),
                         row.cells[3].view()};
    int index = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rows.Append(texts);
        // Read under the same lock as the append, so each caller gets the index of its own row
        // even while other threads append.
        index = static_cast<int>(m_rows.Size()) - 1;
    }
    if (m_observer) m_observer->RowsAppended({&texts, 1});
    return index;
}

void ControlSurface::AppendRows(std::span<const RowTexts> rows) {
    if (rows.empty()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const RowTexts& row : rows) m_rows.Append(row);
    }
    // The caller's texts are the notice: the store keeps a packed copy of them.
    if (m_observer) m_observer->RowsAppended(rows);
}

void ControlSurface::ClearRows() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rows.Clear();
        // A new generation makes every reader's next NewRows report a reset, even when the list
        // has been refilled up to the reader's old count.
        ++m_rowGeneration;
        // The old selection is dropped along with the rows.
        m_selectedRow = -1;
    }
    if (m_observer) m_observer->RowsCleared();
}

CString ControlSurface::RowText(int row, int column) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (row < 0 || static_cast<size_t>(row) >= m_rows.Size() || column < 0 ||
        static_cast<size_t>(column) >= RowStore::kCells)
        return CString();
    return CString(m_rows.Cell(static_cast<size_t>(row), static_cast<size_t>(column)));
}

std::array<CString, 4> ControlSurface::RowCells(int row) const {
    std::array<CString, 4> cells;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (row < 0 || static_cast<size_t>(row) >= m_rows.Size()) return cells;
    // Copies are made under the lock, so the four cells come from one state of the list.
    for (size_t column = 0; column < cells.size(); ++column)
        cells[column] = CString(m_rows.Cell(static_cast<size_t>(row), column));
    return cells;
}

void ControlSurface::VisitCells(int first, int last, int column,
                                const std::function<void(std::string_view)>& visit) const {
    if (first < 0 || column < 0 || static_cast<size_t>(column) >= RowStore::kCells) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clamped to the rows there are: first 2, last 5 with 4 rows visits rows 2 and 3; a last of -1
    // gives an end of 0 and visits nothing.
    const size_t end = std::min(static_cast<size_t>(last) + 1, m_rows.Size());
    for (size_t row = static_cast<size_t>(first); row < end; ++row)
        visit(m_rows.Cell(row, static_cast<size_t>(column)));
}

int ControlSurface::SelectedRow() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_selectedRow;
}

void ControlSurface::SetSelectedRow(int row) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Neither checked against the row count nor notified.
    m_selectedRow = row;
}

RowDelta ControlSurface::NewRows(RowCursor& cursor) const {
    RowDelta delta;
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t from = cursor.count;
    // A cursor from an older generation, or one past the end, starts again at row 0. Cursor {1,
    // 10} with generation 1 and 15 rows gives 5 added; after a clear and 3 new rows, it gives a
    // reset with 3 added.
    if (cursor.generation != m_rowGeneration || from > m_rows.Size()) {
        delta.reset = true;
        from = 0;
    }
    delta.added = m_rows.Size() - from;
    cursor.generation = m_rowGeneration;
    cursor.count = m_rows.Size();
    return delta;
}

void ControlSurface::SetTimerRunning(bool running) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only a change of state gives a notice.
        if (m_timerRunning == running) return;
        m_timerRunning = running;
    }
    if (m_observer) m_observer->TimerChanged(running);
}

bool ControlSurface::TimerRunning() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timerRunning;
}

void ControlSurface::ShowMessage(const CString& text) const {
    if (m_host) m_host->ShowMessage(text);
}

bool ControlSurface::AskYesNo(const CString& text) const {
    // Without a host the answer is yes, so code asking a question goes on.
    return m_host ? m_host->AskYesNo(text) : true;
}

std::optional<std::string> ControlSurface::ChooseFile(const FileChooserRequest& request) const {
    return m_host ? m_host->ChooseFile(request) : std::nullopt;
}

bool ControlSurface::OpenUrl(const CString& url) const {
    // Without a host nothing is opened and the answer is false.
    return m_host && m_host->OpenUrl(url);
}
