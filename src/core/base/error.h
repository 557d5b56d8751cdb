#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <utility>

// Every error the program raises carries a text for the operator. what() gives
// the same text in UTF-8, so a log or a debugger shows it readably.
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString &message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// An operation the state of the data refuses (a card gone, a number taken); the
// text is the one the operator sees in the window's own box.
class Refusal : public Error {
public:
    using Error::Error;
};

// The text of the exception being handled, for the operator; only inside a catch.
inline QString currentErrorText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());   // an Error's own text
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}
