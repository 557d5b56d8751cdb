#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A fake SMS gateway for tests: an HTTP server on 127.0.0.1 at a port chosen at
// run time. It serves the service description (naming itself as endpoint),
// answers sendSMS and getbalance, and records every request it receives.
//
//   FakeGateway gateway;              // listening; the program now uses it
//   gateway.setAnswer("getbalance", "12.5");
//   ... run the code that sends ...
//   QCOMPARE(gateway.calls("sendSMS").size(), 1);
//   QCOMPARE(gateway.calls("sendSMS")[0].params[2], "13800000000");
//
// While it lives, the environment variable QUENBY_SMS_GATEWAY points at it and
// the client's deadlines are 10 s (setDeadlines to change).
// A sender needs the long-lived `duanxin`: create one with `new Tduanxin`.
class FakeGateway : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;                    // "GET", "POST"
        QByteArray target;                    // "/mms/services/info?wsdl"
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QString operation;                    // SOAP calls: "sendSMS", "getbalance", ...
        QStringList params;                   // in0, in1, ... in order
    };

    FakeGateway();
    ~FakeGateway() override;

    QString address() const;   // "http://127.0.0.1:<port>"

    // Answer of an operation (default: "0" for sendSMS, "100" for getbalance).
    void setAnswer(const QString &operation, const QString &out);
    // The operation answers with a SOAP fault carrying this text.
    void setFault(const QString &operation, const QString &faultString);
    // Accepts connections but never answers (a hung gateway).
    void setSilent(bool silent) { silent_ = silent; }
    // Answers only after this long.
    void setDelayMs(int ms) { delayMs_ = ms; }
    // The endpoint the service description names (default: itself).
    void setEndpoint(const QString &url) { endpoint_ = url; }
    // The service description answers "302 Found" to this address instead.
    void setDescriptionRedirect(const QString &url) { redirect_ = url; }
    // Runs as each request arrives, before it is answered (a test may change the
    // answers, or act while the program waits).
    void setOnRequest(std::function<void(const Request &)> f) { onRequest_ = std::move(f); }
    // Stops listening: connections are refused from now on (an absent gateway).
    void stop();
    // Deadlines of the program's client while this lives.
    static void setDeadlines(int connectMs, int callMs);

    const QList<Request> &requests() const { return requests_; }   // everything, in order
    QList<Request> calls(const QString &operation) const;          // the SOAP calls of one operation
    int descriptionReads() const;

private:
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    QByteArray description() const;

    QTcpServer *server_;
    QHash<QString, QString> answers_;
    QHash<QString, QString> faults_;
    QList<Request> requests_;
    quint16 port_ = 0;
    QString endpoint_;
    QString redirect_;
    std::function<void(const Request &)> onRequest_;
    bool silent_ = false;
    int delayMs_ = 0;
    QByteArray previousGateway_;
    bool hadPreviousGateway_ = false;
};
