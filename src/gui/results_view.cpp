/*
 * Shows the results model as a read-only list of whole rows, sizes its first two columns to their
 * contents, and handles copying, the context menu and tooltips. As rows arrive or the model
 * resets, the view feeds the new address cells to m_addressWidth and recounts the ID digits.
 * FitColumns then sizes the ID and address columns from those measurements, until the user sizes a
 * column, which stops all automatic sizing. m_settingWidth marks the widths the view sets itself,
 * so the header's resize signal can tell them apart from the user's.
 */
#include "gui/results_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "gui/results_model.h"
#include "gui/shown_text.h"

namespace gui {
namespace {

constexpr int kIdColumn = 0;
constexpr int kAddressColumn = 1;
constexpr int kLastColumn = ResultsModel::kColumnCount - 1;
// If any stored width falls outside [kMinColumnWidth, kMaxColumnWidth], the whole stored list is
// discarded and the template widths are used.
constexpr int kMinColumnWidth = 10;
constexpr int kMaxColumnWidth = 5000;

// The room an item's text does not get: the margins the style leaves on each side of a cell.
int CellMargins(const QWidget* view) {
    // The focus-frame margin plus one pixel on each side: a margin of 2 gives 6.
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

// Called only with three widths, one for each column before the last.
bool AreTemplateWidths(const std::vector<int>& widths) {
    for (size_t column = 0; column < widths.size(); ++column)
        if (widths[column] != kResultsColumns[column].width) return false;
    return true;
}

}  // namespace

ResultsView::ResultsView(QWidget* parent)
    : QTableView(parent), m_addressWidth(QFontMetricsF(font())) {
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);  // Tab leaves the list for the next control
    verticalHeader()->hide();
    // Fixed rows take their height from the style, so the view never measures row contents; a
    // minimum of 1 keeps a small computed height from being raised.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(RowHeight());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideRight);
    setFocusPolicy(Qt::StrongFocus);
    header()->setHighlightSections(false);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A column the list did not size itself was sized by the user: by a drag, or a double-click
    // on its edge. The last one follows the list's width.
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (!m_settingWidth && column != kLastColumn) m_userWidths = true;
    });

    // The selection keeps its colour when the list loses the focus.
    QPalette pal = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    setPalette(pal);
}

int ResultsView::RowHeight() const {
    // As high as the style makes an item of one line of the list's font.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Ag");
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
}

const ResultsModel* ResultsView::Results() const {
    return qobject_cast<const ResultsModel*>(model());
}

// setColumnWidth emits sectionResized at once, so the flag is set around the call to keep the
// handler from counting this width as the user's.
void ResultsView::SetWidth(int column, int width) {
    m_settingWidth = true;
    setColumnWidth(column, width);
    m_settingWidth = false;
}

// Only the columns before the last are written, because the last one follows the list's width: 40,
// 135 and 135 give "40,135,135".
QString ResultsView::ColumnWidthsText() const {
    QStringList widths;
    for (int column = 0; column < kLastColumn; ++column)
        widths.append(QString::number(columnWidth(column)));
    return widths.join(QLatin1Char(','));
}

// Stored widths are used only when there are exactly three, each a number within range; one bad
// part discards all of them. "50,200,abc" gives the template widths and keeps automatic sizing on,
// and so does "40,135,135", because those are the template widths.
void ResultsView::SetColumnWidthsText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    bool usable = parts.size() == kLastColumn;
    std::vector<int> widths;
    for (const QString& part : parts) {
        bool ok = false;
        const int width = part.trimmed().toInt(&ok);
        usable = usable && ok && width >= kMinColumnWidth && width <= kMaxColumnWidth;
        widths.push_back(width);
    }
    m_userWidths = usable && !AreTemplateWidths(widths);
    for (int column = 0; column < ResultsModel::kColumnCount; ++column) {
        const bool stored = usable && column < kLastColumn;
        SetWidth(column,
                 stored ? widths[static_cast<size_t>(column)] : kResultsColumns[column].width);
    }
    // The last column fills what the others leave; set this narrow, it may also give up room
    // when they grow, instead of the list scrolling sideways.
    SetWidth(kLastColumn, kMinColumnWidth);
    FitColumns();
}

std::optional<QString> ResultsView::UserColumnWidths() const {
    if (!m_userWidths) return std::nullopt;
    return ColumnWidthsText();
}

// Stops once the user has sized a column. With a 600-pixel viewport, an address that wants 400
// pixels gets 300, and one that wants 100 gets its template width of 135.
void ResultsView::FitColumns() {
    if (m_userWidths) return;
    const int idWidth = std::max(kResultsColumns[kIdColumn].width, m_idWidth + CellMargins(this));
    if (idWidth != columnWidth(kIdColumn)) SetWidth(kIdColumn, idWidth);
    const int least = kResultsColumns[kAddressColumn].width;
    // std::clamp needs least <= most: in a 200-pixel viewport half is 100, so most is raised to
    // 135.
    const int most = std::max(least, viewport()->width() / 2);
    const int wanted = m_addressWidth.Widest() + CellMargins(this);
    const int width = std::clamp(wanted, least, most);
    if (width != columnWidth(kAddressColumn)) SetWidth(kAddressColumn, width);
}

