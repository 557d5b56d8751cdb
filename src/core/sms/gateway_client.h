#pragma once

#include "core/sms/gateway_error.h"
#include "core/sms/service_description.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace sms {

// Where the gateway's service description is read, below the gateway's address.
inline const QString DescriptionPath = QStringLiteral("/mms/services/info");
inline const QString DescriptionQuery = QStringLiteral("wsdl");

// The gateway's base address ("http://host[:port]"): the environment variable
// QUENBY_SMS_GATEWAY when set, else the build's default.
QString gatewayAddress();

// The largest service description or answer the client reads: the gateway's
// own are a few kilobytes. What comes from the connection after the header is
// counted as it arrives, chunk framing included; a larger one fails the call as
// soon as it passes this, and its connection is dropped.
inline constexpr qint64 MaxAnswerBytes = 1024 * 1024;

// Time limits of every call, shared by the whole program: connecting (and any
// stall without data), and the whole call including the service description
// and the reading of the answer.
struct Deadlines {
    int connectMs = 10000;
    int callMs = 10000;
};
Deadlines deadlines();
void setDeadlines(Deadlines d);   // tests shorten them

// What the program does for as long as a call waits: the windows take no input
// meanwhile. The user interface hands it in; by default a call waits plainly.
class WaitScope {
public:
    virtual ~WaitScope() = default;
};
using WaitScopeFactory = std::function<std::unique_ptr<WaitScope>()>;
void setWaitScope(WaitScopeFactory factory);

// The client of the gateway's web service. Each call is synchronous: it waits
// in a local event loop with the operator's input dropped, until the answer,
// an error or the deadline. Every request goes on a connection of its own and is
// never sent twice (HttpExchange). The service description is read on the first
// call and kept while the gateway address stays the same.
class GatewayClient : public QObject {
    Q_OBJECT
public:
    explicit GatewayClient(QObject *parent = nullptr);

    // Calls an operation with in0, in1, ... and gives the text of `out`.
    // Throws GatewayError on every failure, saying how far the call got.
    QString call(const QString &operation, const QStringList &params);

    QString getbalance(const QString &account, const QString &password);
    QString sendSMS(const QStringList &params);   // in0 .. in9

private:
    struct HttpAnswer {
        int status = 0;
        QByteArray location;   // of a redirect
        QByteArray body;
    };
    HttpAnswer transfer(const QUrl &url, const QByteArray *post, const QString &soapAction, qint64 deadlineMs);
    const ServiceDescription &description(const QUrl &base, qint64 deadlineMs);

    std::optional<ServiceDescription> description_;
    QUrl descriptionBase_;
};

} // namespace sms
