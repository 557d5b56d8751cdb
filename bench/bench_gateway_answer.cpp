// The gateway client against an answer far larger than any gateway sends: the
// fake gateway streams a sendSMS answer (or a service description) of the given
// size, with or without Content-Length. Prints how long the call took to fail,
// how much of the answer the gateway got to write, and the process's memory:
// peak (VmHWM) and afterwards (VmRSS). One size per run, so the peak is its own.
//   bench_gateway_answer [MiB = 100] [answer|description] [announced|open]
// Run with QT_QPA_PLATFORM=offscreen from the build folder.
#include "core/sms/gateway_client.h"
#include "support/fake_gateway.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>

namespace {
// A line of /proc/self/status, in MiB.
double statusMiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? atoll(argv[1]) : 100;
    const bool description = argc > 2 && std::strcmp(argv[2], "description") == 0;
    const bool announced = !(argc > 3 && std::strcmp(argv[3], "open") == 0);

    FakeGateway gateway;
    FakeGateway::setDeadlines(10000, 10000);
    FakeGateway::Stream s;
    s.bytes = mib * 1024 * 1024;
    s.announced = announced;
    gateway.setStream(description ? QStringLiteral("wsdl") : QStringLiteral("sendSMS"), s);
    sms::GatewayClient client;
    const double before = statusMiB("VmRSS:");

    QElapsedTimer t;
    t.start();
    QString outcome = QStringLiteral("answered");
    try {
        client.sendSMS({QStringLiteral("acc"), QStringLiteral("pw"), QStringLiteral("13800000000"),
                        QStringLiteral("text"), QString(), QStringLiteral("1"), QString(), QStringLiteral("1"),
                        QString(), QStringLiteral("4")});
    } catch (const sms::GatewayError &e) {
        outcome = e.message();
    }
    const qint64 ms = t.elapsed();
    // Let the connection wind down, then look at what stays.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        app.processEvents(QEventLoop::AllEvents, 50);

    std::printf("%s of %lld MiB, %s: %s after %lld ms\n", description ? "description" : "answer", mib,
                announced ? "Content-Length given" : "no Content-Length", qPrintable(outcome), ms);
    std::printf("gateway wrote %.1f MiB of it\n", gateway.streamedBytes() / 1048576.0);
    std::printf("memory: %.0f MiB before the call, peak %.0f MiB, %.0f MiB afterwards\n", before,
                statusMiB("VmHWM:"), statusMiB("VmRSS:"));
    return 0;
}
