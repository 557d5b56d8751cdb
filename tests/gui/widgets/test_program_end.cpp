#include "gui/widgets/application.h"
#include "support/program_end.h"
#include "support/program_folder.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The program ends by asking the event loop to end at its next turn. Whatever a
// test did with that request, the next test's event loops must still run: a loop
// that returns at once makes a dialog or a wait for the gateway give up at once.
class ProgramEndTest : public QObject {
    Q_OBJECT

    // Runs a local event loop until a timer fires; false when the loop gave up at once.
    static bool aLocalLoopRuns()
    {
        QTimer t;
        t.setSingleShot(true);
        QSignalSpy fired(&t, &QTimer::timeout);
        t.start(10);
        return fired.wait(30000);
    }

private slots:
    void nextTestsLoopsRun_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("waited on") << "waited";
        QTest::newRow("left pending") << "pending";
        QTest::newRow("run outside the loop") << "outside";
    }
    void nextTestsLoopsRun()
    {
        QFETCH(QString, after);
        {
            ProgramFolder folder;
            Application::endProgram();
            if (after == QLatin1String("waited"))
                QVERIFY(programEnds());
            else if (after == QLatin1String("outside"))
                QCoreApplication::processEvents();
        }
        QVERIFY(aLocalLoopRuns());
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    ProgramEndTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_program_end.moc"
