#pragma once

#include "core/sms/gateway_client.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ui {

// While it lives, the program's windows take no clicks (nor the close box), so a
// synchronous gateway call can't be interrupted by a second command. Keys typed
// meanwhile (a card reader's next number and its Enter) are held and typed, in
// order, into whatever has the focus once the handler that made the call is done.
// Windows still repaint; timers and network events still run.
class UserInputBlock : public QObject, public sms::WaitScope {
public:
    UserInputBlock();
    ~UserInputBlock() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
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
