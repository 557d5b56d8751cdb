/*
 * Tests a DataGrid bound to a Query over the card table: header sorting that keeps the selected
 * card, footers, row removal, the find dialog, activation signals, column sizing and footer
 * placement. Each test creates a ProgramFolder so DM1 works on a fresh copy of the database,
 * inserts cards, opens the card list statement and shows the grid. selectedCard is the common
 * check that the grid's selection and the query's current row agree.
 */
#include "core/dates.h"
#include "data/card_table.h"
#include "data/data_module.h"
#include "support/program_folder.h"
#include "support/ui_script.h"
#include "ui/data_grid.h"
#include "ui/grid_find_dialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

struct CardRow {
    const char *no;
    const char *name;
    const char *balance;
};

void addCards(std::initializer_list<CardRow> cards)
{
    for (const CardRow &s : cards) {
        card_table::Card c;
        c.cardNo = QString::fromUtf8(s.no);
        c.name = QString::fromUtf8(s.name);
        // The parse result is dereferenced, so every balance given must be a valid amount.
        c.balance = *Money::parse(QString::fromLatin1(s.balance));
        // A fixed issue date keeps the date column's text predictable for columnsFillTheGrid.
        c.issueDate = QDate(2024, 5, 1);
        card_table::insert(DM1->db(), c);
    }
}

QList<GridColumn> columns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    // Widths 80, 80, 70, 80 are what columnsFillTheGrid compares. The footers, a fixed text, a
    // count, a sum and none, are what footers expects.
    return {
        {QStringLiteral("卡号"), QStringLiteral("卡号"), 80, Qt::AlignCenter, K::Text, F::Text, QStringLiteral("合计数量")},
        {QStringLiteral("姓名"), QStringLiteral("姓名"), 80, Qt::AlignCenter, K::Text, F::Count, {}},
        {QStringLiteral("金额"), QStringLiteral("卡内金额"), 70, Qt::AlignCenter, K::Money, F::Sum, {}},
        {QStringLiteral("发卡日期"), QStringLiteral("发卡日期"), 80, Qt::AlignLeft, K::Date, F::None, {}},
    };
}

QStringList column(const DataGrid &g, int c)
{
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.cellText(r, c);
    return out;
}

void clickTitle(DataGrid &g, int section, Qt::KeyboardModifiers mods = {})
{
    QHeaderView *h = g.horizontalHeader();
    // Clicks the middle of the section as it sits in the header viewport. mods carries Ctrl for
    // adding a further sort key.
    const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, at);
}

void clickCell(DataGrid &g, int row, int col)
{
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(row, col)).center());
}

// The grid's selected row and the query's current row are the same card.
QString selectedCard(const DataGrid &g)
{
    const auto rows = g.selectionModel()->selectedRows();
    // A marker string instead of a card number makes a failing QCOMPARE show whether the selection
    // or the current row was off.
    if (rows.size() != 1 || g.currentIndex().row() != rows[0].row())
        return QStringLiteral("<selection %1>").arg(rows.size());
    const QString shown = g.cellText(rows[0].row(), 0);
    const QString current = g.query()->text(QStringLiteral("卡号"));
    return shown == current ? shown : QStringLiteral("<grid %1, query %2>").arg(shown, current);
}

// Member order matters: folder connects DM1 before q takes DM1->db(), and on destruction grid goes
// before q, and q before folder.
struct Fixture {
    ProgramFolder folder;
    Query q{&DM1->db()};
    DataGrid grid;
    explicit Fixture(std::initializer_list<CardRow> cards)
    {
        // Cards are inserted before the query opens, and setQuery comes before open, so the grid
        // sees the first load.
        addCards(cards);
        q.setSql(card_table::listStatement());
        grid.setColumns(columns());
        grid.setQuery(&q);
        q.open();
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
};

} // namespace

