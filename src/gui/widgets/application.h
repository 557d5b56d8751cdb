#pragma once

#include <QApplication>

// The application object: title "Quenby", Chinese texts in Qt's own dialogs, and
// the boundary that keeps an exception from leaving an event handler.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Ends the program at the next turn of the event loop without closing windows,
    // so no exit confirmation or closing step runs.
    static void endProgram(int code = 0);
    // What every window does the same way: Enter on a focused button presses it;
    // Esc with a pop-up open (calendar, combo list, menu) closes only the pop-up;
    // keys typed while the SMS gateway is asked are held, not lost; an edit reached
    // by a key or a handler selects its text; passwords echo "*"; single-line fields
    // take no line breaks or control characters from the operator. Once per run.
    static void installWindowConventions(QCoreApplication *app);
};
