#include "gui/widgets/edit_conventions.h"

#include "core/base/text.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSet>
#include <QValidator>
#include <algorithm>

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

qsizetype breaksIn(const QString &s) { return std::count_if(s.cbegin(), s.cend(), text::breaksLine); }

// What names the field, as accessibility names it: its accessible name, else the
// label whose buddy it is, else the group box it sits in. Without the blanks that
// space out short captions; empty when nothing names it.
QString captionOf(QLineEdit *field)
{
    QWidget *named = field;
    if (auto *combo = qobject_cast<QComboBox *>(field->parentWidget()); combo && combo->lineEdit() == field)
        named = combo;
    QString caption;
    if (!named->accessibleName().isEmpty() && named->accessibleName() != named->objectName()) {
        caption = named->accessibleName();
    } else {
        for (const QLabel *label : named->window()->findChildren<QLabel *>()) {
            if (label->buddy() == named) {
                // Without its key ("文件名称(&N)：", in Qt's own dialogs).
                static const QRegularExpression key(QStringLiteral("\\(&\\w\\)"));
                caption = label->text().remove(key);
                break;
            }
        }
        // A group's caption may end in a note on its fields ("(必填)"): not their name.
        if (const auto *group = qobject_cast<QGroupBox *>(named->parentWidget()); group && caption.isEmpty()) {
            static const QRegularExpression note(QStringLiteral("[(（][^)）]*[)）]"));
            caption = group->title().remove(note);
        }
    }
    caption.removeIf([](QChar c) { return c.isSpace() || c == u':' || c == u'：' || c == u'&'; });
    return caption;
}

// The box of a refused edit, naming the field by its caption.
QString refusalText(const QString &caption)
{
    const QString field = caption.isEmpty() ? QStringLiteral("此处") : QStringLiteral("“%1”").arg(caption);
    return field + QStringLiteral("不能含有换行符或控制字符！");
}

// Judges each edit of one field. Qt validates the text an edit would give before
// taking it, and an Invalid verdict undoes exactly that edit (a whole paste), so no
// window ever sees the refused text.
class SingleLine : public QValidator {
public:
    explicit SingleLine(QLineEdit *field) : QValidator(field), field_(field), breaks_(breaksIn(field->text()))
    {
        connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
            // The program's setText clears the undo history: what undo and redo can
            // bring back starts again from there.
            if (!field_->isUndoAvailable() && !field_->isRedoAvailable())
                held_.clear();
            breaks_ = breaksIn(text);
            if (breaks_ > 0)
                held_.insert(text);
        });
    }

    State validate(QString &input, int &) const override
    {
        // Text the program sets comes with no undo history and is taken as it is (a
        // stored value); so is a text the field held before (undo, redo). An edit of
        // the operator's may keep the breaks the field holds, never add one.
        if (!field_->isUndoAvailable() || breaksIn(input) <= breaks_ || held_.contains(input))
            return Acceptable;
        if (!telling_) {
            telling_ = true;
            auto *self = const_cast<SingleLine *>(this);
            QMetaObject::invokeMethod(self, [self] { self->tell(); }, Qt::QueuedConnection);
        }
        return Invalid;
    }

private:
    // After the refused edit has been undone, not inside it.
    void tell()
    {
        telling_ = false;
        ui::guard([this] { ui::error(field_->window(), QStringLiteral("提示"), refusalText(captionOf(field_))); });
    }

    QLineEdit *field_;
    qsizetype breaks_;
    QSet<QString> held_;   // texts with breaks that undo or redo can bring back
    mutable bool telling_ = false;
};

// Gives every single-line field of the program its judge when it is first polished
// (before it is shown). Fields with a validator of their own (spin boxes, date edits)
// keep it.
class GuardSingleLines : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            auto *field = qobject_cast<QLineEdit *>(watched);
            if (field && !field->validator() && !qobject_cast<QAbstractSpinBox *>(field->parentWidget()))
                field->setValidator(new SingleLine(field));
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
    app->installEventFilter(new GuardSingleLines(app));
    app->installEventFilter(new DatePickerOneStop(app));
    // The same look as the style in use, with "*" for each character of a password.
    QApplication::setStyle(new PasswordStarStyle(QApplication::style()->name()));
}
} // namespace ui
