/*
 * Swallows spontaneous user input for the whole application while the object lives. The
 * constructor installs an application-wide filter, and the destructor removes it.
 */
#include "sms/input_block.h"

#include <QCoreApplication>
#include <QEvent>

namespace sms {

UserInputBlock::UserInputBlock()
{
    // With no application object, no filter is installed and nothing is blocked.
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

UserInputBlock::~UserInputBlock()
{
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool UserInputBlock::eventFilter(QObject *, QEvent *event)
{
    // Events sent by the program itself pass, so code can still close or drive windows.
    if (!event->spontaneous())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
        // Returning true drops the event before any window sees it.
        return true;
    default:
        return false;
    }
}

} // namespace sms
