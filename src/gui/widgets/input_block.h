#pragma once

#include "core/sms/gateway_client.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ui {

// Whether an event is the operator's click, wheel turn, context-menu request, touch or
// pen press (keys aside): what no window may take while the program doesn't answer.
bool isPointerInput(QEvent::Type type);

// While it lives, the program's windows take no clicks (nor the close box), so a
// synchronous gateway call can't be interrupted by a second command. Keys typed
// meanwhile, a window's own keys (F2, Esc) among them, are held: inside an operation
// of a window (HeldKeys) they wait for its end; a wait of its own drops them, so that
// nothing typed during it changes a field. Windows still repaint; timers and network
// events still run.
class UserInputBlock : public QObject, public sms::WaitScope {
public:
    UserInputBlock();
    ~UserInputBlock() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// While it lives (an operation of a window runs), the keys held during its waits wait
// for its end: typed, in order, into the window's focused control when the window is
// ready for the next entry (a card reader's next number and its Enter land in the
// cleared number field), else dropped; command keys (F2) are always dropped. Never
// typed into a dialog of the operation.
class HeldKeys {
public:
    HeldKeys();
    ~HeldKeys();
    HeldKeys(const HeldKeys &) = delete;
    HeldKeys &operator=(const HeldKeys &) = delete;

    // window is ready for the next entry: the held keys go to it.
    void typeAtEnd(QWidget *window) { typeInto_ = window; }

private:
    QPointer<QWidget> typeInto_;
};

// While it lives, mouse clicks on one button get through every UserInputBlock:
// the button that stops a run of sends while a call of the run waits. Keys and
// every other control still wait.
class InputPass {
public:
    explicit InputPass(QWidget *button);
    ~InputPass();
    InputPass(const InputPass &) = delete;
    InputPass &operator=(const InputPass &) = delete;

private:
    QPointer<QWidget> before_;
};

} // namespace ui
