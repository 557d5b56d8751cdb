#pragma once

#include <QString>
#include <stdexcept>

namespace sms {

// A failed gateway call: unreachable host, deadline passed, unreadable service
// description or answer, SOAP fault. The text is fit for the operator.
class GatewayError : public std::runtime_error {
public:
    explicit GatewayError(const QString &message)
        : std::runtime_error(message.toLocal8Bit().toStdString()), message_(message)
    {
    }
    const QString &message() const { return message_; }

private:
    QString message_;
};

} // namespace sms
