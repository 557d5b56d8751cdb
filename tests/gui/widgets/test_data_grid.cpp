#include "core/base/dates.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/grid_find_dialog.h"
#include "support/grid_text.h"
#include "support/program_folder.h"
#include "support/ui_script.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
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
        c.balance = *Money::parse(QString::fromLatin1(s.balance));
        c.issueDate = QDate(2024, 5, 1);
        card_table::insert(DM1->db(), c);
    }
}

QList<GridColumn> columns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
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
    if (rows.size() != 1 || g.currentIndex().row() != rows[0].row())
        return QStringLiteral("<selection %1>").arg(rows.size());
    const QString shown = g.cellText(rows[0].row(), 0);
    const QString current = g.query()->text(QStringLiteral("卡号"));
    return shown == current ? shown : QStringLiteral("<grid %1, query %2>").arg(shown, current);
}

// Cards with these balances, numbered 0, 1, ..., listed in a grid.
struct ListedBalances {
    explicit ListedBalances(const QStringList &amounts)
    {
        for (int i = 0; i < amounts.size(); ++i) {
            card_table::Card c;
            c.cardNo = QString::number(i);
            c.balance = *Money::parse(amounts[i]);
            card_table::insert(DM1->db(), c);
        }
        q.setSql(card_table::listStatement());
        grid.setColumns(columns());
        grid.setQuery(&q);
        q.open();
    }
    ProgramFolder folder;
    Query q{&DM1->db()};
    DataGrid grid;

    void show(int width)
    {
        grid.resize(width, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
};

// The yellow footer row under the grid's rows.
QWidget *footerOf(const DataGrid &g)
{
    for (QWidget *w : g.findChildren<QWidget *>()) {
        if (w->accessibleName() == QStringLiteral("合计"))
            return w;
    }
    return nullptr;
}

struct Fixture {
    ProgramFolder folder;
    Query q{&DM1->db()};
    DataGrid grid;
    explicit Fixture(std::initializer_list<CardRow> cards)
    {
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
        QCOMPARE(column(f.grid, 0), (QStringList{"K4", "K3", "K2", "K1"}));   // newest first
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K4"));
        clickCell(f.grid, 2, 1);
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K2"));

        clickTitle(f.grid, 2);   // amount, ascending; ties keep the loaded order
        QCOMPARE(column(f.grid, 0), (QStringList{"K3", "K1", "K4", "K2"}));
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K2"));
        QCOMPARE(f.grid.currentIndex().row(), 3);
        QVERIFY(f.grid.model()->headerData(2, Qt::Horizontal).toString().endsWith(QStringLiteral("▲")));

        clickTitle(f.grid, 2);   // again: reversed
        QCOMPARE(column(f.grid, 0), (QStringList{"K2", "K4", "K3", "K1"}));
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K2"));

        clickTitle(f.grid, 0, Qt::ControlModifier);   // add the card number inside equal amounts
        QCOMPARE(f.grid.sortKeys().size(), 2);
        QCOMPARE(column(f.grid, 0), (QStringList{"K2", "K4", "K1", "K3"}));
        clickTitle(f.grid, 0, Qt::ControlModifier);   // that column reversed
        QCOMPARE(column(f.grid, 0), (QStringList{"K2", "K4", "K3", "K1"}));

        // A move in the grid moves the query; a move of the query moves the grid.
        QTest::keyClick(&f.grid, Qt::Key_Down);
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K4"));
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
        QCOMPARE(column(f.grid, 1), (QStringList{"0", "a", "b", "c"}));
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K4"));   // the top row is current after a load
        QCOMPARE(f.grid.footerText(1), QStringLiteral("4"));
    }

    void footers_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("sum");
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
        ListedBalances listed(amounts);
        DataGrid &grid = listed.grid;
        QCOMPARE(grid.footerText(0), QStringLiteral("合计数量"));
        QCOMPARE(grid.footerText(1), count);
        QCOMPARE(grid.footerText(2), sum);
        QCOMPARE(grid.footerText(3), QString());
        listed.q.close();
        QCOMPARE(grid.footerText(1), QStringLiteral("0"));
        QCOMPARE(grid.footerText(2), QStringLiteral("0"));
    }

    // Sums are exact to the ten-thousandth over amounts of both signs, whatever the
    // order shown, and a removed row leaves the sum at once.
    void sumsStayExactAfterSortAndRemoval()
    {
        Fixture f({{"K1", "a", "0.0001"},
                   {"K2", "b", "-123456789.1233"},
                   {"K3", "c", "123456789.1234"},
                   {"K4", "d", "-0.0003"},
                   {"K5", "e", "99999.9999"},
                   {"K6", "f", "-100000"}});
        QCOMPARE(f.grid.footerText(2), QStringLiteral("-0.0002"));
        clickTitle(f.grid, 2);
        QCOMPARE(column(f.grid, 0), (QStringList{"K2", "K6", "K4", "K1", "K5", "K3"}));
        QCOMPARE(f.grid.footerText(2), QStringLiteral("-0.0002"));

        clickCell(f.grid, 4, 0);   // K5
        f.q.removeRow(f.q.currentRow());
        QCOMPARE(column(f.grid, 0), (QStringList{"K2", "K6", "K4", "K1", "K3"}));
        QCOMPARE(f.grid.footerText(1), QStringLiteral("5"));
        QCOMPARE(f.grid.footerText(2), QStringLiteral("-100000.0001"));
        clickTitle(f.grid, 2);   // reversed, over the keys left after the removal
        QCOMPARE(column(f.grid, 0), (QStringList{"K3", "K1", "K4", "K6", "K2"}));
        QCOMPARE(column(f.grid, 2), (QStringList{"123456789.1234", "0.0001", "-0.0003", "-100000", "-123456789.1233"}));
        QCOMPARE(f.grid.footerText(2), QStringLiteral("-100000.0001"));
    }

    // A total that Money can't hold says so; one whose rows pass the range on the way
    // but end inside it is shown exactly.
    void sumOutsideTheRangeShowsOverflow_data()
    {
        QTest::addColumn<QStringList>("amounts");   // oldest first; the list shows the newest first
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("withoutNewest");
        const QString max = Money::max().toString(), min = Money::min().toString();
        QTest::newRow("above") << QStringList{max, "0.0001"} << "溢出" << max;
        QTest::newRow("below") << QStringList{min, "-0.0001"} << "溢出" << min;
        QTest::newRow("back inside") << QStringList{max, max, min} << max << "溢出";
        QTest::newRow("cancel out") << QStringList{min, max, max, min} << "0" << "999999999999.9999";
    }
    void sumOutsideTheRangeShowsOverflow()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        QFETCH(QString, withoutNewest);
        ListedBalances listed(amounts);
        DataGrid &grid = listed.grid;
        QCOMPARE(grid.footerText(2), sum);
        grid.titleClicked(2, false);
        QCOMPARE(grid.footerText(2), sum);
        listed.q.removeRow(0);
        QCOMPARE(grid.footerText(2), withoutNewest);
    }

