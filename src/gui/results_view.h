// The results list: a report view whose rows are selected whole, one or many (Shift, Ctrl,
// Ctrl+A), with the selection shown also while the list has no focus. Its last column fills the
// width; the 邮箱地址 column grows to its widest address, up to half the list, and the ID column to
// its widest ID (a run keeps every row, so IDs grow to six digits and more), until the user sizes
// a column, and then the user's widths are kept as a text. What is selected can be copied (Ctrl+C
// copies whole rows, TAB-separated, one a line) and a row's page opened from a context menu; a
// cell cut at its column's edge shows its whole text as a tooltip. New rows keep the newest one
// in view only while the list is scrolled to its end, so reading older rows is never disturbed.
//
// A table view without grid or row headings, since a tree view lays out all its rows again for
// every batch of new ones: with every row of a run kept, that grew to a pause of the window per
// batch. A table adds a batch in the time the batch takes.
#pragma once

#include <QHeaderView>
#include <QTableView>
#include <optional>
#include <vector>

#include "gui/address_width.h"

namespace gui {

class ResultsModel;

class ResultsView : public QTableView {
    Q_OBJECT

public:
    explicit ResultsView(QWidget* parent = nullptr);

    // The column headings.
    QHeaderView* header() const { return horizontalHeader(); }
    // The height of a row, which every row has.
    int RowHeight() const;

    // The widths of the columns before the last, as "w0,w1,w2".
    QString ColumnWidthsText() const;
    // Applies widths given as ColumnWidthsText writes them. Widths of 10 to 5000 pixels for each
    // column count as the user's, unless they are the template's own (which every close wrote
    // before the user could be told apart); anything else gives the template's widths.
    void SetColumnWidthsText(const QString& text);
    // The widths to keep for the next start: the user's, once the user has sized a column or
    // they were applied as the user's; nothing while the list sizes its columns itself.
    std::optional<QString> UserColumnWidths() const;

    // The selected rows in order, and the rows to act on: the current one when it is selected,
    // else the first selected; -1 without a selection.
    std::vector<int> SelectedRows() const;
    int MarkedRow() const;
    // What the user copies of the selected rows, one a line; empty without a selection.
    QString SelectedAddresses() const;
    QString SelectedRowsText() const;  // every cell, TAB-separated
    // Whether the cell's text is wider than the room its column gives it.
    bool IsCut(const QModelIndex& index) const;
    // Whether the last row is in view (or there is nothing to scroll), so that new rows may
    // scroll the list.
    bool AtEnd() const;

Q_SIGNALS:
    // A double-click anywhere in the list, on a row or not: the handler looks at the selection.
    void DoubleClicked();
    // 打开来源页面 was chosen for the marked row.
    void OpenRequested();

protected:
    // A press beside every row clears the selection, as a report view does.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    const ResultsModel* Results() const;
    QString JoinSelected(int column) const;  // -1: whole rows
    // Measures the IDs and the addresses of the rows first to last; fits the columns when the
    // widest grew.
    void MeasureAddresses(int first, int last);
    // Whether the widest ID grew with the row count.
    bool MeasureIds();
    // The ID column as wide as its widest ID, and the address column as wide as its widest
    // address within half the list's width; neither narrower than the template's width.
    void FitColumns();
    void SetWidth(int column, int width);

    AddressWidth m_addressWidth;
    int m_idDigits = 0;         // the digits of the row count last measured
    int m_idWidth = 0;          // the widest ID's text, in pixels
    bool m_userWidths = false;  // the user sized a column, or the widths applied were the user's
    bool m_settingWidth = false;
};

}  // namespace gui
