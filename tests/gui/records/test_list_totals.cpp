// Large totals and amounts and the widest dates in every list, each window opened
// as the operator opens it, at its default size: no footer, amount or date is shown
// with digits cut off.
#include "gui/cards/tpiliangshanchu.h"
#include "gui/mainwindow/main_fixture.h"
#include "gui/records/ledger_fixture.h"
#include "gui/sms/tduanxinhuiyuan.h"
#include "gui/sms/tduanxinneirong.h"
#include "gui/transactions/tchongzhi.h"
#include "gui/widgets/check_list.h"
#include "gui/widgets/data_grid.h"
#include "support/grid_text.h"
#include "support/typing.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Days and months of two digits: the widest date a list shows.
const QDate Widest(2026, 12, 28);

// Every list holds these amounts: recharges and purchases in 流水, collections in
// 收款记录, and card balances, all on the widest day.
void seed(const QStringList &amounts)
{
    using namespace ledger_table::category;
    // One card per amount, numbered from C001, with a new-card and a consume ledger entry, a
    // collection and a card record, all dated Widest, so each list gets exactly one row per
    // amount.
    for (int i = 0; i < amounts.size(); ++i) {
        // The amounts are ASCII digits, sign and point, so Latin-1 keeps them unchanged; the byte
        // array lives through the add calls that get its constData.
        const QByteArray amount = amounts[i].toLatin1();
        const QString card = QStringLiteral("C%1").arg(i + 1, 3, 10, QChar(u'0'));
        for (const QString &category : {NewCard, Consume})
            ledger_fixture::add(ledger_fixture::Entry{card, QStringLiteral("张三"), QStringLiteral("13800000001"),
                                                      QStringLiteral("东方公司"), category, amount.constData(),
                                                      amount.constData(), Widest, QTime(23, 58, 58),
                                                      QStringLiteral("0001")});
        ledger_fixture::add(ledger_fixture::Collection{card, NewCard, amount.constData(), Widest, QStringLiteral("0001")});
        build::card({.no = card, .balance = amount.constData(), .phone = QStringLiteral("13800000001"),
                     .issued = Widest});
    }
}

// What the lists of window show that isn't whole, or isn't what was seeded: each
// lists every seeded row (the report's summary one per operator), and each total of
// amounts is the sum seeded.
QStringList problemsIn(QWidget *window, int rows, const QString &total)
{
    // Every DataGrid and CheckList inside window is checked: it must be shown, hold the expected
    // row count, have money footers equal to total, and pass textsNotShownWhole. All problems are
    // collected, so one failure lists them together.
    QStringList out;
    int lists = 0;
    auto rowsOf = [&](const QTableView *list, int shown, const QString &name) {
        ++lists;
        // The report's DBGridEh1 holds one summary row per operator, and seed uses the single
        // operator 0001, so it expects one row; every other list expects one row per amount.
        const int wanted = name == QStringLiteral("baobiao/DBGridEh1") ? 1 : rows;
        if (!list->isVisible())
            out << name + QStringLiteral(": not shown");
        if (shown != wanted)
            out << QStringLiteral("%1: %2 rows of %3").arg(name).arg(shown).arg(wanted);
    };
    for (DataGrid *grid : window->findChildren<DataGrid *>()) {
        const QString name = window->objectName() + u'/' + grid->objectName();
        rowsOf(grid, grid->rowCount(), name);
        for (int c = 0; c < grid->columns().size(); ++c) {
            const GridColumn &col = grid->columns()[c];
            // Only money columns with a sum footer are compared. Their footer text must equal the
            // total string exactly, so its format matters as much as its value.
            if (col.kind == GridColumn::Kind::Money && col.footer == GridColumn::Footer::Sum &&
                grid->footerText(c) != total)
                out << QStringLiteral("%1: total %2, not %3").arg(name, grid->footerText(c), total);
        }
        for (const QString &p : textsNotShownWhole(grid))
            out << name + QStringLiteral(": ") + p;
    }
    for (CheckList *list : window->findChildren<CheckList *>()) {
        const QString name = window->objectName() + u'/' + list->objectName();
        rowsOf(list, list->rowCount(), name);
        for (const QString &p : textsNotShownWhole(list))
            out << name + QStringLiteral(": ") + p;
    }
    // A window with no list at all is a problem too, so opening the wrong window can't pass.
    if (lists == 0)
        out << window->objectName() + QStringLiteral(": no list");
    return out;
}

} // namespace

