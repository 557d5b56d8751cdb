#pragma once

#include "gui/app/long_lived_windows.h"
#include "support/program_folder.h"
#include "support/ui_script.h"

#include <QString>
#include <memory>

class QWidget;

// One test as the running program has it: a fresh program folder, an operator
// logged in, the long-lived dialogs of the run installed (put back as they were
// when the test ends, whatever happened), boxes and dialogs answered by script.
struct ProgramRun {
    explicit ProgramRun(const QString &code = QStringLiteral("0001"));
    ProgramFolder folder;
    UiScript script;
    LongLivedWindows dialogs;

    // Shows w and makes it the active window, so that focus moves as it does for real.
    static void showActive(QWidget *w);
};

// A window under test in such a run, shown and active: a fresh W, or one of the
// long-lived dialogs (WindowFixture<Txinzengka> f(xinzengka)).
template <class W>
struct WindowFixture : ProgramRun {
    explicit WindowFixture(const QString &code = QStringLiteral("0001"))
        : ProgramRun(code), owned(std::make_unique<W>()), window(owned.get())
    {
        showActive(window);
    }
    explicit WindowFixture(W *&longLived, const QString &code = QStringLiteral("0001"))
        : ProgramRun(code), window(longLived)
    {
        showActive(window);
    }
    ~WindowFixture() { owned.reset(); }

    std::unique_ptr<W> owned;
    W *window;
};