bool ResultsView::MeasureIds() {
    // The IDs number the rows, so the widest has as many digits as the row count; digits may
    // differ in width, so the widest text of that many digits is measured.
    const int rows = model() ? model()->rowCount() : 0;
    // Zero rows still counts as one digit. Going from 99 rows to 100 changes the count from 2
    // digits to 3 and remeasures, but going from 100 to 999 does not.
    const int digits = static_cast<int>(QString::number(rows).size());
    if (digits == m_idDigits) return false;
    m_idDigits = digits;
    const QFontMetricsF metrics(font());
    qreal widest = metrics.horizontalAdvance(QString::number(rows));
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QString(digits, QChar(digit))));
    const int width = static_cast<int>(std::ceil(widest));
    if (width == m_idWidth) return false;
    m_idWidth = width;
    return true;
}

// grew collects whether the ID width or any visited address reported growth, so FitColumns runs
// once for each batch instead of once for each row.
void ResultsView::MeasureAddresses(int first, int last) {
    const ResultsModel* results = Results();
    if (!results || m_userWidths) return;
    bool grew = MeasureIds();
    results->VisitCells(first, last, kAddressColumn, [this, &grew](std::string_view address) {
        // Take is evaluated before grew, so every address is measured even after grew is already
        // true.
        grew = m_addressWidth.Take(address) || grew;
    });
    if (grew) FitColumns();
}

void ResultsView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QTableView::rowsInserted(parent, start, end);
    if (!parent.isValid()) MeasureAddresses(start, end);
}

// All measurements restart from zero and every row is measured again; FitColumns then runs even
// when there are no rows.
void ResultsView::reset() {
    QTableView::reset();
    m_addressWidth.Reset();
    m_idDigits = 0;
    m_idWidth = 0;
    if (model()) MeasureAddresses(0, model()->rowCount() - 1);
    FitColumns();
}

// A font change alters both the row height and text widths, so the address measurer is rebuilt
// with the new metrics before every row is remeasured.
void ResultsView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    verticalHeader()->setDefaultSectionSize(RowHeight());
    m_addressWidth = AddressWidth(QFontMetricsF(font()));
    m_idDigits = 0;
    m_idWidth = 0;
    if (model()) MeasureAddresses(0, model()->rowCount() - 1);
    FitColumns();
}

// The address column's limit is half the viewport, so each resize refits the columns.
void ResultsView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    FitColumns();
}

// Each selected row appears once, in ascending order, however many ranges cover it.
std::vector<int> ResultsView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel()) return rows;
    // Ranges rather than one index per cell: a whole list of rows may be selected.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Returns the current row when it is selected, otherwise the topmost selected row, or -1 when
// nothing is selected.
int ResultsView::MarkedRow() const {
    if (!selectionModel() || !selectionModel()->hasSelection()) return -1;
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row())) return current.row();
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (first < 0 || range.top() < first) first = range.top();
    return first;
}

// A negative column copies whole rows; lines are joined with newlines, with none after the last.
QString ResultsView::JoinSelected(int column) const {
    const ResultsModel* results = Results();
    if (!results) return QString();
    QStringList lines;
    for (int row : SelectedRows())
        lines.append(column < 0 ? results->CopiedRow(row) : results->CopiedText(row, column));
    return lines.join(QLatin1Char('\n'));
}

QString ResultsView::SelectedAddresses() const {
    return JoinSelected(kAddressColumn);
}

QString ResultsView::SelectedRowsText() const {
    return JoinSelected(-1);
}

bool ResultsView::IsCut(const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    return fontMetrics().horizontalAdvance(text) + CellMargins(this) > visualRect(index).width();
}

// Also true when the list does not scroll, because value and maximum are then both 0.
bool ResultsView::AtEnd() const {
    const QScrollBar* bar = verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void ResultsView::mousePressEvent(QMouseEvent* event) {
    // A press outside every row clears the selection before the base class handles the press.
    if (!indexAt(event->position().toPoint()).isValid()) clearSelection();
    QTableView::mousePressEvent(event);
}

void ResultsView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) Q_EMIT DoubleClicked();
}

void ResultsView::keyPressEvent(QKeyEvent* event) {
    // The copy key always takes whole rows and is always accepted, even with nothing selected, so
    // it never reaches the parent.
    if (event->matches(QKeySequence::Copy)) {
        const QString rows = SelectedRowsText();
        if (!rows.isEmpty()) QApplication::clipboard()->setText(rows);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ResultsView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) return;
    // A row of the selection keeps the selection, as file lists do; another row replaces it.
    if (!selectionModel()->isRowSelected(index.row()))
        selectionModel()->select(index,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Making the clicked row current lets MarkedRow report it when the open action runs.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // Shown without waiting, and gone with everything in it once closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("复制地址"), this,
                    [this] { QApplication::clipboard()->setText(SelectedAddresses()); });
    QAction* rows = menu->addAction(QStringLiteral("复制整行"), this, [this] {
        QApplication::clipboard()->setText(SelectedRowsText());
    });
    rows->setShortcut(QKeySequence::Copy);  // told in the menu; the list handles the key itself
    menu->addSeparator();
    // The view only signals; whoever connects OpenRequested opens the page.
    menu->addAction(QStringLiteral("打开来源页面"), this, [this] { Q_EMIT OpenRequested(); });
    menu->popup(event->globalPos());
}

bool ResultsView::viewportEvent(QEvent* event) {
    // A tooltip shows only over a cut cell and is hidden anywhere else. The rectangle passed to
    // showText keeps it up while the pointer stays in that cell, and returning true stops the base
    // class from showing its own tooltip.
    if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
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