    // A stored value that is no amount can't be summed: the footer says why, the
    // rows still show.
    void sumOverSomethingThatIsNoAmountSaysSo_data()
    {
        QTest::addColumn<QString>("value");   // an SQL literal, as another program would have stored it
        QTest::addColumn<QVariant>("read");
        QTest::newRow("fraction") << "1.5" << QVariant(1.5);
        QTest::newRow("text") << "'abc'" << QVariant(QStringLiteral("abc"));
        QTest::newRow("out of range") << "10000000000000000" << QVariant(10000000000000000LL);
    }
    void sumOverSomethingThatIsNoAmountSaysSo()
    {
        QFETCH(QString, value);
        QFETCH(QVariant, read);
        QString why;
        try {
            field::money(read);
        } catch (const DbError &e) {
            why = e.message();
        }
        QVERIFY(!why.isEmpty());
        Fixture f({{"K1", "a", "1"}});
        f.q.setSql(QStringLiteral("SELECT 'K1' AS 卡号, 'a' AS 姓名, 20000 AS 金额 UNION ALL SELECT 'K2', 'b', ") + value);
        f.q.open();
        QCOMPARE(f.grid.rowCount(), 2);
        QCOMPARE(f.grid.footerText(1), QStringLiteral("2"));
        QCOMPARE(f.grid.footerText(2), why);
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K1"));
    }

    // Chinese names sort by pinyin; empty cells come first, and last when reversed.
    void textSortsByPinyinWithEmptyCellsFirst()
    {
        Fixture f({{"K1", "张", "1"}, {"K2", "李", "1"}, {"K3", "x", "1"}, {"K4", "阿", "1"}, {"K5", "王", "1"}});
        Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 姓名 = NULL WHERE 卡号 = 'K3'"));
        f.q.reopen();
        clickTitle(f.grid, 1);
        QCOMPARE(column(f.grid, 0), (QStringList{"K3", "K4", "K2", "K5", "K1"}));
        clickTitle(f.grid, 1);
        QCOMPARE(column(f.grid, 0), (QStringList{"K1", "K5", "K2", "K4", "K3"}));
    }

