#pragma once

#include "core/sms/service_description.h"

#include <QByteArray>
#include <QStringList>

// SOAP 1.1 document style, as the gateway speaks it.
namespace sms {

// The UTF-8 envelope of one call: the operation element with in0, in1, ... in order.
// Characters that XML cannot carry are dropped from the parameters.
QByteArray buildEnvelope(const QString &operation, const OperationInfo &info, const QStringList &params);

// The text of `out` in the answer. Throws GatewayError on a SOAP fault, on an
// answer that is not a SOAP envelope with `out`, or on an HTTP status other than 2xx.
QString readAnswer(const QByteArray &body, int httpStatus);

// Drops the characters XML 1.0 cannot carry (most control characters, lone
// surrogates, U+FFFE and U+FFFF).
QString xmlSafe(const QString &s);

} // namespace sms
