#include "gui/widgets/field_exit.h"

#include "gui/widgets/guard.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QObject>
#include <QWidget>

namespace ui {
namespace {
// The window a control belongs to: its top-level window, or its MDI child.
QWidget *formOf(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

class ExitFilter : public QObject {
public:
    ExitFilter(QWidget *field, std::function<void()> action) : QObject(field), field_(field), action_(std::move(action)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // The focus has already moved on. Going to another window (an MDI child
            // beside this one included) is not leaving the field: two windows
            // checking their fields would otherwise pull the focus back and forth.
            QWidget *next = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next &&
                formOf(next) == formOf(field_))
                guard(action_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *field_;
    std::function<void()> action_;
};
} // namespace

void onExit(QWidget *field, std::function<void()> action)
{
    field->installEventFilter(new ExitFilter(field, std::move(action)));
}
} // namespace ui
