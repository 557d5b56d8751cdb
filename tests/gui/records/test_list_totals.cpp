// Large totals and amounts in every list, each window opened from the main window's
// menu at its default size: no footer and no amount is shown with digits cut off.
#include "gui/mainwindow/main_fixture.h"
#include "gui/records/ledger_fixture.h"
#include "gui/widgets/data_grid.h"
#include "support/grid_text.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

namespace {

// Every list holds these amounts: recharges and purchases in 流水, today's
// collections in 收款记录, and card balances.
void seed(const QStringList &amounts)
{
    using namespace ledger_table::category;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < amounts.size(); ++i) {
        const QByteArray amount = amounts[i].toLatin1();
        const QString card = QStringLiteral("C%1").arg(i + 1, 3, 10, QChar(u'0'));
        for (const QString &category : {NewCard, Consume})
            ledger_fixture::add(ledger_fixture::Entry{card, QStringLiteral("张三"), QStringLiteral("13800000001"),
                                                      QStringLiteral("东方公司"), category, amount.constData(),
                                                      amount.constData(), today, QTime(9, 0), QStringLiteral("0001")});
        ledger_fixture::add(ledger_fixture::Collection{card, NewCard, amount.constData(), today, QStringLiteral("0001")});
        build::card({.no = card, .balance = amount.constData()});
    }
}

} // namespace

class ListTotalsTest : public QObject {
    Q_OBJECT
private slots:
    void totalsAreShownWhole_data()
    {
        QTest::addColumn<QString>("menu");            // the main window's menu item
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        const QStringList eight = {"9999999.99", "3740957.17"};
        const QStringList twelve = {"99999999999.9999", "-0.0001", "1"};
        const QStringList negative = {"-9441473.68", "-90000000"};
        const std::pair<const char *, const char *> lists[] = {
            {"recharges", "N16"}, {"purchases", "N5"}, {"report", "N20"}, {"card file", "N10"}};
        for (const auto &[name, menu] : lists) {
            QTest::addRow("%s, 8 whole digits", name) << menu << eight << "13740957.16";
            QTest::addRow("%s, 12 whole digits", name) << menu << twelve << "100000000000.9998";
            QTest::addRow("%s, negative", name) << menu << negative << "-99441473.68";
        }
    }
    void totalsAreShownWhole()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        MainFixture f;
        seed(amounts);
        TMAIN &w = *f.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.findChild<QAction *>(menu)->trigger();
        QMdiSubWindow *sub = w.mdiArea->activeSubWindow();
        QVERIFY(sub);
        QCoreApplication::processEvents();

        const QList<DataGrid *> grids = sub->widget()->findChildren<DataGrid *>();
        QVERIFY(!grids.isEmpty());
        int sums = 0;
        for (DataGrid *grid : grids) {
            QVERIFY(grid->isVisible());
            QCOMPARE(grid->rowCount(), grid->objectName() == QStringLiteral("DBGridEh1") && menu == "N20" ? 1 : amounts.size());
            for (int c = 0; c < grid->columns().size(); ++c) {
                const GridColumn &col = grid->columns()[c];
                if (col.kind == GridColumn::Kind::Money && !grid->footerText(c).isEmpty()) {
                    QCOMPARE(grid->footerText(c), total);
                    ++sums;
                }
            }
            QCOMPARE(textsNotShownWhole(grid).join(u'\n'), QString());
        }
        QVERIFY(sums > 0);
    }
};

QTEST_MAIN(ListTotalsTest)
#include "test_list_totals.moc"
