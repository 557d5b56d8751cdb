#pragma once

#include "gui/widgets/input_block.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QWidget;

namespace ui {

// One operation of a window, from the press of its save to the window's final state.
//
// While it runs, nothing starts the window's save again (a second press does nothing)
// and nothing closes the window (its close box, Alt+F4, Esc): an entry is booked once,
// and no window goes while a call it made still waits. Keys typed during its waits go
// to the window once it is ready for the next entry, or are dropped; never into a
// dialog of the operation.
//
// Before the commit, an error ends the operation with nothing saved and is shown
// while the operation still runs, so no key typed meanwhile starts another save
// behind its box. Once committed, every step is contained, the final state always
// follows, and a step that failed is told as "…成功，但…失败：…" with
// "本次操作已经保存，请不要重复操作！". A database gone under the connection is passed
// on after the final state: it ends the program.
class WindowOperation : public QObject {
public:
    // How the operation leaves its window.
    enum class Ending {
        NextEntry,   // cleared for the next entry: keys typed during the waits go there
        Closed,      // the window closes
        Shown,       // the window shows the change (its list run again, the card read again)
    };

    // Runs body as window's operation; false when one runs already (the press is dropped).
    static bool run(QWidget *window, const std::function<void(WindowOperation &)> &body);
    // Whether an operation of window runs now.
    static bool running(const QWidget *window);

    QWidget *window() const { return window_; }

    // The change is committed. successText is the operation's success text; finalState
    // puts the window in its final state and runs when the operation ends, whatever
    // fails in between.
    void committed(const QString &successText, Ending ending, std::function<void()> finalState);
    // A step after the commit (a list shown afresh, a message, a receipt): a failure is
    // noted under its name and told at the end. Before the commit it runs plainly.
    void step(const QString &name, const std::function<void()> &f);
    // The success box of the operation, as a step: one that closes itself after 1.5 s,
    // or one that waits for 确定.
    void showSuccess();
    void showDone(const QString &title = QStringLiteral("提示"));

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowOperation(QWidget *window);
    ~WindowOperation() override;
    void noteFailure(const QString &step);
    void end();
    bool inWindow(QObject *o) const;

    QPointer<QWidget> window_;
    HeldKeys keys_;
    bool committed_ = false;
    bool closing_ = false;   // the final state may close the window
    QString successText_;
    Ending ending_ = Ending::Shown;
    std::function<void()> finalState_;
    QStringList failures_;
    std::exception_ptr gone_;
};

} // namespace ui
