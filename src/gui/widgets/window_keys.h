#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace ui {

// Keys a whole window answers wherever its focus is, before the focused control:
// F2 presses its save, Esc its 退出. Never from a dialog or box over the window (the
// key is that dialog's), never while a call waits (the key is held) and never while
// the window runs an operation (the key is dropped).
class WindowKeys : public QObject {
public:
    explicit WindowKeys(QWidget *form);
    // key presses button when the button is enabled.
    void press(int key, QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *form_;
    QHash<int, QPointer<QAbstractButton>> buttons_;
};

} // namespace ui
