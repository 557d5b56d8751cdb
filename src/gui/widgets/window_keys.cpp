/*
 * Watches key presses across the whole application. When a mapped key is pressed without modifiers
 * inside the form, it clicks the mapped button instead of letting the focused control have the
 * key.
 */
#include "gui/widgets/window_keys.h"

#include "gui/widgets/window_operation.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

WindowKeys::WindowKeys(QWidget *form) : QObject(form), form_(form)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void WindowKeys::press(int key, QAbstractButton *button) { buttons_.insert(key, button); }

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const auto found = buttons_.constFind(key->key());
    // Any modifier other than the keypad one lets the key through, so Shift+F2 stays with the
    // control.
    if (found == buttons_.constEnd() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Within the window itself: a dialog over it is a window of its own.
    auto *w = static_cast<QWidget *>(watched);
    if (w != form_ && !form_->isAncestorOf(w))
        return false;
    if (WindowOperation::running(form_))
        return true;
    if (QAbstractButton *button = found.value(); button && button->isEnabled())
        button->click();
    // The key is taken even when the button is disabled or no longer exists.
    return true;
}

} // namespace ui
