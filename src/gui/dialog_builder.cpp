#include "gui/dialog_builder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "gui/focus_frame.h"
#include "gui/group_frame.h"
#include "gui/radio_button.h"
#include "gui/results_view.h"
#include "shell/resource.h"

namespace gui {
namespace {

QWidget* MakeEdit(const DialogControl& c, QWidget& parent) {
    if (c.flags & kFlagMultiLine) {
        auto* edit = new QPlainTextEdit(&parent);
        edit->setLineWrapMode(
            QPlainTextEdit::NoWrap);  // a line breaks only where Enter was pressed
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // scrolls with the cursor
        edit->setTabChangesFocus(true);
        ShowFocusFrame(*edit);
        return edit;
    }
    auto* edit = new QLineEdit(&parent);
    if (c.flags & kFlagDigitsOnly) {
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
    return edit;
}

QWidget* MakeWidget(const DialogControl& c, QWidget& parent) {
    const QString caption = c.caption ? QString::fromUtf8(c.caption) : QString();
    switch (c.kind) {
        case ControlKind::GroupBox: {
            return new GroupFrame(caption, &parent);
        }
        case ControlKind::PushButton: {
            // A tool button is drawn as small as its caption allows; a push button keeps the
            // width a style gives every dialog button.
            if (c.flags & kFlagSmallButton) {
                auto* button = new QToolButton(&parent);
                button->setText(caption);
                return button;
            }
            auto* button = new QPushButton(caption, &parent);
            button->setAutoDefault(false);  // Enter never clicks a button of this dialog
            button->setDefault(false);
            return button;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(caption, &parent);
        case ControlKind::RadioButton:
            return new RadioButton(caption, &parent);
        case ControlKind::StaticText: {
            auto* label = new QLabel(caption, &parent);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::Edit:
            return MakeEdit(c, parent);
        case ControlKind::ListView:
            return new ResultsView(&parent);
    }
    return new QWidget(&parent);
}

void ApplyFocusPolicy(const DialogControl& c, QWidget& widget) {
    switch (c.kind) {
        case ControlKind::GroupBox:
        case ControlKind::StaticText:
            widget.setFocusPolicy(Qt::NoFocus);
            break;
        default:
            widget.setFocusPolicy((c.flags & kFlagNoTabStop) ? Qt::ClickFocus : Qt::StrongFocus);
            break;
    }
}

}  // namespace

BuiltDialog BuildDialog(QWidget& window, const DialogTemplate& dialogTemplate) {
    BuiltDialog built;
    built.units = BaseUnitsOf(window.font());
    built.clientSize = DialogToPixels(built.units, dialogTemplate.width, dialogTemplate.height);
    for (const DialogControl& c : dialogTemplate.controls) {
        QWidget* widget = MakeWidget(c, window);
        widget->setGeometry(DialogToPixels(built.units, c.x, c.y, c.width, c.height));
        ApplyFocusPolicy(c, *widget);
        if (c.flags & kFlagDisabled) widget->setEnabled(false);
        // The search-pages controls lie below the bottom edge; hidden, they are not reachable
        // with Tab either.
        if (c.flags & kFlagHidden) widget->setVisible(false);
        if (c.id != IDC_STATIC) {
            widget->setProperty("controlId", c.id);
            built.byId[c.id] = widget;
        }
        built.controls.push_back({&c, widget});
    }
    // Group boxes are drawn behind the controls they frame, whatever their template position.
    for (const BuiltControl& b : built.controls)
        if (b.control->kind == ControlKind::GroupBox) b.widget->lower();
    return built;
}

}  // namespace gui
