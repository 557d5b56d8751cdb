/*
 * Holds back user input while any UserInputBlock lives. The blocker installs itself as an
 * application-wide event filter that drops spontaneous mouse, wheel, touch, tablet, shortcut,
 * context-menu and close events. Spontaneous key presses and releases are kept as clones instead.
 * Blocks nest through a shared counter, and when the last one ends the held keys are replayed to
 * whatever object then has focus, from a queued call so they arrive after the current event has
 * been handled.
 */
#include "ui/input_block.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

namespace ui {
namespace {
// Number of living blocks; held keys are replayed only when it is back at zero.
int activeBlocks = 0;
QList<std::shared_ptr<QEvent>> &heldKeys()
{
    static QList<std::shared_ptr<QEvent>> keys;
    return keys;
}

// Types the held keys once no call is waiting any more: a flush that runs inside
// a later call's wait leaves them for that call's end.
void flushHeldKeys()
{
    if (activeBlocks > 0 || heldKeys().isEmpty())
        return;
    // Swapping the list out first means keys held while these are delivered collect in a fresh
    // list, not in the one being walked.
    const auto keys = std::exchange(heldKeys(), {});
    for (const auto &key : keys) {
        // Focus is looked up for each key, so a key that moves focus sends the following ones to
        // the new target; with no focus object the key is dropped.
        if (QObject *target = QGuiApplication::focusObject())
            QCoreApplication::sendEvent(target, key.get());
    }
}
} // namespace

UserInputBlock::UserInputBlock()
{
    ++activeBlocks;
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

UserInputBlock::~UserInputBlock()
{
    --activeBlocks;
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    app->removeEventFilter(this);
    if (activeBlocks == 0 && !heldKeys().isEmpty())
        QMetaObject::invokeMethod(app, &flushHeldKeys, Qt::QueuedConnection);
}

bool UserInputBlock::eventFilter(QObject *, QEvent *event)
{
    // Replayed keys go through sendEvent, which marks them not spontaneous, so they pass here
    // instead of being held again.
    if (!event->spontaneous())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The event belongs to Qt and is gone after this call, so a clone is kept.
        heldKeys().append(std::shared_ptr<QEvent>(event->clone()));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace ui
