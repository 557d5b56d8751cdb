/*
 * Runs an action, through guard, each time a field loses focus within the window; focus lost to
 * another window becoming active or to a popup opening doesn't count.
 */
#include "ui/field_exit.h"

#include "ui/guard.h"

#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QWidget>

namespace ui {
namespace {
class ExitFilter : public QObject {
public:
    ExitFilter(QObject *parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                guard(action_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};
} // namespace

void onExit(QWidget *field, std::function<void()> action)
{
    // The filter is a child of the field, so it is deleted with it.
    field->installEventFilter(new ExitFilter(field, std::move(action)));
}
} // namespace ui
