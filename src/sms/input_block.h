#pragma once

#include <QObject>

namespace sms {

// While it lives, the program's windows drop what the operator types or clicks
// (and the close box), so a synchronous gateway call can't be interrupted by a
// second command. Windows still repaint; timers and network events still run.
class UserInputBlock : public QObject {
public:
    UserInputBlock();
    ~UserInputBlock() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace sms
