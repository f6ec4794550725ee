#include "gui/results_model.h"

#include "gui/shown_text.h"

namespace gui {

const ResultsColumn kResultsColumns[ResultsModel::kColumnCount] = {
    {"ID", 40}, {"邮箱地址", 135}, {"页面标题", 135}, {"来源页面", 160}};

ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

bool ResultsModel::Sync(const ControlSurface& surface, bool* reset) {
    RowDelta delta = surface.TakeRows(m_cursor);
    if (reset) *reset = delta.reset;
    if (delta.reset) {
        beginResetModel();
        m_rows = std::move(delta.rows);
        endResetModel();
        return true;
    }
    if (delta.rows.empty()) return false;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(delta.rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(delta.rows.begin()),
                  std::make_move_iterator(delta.rows.end()));
    endInsertRows();
    return true;
}

QString ResultsModel::CopiedText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount) return QString();
    return OneLineText(m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)]);
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return QVariant();
    const CString& cell =
        m_rows[static_cast<size_t>(index.row())].cells[static_cast<size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole:
            return ShownText(cell);
        case Qt::ToolTipRole:
            // The view shows it only for a cell cut at its column's edge.
            return ShownText(cell);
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
