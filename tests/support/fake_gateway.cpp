/*
 * Runs a local HTTP server on a loopback port that plays an SMS gateway speaking SOAP. It serves a
 * WSDL description, answers each operation with a set output or a fault, and records every
 * request. It can also be made to fail from the nth call, delay, stay silent, redirect, keep
 * connections alive, or stream long bodies. The constructor points the QUENBY_SMS_GATEWAY variable
 * at the server and sets the client deadlines; the destructor restores both. Each connection
 * carries one request. serve() parses it and applies the failure rules. answer() then writes the
 * reply, or stream() hands the socket to a writing thread, where writeStream() sends the body in
 * pieces.
 */
#include "support/fake_gateway.h"

#include "core/sms/gateway_client.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>
#include <memory>

namespace {
const QByteArray Namespace = "http://fake.gateway.test/info";

// Content-Length always comes from the body; for example, a 404 with an empty body gives
// "Content-Length: 0". The Connection header says keep-alive or close according to the flag.
QByteArray httpAnswer(int status, const QByteArray &reason, const QByteArray &body, bool keepAlive)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: " + QByteArray::number(body.size()) +
           (keepAlive ? "\r\nConnection: keep-alive" : "\r\nConnection: close") + "\r\n\r\n" + body;
}

// HTML escaping covers &, <, > and quotes, which is enough for the XML text and the attribute
// values built here.
QByteArray escaped(const QString &s) { return s.toHtmlEscaped().toUtf8(); }

// Operation name and in0, in1, ... of a SOAP envelope.
void readCall(FakeGateway::Request &r)
{
    // Tracks element depth. The element named Body, whatever its prefix, marks bodyDepth; its
    // child names the operation, and its grandchildren are the parameters in order. For example,
    // Envelope, Body, sendSMS, in0 sit at depths 1 to 4, giving operation sendSMS and one
    // parameter.
    QXmlStreamReader x(r.body);
    int depth = 0;
    int bodyDepth = -1;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (x.name() == u"Body") {
            bodyDepth = depth;
        } else if (bodyDepth > 0 && depth == bodyDepth + 1) {
            r.operation = x.name().toString();
        } else if (bodyDepth > 0 && depth == bodyDepth + 2) {
            r.params << x.readElementText();
            // readElementText consumes the end tag itself, so that tag never reaches the
            // EndElement branch and the depth must be lowered here.
            --depth;
        }
    }
}
} // namespace

// Port 0 lets the system pick a free port, and listen failure aborts at once. sendSMS answers "0"
// and getbalance answers "100" until changed.
FakeGateway::FakeGateway() : server_(new QTcpServer(this))
{
    answers_.insert(QStringLiteral("sendSMS"), QStringLiteral("0"));
    answers_.insert(QStringLiteral("getbalance"), QStringLiteral("100"));
    if (!server_->listen(QHostAddress::LocalHost, 0))
        qFatal("fake gateway: cannot listen");
    port_ = server_->serverPort();
    endpoint_ = address() + QStringLiteral("/mms/services/info");
    connect(server_, &QTcpServer::newConnection, this, [this] {
        // Takes every pending connection, because one signal may stand for several.
        while (QTcpSocket *s = server_->nextPendingConnection())
            serve(s);
    });
    // Whether the variable was set is kept apart from its value, so the destructor can restore it
    // exactly or unset it.
    hadPreviousGateway_ = qEnvironmentVariableIsSet("QUENBY_SMS_GATEWAY");
    previousGateway_ = qgetenv("QUENBY_SMS_GATEWAY");
    qputenv("QUENBY_SMS_GATEWAY", address().toUtf8());
    // Long enough for a loaded machine running every test at once; tests of a
    // silent or slow gateway set their own.
    setDeadlines(10000, 10000);
}

FakeGateway::~FakeGateway()
{
    if (streamer_) {
        // streamSockets_ lives in the writing thread, so it is deleted there with a blocking call,
        // taking its sockets with it, before that thread is stopped.
        QMetaObject::invokeMethod(streamSockets_, [this] { delete streamSockets_; }, Qt::BlockingQueuedConnection);
        streamer_->quit();
        streamer_->wait();
    }
    if (hadPreviousGateway_)
        qputenv("QUENBY_SMS_GATEWAY", previousGateway_);
    else
        qunsetenv("QUENBY_SMS_GATEWAY");
    // Puts the deadlines back to a default-constructed sms::Deadlines.
    setDeadlines(sms::Deadlines().connectMs, sms::Deadlines().callMs);
}

