#include "ui/edit_conventions.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>

namespace ui {
namespace {
const char *const Installed = "quenbyEditConventions";

bool selectsText(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:   // a label's buddy key
    case Qt::OtherFocusReason:      // a handler's setFocus
        return true;
    default:                        // mouse, window activation, a closing popup or menu
        return false;
    }
}

class SelectOnKeyFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType() &&
            selectsText(static_cast<QFocusEvent *>(event)->reason())) {
            QLineEdit *edit = qobject_cast<QLineEdit *>(watched);
            if (!edit) {
                if (auto *combo = qobject_cast<QComboBox *>(watched))
                    edit = combo->lineEdit();
            }
            if (edit)
                edit->selectAll();
        }
        return QObject::eventFilter(watched, event);
    }
};

// Tab and Shift+Tab leave a date picker at once, as they leave every other field:
// the picker is one stop of the window's order. Qt walks its parts (year, month,
// day) first; putting the current part at the end the key goes towards makes Qt's
// own move leave the picker. The arrow keys still change the part under the caret.
class DatePickerOneStop : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *picker = qobject_cast<QDateTimeEdit *>(watched);
            const auto *ke = static_cast<QKeyEvent *>(event);
            if (picker && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)) {
                const bool back = ke->key() == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier);
                picker->setCurrentSectionIndex(back ? 0 : picker->sectionCount() - 1);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

class PasswordStarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

void installEditConventions(QApplication *app)
{
    if (app->property(Installed).toBool())
        return;
    app->setProperty(Installed, true);
    app->installEventFilter(new SelectOnKeyFocus(app));
    app->installEventFilter(new DatePickerOneStop(app));
    // The same look as the style in use, with "*" for each character of a password.
    QApplication::setStyle(new PasswordStarStyle(QApplication::style()->name()));
}
} // namespace ui
