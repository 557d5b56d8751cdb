#pragma once

#include <QRect>
#include <QStyle>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

// The pieces every window is built from, so that each control carries the name
// the program knows it by (objectName), screen readers and tests find it, and
// buttons and the show step behave the same in every window.
namespace ui {

// Names a control: objectName and, until a label names it, its accessible name.
void nameControl(QWidget *w, const char *name);

// A control of a form, placed at geometry when one is given.
template <class W>
W *control(QWidget *parent, const char *name, const QRect &geometry = QRect())
{
    auto *w = new W(parent);
    nameControl(w, name);
    if (geometry.isValid())
        w->setGeometry(geometry);
    return w;
}

// A label; with a buddy, the buddy carries the caption as its accessible name.
QLabel *label(QWidget *parent, const char *name, const QString &caption, QWidget *buddy = nullptr,
              const QRect &geometry = QRect());
// A push button that Enter in a field never presses by surprise (not a default button).
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry = QRect());
// The same with a picture beside its caption.
QPushButton *bitmapButton(QWidget *parent, const char *name, const QString &caption, QStyle::StandardPixmap icon,
                          const QRect &geometry = QRect());

// A menu item named like a control.
QAction *action(QMenu *menu, const char *name, const QString &caption);

// Closes the form: its MDI frame when it is an MDI child, else the form itself.
void closeOwnFrame(QWidget *form);

// Runs formShow (through the guard) each time the program shows the form: every
// showing of a dialog, the first showing of an MDI child (restoring a minimised
// child doesn't count). Switching between windows doesn't count either.
void onFormShow(QWidget *form, std::function<void()> formShow);

} // namespace ui
