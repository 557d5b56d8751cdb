#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class QTcpServer;
class QTcpSocket;
class QThread;

// A fake SMS gateway for tests: an HTTP server on 127.0.0.1 at a port chosen at
// run time. It serves the service description (naming itself as endpoint),
// answers sendSMS and getbalance, and records every request it receives. It can
// answer late, fail from a given call on, answer with any number of bytes however
// framed, and keep its connections alive only to close them under the client.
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
    // The SOAP action the description gives the operation, as it stands in its XML
    // (default: "urn:sendSMS" for sendSMS, empty for getbalance).
    void setSoapAction(const QString &operation, const QByteArray &xml) { soapActions_.insert(operation, xml); }
    // The service description answers "302 Found" to this address instead (it is
    // served at any path of this gateway ending in "?wsdl").
    void setDescriptionRedirect(const QString &url) { redirect_ = url; }
    // How a gateway fails from a given call on (failFrom).
    enum class Failure {
        Fault,     // answers with a SOAP fault
        Silent,    // takes the request and never answers
        HangUp,    // takes the request and closes the connection without an answer
        Refusal,   // stops listening: the connection is refused (the description too)
    };
    // From the nth call of the operation on (1-based), the gateway fails so.
    void failFrom(const QString &operation, int nth, Failure how);

    // Answers of a given size from now on: the operation's answer ("wsdl": the
    // service description) followed by blanks up to `bytes`, written as the client takes
    // it (never held whole), in pieces of `pieceBytes`, one every `pieceMs` (0: as
    // fast as the connection takes them), framed as `framing` says. A thread of
    // the gateway's own writes it, as a gateway elsewhere would: however busy the
    // program's thread is, the connection is kept full.
    enum class Framing {
        Length,       // Content-Length announces the size
        Chunked,      // Transfer-Encoding: chunked, one chunk a piece
        UntilClose,   // neither: the answer ends when the connection closes
    };
    struct Stream {
        qint64 bytes = 0;
        Framing framing = Framing::Length;
        int pieceBytes = 64 * 1024;
        int pieceMs = 0;
    };
    void setStream(const QString &operation, Stream stream) { streams_.insert(operation, stream); }
    // Bytes of streamed answers written so far (headers and chunk framing not counted).
    qint64 streamedBytes() const { return streamedBytes_.load(); }

    // Keeps each connection open after its first answer, as a gateway speaking
    // HTTP keep-alive does, whatever the client asked for, and closes it
    // `closeAfterMs` later (0: as soon as the answer is written). It takes no
    // further request on it: one sent there meanwhile is dropped unread.
    // Negative (the default): "Connection: close", closed at once.
    void setKeepAlive(int closeAfterMs) { keepAliveMs_ = closeAfterMs; }
    // Connections the gateway has accepted so far.
    int connections() const { return connections_; }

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
    void answer(QTcpSocket *socket, const Request &request, bool fault);
    void stream(QTcpSocket *socket, QByteArray head, const Stream &how);
    void writeStream(QTcpSocket *socket, QByteArray head, const Stream &how);
    void finish(QTcpSocket *socket);
    QByteArray description() const;
    QByteArray answerBody(const Request &r, bool fault, int *status) const;

    QTcpServer *server_;
    QHash<QString, QString> answers_;
    QHash<QString, QString> faults_;
    QList<Request> requests_;
    quint16 port_ = 0;
    QString endpoint_;
    QString redirect_;
    std::function<void(const Request &)> onRequest_;
    struct FailFrom {
        int nth;
        Failure how;
    };
    QHash<QString, FailFrom> failFrom_;
    QHash<QString, Stream> streams_;
    QHash<QString, QByteArray> soapActions_;
    std::atomic<qint64> streamedBytes_ = 0;
    QThread *streamer_ = nullptr;       // writes the streamed answers
    QObject *streamSockets_ = nullptr;  // lives there, holds their connections
    bool silent_ = false;
    int delayMs_ = 0;
    int keepAliveMs_ = -1;
    int connections_ = 0;
    QByteArray previousGateway_;
    bool hadPreviousGateway_ = false;
};
