#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

namespace sms {

// One HTTP/1.1 request to the gateway.
struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    QList<std::pair<QByteArray, QByteArray>> fields;   // besides Host, Content-Length and Connection
    QByteArray body;                                   // sent with POST
};

// How an exchange ended.
struct HttpExchange {
    enum class End {
        Answered,      // the whole answer came
        Unreachable,   // no connection: nothing of the request left
        TimedOut,      // the deadline passed, or no data moved for the stall limit
        HungUp,        // the connection ended before the answer's header
        TooLarge,      // the answer passed the limit
        Unreadable,    // not an HTTP answer, or cut short
    };
    End end = End::Unreachable;
    bool requestLeft = false;   // some of the request went into the connection
    int status = 0;
    QByteArray location;        // of a redirect
    QByteArray body;
    QString detail;             // why it failed, in the network's or the reader's words
};

// Sends the request on a connection of its own, asking the gateway to close it
// after the answer ("Connection: close"), and drops the connection at the end:
// the request is written once, never on a connection the gateway may be closing,
// and never again. Waits in a local event loop until the whole answer, a failure,
// the deadline, or `stallMs` without data moving. The answer is read from the
// connection in small pieces and counted as it comes (HttpAnswerReader), so it
// stops as soon as it passes `bodyLimit` and never holds more than that.
HttpExchange exchangeOnce(const HttpRequest &request, qint64 bodyLimit, int stallMs, QDeadlineTimer deadline);

} // namespace sms
