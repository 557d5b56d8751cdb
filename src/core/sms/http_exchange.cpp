/*
 * Performs one HTTP/1.1 request on a fresh TCP or TLS socket, waiting in a local QEventLoop until
 * one finish call records how it ended. The request is written once, on connected or encrypted.
 * Socket signals feed the answer's bytes to an HttpAnswerReader, whose states map onto
 * HttpExchange endings, and two single-shot timers bound stalls and the whole exchange.
 * requestLeft records whether anything was written or received, which decides between Unreachable
 * and the later endings. Afterwards the socket is disconnected from the loop and aborted, and
 * status, location and body are copied only from a complete answer.
 */
#include "core/sms/http_exchange.h"

#include "core/sms/http_answer_reader.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <limits>
#include <memory>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

namespace sms {
namespace {
// What is taken from the connection at a time; the connection holds no more
// than this either, so a gateway writing faster than it is read just waits.
constexpr qint64 ReadPiece = 64 * 1024;

QByteArray requestBytes(const HttpRequest &r)
{
    const QUrl &url = r.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal gets brackets in the Host field.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());

    QByteArray out = r.method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : r.fields)
        out += name + ": " + value + "\r\n";
    // Content-Length is sent only for POST, so a GET carries no length field.
    if (r.method == "POST")
        out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out + r.body;
}
} // namespace

HttpExchange exchangeOnce(const HttpRequest &request, qint64 bodyLimit, int stallMs, QDeadlineTimer deadline)
{
    using End = HttpExchange::End;
    HttpExchange x;
    const QUrl &url = request.url;
    const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    std::unique_ptr<QTcpSocket> socket;
#if QT_CONFIG(ssl)
    if (tls)
        socket = std::make_unique<QSslSocket>();
#endif
    // Without TLS support an https URL ends as Unreachable, the default ending, with nothing sent.
    if (!socket && tls) {
        x.detail = QStringLiteral("不支持 HTTPS");
        return x;
    }
    if (!socket)
        socket = std::make_unique<QTcpSocket>();
    socket->setReadBufferSize(ReadPiece);

    HttpAnswerReader reader(bodyLimit);
    QEventLoop loop;
    bool done = false;
    const auto finish = [&](End end, const QString &detail = QString()) {
        // finish runs only once: the first ending wins, and later signals or timers cannot
        // overwrite it.
        if (done)
            return;
        done = true;
        x.end = end;
        x.detail = detail;
        loop.quit();
    };
    const auto ended = [&](const HttpAnswerReader::State state) {
        switch (state) {
        case HttpAnswerReader::State::Reading:
            break;
        case HttpAnswerReader::State::Complete:
            finish(End::Answered);
            break;
        case HttpAnswerReader::State::TooLarge:
            finish(End::TooLarge);
            break;
        case HttpAnswerReader::State::Unreadable:
            finish(End::Unreadable, reader.problem());
            break;
        }
    };
    // No data moving for this long ends the exchange, connecting included.
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(stallMs);
    // Both timers report TimedOut, and requestLeft then tells whether the request had gone out.
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] { finish(End::TimedOut); });
    QTimer whole;
    whole.setSingleShot(true);
    QObject::connect(&whole, &QTimer::timeout, &loop, [&] { finish(End::TimedOut); });

    const QByteArray wire = requestBytes(request);
    const auto write = [&] {
        // The stall timer restarts when writing begins, so connecting and any TLS handshake had
        // only the stall limit.
        stall.start();
        socket->write(wire);
    };
#if QT_CONFIG(ssl)
    if (tls)
        QObject::connect(static_cast<QSslSocket *>(socket.get()), &QSslSocket::encrypted, &loop, write);
    else
#endif
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, write);
    QObject::connect(socket.get(), &QTcpSocket::bytesWritten, &loop, [&] {
        // From the first bytes written on, a failure may follow a request that reached the
        // gateway.
        x.requestLeft = true;
        stall.start();
    });
    const auto read = [&] {
        // It reads in ReadPiece slices while data is there, and stops as soon as the reader
        // reaches an end.
        while (!done && socket->bytesAvailable() > 0) {
            // Something came back: the request got there.
            x.requestLeft = true;
            stall.start();
            ended(reader.take(socket->read(ReadPiece)));
        }
    };
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, read);
    // The gateway closed the connection: the rest of what it wrote is still here.
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, [&] {
        // What remains is drained before judging, so an answer whose last bytes arrive with the
        // close can still complete.
        read();
        if (done)
            return;
        if (!x.requestLeft)
            finish(End::Unreachable, QStringLiteral("连接被关闭"));
        else if (!reader.headerRead())
            finish(End::HungUp);
        else
            ended(reader.closed());
    });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError)
            return;   // the close itself follows
        read();
        // The same split as on disconnect: nothing written means Unreachable, no header yet means
        // HungUp, and a cut answer means Unreadable.
        if (!x.requestLeft)
            finish(End::Unreachable, socket->errorString());
        else if (!reader.headerRead())
            finish(End::HungUp, socket->errorString());
        else
            finish(End::Unreadable, socket->errorString());
    });

    stall.start();
    if (!deadline.isForever())
        whole.start(int(qMin<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max())));
    const QString host = url.host();
    const quint16 port = quint16(url.port(tls ? 443 : 80));
#if QT_CONFIG(ssl)
    if (tls)
        static_cast<QSslSocket *>(socket.get())->connectToHostEncrypted(host, port);
    else
#endif
        socket->connectToHost(host, port);
    // It is skipped if an ending already came, since a quit before exec would not end the loop.
    if (!done)
        loop.exec();

    // Whatever the gateway still sends goes nowhere.
    QObject::disconnect(socket.get(), nullptr, &loop, nullptr);
    // abort drops the connection at once and discards anything still unwritten.
    socket->abort();
    // Any other ending leaves status, location and body empty.
    if (x.end == End::Answered) {
        x.status = reader.status();
        x.location = reader.field("location");
        x.body = reader.body();
    }
    return x;
}

} // namespace sms