class DataGridTest : public QObject {
    Q_OBJECT
private slots:
    void clickSortsAndKeepsTheSelectedCard()
    {
        Fixture f({{"K1", "王", "5"}, {"K2", "李", "30"}, {"K3", "张", "5"}, {"K4", "赵", "12.5"}});
        // Loaded order is K4, K3, K2, K1, and the top row is current after loading.
        QCOMPARE(column(f.grid, 0), (QStringList{"K4", "K3", "K2", "K1"}));   // newest first
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K4"));
        clickCell(f.grid, 2, 1);
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K2"));

        // Amounts are K4 12.5, K3 5, K2 30, K1 5. The two 5s keep loaded order (K3, K1), then
        // 12.5, then 30. K2 moves to row 3 and stays selected.
        clickTitle(f.grid, 2);   // amount, ascending; ties keep the loaded order
        QCOMPARE(column(f.grid, 0), (QStringList{"K3", "K1", "K4", "K2"}));
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K2"));
        QCOMPARE(f.grid.currentIndex().row(), 3);
        QVERIFY(f.grid.model()->headerData(2, Qt::Horizontal).toString().endsWith(QStringLiteral("▲")));

        // Descending puts 30 and 12.5 first, yet the tied 5s still come K3 before K1.
        clickTitle(f.grid, 2);   // again: reversed
        QCOMPARE(column(f.grid, 0), (QStringList{"K2", "K4", "K3", "K1"}));
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K2"));

        // Ctrl adds card number as a second key, ascending within the 5s (K1, K3). A second
        // Ctrl-click reverses only that key.
        clickTitle(f.grid, 0, Qt::ControlModifier);   // add the card number inside equal amounts
        QCOMPARE(f.grid.sortKeys().size(), 2);
        QCOMPARE(column(f.grid, 0), (QStringList{"K2", "K4", "K1", "K3"}));
        clickTitle(f.grid, 0, Qt::ControlModifier);   // that column reversed
        QCOMPARE(column(f.grid, 0), (QStringList{"K2", "K4", "K3", "K1"}));

        // A move in the grid moves the query; a move of the query moves the grid.
        QTest::keyClick(&f.grid, Qt::Key_Down);
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K4"));
        // The query keeps its own loaded order, whose last row is K1, while the grid shows K1 at
        // row 3 under its sort.
        f.q.setCurrentRow(f.q.rowCount() - 1);   // K1 in the query's order
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K1"));
        QCOMPARE(f.grid.currentIndex().row(), 3);
    }

    void reloadKeepsTheSort()
    {
        Fixture f({{"K1", "b", "1"}, {"K2", "a", "2"}});
        clickTitle(f.grid, 1);
        QCOMPARE(column(f.grid, 1), (QStringList{"a", "b"}));
        addCards({{"K3", "c", "3"}, {"K4", "0", "4"}});
        f.q.reopen();
        // The name sort survives the reopen: "0" sorts before "a", and the top row, K4, becomes
        // current.
        QCOMPARE(column(f.grid, 1), (QStringList{"0", "a", "b", "c"}));
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K4"));   // the top row is current after a load
        QCOMPARE(f.grid.footerText(1), QStringLiteral("4"));
    }

