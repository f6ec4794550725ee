// The results list: a report view with one selected row at most, selected as a whole row, and the
// selection shown also while the list has no focus. Its last column fills the width; the user's
// widths of the others can be kept as a text. A row can be copied (Ctrl+C copies it whole,
// TAB-separated) and its page opened from a context menu; a cell cut at its column's edge shows
// its whole text as a tooltip.
#pragma once

#include <QTreeView>

namespace gui {

class ResultsView : public QTreeView {
    Q_OBJECT

public:
    explicit ResultsView(QWidget* parent = nullptr);

    // The widths of the columns before the last, as "w0,w1,w2".
    QString ColumnWidthsText() const;
    // Applies widths given as ColumnWidthsText writes them; the template's widths for any text
    // that is not one whole width of 10 to 5000 pixels per column.
    void SetColumnWidthsText(const QString& text);

    // What the user copies from the selected row; empty without one.
    QString SelectedAddress() const;
    QString SelectedRowText() const;  // every cell, TAB-separated
    // Whether the cell's text is wider than the room its column gives it.
    bool IsCut(const QModelIndex& index) const;

Q_SIGNALS:
    // A double-click anywhere in the list, on a row or not: the handler looks at the selection.
    void DoubleClicked();
    // 打开来源页面 was chosen for the selected row.
    void OpenRequested();

protected:
    // A press beside every row clears the selection, as a report view does.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    int SelectedRow() const;
};

}  // namespace gui
