/*
 * Exposes the surface's result rows to a Qt view without holding them. The model keeps only the
 * count of rows it has announced and a cursor for NewRows. Sync asks the surface what changed
 * since the cursor and announces it as a reset or an insertion, so the view sees new rows only
 * after Sync. Cell, data and the copy helpers read each cell from the surface when asked, bounded
 * by the announced count rather than by the surface's own.
 */
#include "gui/results_model.h"

#include <algorithm>

#include "gui/shown_text.h"

namespace gui {

const ResultsColumn kResultsColumns[ResultsModel::kColumnCount] = {
    {"ID", 40}, {"邮箱地址", 135}, {"页面标题", 135}, {"来源页面", 160}};

ResultsModel::ResultsModel(const ControlSurface& surface, QObject* parent)
    : QAbstractTableModel(parent), m_surface(surface) {}

bool ResultsModel::Sync(bool* reset) {
    const RowDelta delta = m_surface.NewRows(m_cursor);
    if (reset) *reset = delta.reset;
    // After an emptying, the count becomes just the rows added since then, so a clear followed by
    // 3 new rows gives a 3-row model.
    if (delta.reset) {
        beginResetModel();
        m_rows = static_cast<int>(delta.added);
        endResetModel();
        return true;
    }
    if (delta.added == 0) return false;
    // New rows are appended after those already announced: with 10 rows and 5 added, rows 10 to 14
    // are inserted and the count becomes 15.
    const int first = m_rows;
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(delta.added) - 1);
    m_rows += static_cast<int>(delta.added);
    endInsertRows();
    return true;
}

CString ResultsModel::Cell(int row, int column) const {
    if (row < 0 || row >= m_rows) return CString();
    return m_surface.RowText(row, column);
}

void ResultsModel::VisitCells(int first, int last, int column,
                              const std::function<void(std::string_view)>& visit) const {
    // last is capped at the final announced row, so rows the surface holds but the model has not
    // yet announced are never visited.
    m_surface.VisitCells(first, std::min(last, m_rows - 1), column, visit);
}

QString ResultsModel::CopiedText(int row, int column) const {
    if (column < 0 || column >= kColumnCount) return QString();
    return OneLineText(Cell(row, column));
}

QString ResultsModel::CopiedRow(int row) const {
    if (row < 0 || row >= m_rows) return QString();
    const std::array<CString, 4> cells = m_surface.RowCells(row);
    QString line = OneLineText(cells[0]);
    // The first cell starts the line and every later cell is preceded by a TAB, so four cells give
    // exactly three TABs.
    for (size_t column = 1; column < cells.size(); ++column)
        line += QLatin1Char('\t') + OneLineText(cells[column]);
    return line;
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    // The bound is the announced count, so a row the surface already holds but Sync has not
    // announced reads as empty.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return QVariant();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:  // the view shows it only for a cell cut at its column's edge
            return ShownText(Cell(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return QVariant();
    }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return QVariant();
    if (role == Qt::DisplayRole) return QString::fromUtf8(kResultsColumns[section].heading);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return QVariant();
}

}  // namespace gui
