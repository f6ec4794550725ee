#include "gui/results_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>
#include <QToolTip>

#include "gui/results_model.h"
#include "gui/shown_text.h"

namespace gui {
namespace {

constexpr int kAddressColumn = 1;
constexpr int kMinColumnWidth = 10;
constexpr int kMaxColumnWidth = 5000;

}  // namespace

ResultsView::ResultsView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);  // rows of one height lay out in constant time per batch
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideRight);
    setFocusPolicy(Qt::StrongFocus);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The selection keeps its colour when the list loses the focus.
    QPalette pal = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    setPalette(pal);
}

QString ResultsView::ColumnWidthsText() const {
    QStringList widths;
    for (int column = 0; column + 1 < ResultsModel::kColumnCount; ++column)
        widths.append(QString::number(columnWidth(column)));
    return widths.join(QLatin1Char(','));
}

void ResultsView::SetColumnWidthsText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    bool usable = parts.size() == ResultsModel::kColumnCount - 1;
    std::vector<int> widths;
    for (const QString& part : parts) {
        bool ok = false;
        const int width = part.trimmed().toInt(&ok);
        usable = usable && ok && width >= kMinColumnWidth && width <= kMaxColumnWidth;
        widths.push_back(width);
    }
    for (int column = 0; column < ResultsModel::kColumnCount; ++column) {
        const bool stored = usable && column + 1 < ResultsModel::kColumnCount;
        setColumnWidth(
            column, stored ? widths[static_cast<size_t>(column)] : kResultsColumns[column].width);
    }
}

int ResultsView::SelectedRow() const {
    if (!selectionModel()) return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

QString ResultsView::SelectedAddress() const {
    const auto* results = qobject_cast<const ResultsModel*>(model());
    return results ? results->CopiedText(SelectedRow(), kAddressColumn) : QString();
}

QString ResultsView::SelectedRowText() const {
    const auto* results = qobject_cast<const ResultsModel*>(model());
    const int row = SelectedRow();
    if (!results || row < 0) return QString();
    QStringList cells;
    for (int column = 0; column < ResultsModel::kColumnCount; ++column)
        cells.append(results->CopiedText(row, column));
    return cells.join(QLatin1Char('\t'));
}

bool ResultsView::IsCut(const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // The room an item's text gets: its cell less the margins the style leaves on each side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(text) + 2 * margin > visualRect(index).width();
}

void ResultsView::mousePressEvent(QMouseEvent* event) {
    if (!indexAt(event->position().toPoint()).isValid()) clearSelection();
    QTreeView::mousePressEvent(event);
}

void ResultsView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) Q_EMIT DoubleClicked();
}

void ResultsView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        const QString row = SelectedRowText();
        if (!row.isEmpty()) QApplication::clipboard()->setText(row);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ResultsView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) return;
    selectionModel()->select(index,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setCurrentIndex(index);
    // Shown without waiting, and gone with everything in it once closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("复制地址"), this,
                    [this] { QApplication::clipboard()->setText(SelectedAddress()); });
    QAction* row = menu->addAction(QStringLiteral("复制整行"), this, [this] {
        QApplication::clipboard()->setText(SelectedRowText());
    });
    row->setShortcut(QKeySequence::Copy);  // told in the menu; the list handles the key itself
    menu->addSeparator();
    menu->addAction(QStringLiteral("打开来源页面"), this, [this] { Q_EMIT OpenRequested(); });
    menu->popup(event->globalPos());
}

bool ResultsView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (index.isValid() && IsCut(index)) {
        QToolTip::showText(help->globalPos(), PlainToolTip(index.data(Qt::ToolTipRole).toString()),
                           viewport(), visualRect(index));
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace gui
