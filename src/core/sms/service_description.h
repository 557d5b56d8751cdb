#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

namespace sms {

// One operation as the gateway's service description declares it.
struct OperationInfo {
    QString soapAction;
    QString elementNamespace;        // namespace of the operation element
    bool qualifiedParameters = true; // in0, in1, ... carry that namespace too
};

// What the client needs from the gateway's WSDL: the endpoint of service "info",
// port "infoHttpPort", and each operation of that port's SOAP 1.1 binding.
struct ServiceDescription {
    QUrl endpoint;
    QHash<QString, OperationInfo> operations;
};

// Throws GatewayError when the text is not a WSDL holding that service and port.
ServiceDescription parseServiceDescription(const QByteArray &xml);

} // namespace sms
