#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every message box of the program goes through here, so that tests can answer
// them. Button texts are "确定" and "取消".
namespace ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel };
enum class Answer { Ok, Cancel };

struct MessageRequest {
    QWidget *owner = nullptr;
    QString title;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int autoCloseMs = 0;   // > 0: the box closes itself after that time (counts as OK)
};

Answer message(const MessageRequest &request);
Answer message(QWidget *owner, const QString &title, const QString &text, Icon icon,
               Buttons buttons = Buttons::Ok);

void information(QWidget *owner, const QString &title, const QString &text);
void error(QWidget *owner, const QString &title, const QString &text);
void warning(QWidget *owner, const QString &title, const QString &text);
// OK/Cancel with the question icon; true on OK.
bool question(QWidget *owner, const QString &title, const QString &text);
// The success box of an operation, titled "提示": it closes itself after 1.5 s.
void success(QWidget *owner, const QString &text);
// The plain box titled "Quenby" that reports a database error or an unexpected one.
void applicationError(QWidget *owner, const QString &text);

// The owner of boxes "owned by the active window".
QWidget *activeWindow();

// Tests answer boxes here; an empty handler shows real boxes.
using MessageHandler = std::function<Answer(const MessageRequest &)>;
void setMessageHandler(MessageHandler handler);

} // namespace ui
