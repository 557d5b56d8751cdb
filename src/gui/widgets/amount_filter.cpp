/*
 * Installs on an amount field an event filter that drops each typed key press whose text holds
 * anything but ASCII digits, "-" or ".". The filter is parented to the field.
 */
#include "gui/widgets/amount_filter.h"

#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace ui {
namespace {
class AmountFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            const QString t = ke->text();
            // Keys with no text, and the editing and navigation keys listed, pass untouched.
            if (ke->key() == Qt::Key_Backspace || t.isEmpty() || ke->key() == Qt::Key_Return ||
                ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab ||
                ke->key() == Qt::Key_Escape || ke->key() == Qt::Key_Delete)
                return false;
            if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                return false;   // shortcuts such as copy and paste
            // One bad character drops the whole key press, since returning true swallows the
            // event. Full-width digits count as digits but fail the unicode < 128 test.
            for (const QChar c : t) {
                if (!(c.isDigit() && c.unicode() < 128) && c != u'-' && c != u'.')
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void installAmountFilter(QWidget *field)
{
    // Parenting the filter to the field deletes it together with the field.
    field->installEventFilter(new AmountFilter(field));
}
} // namespace ui