    // A load that goes on for a while shows the busy cursor until the grid has the rows.
    void longLoadShowsTheBusyCursor()
    {
        Fixture f({{"K1", "a", "1"}});
        QStringList events;
        bool busyWhileLoading = false;
        connect(&f.q, &Query::busy, &f.grid, [&](bool on) { events << (on ? "busy" : "done"); });
        connect(&f.q, &Query::reset, &f.grid, [&] {
            events << "rows";
            busyWhileLoading = QGuiApplication::overrideCursor() &&
                               QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        f.q.close();
        events.clear();
        f.q.setSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000000) "
                                  "SELECT count(*) AS 卡号 FROM n"));
        f.q.open();
        QCOMPARE(events, (QStringList{"busy", "rows", "done"}));
        QVERIFY(busyWhileLoading);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(f.grid.cellText(0, 0), QStringLiteral("5000000"));

        f.q.close();
        events.clear();
        f.q.setSql(card_table::listStatement());
        f.q.open();   // a moment: no busy sign
        QCOMPARE(events, QStringList{"rows"});
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void removedRowLeavesTheOthersInPlace()
    {
        Fixture f({{"K1", "a", "1"}, {"K2", "b", "2"}, {"K3", "c", "3"}, {"K4", "d", "4"}});
        clickTitle(f.grid, 1);
        clickCell(f.grid, 1, 0);
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K2"));
        f.q.removeRow(f.q.currentRow());
        QCOMPARE(column(f.grid, 0), (QStringList{"K1", "K3", "K4"}));
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K3"));   // the row that took its place
        QCOMPARE(f.grid.footerText(1), QStringLiteral("3"));
        QCOMPARE(f.grid.footerText(2), QStringLiteral("8"));
        clickCell(f.grid, 2, 0);
        f.q.removeRow(f.q.currentRow());   // the last row: the one above becomes current
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K3"));
    }

    void findDialogSearchesDownwards()
    {
        Fixture f({{"K1", "Alice", "1"}, {"K2", "bob", "2"}, {"K3", "ALAN", "3"}});
        UiScript script;
        auto find = [&](const QString &text, int clicks) {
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
        clickCell(f.grid, 0, 1);   // K3 is on top
        find(QStringLiteral("al"), 1);
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K1"));
        QVERIFY(script.messages().isEmpty());
        clickCell(f.grid, 0, 1);
        find(QStringLiteral("al"), 2);   // the second click finds nothing below K1
        QCOMPARE(selectedCard(f.grid), QStringLiteral("K1"));
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.modalCount(), 2);
    }

