// The rows of the results list as a Qt model over the control surface's rows, which it follows in
// batches; it copies no row.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <string_view>

#include "platform/control_surface.h"

namespace gui {

class ResultsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 4;

    explicit ResultsModel(const ControlSurface& surface, QObject* parent = nullptr);

    // Brings the model up to the surface's rows; returns whether any row was added or dropped.
    // `reset` is set when the surface emptied its list since the last call.
    bool Sync(bool* reset = nullptr);

    // A cell's text as the surface keeps it; empty outside the rows.
    CString Cell(int row, int column) const;
    // Hands `visit` the cells of one column of rows [first, last] (see ControlSurface).
    void VisitCells(int first, int last, int column,
                    const std::function<void(std::string_view)>& visit) const;
    // A cell's whole text on one line, as it is copied; empty outside the rows.
    QString CopiedText(int row, int column) const;
    // Every cell of a row on one line, TAB-separated, as a row is copied.
    QString CopiedRow(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The rows stay in the surface, in code page 936; a cell is read and converted when the view
    // asks for it, so rows that scroll past unseen cost nothing.
    const ControlSurface& m_surface;
    int m_rows = 0;  // the rows the model has announced
    RowCursor m_cursor;
};

// Headings and widths in pixels of the four columns.
struct ResultsColumn {
    const char* heading;  // UTF-8
    int width;
};
extern const ResultsColumn kResultsColumns[ResultsModel::kColumnCount];

}  // namespace gui
