#pragma once

#include <QString>
#include <stdexcept>

// A failed statement or connection step; carries the database's own text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};
