#pragma once

#include "gui/widgets/title_buttons.h"

#include <QRect>
#include <QStyle>
#include <QWidget>
#include <functional>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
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

// A label (name may be null); with a buddy, the buddy carries the caption as its
// accessible name.
QLabel *label(QWidget *parent, const char *name, const QString &caption, QWidget *buddy = nullptr,
              const QRect &geometry = QRect());
// A push button that Enter in a field never presses by surprise (not a default button).
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry = QRect());
// The same with a picture beside its caption.
QPushButton *bitmapButton(QWidget *parent, const char *name, const QString &caption, QStyle::StandardPixmap icon,
                          const QRect &geometry = QRect());

// A field the program fills and reads but the operator never sees.
QLineEdit *hiddenField(QWidget *parent, const char *name);

// A column of captioned fields in a grid layout: the caption (a label naming the
// field) in column 0, the field in column 1, a unit such as "元" in column 2.
class FieldRows {
public:
    FieldRows(QWidget *form, QGridLayout *grid, int firstRow = 0) : form_(form), grid_(grid), row_(firstRow) {}

    // Creates the field, named name, on a new row.
    template <class W>
    W *add(const char *name, const QString &caption, const QString &unit = QString())
    {
        W *w = control<W>(form_, name);
        add(caption, w, unit);
        return w;
    }
    // Puts an existing field on a new row; span 2 takes the unit's column too.
    void add(const QString &caption, QWidget *field, const QString &unit = QString(), int span = 1);
    // Puts w in column 2 of the row just added (a button beside its field).
    void besideLast(QWidget *w);
    // A second captioned field on the row just added, in columns 2 and 3.
    template <class W>
    W *addBeside(const char *name, const QString &caption)
    {
        W *w = control<W>(form_, name);
        placeBeside(caption, w);
        return w;
    }
    // The next free row, for a line of its own.
    int takeRow() { return row_++; }
    QGridLayout *grid() const { return grid_; }

private:
    void placeBeside(const QString &caption, QWidget *field);

    QWidget *form_;
    QGridLayout *grid_;
    int row_;
};

// A menu item named like a control.
QAction *action(QMenu *menu, const char *name, const QString &caption);

// An MDI child's place in the client area (shrunk to fit a smaller screen) and the
// buttons of its title bar. The child is freed when it closes.
void placeMdiChild(QWidget *form, const QRect &place, TitleButtons buttons = TitleButtons::All);

// Closes the form: its MDI frame when it is an MDI child, else the form itself.
void closeOwnFrame(QWidget *form);

// Runs formShow (through the guard) each time the program shows the form: every
// showing of a dialog, the first showing of an MDI child (restoring a minimised
// child doesn't count). Switching between windows doesn't count either.
void onFormShow(QWidget *form, std::function<void()> formShow);

} // namespace ui
