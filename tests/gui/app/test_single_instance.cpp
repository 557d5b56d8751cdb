#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Runs the built program itself: the guard only shows between two processes.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_;

    QProcess *start()
    {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        p->setProcessEnvironment(env);
        p->start(qEnvironmentVariable("QUENBY_EXE"), {});
        return p;
    }

private slots:
    void secondCopyEndsSilently()
    {
        QProcess *first = start();
        QVERIFY(first->waitForStarted());
        QTest::qWait(1500);   // the first copy is at its login
        QCOMPARE(first->state(), QProcess::Running);

        QProcess *second = start();
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(second->readAllStandardError(), QByteArray());
        QCOMPARE(first->state(), QProcess::Running);

        // A copy that died without cleaning up blocks nothing.
        ::kill(pid_t(first->processId()), SIGKILL);
        QVERIFY(first->waitForFinished(5000));
        QProcess *third = start();
        QVERIFY(third->waitForStarted());
        QVERIFY(!third->waitForFinished(1500));
        third->kill();
        third->waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