    void doubleClickAndEnterAreReported()
    {
        Fixture f({{"K1", "a", "1"}, {"K2", "b", "2"}});
        QSignalSpy dbl(&f.grid, &DataGrid::rowDoubleClicked);
        QSignalSpy enter(&f.grid, &DataGrid::enterPressed);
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

    // A whole text column is never narrower than its widest value, measured on its
    // forms (each digit "0"); one of many forms is free text and gives way as any text.
    void wholeTextColumns_data()
    {
        QTest::addColumn<QStringList>("values");   // row i: %1 is i, %2 the i-th Chinese character
        QTest::addColumn<bool>("whole");
        QTest::newRow("mobile numbers") << QStringList{"1390000%1", "139"} << true;
        QTest::newRow("categories") << QStringList{"新卡充值", "旧卡充值", "删除储值卡"} << true;
        QTest::newRow("a long one among short ones") << QStringList{"1", "13900001111/13900002222（晚上）"} << true;
        QTest::newRow("free text") << QStringList{"客户%2的备注写得很长很长很长"} << false;
    }
    void wholeTextColumns()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, whole);
        ProgramFolder folder;
        Query q(&DM1->db());
        QStringList rows;
        // 300 rows: the free text's 300 forms are too many for a whole column.
        for (int i = 0; i < 300; ++i) {
            QString v = values[i % values.size()];
            rows << v.replace(QStringLiteral("%1"), QString::number(i)).replace(QStringLiteral("%2"), QChar(0x4E00 + i));
        }
        QVariantList params;
        QStringList selects;
        for (const QString &r : rows) {
            selects << QStringLiteral("SELECT ? AS t, 'x' AS o");
            params << r;
        }
        q.setSql(selects.join(QStringLiteral(" UNION ALL ")), params);
        GridColumn text{QStringLiteral("t"), QStringLiteral("T"), 40};
        text.whole = true;
        DataGrid grid;
        grid.setColumns({text, {QStringLiteral("o"), QStringLiteral("其他"), 400}});
        grid.setQuery(&q);
        grid.resize(500, 300);
        grid.show();
        q.open();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.rowCount(), 300);
        const QStringList cut = textsNotShownWhole(&grid);
        QCOMPARE(cut.isEmpty(), whole);
        // Sorting and a removed row keep it so.
        grid.titleClicked(0, false);
        q.removeRow(0);
        QCOMPARE(textsNotShownWhole(&grid).isEmpty(), whole);
    }

    void columnsFillTheGrid()
    {
        Fixture f({{"K1", "a", "1"}});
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
            if (w->accessibleName() == QStringLiteral("合计"))
                footer = w;
        }
        QVERIFY(footer && footer->isVisible());
        QVERIFY(footer->height() > 0);
        QVERIFY(footer->geometry().bottom() < f.grid.height());
        QVERIFY(footer->geometry().top() > f.grid.viewport()->geometry().bottom());
    }

    // A total or an amount is never shown with digits cut off: its column takes the
    // room it needs, the others share the rest, and when all can't fit the grid
    // scrolls sideways. The widest amount may be the largest, the most negative, or
    // have its decimals from another row.
    void totalsAndAmountsAreShownWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("sum");
        QTest::newRow("8 whole digits") << 400 << QStringList{"9999999.99", "3740957.17"} << "13740957.16";
        QTest::newRow("12 whole digits, 4 decimals") << 400 << QStringList{"999999999999.9999", "-999999999998", "1"}
                                                     << "2.9999";
        QTest::newRow("widest is negative") << 400 << QStringList{"-99999999.9999", "1"} << "-99999998.9999";
        QTest::newRow("decimals of another row") << 400 << QStringList{"88888888", "0.0001"} << "88888888.0001";
        QTest::newRow("total out of range") << 400 << QStringList{"999999999999.9999", "999999999999.9999"} << "溢出";
        QTest::newRow("too narrow: scrolls") << 150 << QStringList{"99999999999.99", "1"} << "100000000000.99";
    }
    void totalsAndAmountsAreShownWhole()
    {
        QFETCH(int, width);
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        ListedBalances listed(amounts);
        listed.show(width);
        DataGrid &grid = listed.grid;
        QCOMPARE(grid.footerText(2), sum);
        QCOMPARE(textsNotShownWhole(&grid).join(u'\n'), QString());
        int total = 0;
        for (int c = 0; c < 4; ++c)
            total += grid.columnWidth(c);
        if (total > grid.viewport()->width()) {
            QCOMPARE(width, 150);
            grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
            const QHeaderView *h = grid.horizontalHeader();
            QVERIFY(h->sectionViewportPosition(3) + h->sectionSize(3) <= grid.viewport()->width());
        } else {
            // Where there is room the columns still fill the grid exactly.
            QCOMPARE(total, grid.viewport()->width());
            QVERIFY(grid.columnWidth(0) > grid.columnWidth(3) / 2);
        }
        // Sorting and a removed row leave everything whole.
        grid.titleClicked(2, false);
        listed.q.removeRow(0);
        QCOMPARE(textsNotShownWhole(&grid).join(u'\n'), QString());
    }

    // A list that grows to larger amounts widens the column at the next load; one
    // that doesn't need more room keeps a width the operator set by hand.
    void reloadRefitsOnlyForWiderAmounts()
    {
        ListedBalances listed({"1", "2"});
        listed.show(420);
        DataGrid &grid = listed.grid;
        grid.horizontalHeader()->resizeSection(1, 140);
        listed.q.open();
        QCOMPARE(grid.columnWidth(1), 140);
        addCards({{"K9", "x", "123456789012.3456"}});
        listed.q.open();
        QCOMPARE(grid.footerText(2), QStringLiteral("123456789015.3456"));
        QCOMPARE(textsNotShownWhole(&grid).join(u'\n'), QString());
    }

    // A column narrowed by hand can't show its total whole: it is cut visibly with
    // "…" and the footer's tooltip shows it whole, as a cell's does.
    void narrowedColumnElidesItsTotalWithATooltip()
    {
        ListedBalances listed({"9999999.99", "3740957.17"});
        listed.show(600);
        DataGrid &grid = listed.grid;
        grid.horizontalHeader()->resizeSection(2, 40);
        QApplication::processEvents();
        const QString shown = grid.shownFooterText(2);
        QVERIFY2(shown.endsWith(u'…') && shown.size() < 11, qPrintable(shown));
        QVERIFY(QStringLiteral("13740957.16").startsWith(shown.chopped(1)));
        QWidget *footer = footerOf(grid);
        QVERIFY(footer);
        const QHeaderView *h = grid.horizontalHeader();
        const QPoint at(h->sectionViewportPosition(2) + 10, footer->height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, footer->mapToGlobal(at));
        QApplication::sendEvent(footer, &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("13740957.16"));
        QToolTip::hideText();
        // A cell too narrow is elided by the view, and its tooltip is whole.
        QVERIFY(QStringList({"9999999.99", "3740957.17"}).contains(grid.cellText(0, 2)));
        QCOMPARE(grid.model()->index(0, 2).data(Qt::ToolTipRole).toString(), grid.cellText(0, 2));
        QCOMPARE(grid.textElideMode(), Qt::ElideRight);
    }
};

QTEST_MAIN(DataGridTest)
#include "test_data_grid.moc"
