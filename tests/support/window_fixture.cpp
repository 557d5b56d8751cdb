#include "support/window_fixture.h"

#include <QTest>
#include <QWidget>

ProgramRun::ProgramRun(const QString &code) { loginAs(code); }

void ProgramRun::showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    // Offscreen windows become active at once; a real display may take a moment.
    (void)QTest::qWaitForWindowActive(w);
}
