#include "gui/records/ledger_fixture.h"
#include "gui/records/tbaobiao.h"
#include "gui/records/tchongzhijilu.h"
#include "gui/records/tliushuijilu.h"
#include "support/window_fixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

// A list's query runs on the window thread: the program answers nothing until it ends.
// What the operator clicks or types meanwhile waits in the window system's queue.

namespace {

enum class Window { Recharges, Purchases, Collections };

// One of the list windows over the small books, shown and active, and the query its
// "开始查询" ("查询") runs.
struct ListWindow : ProgramRun {
    explicit ListWindow(Window which)
    {
        ledger_fixture::seedLedger();
        ledger_fixture::seedCollections();
        switch (which) {
        case Window::Recharges:
            window = std::make_unique<Tchongzhijilu>();
            query = DM1->ADOQuery7;
            break;
        case Window::Purchases:
            window = std::make_unique<Tliushuijilu>();
            query = DM1->ADOQuery8;
            break;
        case Window::Collections:
            window = std::make_unique<Tbaobiao>();
            query = DM1->ADOQuery11;
            break;
        }
        showActive(window.get());
        button = window->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    }

    std::unique_ptr<QWidget> window;
    Query *query = nullptr;
    QPushButton *button = nullptr;
};

// Input the window system has queued for the button's window: Qt hands it over once
// the program takes events again.
void queueClick(QWidget *target)
{
    const QPoint at = target->rect().center();
    const QPointF inWindow = target->mapTo(target->window(), at);
    const QPointF global = target->mapToGlobal(at);
    QWindow *window = target->window()->windowHandle();
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, inWindow, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, inWindow, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

void queueSpace(QWidget *target)
{
    QWindow *window = target->window()->windowHandle();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(window, new QKeyEvent(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
}

bool busyCursor()
{
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

class ListRunsTest : public QObject {
    Q_OBJECT
private slots:
    // A second click on the button (or Space on it) made while its query runs doesn't
    // run the query again after it; the busy cursor shows while it runs, and input
    // after the run is answered as ever.
    void inputDuringTheQueryIsDropped_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<bool>("key");
        const std::pair<const char *, Window> windows[] = {{"recharge records", Window::Recharges},
                                                           {"consumption records", Window::Purchases},
                                                           {"collection report", Window::Collections}};
        for (const auto &[name, window] : windows) {
            QTest::addRow("%s, click", name) << window << false;
            QTest::addRow("%s, Space", name) << window << true;
        }
    }
    void inputDuringTheQueryIsDropped()
    {
        QFETCH(Window, window);
        QFETCH(bool, key);
        ListWindow f(window);
        QVERIFY(f.button);
        f.button->setFocus();
        QVERIFY(!busyCursor());

        int runs = 0;
        bool busyWhileRunning = false;
        connect(f.query, &Query::reset, f.window.get(), [&] {
            if (!f.query->isActive())
                return;
            ++runs;
            busyWhileRunning = busyCursor();
            if (runs > 1)
                return;
            if (key)
                queueSpace(f.button);
            else
                queueClick(f.button);
        });

        QTest::mouseClick(f.button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
        QVERIFY(busyWhileRunning);
        QVERIFY(!busyCursor());
        QVERIFY(f.window->isVisible());

        // The same input once the query has ended runs it.
        if (key)
            QTest::keyClick(f.button, Qt::Key_Space);
        else
            QTest::mouseClick(f.button, Qt::LeftButton);
        QCOMPARE(runs, 2);
        // The input queued during a run, delivered now, runs it too: the input model holds.
        if (key)
            queueSpace(f.button);
        else
            queueClick(f.button);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 3);
    }
};

QTEST_MAIN(ListRunsTest)
#include "test_list_runs.moc"