QString FakeGateway::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FakeGateway::setAnswer(const QString &operation, const QString &out)
{
    // Removes a standing fault so the new answer takes effect.
    faults_.remove(operation);
    answers_.insert(operation, out);
}

void FakeGateway::setFault(const QString &operation, const QString &faultString)
{
    // A fault only shows for an operation that has an answer; answerBody returns 404 for anything
    // else.
    faults_.insert(operation, faultString);
}

void FakeGateway::stop()
{
    // address() keeps the port: it now refuses connections.
    server_->close();
}

void FakeGateway::failFrom(const QString &operation, int nth, Failure how)
{
    // For example, failFrom("sendSMS", 3, HangUp) answers calls 1 and 2 and hangs up on call 3 and
    // later. With Refusal, the server stops after answering call nth−1; an nth of 1 or less stops
    // it now.
    failFrom_.insert(operation, {nth, how});
    if (how == Failure::Refusal && nth <= 1)
        stop();
}

void FakeGateway::setDeadlines(int connectMs, int callMs) { sms::setDeadlines({connectMs, callMs}); }

// Requests come back in arrival order; GETs have an empty operation, so they match only an empty
// name.
QList<FakeGateway::Request> FakeGateway::calls(const QString &operation) const
{
    QList<Request> r;
    for (const auto &q : requests_)
        if (q.operation == operation)
            r << q;
    return r;
}

int FakeGateway::descriptionReads() const
{
    int n = 0;
    for (const auto &q : requests_)
        if (q.method == "GET" && q.target.endsWith("?wsdl"))
            ++n;
    return n;
}

void FakeGateway::serve(QTcpSocket *socket)
{
    // Every connection is counted, including ones that are never answered.
    ++connections_;
    auto buffer = std::make_shared<QByteArray>();
    // Shared across readyRead calls: once one request is taken, later bytes on the same connection
    // are read and dropped.
    auto taken = std::make_shared<bool>(false);   // one request a connection
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, taken] {
        if (*taken) {
            socket->readAll();
            return;
        }
        buffer->append(socket->readAll());
        // Waits for the blank line ending the headers; partial data stays buffered until then.
        const int headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request r;
        // Lines are split on LF and trimmed, which drops the CR. "POST /mms/services/info
        // HTTP/1.1" gives method POST and that target.
        const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            // Header names are lowercased for lookup; a line with no colon, or one that starts
            // with a colon, is skipped.
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing Content-Length means no body. With the headers ending at 120 and a length of
        // 300, it waits for 424 bytes.
        const int length = r.headers.value("content-length", "0").toInt();
        if (buffer->size() < headerEnd + 4 + length)
            return;
        // Any bytes past the stated length are dropped when the buffer is cleared.
        r.body = buffer->mid(headerEnd + 4, length);
        buffer->clear();
        *taken = true;
        if (r.method == "POST")
            readCall(r);
        // The request is recorded before the failure rules run, so silent and hung-up calls still
        // show in calls() and count toward nth.
        requests_.append(r);
        if (onRequest_)
            onRequest_(r);
        bool fault = false;
        const auto failing = failFrom_.constFind(r.operation);
        if (failing != failFrom_.cend()) {
            // This count already includes the current request.
            const int nth = int(calls(r.operation).size());
            if (failing->how == Failure::Refusal && nth + 1 == failing->nth) {
                stop();   // this one is still answered
            } else if (nth >= failing->nth) {
                // A silent call is never answered, and its connection is left open.
                if (failing->how == Failure::Silent)
                    return;
                if (failing->how == Failure::HangUp) {
                    socket->disconnectFromHost();
                    return;
                }
                fault = failing->how == Failure::Fault;
            }
        }
        if (silent_)
            return;
        if (delayMs_ > 0) {
            // The client may drop the connection during the delay, and deleteLater would then
            // delete the socket; the guard skips the answer in that case.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(delayMs_, this, [this, guarded, r, fault] {
                if (guarded)
                    answer(guarded, r, fault);
            });
            return;
        }
        answer(socket, r, fault);
    });
}

