#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class QWidget;

namespace ui {
// Enter (and other keys) moving the focus from field to field in the order a
// window gives, instead of Qt's default-button behaviour.
class FocusChain : public QObject {
    Q_OBJECT
public:
    explicit FocusChain(QObject *parent) : QObject(parent) {}

    // Enter in `from` focuses `to` (a disabled or hidden target is skipped silently).
    void link(QWidget *from, QWidget *to) { on(from, Qt::Key_Return, [to] { focus(to); }); }
    void chain(std::initializer_list<QWidget *> widgets);
    // Key in `from` runs action (Enter covers both Return and the keypad Enter).
    void on(QWidget *from, int key, std::function<void()> action);

    static void focus(QWidget *w);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QObject *, QHash<int, std::function<void()>>> actions_;
};
} // namespace ui
