#include "support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {
// Copies of the built program, run from a fresh program folder of their own (never
// the build's), sharing one runtime folder, where the guard keeps its lock. Every
// copy still running is ended when this goes.
struct Copies {
    QTemporaryDir folder;
    QTemporaryDir runtime;
    const bool laidOut = layOutProgramFolder(folder.path(), true);
    std::vector<std::unique_ptr<QProcess>> started;

    ~Copies()
    {
        for (auto &p : started) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(30000);
            }
        }
    }

    QProcess *start()
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(folder.path());
        p->start(QDir(folder.path()).filePath(QStringLiteral("quenby")), {});
        started.push_back(std::move(p));
        return started.back().get();
    }

    // The copy whose process id the guard's lock names; 0 while there is no lock.
    qint64 holder() const
    {
        const QStringList locks = QDir(runtime.path()).entryList({QStringLiteral("*.lock")}, QDir::Files);
        QFile lock(QDir(runtime.path()).filePath(locks.value(0)));
        if (locks.size() != 1 || !lock.open(QIODevice::ReadOnly))
            return 0;
        return lock.readLine().trimmed().toLongLong();
    }
};
} // namespace

// Runs the built program itself: the guard only shows between two processes.
class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondCopyEndsSilently()
    {
        Copies copies;
        QVERIFY(copies.laidOut);
        QProcess *first = copies.start();
        QVERIFY(first->waitForStarted(30000));
        QTRY_COMPARE_WITH_TIMEOUT(copies.holder(), first->processId(), 30000);

        QProcess *second = copies.start();
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(second->readAllStandardError(), QByteArray());
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(copies.holder(), first->processId());

        // A copy that died without cleaning up blocks nothing.
        ::kill(pid_t(first->processId()), SIGKILL);
        QVERIFY(first->waitForFinished(30000));
        QProcess *third = copies.start();
        QVERIFY(third->waitForStarted(30000));
        QTRY_COMPARE_WITH_TIMEOUT(copies.holder(), third->processId(), 30000);
        QCOMPARE(third->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
