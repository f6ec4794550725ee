/*
 * Connects the dialog's widgets to the CCollectDlg's control surface in both directions. A click
 * on a button goes to ClickControl, and a text edit goes to PushText and then SetUserText. A
 * change made in the surface comes back through Apply, which copies the enabled state, tip, text
 * and check state into the widget. m_pushing keeps Apply from rewriting the edit that is writing
 * at that moment, and m_applying keeps a multi-line edit's textChanged from writing back while
 * Apply sets its text. Each radio group gets a single tab stop, and the arrow keys step through
 * the group and click the button they reach.
 */
#include "gui/control_binding.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "gui/radio_button.h"
#include "gui/shown_text.h"
#include "shell/collect_dlg.h"
#include "shell/message_map.h"

namespace gui {
namespace {

// Sets the flag for its lifetime, then restores the value it had before rather than false, so
// nested scopes leave an outer scope's flag set; copying is deleted so the restore happens exactly
// once.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = m_old; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

}  // namespace

// Controls that are IDC_STATIC or that the surface does not have get no map entry, so Apply and
// the radio helpers treat them as absent.
ControlBinding::ControlBinding(CCollectDlg& dlg, const BuiltDialog& built, QObject* parent)
    : QObject(parent), m_dlg(dlg) {
    for (const BuiltControl& b : built.controls) {
        const int id = b.control->id;
        if (id == IDC_STATIC || !dlg.Surface().HasControl(id)) continue;
        m_widgets[id] = b.widget;
        m_kinds[id] = b.control->kind;
        Bind(id, b.control->kind, b.widget);
    }
}

void ControlBinding::Bind(int id, ControlKind kind, QWidget* widget) {
    switch (kind) {
        case ControlKind::RadioButton:
            connect(static_cast<RadioButton*>(widget), &RadioButton::ArrowStep, this,
                    [this, id](int step) { MoveInRadioGroup(id, step); });
            // A radio button also needs the clicked connection below, in addition to the arrow-key
            // one.
            [[fallthrough]];
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
            // The widget has already changed its own state; the click gives the surface the same
            // one, clears the rest of a radio group, and the surface's notices bring every widget
            // in line.
            connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
                    [this, id] { ClickControl(m_dlg, id); });
            break;
        case ControlKind::Edit:
            if (auto* line = qobject_cast<QLineEdit*>(widget)) {
                // textEdited fires only for user edits, not for setText, so Apply's own updates of
                // a line edit never come back here.
                connect(line, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                    bool exact = true;
                    // FromQt may clear exact, and the flag goes to the surface together with the
                    // text.
                    const CString gbk = FromQt(text, &exact);
                    PushText(id, gbk, exact);
                });
            } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
                connect(multi, &QPlainTextEdit::textChanged, this, [this, id, multi] {
                    // textChanged also fires on setPlainText, so the m_applying check is what
                    // stops Apply's update from being pushed back into the surface.
                    if (!m_applying) PushText(id, EditTextFromQt(multi->toPlainText()));
                });
            }
            break;
        case ControlKind::GroupBox:
        case ControlKind::StaticText:
        case ControlKind::ListView:
            break;
    }
}

void ControlBinding::PushText(int id, const CString& text, bool exact) {
    // Keeps the outer value so a push nested inside a handler restores the outer control's id, not
    // 0. Example: while typing in control 1001, m_pushing is 1001, so a notice to apply 1001 is
    // skipped and the cursor stays where the user left it.
    const int outer = m_pushing;
    m_pushing = id;
    m_dlg.Surface().SetUserText(id, text, exact);
    m_pushing = outer;
}

void ControlBinding::Apply(int id) {
    auto it = m_widgets.find(id);
    if (it == m_widgets.end()) return;
    QWidget* widget = it->second;
    const ControlSurface& surface = m_dlg.Surface();
    // While widgets are being set from the surface, a multi-line edit's textChanged must not write
    // back.
    ScopedFlag applying(m_applying);
    widget->setEnabled(surface.IsEnabled(id));
    widget->setToolTip(PlainToolTip(ToQt(surface.GetTip(id))));
    switch (m_kinds[id]) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton: {
            auto* button = static_cast<QAbstractButton*>(widget);
            const QString text = ToQt(surface.GetText(id));
            // Setting only on a difference avoids needless updates when the surface reports an
            // unchanged caption.
            if (button->text() != text) button->setText(text);
            if (m_kinds[id] != ControlKind::PushButton)
                button->setChecked(surface.GetCheck(id) != 0);
            if (m_kinds[id] == ControlKind::RadioButton) UpdateRadioTabStop(id);
            break;
        }
        case ControlKind::StaticText:
            static_cast<QLabel*>(widget)->setText(ToQt(surface.GetText(id)));
            break;
        case ControlKind::Edit:
            // The widget that is writing into the surface already shows what the user typed.
            if (id == m_pushing) break;
            if (auto* line = qobject_cast<QLineEdit*>(widget)) {
                const QString text = ToQt(surface.GetText(id));
                // QLineEdit::setText clears undo and moves the cursor, so it is called only when
                // the text really differs.
                if (line->text() != text) {
                    line->setText(text);
                    line->setCursorPosition(0);  // a long path shows its beginning
                }
            } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
                const QString text = EditTextToQt(surface.GetText(id));
                if (multi->toPlainText() != text) multi->setPlainText(text);
            }
            break;
        case ControlKind::GroupBox:
        case ControlKind::ListView:
            break;
    }
}

// Tab reaches a radio group once, at its set button (the first one when none is set), as on
// every desktop; the other buttons of the group take the focus only from a click or an arrow key.
void ControlBinding::UpdateRadioTabStop(int id) {
    const std::vector<int> group = RadioGroupOf(id);
    // Example: a group {10, 11, 12} with 11 checked gives 11 StrongFocus and 10 and 12 ClickFocus;
    // with none checked, 10 keeps the tab stop.
    int stop = group.empty() ? 0 : group.front();
    for (int member : group) {
        if (m_dlg.Surface().GetCheck(member) != 0) {
            stop = member;
            break;
        }
    }
    for (int member : group) {
        auto it = m_widgets.find(member);
        if (it != m_widgets.end())
            it->second->setFocusPolicy(member == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// The arrow keys go round the group's enabled buttons, and the button reached is clicked.
void ControlBinding::MoveInRadioGroup(int id, int step) {
    const std::vector<int> group = RadioGroupOf(id);
    const auto at = std::find(group.begin(), group.end(), id);
    if (at == group.end()) return;
    const int count = static_cast<int>(group.size());
    int index = static_cast<int>(at - group.begin());
    // Tries at most count - 1 other buttons, so the starting button is never reached again; if all
    // the others are disabled, nothing happens. Example: count 3, index 0, step -1 gives (0 - 1 +
    // 3) % 3 = 2.
    for (int tried = 1; tried < count; ++tried) {
        index = (index + step + count) % count;
        QWidget* next = m_widgets[group[static_cast<size_t>(index)]];
        // A member with no bound widget reads as null from the map and is skipped like a disabled
        // one.
        if (!next || !next->isEnabled()) continue;
        next->setFocus(Qt::OtherFocusReason);
        // click() emits clicked, so the surface learns of the new choice through the same path as
        // a mouse click.
        static_cast<QAbstractButton*>(next)->click();
        return;
    }
}

void ControlBinding::ApplyAll() {
    // std::map visits the controls in ascending id order.
    for (const auto& [id, widget] : m_widgets) Apply(id);
}

}  // namespace gui
