#include "gui/widgets/input_block.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ui {
namespace {
int activeBlocks = 0;
int keepers = 0;   // operations running: their ends decide what becomes of the held keys
QList<std::shared_ptr<QEvent>> &heldKeys()
{
    static QList<std::shared_ptr<QEvent>> keys;
    return keys;
}

// Types the held keys into window's focused control once no call waits and no
// operation runs any more: a flush that comes during a later wait or operation leaves
// them to its end. The window's own control, not whatever is active: a dialog of the
// operation may have taken the activation with it, which the desktop gives back later.
void flushHeldKeys(const QPointer<QWidget> &window)
{
    if (activeBlocks > 0 || keepers > 0 || heldKeys().isEmpty())
        return;
    const auto keys = std::exchange(heldKeys(), {});
    for (const auto &key : keys) {
        if (!window || !window->isVisible())
            return;   // closed by a key before
        // A command key (F2: save) pressed during the wait was meant for the operation
        // that has ended; on the cleared window it would only start a refused save.
        const int code = static_cast<QKeyEvent *>(key.get())->key();
        if (code >= Qt::Key_F1 && code <= Qt::Key_F35)
            continue;
        QWidget *target = window->focusWidget();
        QCoreApplication::sendEvent(target ? target : window.data(), key.get());
    }
}
QPointer<QWidget> passButton;
bool passPressed = false;   // the button took a press: its release goes to it wherever it happens

// Whether a click belongs to the pass button: the window's own event where it
// lies on the button, then Qt's delivery of it to the button itself.
bool passes(QObject *watched, QEvent *event)
{
    QWidget *button = passButton;
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    if (watched->isWidgetType())
        return watched == button || button->isAncestorOf(static_cast<QWidget *>(watched));
    if (!watched->isWindowType() || static_cast<QWindow *>(watched) != button->window()->windowHandle())
        return false;
    if (event->type() == QEvent::MouseButtonRelease && std::exchange(passPressed, false))
        return true;
    const QPointF at = static_cast<QMouseEvent *>(event)->position();
    const bool onButton = button->rect().contains(button->mapFrom(button->window(), at.toPoint()));
    if (onButton && event->type() != QEvent::MouseButtonRelease)
        passPressed = true;
    return onButton;
}
} // namespace

InputPass::InputPass(QWidget *button) : before_(passButton)
{
    passButton = button;
    passPressed = false;
}

InputPass::~InputPass()
{
    passButton = before_;
    passPressed = false;
}

HeldKeys::HeldKeys() { ++keepers; }

HeldKeys::~HeldKeys()
{
    if (--keepers > 0 || activeBlocks > 0)
        return;
    if (!typeInto_)
        heldKeys().clear();
    else if (!heldKeys().isEmpty())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [window = typeInto_] { flushHeldKeys(window); }, Qt::QueuedConnection);
}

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
    // A wait of its own: nothing typed during it reaches a field.
    if (activeBlocks == 0 && keepers == 0)
        heldKeys().clear();
}

bool UserInputBlock::eventFilter(QObject *watched, QEvent *event)
{
    // A key that would fire a shortcut (a window's F2 or Esc) is asked first whether
    // the focus takes it itself: taking it here makes it an ordinary key press, which
    // is held below like every other.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (!event->spontaneous())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        heldKeys().append(std::shared_ptr<QEvent>(event->clone()));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return !passes(watched, event);
    case QEvent::Shortcut:
    case QEvent::Close:
        return true;
    default:
        return isPointerInput(event->type());
    }
}

bool isPointerInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}
} // namespace ui
