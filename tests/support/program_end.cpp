#include "support/program_end.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {
constexpr int DeadlineMs = 30000;

// The application's loop can only be run from outside any other loop.
bool canRunTheLoop()
{
    return QCoreApplication::instance() && QThread::currentThread()->loopLevel() == 0;
}
} // namespace

bool programEnds()
{
    if (!canRunTheLoop()) {
        qWarning("programEnds: an event loop is already running");
        return false;
    }
    // Owned here: stopped and gone when the wait ends, whichever way it ends.
    QTimer deadline;
    deadline.setSingleShot(true);
    bool late = false;
    QObject::connect(&deadline, &QTimer::timeout, &deadline, [&late] {
        late = true;
        QCoreApplication::exit(-1);
    });
    deadline.start(DeadlineMs);
    const int code = QCoreApplication::exec();
    if (late)
        qWarning("programEnds: the program did not end within %d ms", DeadlineMs);
    else if (code != 0)
        qWarning("programEnds: the program ended with code %d", code);
    return !late && code == 0;
}

void settleProgramEnd()
{
    if (!canRunTheLoop())
        return;
    // Posted after any end already asked for, so that one comes first; the loop
    // also clears the application's quit state an end outside it left set.
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&reached] {
            reached = true;
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    while (!reached)
        QCoreApplication::exec();
}
