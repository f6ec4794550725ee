// The results list: a report view with one selected row at most, selected as a whole row, and the
// selection shown also while the list has no focus.
#pragma once

#include <QTreeView>

namespace gui {

class ResultsView : public QTreeView {
    Q_OBJECT

public:
    explicit ResultsView(QWidget* parent = nullptr);

    // Applies the column widths once a model is set.
    void SetColumnWidths();

Q_SIGNALS:
    // A double-click anywhere in the list, on a row or not: the handler looks at the selection.
    void DoubleClicked();

protected:
    // A press beside every row clears the selection, as a report view does.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace gui
