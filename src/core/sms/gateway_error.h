#pragma once

#include "core/base/error.h"

namespace sms {

// A failed gateway call: unreachable host, deadline passed, unreadable service
// description or answer, SOAP fault. The text is fit for the operator.
class GatewayError : public Error {
public:
    using Error::Error;
};

} // namespace sms
