/*
 * Creates named controls, captioned field rows on a grid layout, menu actions and MDI child
 * settings, and hooks a form's showing. label() gives the buddy its caption as accessible name;
 * FieldRows advances a row counter that besideLast and placeBeside reuse for the row just added.
 * placeMdiChild only stores the place and buttons as properties and sizes the form.
 */
#include "gui/widgets/form.h"

#include "gui/widgets/guard.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>

namespace ui {

void nameControl(QWidget *w, const char *name)
{
    const QString n = QString::fromLatin1(name);
    w->setObjectName(n);
    // The accessible name equals the object name, which captionOf in the edit conventions skips
    // when it looks for a field's caption.
    w->setAccessibleName(n);
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, QWidget *buddy, const QRect &geometry)
{
    auto *l = new QLabel(caption, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    if (buddy) {
        l->setBuddy(buddy);
        QString spoken = caption;
        // Without the shortcut marker and with blanks collapsed, so "&Name" is named "Name".
        buddy->setAccessibleName(spoken.remove(u'&').simplified());
    } else {
        l->setAccessibleName(caption);
    }
    if (geometry.isValid())
        l->setGeometry(geometry);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Neither auto-default nor default, so Enter in a field does not press this button.
    b->setAutoDefault(false);
    b->setDefault(false);
    if (geometry.isValid())
        b->setGeometry(geometry);
    return b;
}

QPushButton *bitmapButton(QWidget *parent, const char *name, const QString &caption, QStyle::StandardPixmap icon,
                          const QRect &geometry)
{
    QPushButton *b = button(parent, name, caption, geometry);
    b->setIcon(b->style()->standardIcon(icon));
    return b;
}

QLineEdit *hiddenField(QWidget *parent, const char *name)
{
    auto *e = control<QLineEdit>(parent, name);
    e->hide();
    return e;
}

void FieldRows::add(const QString &caption, QWidget *field, const QString &unit, int span)
{
    grid_->addWidget(label(form_, nullptr, caption, field), row_, 0);
    grid_->addWidget(field, row_, 1, 1, span);
    if (!unit.isEmpty())
        grid_->addWidget(new QLabel(unit, form_), row_, 2);
    ++row_;
}

// Column 2 of the row add() just finished, where it puts a unit label.
void FieldRows::besideLast(QWidget *w) { grid_->addWidget(w, row_ - 1, 2); }

void FieldRows::placeBeside(const QString &caption, QWidget *field)
{
    grid_->addWidget(label(form_, nullptr, caption, field), row_ - 1, 2);
    grid_->addWidget(field, row_ - 1, 3);
}

QAction *action(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void placeMdiChild(QWidget *form, const QRect &place, TitleButtons buttons)
{
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->resize(place.size());
    form->setProperty("mdiGeometry", place);
    form->setProperty("mdiButtons", int(titleButtonFlags(buttons)));
}

void closeOwnFrame(QWidget *form)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        frame->close();
    else
        form->close();
}

namespace {
class FormShowHook : public QObject {
public:
    FormShowHook(QWidget *form, std::function<void()> formShow) : QObject(form), formShow_(std::move(formShow)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only shows Qt itself sends count, not spontaneous ones from the window system such as
        // restoring a minimized window.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto *form = static_cast<QWidget *>(watched);
            const bool mdiChild = qobject_cast<QMdiSubWindow *>(form->parentWidget()) != nullptr;
            // A top-level form runs formShow each time it is shown; an MDI child runs it on its
            // first showing only.
            if (!(mdiChild && shownBefore_)) {
                shownBefore_ = true;
                guard(formShow_);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> formShow_;
    bool shownBefore_ = false;
};
} // namespace

void onFormShow(QWidget *form, std::function<void()> formShow)
{
    form->installEventFilter(new FormShowHook(form, std::move(formShow)));
}

} // namespace ui
