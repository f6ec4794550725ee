// The rows of the results list as a Qt model, filled in batches taken from the control surface.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "platform/control_surface.h"

namespace gui {

class ResultsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 4;

    explicit ResultsModel(QObject* parent = nullptr);

    // Brings the model up to the surface's rows; returns whether any row was added or dropped.
    // `reset` is set when the surface emptied its list since the last call.
    bool Sync(const ControlSurface& surface, bool* reset = nullptr);

    // A cell's whole text on one line, as it is copied; empty outside the rows.
    QString CopiedText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The rows stay in code page 936; a cell is converted when the view asks for it, so rows that
    // scroll past unseen cost nothing.
    std::vector<ResultRow> m_rows;
    RowCursor m_cursor;
};

// Headings and widths in pixels of the four columns.
struct ResultsColumn {
    const char* heading;  // UTF-8
    int width;
};
extern const ResultsColumn kResultsColumns[ResultsModel::kColumnCount];

}  // namespace gui
