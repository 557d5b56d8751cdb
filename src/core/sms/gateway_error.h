#pragma once

#include "core/base/error.h"

namespace sms {

// How far a call of the gateway got, as far as the program can tell. The text
// of an answer is never examined, so "answered" says nothing about delivery.
enum class CallOutcome {
    Answered,            // the gateway answered
    AnsweredWithError,   // the gateway answered with a SOAP fault, an HTTP error or an unreadable answer
    NotTaken,            // the call failed before the request reached the gateway: safe to send again
    Unknown,             // the request may have reached the gateway, but its answer didn't come
};

// A failed gateway call: unreachable host, deadline passed, unreadable service
// description or answer, SOAP fault. The text is fit for the operator. Unless the
// thrower knows better, the request may have reached the gateway.
class GatewayError : public Error {
public:
    explicit GatewayError(QString message, CallOutcome outcome = CallOutcome::Unknown)
        : Error(std::move(message)), outcome_(outcome)
    {
    }
    CallOutcome outcome() const noexcept { return outcome_; }

private:
    CallOutcome outcome_;
};

} // namespace sms
