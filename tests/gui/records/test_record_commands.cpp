/*
 * Drives the main window's menu actions and one toolbar button that open the record windows. For
 * each command it checks that exactly one MDI subwindow opens, with the expected caption, position
 * and title-bar buttons. Each command runs twice, so the counts afterwards also show that a
 * repeated command reuses the open window instead of adding another. The purchase list's own exit
 * button is then shown to destroy its window and subwindow.
 */
#include "gui/mainwindow/main_fixture.h"
#include "gui/records/ledger_fixture.h"
#include "gui/records/tbaobiao.h"
#include "gui/records/tchongzhijilu.h"
#include "gui/records/tliushuijilu.h"
#include "gui/widgets/data_grid.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class RecordCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Each command opens one window with its caption at the top left; a second
    // command brings it forward. The two lists have no maximise box.
    void commandsOpenTheirWindows()
    {
        MainFixture f;
        // The ledger is seeded before any command runs, so the purchase list's first query finds
        // the three rows checked below.
        ledger_fixture::seedLedger();
        TMAIN &w = *f.window;
        struct Command {
            std::function<void()> run;
            QString caption;
            bool maximiseBox;
        };
        // N5 and RzToolButton6 lead to the same caption, so the second of them must find the
        // window the first one opened.
        const QList<Command> commands = {
            {[&] { w.N16->trigger(); }, QStringLiteral("收款(储值卡充值)报表"), false},
            {[&] { w.N5->trigger(); }, QStringLiteral("储值卡刷卡消费报表"), false},
            {[&] { w.RzToolButton6->click(); }, QStringLiteral("储值卡刷卡消费报表"), false},
            {[&] { w.N20->trigger(); }, QStringLiteral("操作人员收款报表"), true},
        };
        for (const Command &c : commands) {
            c.run();
            // Running the command a second time checks that it brings the open window forward
            // rather than creating a new one; the counts after the loop depend on this.
            c.run();
            QMdiSubWindow *sub = w.mdiArea->activeSubWindow();
            QVERIFY(sub);
            QCOMPARE(sub->widget()->windowTitle(), c.caption);
            QCOMPARE(sub->pos(), QPoint(0, 0));
            QVERIFY(sub->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
            QCOMPARE(sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), c.maximiseBox);
            QVERIFY(sub->isVisible());
        }
        // Three subwindows, not four, because the two purchase-list commands share one window.
        QCOMPARE(w.mdiArea->subWindowList().size(), 3);
        QCOMPARE(w.mdiArea->findChildren<Tchongzhijilu *>().size(), 1);
        QCOMPARE(w.mdiArea->findChildren<Tliushuijilu *>().size(), 1);
        QCOMPARE(w.mdiArea->findChildren<Tbaobiao *>().size(), 1);
        // The list opened by its command ran its first query.
        QCOMPARE(w.mdiArea->findChildren<Tliushuijilu *>().first()->DBGridEh1->rowCount(), 3);
        QVERIFY(f.script.messages().isEmpty());

        // "退出" closes the window and destroys it.
        QPointer<Tliushuijilu> list = w.mdiArea->findChildren<Tliushuijilu *>().first();
        list->BitBtn2->click();
        // Closing only schedules deletion, so pending DeferredDelete events are flushed before the
        // QPointer is tested for null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(list.isNull());
        QCOMPARE(w.mdiArea->subWindowList().size(), 2);
    }
};

QTEST_MAIN(RecordCommandsTest)
#include "test_record_commands.moc"