class ListTotalsTest : public QObject {
    Q_OBJECT
private slots:
    void amountsAndDatesAreShownWhole_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        // Each total is the exact sum: 9999999.99 + 3740957.17 = 13740957.16; 813740957.5 -
        // 123456789.1234 = 690284168.3766; 99999999999.9999 - 0.0001 + 1 = 100000000000.9998;
        // -9441473.68 - 90000000 = -99441473.68.
        const QStringList eight = {"9999999.99", "3740957.17"};
        const QStringList nine = {"813740957.5", "-123456789.1234"};
        const QStringList twelve = {"99999999999.9999", "-0.0001", "1"};
        const QStringList negative = {"-9441473.68", "-90000000"};
        for (const char *window : {"recharges", "purchases", "report", "card file", "batch deletion",
                                   "SMS recipients", "recharge search", "purchase search"}) {
            QTest::addRow("%s, 8 whole digits", window) << window << eight << "13740957.16";
            QTest::addRow("%s, 9 whole digits", window) << window << nine << "690284168.3766";
            QTest::addRow("%s, 12 whole digits", window) << window << twelve << "100000000000.9998";
            QTest::addRow("%s, negative", window) << window << negative << "-99441473.68";
        }
    }
    void amountsAndDatesAreShownWhole()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        MainFixture f;
        seed(amounts);
        TMAIN &w = *f.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int rows = int(amounts.size());

        // The MDI child a menu item opens.
        auto child = [&w](const char *menu) -> QWidget * {
            // The menu action is found by object name and triggered; the active sub-window is read
            // straight after, and events are processed before its widget is returned.
            w.findChild<QAction *>(QString::fromLatin1(menu))->trigger();
            QMdiSubWindow *sub = w.mdiArea->activeSubWindow();
            QCoreApplication::processEvents();
            return sub ? sub->widget() : nullptr;
        };
        QStringList problems;
        bool looked = false;
        // A modal dialog, looked at while it is shown.
        auto lookAtModal = [&](QDialog *d) {
            QCoreApplication::processEvents();
            problems = problemsIn(d, rows, total);
            looked = true;
            return int(QDialog::Rejected);
        };

        // Batch deletion is a modal dialog opened from the card file window's BitBtn1.
        if (window == QLatin1String("batch deletion")) {
            QWidget *cards = child("N10");
            QVERIFY(cards);
            f.script.onModal(lookAtModal);
            cards->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        } else if (window == QLatin1String("SMS recipients")) {
            QWidget *cards = child("N10");
            QVERIFY(cards);
            // The first handler fills the text dialog, clicks its BitBtn1 and returns its result;
            // the second handler checks the dialog that opens next.
            f.script.onModal([](QDialog *d) {
                auto *text = qobject_cast<Tduanxinneirong *>(d);
                if (!text)
                    return int(QDialog::Rejected);
                typeInto(text->Memo1, QStringLiteral("您好"));
                QTest::mouseClick(text->BitBtn1, Qt::LeftButton);
                return text->result();
            });
            f.script.onModal(lookAtModal);
            cards->findChild<QAction *>(QStringLiteral("N7"))->trigger();
        } else if (window == QLatin1String("recharge search")) {
            // SpeedButton1 is clicked to run the search before the dialog's lists are checked.
            f.script.onModal([&](QDialog *d) {
                QTest::mouseClick(chongzhi->SpeedButton1, Qt::LeftButton);
                return lookAtModal(d);
            });
            w.N13->trigger();
        } else {
            static const QHash<QString, const char *> menus = {{"recharges", "N16"}, {"purchases", "N5"},
                                                               {"report", "N20"},    {"card file", "N10"},
                                                               {"purchase search", "N15"}};
            QWidget *list = child(menus.value(window));
            QVERIFY(list);
            if (window == QLatin1String("report")) {
                // Every day, not only today's.
                list->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
                list->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
            } else if (window == QLatin1String("purchase search")) {
                QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
            }
            QCoreApplication::processEvents();
            problems = problemsIn(list, rows, total);
            looked = true;
        }
        // Fails when no list was ever checked, e.g. when the expected modal dialog never opened.
        QVERIFY(looked);
        // Joining into one string shows every problem in the failure message.
        QCOMPARE(problems.join(u'\n'), QString());
    }
};

QTEST_MAIN(ListTotalsTest)
#include "test_list_totals.moc"