QByteArray FakeGateway::description() const
{
    // Describes the two operations, getbalance and sendSMS, each with an empty request element and
    // a response holding a single string out. The soapAction comes from soapActions_, defaulting
    // to "urn:sendSMS" for sendSMS and to empty for getbalance.
    const QByteArray ep = escaped(endpoint_);
    QByteArray elements;
    QByteArray operations;
    QByteArray messages;
    QByteArray portOps;
    for (const char *op : {"getbalance", "sendSMS"}) {
        const QByteArray o(op);
        elements += "<xsd:element name=\"" + o + "\"><xsd:complexType><xsd:sequence/></xsd:complexType></xsd:element>"
                    "<xsd:element name=\"" + o + "Response\"><xsd:complexType><xsd:sequence>"
                    "<xsd:element name=\"out\" type=\"xsd:string\" nillable=\"true\"/>"
                    "</xsd:sequence></xsd:complexType></xsd:element>";
        messages += "<wsdl:message name=\"" + o + "Request\"><wsdl:part name=\"parameters\" element=\"tns:" + o +
                    "\"/></wsdl:message><wsdl:message name=\"" + o +
                    "Response\"><wsdl:part name=\"parameters\" element=\"tns:" + o + "Response\"/></wsdl:message>";
        portOps += "<wsdl:operation name=\"" + o + "\"><wsdl:input message=\"tns:" + o +
                   "Request\"/><wsdl:output message=\"tns:" + o + "Response\"/></wsdl:operation>";
        operations += "<wsdl:operation name=\"" + o + "\"><wsdlsoap:operation soapAction=\"" +
                      soapActions_.value(QString::fromLatin1(o),
                                         o == "sendSMS" ? QByteArray("urn:sendSMS") : QByteArray()) +
                      "\"/><wsdl:input><wsdlsoap:body use=\"literal\"/></wsdl:input>"
                      "<wsdl:output><wsdlsoap:body use=\"literal\"/></wsdl:output></wsdl:operation>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<wsdl:definitions targetNamespace=\"" + Namespace + "\" xmlns:tns=\"" + Namespace +
           "\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
           "xmlns:wsdlsoap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<wsdl:types><xsd:schema targetNamespace=\"" + Namespace + "\" elementFormDefault=\"qualified\">" +
           elements + "</xsd:schema></wsdl:types>" + messages +
           "<wsdl:portType name=\"infoPortType\">" + portOps + "</wsdl:portType>"
           "<wsdl:binding name=\"infoHttpBinding\" type=\"tns:infoPortType\">"
           "<wsdlsoap:binding style=\"document\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>" +
           operations + "</wsdl:binding>"
           "<wsdl:service name=\"info\"><wsdl:port name=\"infoHttpPort\" binding=\"tns:infoHttpBinding\">"
           "<wsdlsoap:address location=\"" + ep + "\"/></wsdl:port></wsdl:service></wsdl:definitions>";
}

QByteArray FakeGateway::answerBody(const Request &r, bool fault, int *status) const
{
    const QString &operation = r.operation;
    *status = 200;
    // Any GET whose target ends in ?wsdl gets the description, whatever its path.
    if (r.method == "GET" && r.target.endsWith("?wsdl"))
        return description();
    // Anything that is not a POST, or a POST for an operation without an answer, gets a 404 with
    // no body.
    if (r.method != "POST" || !answers_.contains(operation)) {
        *status = 404;
        return QByteArray();
    }
    // The fault comes either from a failFrom rule or from a standing setFault. Without a stored
    // fault string, a fixed default text is used.
    if (fault || faults_.contains(operation)) {
        *status = 500;
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
               "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" +
               escaped(faults_.value(operation, QStringLiteral("网关故障"))) +
               "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<ns1:" + operation.toUtf8() + "Response xmlns:ns1=\"" + Namespace + "\"><ns1:out>" +
           escaped(answers_.value(operation)) + "</ns1:out></ns1:" + operation.toUtf8() +
           "Response></soap:Body></soap:Envelope>";
}

void FakeGateway::answer(QTcpSocket *socket, const Request &r, bool fault)
{
    const bool isDescription = r.method == "GET" && r.target.endsWith("?wsdl");
    // Only the exact description path is redirected, so a redirect target with a different path
    // still gets the description. The connection closes after the redirect.
    if (isDescription && r.target == "/mms/services/info?wsdl" && !redirect_.isEmpty()) {
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + redirect_.toUtf8() +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    int status = 200;
    const QByteArray body = answerBody(r, fault, &status);
    // The description is streamed under the key "wsdl"; calls are streamed under their operation
    // name.
    const auto streamed = streams_.constFind(isDescription ? QStringLiteral("wsdl") : r.operation);
    // Only 200 answers are streamed; 404 and 500 answers are written in one go.
    if (status == 200 && streamed != streams_.cend()) {
        stream(socket, body, *streamed);
        return;
    }
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Internal Server Error";
    // A keepAliveMs_ of 0 still sends the keep-alive header, but finish() then closes at once.
    socket->write(httpAnswer(status, reason, body, keepAliveMs_ >= 0));
    finish(socket);
}

void FakeGateway::finish(QTcpSocket *socket)
{
    if (keepAliveMs_ <= 0) {
        socket->disconnectFromHost();   // after what is written went out
        return;
    }
    QPointer<QTcpSocket> guarded(socket);
    // The timer is parented to the socket, so it goes if the socket is deleted first; the guard
    // covers the rest.
    QTimer::singleShot(keepAliveMs_, socket, [guarded] {
        if (guarded)
            guarded->disconnectFromHost();
    });
}

void FakeGateway::stream(QTcpSocket *socket, QByteArray head, const Stream &how)
{
    // The thread is made on the first stream. streamSockets_ has no parent and is moved into that
    // thread, where it owns every streamed socket.
    if (!streamer_) {
        streamer_ = new QThread(this);
        streamSockets_ = new QObject;
        streamSockets_->moveToThread(streamer_);
        streamer_->start();
    }
    // The request is read: the connection goes to the writing thread.
    disconnect(socket, nullptr, this, nullptr);
    // moveToThread needs an object with no parent, and it is called from the thread that owns the
    // socket.
    socket->setParent(nullptr);
    socket->moveToThread(streamer_);
    // Queued into the writing thread, so both the reparenting and the writes happen in the thread
    // that now owns the socket.
    QMetaObject::invokeMethod(
        streamSockets_,
        [this, socket, head = std::move(head), how] {
            socket->setParent(streamSockets_);
            writeStream(socket, head, how);
        },
        Qt::QueuedConnection);
}

// In the writing thread.
void FakeGateway::writeStream(QTcpSocket *socket, QByteArray head, const Stream &how)
{
    // A body shorter than how.bytes is padded with spaces; for example, a 300-byte body with bytes
    // set to 1000 gives a total of 1000.
    const qint64 total = qMax<qint64>(how.bytes, head.size());
    const bool chunked = how.framing == Framing::Chunked;
    // Length framing sends the padded total, Chunked framing sends Transfer-Encoding, and
    // otherwise the body ends when the connection closes.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=UTF-8\r\n" +
                  (how.framing == Framing::Length ? "Content-Length: " + QByteArray::number(total) + "\r\n"
                   : chunked                      ? QByteArray("Transfer-Encoding: chunked\r\n")
                                                  : QByteArray()) +
                  "Connection: close\r\n\r\n");
    auto left = std::make_shared<qint64>(total);
    auto pending = std::make_shared<QByteArray>(std::move(head));
    QPointer<QTcpSocket> guarded(socket);
    // Writes the next piece; false once everything is written or the client is gone.
    auto next = [this, guarded, left, pending, how, chunked]() {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState || *left == 0)
            return false;
        // Each piece takes up to pieceBytes of body and pads it with spaces, never beyond what is
        // left. With a piece size of 256, a 300-byte body and a total of 1000, the pieces are 256,
        // 256 (44 body plus 212 spaces), 256 and 232.
        QByteArray piece = pending->left(how.pieceBytes);
        pending->remove(0, piece.size());
        piece.append(QByteArray(qMin<qint64>(how.pieceBytes - piece.size(), *left - piece.size()), ' '));
        // Counts payload bytes only, without the chunk framing.
        streamedBytes_ += piece.size();
        *left -= piece.size();
        if (chunked) {
            // The chunk size is written in hexadecimal; after the last piece, the zero-length
            // chunk ends the body.
            piece = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            if (*left == 0)
                piece += "0\r\n\r\n";
        }
        guarded->write(piece);
        if (*left == 0)
            guarded->disconnectFromHost();
        return *left > 0;
    };
    if (how.pieceMs <= 0) {
        // A few pieces always wait to go: the connection never runs dry.
        const auto fill = [socket, next, how] {
            while (socket->bytesToWrite() < 4 * how.pieceBytes && next()) {
            }
        };
        // Every bytesWritten refills the queue until next() reports that nothing is left.
        connect(socket, &QTcpSocket::bytesWritten, socket, fill);
        fill();
        return;
    }
    auto *timer = new QTimer(socket);   // goes with the connection
    connect(timer, &QTimer::timeout, socket, [timer, next] {
        if (!next())
            timer->stop();
    });
    // next() runs once straight away, so the first piece does not wait a whole interval.
    timer->start(how.pieceMs);
    next();
}
