/*
 * Builds and runs a modal box from a MessageRequest, or hands the request to the installed handler
 * instead. The shorthand functions only fill a request and call message(). Each box gets its own
 * OK button and an optional Cancel button, and an auto-close request adds a timer that clicks OK.
 */
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace ui {
namespace {
MessageHandler &handler()
{
    static MessageHandler h;
    return h;
}

QMessageBox::Icon toQt(Icon i)
{
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void setMessageHandler(MessageHandler h) { handler() = std::move(h); }

QWidget *activeWindow()
{
    // A modal dialog open over the active window owns new boxes ahead of that window.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

Answer message(const MessageRequest &r)
{
    // When a handler is set, it answers the request and no box opens.
    if (handler())
        return handler()(r);
    QMessageBox box(toQt(r.icon), r.title, r.text, QMessageBox::NoButton, r.owner);
    QPushButton *ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    QPushButton *cancel = nullptr;
    if (r.buttons == Buttons::OkCancel)
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    // Esc presses Cancel when there is one, else OK, so an OK-only box also answers Ok to Esc.
    box.setEscapeButton(cancel ? static_cast<QAbstractButton *>(cancel) : ok);
    if (r.autoCloseMs > 0) {
        // Closes only this box, whatever else is open.
        QPointer<QMessageBox> self(&box);
        // The timer uses the box as its context, and self is checked again, so a box that is
        // already gone is never clicked; the click ends exec() with Answer::Ok.
        QTimer::singleShot(r.autoCloseMs, &box, [self, ok] {
            if (self)
                ok->click();
        });
    }
    box.exec();
    // Any way out of the box other than OK counts as Cancel.
    return box.clickedButton() == ok ? Answer::Ok : Answer::Cancel;
}

Answer message(QWidget *owner, const QString &title, const QString &text, Icon icon, Buttons buttons)
{
    MessageRequest r;
    r.owner = owner;
    r.title = title;
    r.text = text;
    r.icon = icon;
    r.buttons = buttons;
    return message(r);
}

void information(QWidget *owner, const QString &title, const QString &text)
{
    message(owner, title, text, Icon::Information);
}

void error(QWidget *owner, const QString &title, const QString &text) { message(owner, title, text, Icon::Error); }

void warning(QWidget *owner, const QString &title, const QString &text)
{
    message(owner, title, text, Icon::Warning);
}

bool question(QWidget *owner, const QString &title, const QString &text)
{
    return message(owner, title, text, Icon::Question, Buttons::OkCancel) == Answer::Ok;
}

void success(QWidget *owner, const QString &text)
{
    MessageRequest r;
    r.owner = owner;
    r.title = QStringLiteral("提示");
    r.text = text;
    r.icon = Icon::Information;
    r.autoCloseMs = 1500;
    message(r);
}

void applicationError(QWidget *owner, const QString &text)
{
    message(owner, QStringLiteral("Quenby"), text, Icon::Error);
}

} // namespace ui
