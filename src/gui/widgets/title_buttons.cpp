/*
 * Maps a choice of title-bar boxes to window hints and applies them to a dialog window. It then
 * attaches a child filter object that undoes any minimised, maximised or full-screen state the
 * chosen boxes don't allow. The filter is found again by its object name, so setting the buttons a
 * second time replaces it rather than adding another.
 */
#include "gui/widgets/title_buttons.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ui {

Qt::WindowFlags titleButtonFlags(TitleButtons buttons)
{
    const Qt::WindowFlags close = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    switch (buttons) {
    case TitleButtons::None:
        return {};
    case TitleButtons::Close:
        return close;
    case TitleButtons::MinimiseClose:
        return close | Qt::WindowMinimizeButtonHint;
    case TitleButtons::MaximiseClose:
        return close | Qt::WindowMaximizeButtonHint;
    case TitleButtons::All:
        return close | Qt::WindowMinMaxButtonsHint;
    }
    // This is reached only for a value outside the enumeration, and such a window gets the close
    // box.
    return close;
}

namespace {
const QString Name = QStringLiteral("titleButtonsStateKeeper");

// Undoes a state the window has no box for, whoever brought it about.
class StateKeeper : public QObject {
public:
    StateKeeper(QWidget *window, Qt::WindowStates refused) : QObject(window), window_(window), refused_(refused)
    {
        setObjectName(Name);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowStateChange && (window_->windowState() & refused_)) {
            // Queued: the platform is still handling the change being reported.
            QTimer::singleShot(0, this, [this] {
                if (!(window_->windowState() & refused_))
                    return;
                window_->setWindowState(window_->windowState() & ~refused_);
                if (window_->isVisible()) {
                    // Raising and activating bring a window restored from minimised back in front
                    // of the operator.
                    window_->raise();
                    window_->activateWindow();
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *window_;
    Qt::WindowStates refused_;
};
} // namespace

void setTitleButtons(QWidget *window, TitleButtons buttons)
{
    const Qt::WindowFlags hints = titleButtonFlags(buttons);
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | hints);

    delete window->findChild<QObject *>(Name, Qt::FindDirectChildrenOnly);   // set up again
    Qt::WindowStates refused;
    if (!(hints & Qt::WindowMinimizeButtonHint))
        refused |= Qt::WindowMinimized;
    // Example: TitleButtons::Close refuses minimised, maximised and full screen, while All refuses
    // nothing, so no keeper is made for it.
    if (!(hints & Qt::WindowMaximizeButtonHint))
        refused |= Qt::WindowMaximized | Qt::WindowFullScreen;
    if (refused)
        new StateKeeper(window, refused);
}

} // namespace ui
