// The results list and the status bar as the dialog sees them: thin handles onto the control
// surface, which keeps their state.
#pragma once

#include "platform/control_surface.h"

class CListCtrl {
public:
    explicit CListCtrl(ControlSurface& surface) : m_surface(surface) {}
    int GetItemCount() const { return m_surface.RowCount(); }
    void DeleteAllItems() { m_surface.ClearRows(); }
    // Appends a row (the list is not sorted, so a row added at the end stays there).
    int AppendItem(const ResultRow& row) { return m_surface.AppendRow(row); }
    void AppendItems(std::span<const RowTexts> rows) { m_surface.AppendRows(rows); }
    int GetSelectionMark() const { return m_surface.SelectedRow(); }
    CString GetItemText(int row, int column) const { return m_surface.RowText(row, column); }

private:
    ControlSurface& m_surface;
};

class CStatusBar {
public:
    explicit CStatusBar(ControlSurface& surface) : m_surface(surface) {}
    void SetPaneText(int pane, const CString& text) { m_surface.SetPane(pane, text); }
    CString GetPaneText(int pane) const { return m_surface.GetPane(pane); }
    void SetPaneTip(int pane, const CString& tip) { m_surface.SetPaneTip(pane, tip); }

private:
    ControlSurface& m_surface;
};
