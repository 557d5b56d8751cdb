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
    // Keys that work the same in every window (Enter on a focused button presses
    // it; keys typed while the SMS gateway is asked are held, not lost). Once per run.
    static void installKeyConventions(QCoreApplication *app);
};
