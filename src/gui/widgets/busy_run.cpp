#include "gui/widgets/busy_run.h"

#include "gui/widgets/input_block.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

namespace ui {
namespace {

int runs = 0;

// Takes every click, key and wheel turn while it is installed.
class InputDrop : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            return true;
        default:
            return isPointerInput(event->type());
        }
    }
};

} // namespace

BusyCursor::BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

BusyRun::BusyRun() { ++runs; }

BusyRun::~BusyRun()
{
    if (--runs > 0)
        return;
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    // What is queued now came while the program didn't answer. The bound only keeps a
    // steady stream of other events from holding the run's end.
    InputDrop drop;
    app->installEventFilter(&drop);
    try {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    } catch (...) {
        // A handler's error is its own guard's; the run has ended either way.
    }
    app->removeEventFilter(&drop);
}

} // namespace ui