    void footers_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("sum");
        // Money sums exactly: 0.1 + 0.2 shows 0.3, 0.0001 − 100 + 99.9999 shows 0, and
        // 999999999.9999 + 0.0001 shows 1000000000.
        QTest::newRow("0.1 + 0.2") << QStringList{"0.1", "0.2"} << "2" << "0.3";
        QTest::newRow("empty") << QStringList{} << "0" << "0";
        QTest::newRow("tiny and negative") << QStringList{"0.0001", "-100", "99.9999"} << "3" << "0";
        QTest::newRow("large") << QStringList{"999999999.9999", "0.0001"} << "2" << "1000000000";
    }
    void footers()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, count);
        QFETCH(QString, sum);
        // No Fixture here: the grid is never shown, so footers must be computed without display.
        // Cards have only a number and a balance.
        ProgramFolder folder;
        for (int i = 0; i < amounts.size(); ++i) {
            card_table::Card c;
            c.cardNo = QString::number(i);
            c.balance = *Money::parse(amounts[i]);
            card_table::insert(DM1->db(), c);
        }
        Query q(&DM1->db());
        q.setSql(card_table::listStatement());
        DataGrid grid;
        grid.setColumns(columns());
        grid.setQuery(&q);
        q.open();
        QCOMPARE(grid.footerText(0), QStringLiteral("合计数量"));
        QCOMPARE(grid.footerText(1), count);
        QCOMPARE(grid.footerText(2), sum);
        QCOMPARE(grid.footerText(3), QString());
        // Closing the query resets count and sum to 0.
        q.close();
        QCOMPARE(grid.footerText(1), QStringLiteral("0"));
        QCOMPARE(grid.footerText(2), QStringLiteral("0"));
    }

    void removedRowLeavesTheOthersInPlace()
    {
        Fixture f({{"K1", "a", "1"}, {"K2", "b", "2"}, {"K3", "c", "3"}, {"K4", "d", "4"}});
        // Sorting by name gives K1..K4 top to bottom, and row 1 is K2.
        clickTitle(f.grid, 1);
        clickCell(f.grid, 1, 0);
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K2"));
        f.q.removeRow(f.q.currentRow());
        QCOMPARE(column(f.grid, 0), (QStringList{"K1", "K3", "K4"}));
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K3"));   // the row that took its place
        QCOMPARE(f.grid.footerText(1), QStringLiteral("3"));
        // Remaining amounts 1 + 3 + 4.
        QCOMPARE(f.grid.footerText(2), QStringLiteral("8"));
        // Row 2 is now K4, the last row.
        clickCell(f.grid, 2, 0);
        f.q.removeRow(f.q.currentRow());   // the last row: the one above becomes current
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K3"));
    }

    void findDialogSearchesDownwards()
    {
        Fixture f({{"K1", "Alice", "1"}, {"K2", "bob", "2"}, {"K3", "ALAN", "3"}});
        UiScript script;
        auto find = [&](const QString &text, int clicks) {
            // Ctrl+F opens the find dialog through the modal handler, so this script fills it in,
            // clicks Button1 the given number of times, closes it with Button2 and returns
            // Rejected.
            script.onModal([text, clicks](QDialog *d) {
                auto *dialog = qobject_cast<GridFindDialog *>(d);
                dialog->ComboBox1->setCurrentIndex(1);
                dialog->Edit1->setText(text);
                for (int i = 0; i < clicks; ++i)
                    dialog->Button1->click();
                dialog->Button2->click();
                return int(QDialog::Rejected);
            });
            QTest::keyClick(&f.grid, Qt::Key_F, Qt::ControlModifier);
        };
        // Rows are K3, K2, K1. Although K3's ALAN contains "al" when case is ignored, Alice (K1)
        // is found. So the search starts below the current row and ignores case.
        clickCell(f.grid, 0, 1);   // K3 is on top
        find(QStringLiteral("al"), 1);
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K1"));
        QVERIFY(script.messages().isEmpty());
        clickCell(f.grid, 0, 1);
        // The second click searches below K1, finds nothing and shows one message box. The
        // selection stays on K1.
        find(QStringLiteral("al"), 2);   // the second click finds nothing below K1
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K1"));
        QCOMPARE(script.messages().size(), 1);
        // One modal per Ctrl+F, two in all.
        QCOMPARE(script.modalCount(), 2);
    }

    void doubleClickAndEnterAreReported()
    {
        Fixture f({{"K1", "a", "1"}, {"K2", "b", "2"}});
        QSignalSpy dbl(&f.grid, &DataGrid::rowDoubleClicked);
        QSignalSpy enter(&f.grid, &DataGrid::enterPressed);
        // Row 1 is K1, since the newest card is on top.
        const QPoint at = f.grid.visualRect(f.grid.model()->index(1, 0)).center();
        QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K1"));
        QTest::keyClick(&f.grid, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        // Read-only: no editor opens.
        QVERIFY(!f.grid.indexWidget(f.grid.currentIndex()));
        QCOMPARE(f.grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void columnsFillTheGrid()
    {
        Fixture f({{"K1", "a", "1"}});
        // At 900 wide, the column widths must add up exactly to the viewport width while keeping
        // their relative sizes, so the 80 column stays wider than the 70 one.
        f.grid.resize(900, 300);
        QApplication::processEvents();
        int total = 0;
        for (int c = 0; c < 4; ++c)
            total += f.grid.columnWidth(c);
        QCOMPARE(total, f.grid.viewport()->width());
        QVERIFY(f.grid.columnWidth(3) > f.grid.columnWidth(2));   // 80 against 70
        QCOMPARE(f.grid.cellText(0, 3), dates::shortDate(QDate(2024, 5, 1)));
    }

    void footerRowStaysInsideTheGrid()
    {
        Fixture f({{"K1", "a", "1"}, {"K2", "b", "2"}});
        f.grid.resize(600, 200);
        f.grid.show();
        QApplication::processEvents();
        QWidget *footer = nullptr;
        for (QWidget *w : f.grid.findChildren<QWidget *>()) {
            // The footer row is found by its accessible name, not by type.
            if (w->accessibleName() == QStringLiteral("合计"))
                footer = w;
        }
        QVERIFY(footer && footer->isVisible());
        QVERIFY(footer->height() > 0);
        QVERIFY(footer->geometry().bottom() < f.grid.height());
        // The footer must sit below the viewport, and within the grid's own height.
        QVERIFY(footer->geometry().top() > f.grid.viewport()->geometry().bottom());
    }
};

QTEST_MAIN(DataGridTest)
#include "test_data_grid.moc"
