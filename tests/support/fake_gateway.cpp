#include "support/fake_gateway.h"

#include "core/sms/gateway_client.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>
#include <memory>

namespace {
const QByteArray Namespace = "http://fake.gateway.test/info";

QByteArray httpAnswer(int status, const QByteArray &reason, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray escaped(const QString &s) { return s.toHtmlEscaped().toUtf8(); }

// Operation name and in0, in1, ... of a SOAP envelope.
void readCall(FakeGateway::Request &r)
{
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
            --depth;
        }
    }
}
} // namespace

FakeGateway::FakeGateway() : server_(new QTcpServer(this))
{
    answers_.insert(QStringLiteral("sendSMS"), QStringLiteral("0"));
    answers_.insert(QStringLiteral("getbalance"), QStringLiteral("100"));
    if (!server_->listen(QHostAddress::LocalHost, 0))
        qFatal("fake gateway: cannot listen");
    port_ = server_->serverPort();
    endpoint_ = address() + QStringLiteral("/mms/services/info");
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = server_->nextPendingConnection())
            serve(s);
    });
    hadPreviousGateway_ = qEnvironmentVariableIsSet("QUENBY_SMS_GATEWAY");
    previousGateway_ = qgetenv("QUENBY_SMS_GATEWAY");
    qputenv("QUENBY_SMS_GATEWAY", address().toUtf8());
    // Long enough for a loaded machine running every test at once; tests of a
    // silent or slow gateway set their own.
    setDeadlines(10000, 10000);
}

FakeGateway::~FakeGateway()
{
    if (hadPreviousGateway_)
        qputenv("QUENBY_SMS_GATEWAY", previousGateway_);
    else
        qunsetenv("QUENBY_SMS_GATEWAY");
    setDeadlines(sms::Deadlines().connectMs, sms::Deadlines().callMs);
}

QString FakeGateway::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FakeGateway::setAnswer(const QString &operation, const QString &out)
{
    faults_.remove(operation);
    answers_.insert(operation, out);
}

void FakeGateway::setFault(const QString &operation, const QString &faultString)
{
    faults_.insert(operation, faultString);
}

void FakeGateway::stop()
{
    // address() keeps the port: it now refuses connections.
    server_->close();
}

void FakeGateway::setDeadlines(int connectMs, int callMs) { sms::setDeadlines({connectMs, callMs}); }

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
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const int headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request r;
        const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = r.headers.value("content-length", "0").toInt();
        if (buffer->size() < headerEnd + 4 + length)
            return;
        r.body = buffer->mid(headerEnd + 4, length);
        buffer->clear();
        if (r.method == "POST")
            readCall(r);
        requests_.append(r);
        if (onRequest_)
            onRequest_(r);
        if (silent_)
            return;
        if (delayMs_ > 0) {
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(delayMs_, this, [this, guarded, r] {
                if (guarded)
                    answer(guarded, r);
            });
            return;
        }
        answer(socket, r);
    });
}

QByteArray FakeGateway::description() const
{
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
                      (o == "sendSMS" ? QByteArray("urn:sendSMS") : QByteArray()) +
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

void FakeGateway::answer(QTcpSocket *socket, const Request &r)
{
    QByteArray reply;
    if (r.method == "GET" && r.target == "/mms/services/info?wsdl" && !redirect_.isEmpty()) {
        reply = "HTTP/1.1 302 Found\r\nLocation: " + redirect_.toUtf8() +
                "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else if (r.method == "GET" && r.target == "/mms/services/info?wsdl") {
        reply = httpAnswer(200, "OK", description());
    } else if (r.method != "POST" || !answers_.contains(r.operation)) {
        reply = httpAnswer(404, "Not Found", QByteArray());
    } else if (faults_.contains(r.operation)) {
        reply = httpAnswer(500, "Internal Server Error",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                           "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" +
                               escaped(faults_.value(r.operation)) +
                               "</faultstring></soap:Fault></soap:Body></soap:Envelope>");
    } else {
        reply = httpAnswer(200, "OK",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                           "<ns1:" + r.operation.toUtf8() + "Response xmlns:ns1=\"" + Namespace + "\"><ns1:out>" +
                               escaped(answers_.value(r.operation)) + "</ns1:out></ns1:" + r.operation.toUtf8() +
                               "Response></soap:Body></soap:Envelope>");
    }
    socket->write(reply);
    socket->disconnectFromHost();
}
