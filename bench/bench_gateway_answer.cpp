// The gateway client against an answer far larger than any gateway sends: the
// fake gateway streams a sendSMS answer (or a service description) of the given
// size, as fast as the connection takes it, announced by Content-Length, in
// chunks, or ending at the close. Prints how long the call took to fail, how
// much of the answer the gateway got to write, and the process's memory: peak
// (VmHWM) and afterwards (VmRSS).
//   bench_gateway_answer [MiB = 1000] [answer|description] [length|chunked|close]
// Without a framing it runs itself once per framing, so that each peak is its own.
// Run with QT_QPA_PLATFORM=offscreen from the build folder.
#include "core/sms/gateway_client.h"
#include "support/fake_gateway.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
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

struct Framing {
    const char *name;
    FakeGateway::Framing framing;
    const char *told;
};
constexpr Framing Framings[] = {
    {"length", FakeGateway::Framing::Length, "Content-Length given"},
    {"chunked", FakeGateway::Framing::Chunked, "chunked"},
    {"close", FakeGateway::Framing::UntilClose, "no Content-Length, ends at the close"},
};

int runOne(QCoreApplication &app, qint64 mib, bool description, const Framing &how)
{
    FakeGateway gateway;
    FakeGateway::setDeadlines(60000, 60000);
    FakeGateway::Stream s;
    s.bytes = mib * 1024 * 1024;
    s.framing = how.framing;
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

    std::printf("%s of %lld MiB, %s: %s after %lld ms\n", description ? "description" : "answer", mib, how.told,
                qPrintable(outcome), ms);
    std::printf("  gateway wrote %.1f MiB of it\n", gateway.streamedBytes() / 1048576.0);
    std::printf("  memory: %.0f MiB before the call, peak %.0f MiB, %.0f MiB afterwards\n", before,
                statusMiB("VmHWM:"), statusMiB("VmRSS:"));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? atoll(argv[1]) : 1000;
    const bool description = argc > 2 && std::strcmp(argv[2], "description") == 0;
    if (argc > 3) {
        for (const Framing &f : Framings) {
            if (std::strcmp(argv[3], f.name) == 0)
                return runOne(app, mib, description, f);
        }
        std::fprintf(stderr, "framing: length, chunked or close\n");
        return 2;
    }
    for (const Framing &f : Framings) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::number(mib), description ? QStringLiteral("description") : QStringLiteral("answer"),
                     QString::fromLatin1(f.name)});
        child.waitForFinished(-1);
    }
    return 0;
}
