/*
 * Keeps a table of keys to actions for each watched widget; on() fills it and installs the chain
 * as that widget's event filter, and eventFilter runs a matching action through guard on a key
 * press.
 */
#include "gui/widgets/focus_chain.h"

#include "gui/widgets/guard.h"

#include <QKeyEvent>
#include <QWidget>

namespace ui {

void FocusChain::chain(std::initializer_list<QWidget *> widgets)
{
    QWidget *prev = nullptr;
    for (QWidget *w : widgets) {
        if (prev)
            link(prev, w);
        prev = w;
    }
}

void FocusChain::on(QWidget *from, int key, std::function<void()> action)
{
    // Checked before the entry is made, so a widget gets the filter once however many keys it
    // binds.
    if (!actions_.contains(from))
        from->installEventFilter(this);
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    actions_[from][key] = std::move(action);
}

void FocusChain::focus(QWidget *w)
{
    if (w && w->isEnabled() && w->isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

bool FocusChain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        int key = ke->key();
        // Keypad Enter is stored and looked up as Return.
        if (key == Qt::Key_Enter)
            key = Qt::Key_Return;
        const auto it = actions_.constFind(watched);
        if (it != actions_.constEnd()) {
            const auto a = it->constFind(key);
            if (a != it->constEnd()) {
                guard(*a);
                // True consumes the key, so no other handling sees it.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
