/*
 * Tests the recharge list (Tchongzhijilu) and the purchase list (Tliushuijilu) against the seeded
 * ledger: what each shows when opened, how the card, phone, unit, kind and date filters narrow the
 * query, sorting and export, and deleting a purchase. The helpers in the anonymous namespace drive
 * widgets as an operator would, with clicks and key events, and read the grid back as
 * "card/amount" strings so that expected rows are short lists. Every test builds its own ListRun,
 * which seeds the ledger and shows a fresh window. Several tests compare businessSnapshot() before
 * and after to show that nothing else in the data changed.
 */
#include "core/base/text.h"
#include "core/ledger/card_operations.h"
#include "gui/records/ledger_fixture.h"
#include "gui/records/tchongzhijilu.h"
#include "gui/records/tliushuijilu.h"
#include "gui/widgets/data_grid.h"
#include "support/program_end.h"
#include "support/table_rows.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using ledger_fixture::march;

namespace {

// Rows as "card/amount", in the order shown; the amount is the grid's 金额 column.
QStringList shown(const DataGrid *grid)
{
    // Column 6 holds the amount in both grids (充值金额 in the recharge list, 金额 in the purchase
    // list); column 0 holds the card number.
    const int amount = 6;
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->cellText(r, 0) + u'/' + grid->cellText(r, amount);
    return out;
}

// Replaces a filter box's text as the operator would: select all, type.
void type(QComboBox *combo, const QString &text)
{
    // Selecting everything and deleting it first makes the typed text replace whatever the box
    // held, including its first entry, rather than add to it.
    QLineEdit *e = combo->lineEdit();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    // One key per character, Chinese ones as the input method hands them over.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}

void pick(QComboBox *combo, const QString &entry)
{
    // findText matches exactly by default. A missing entry records a failure naming the entry and
    // returns before the index changes.
    const int i = combo->findText(entry);
    QVERIFY2(i >= 0, qPrintable(entry));
    combo->setCurrentIndex(i);
}

void setDays(RecordList *w, const QDate &from, const QDate &to)
{
    // Both dates are set, then CheckBox1 is unticked if it is ticked. Rows whose from date is
    // invalid never call this, keep the box ticked as the window opens, and expect every date.
    w->DateTimePicker1->setDate(from);
    w->DateTimePicker2->setDate(to);
    if (w->CheckBox1->isChecked())
        QTest::mouseClick(w->CheckBox1, Qt::LeftButton, {}, QPoint(4, w->CheckBox1->height() / 2));
}

qlonglong balanceOf(const QString &card)
{
    // Reads one card's stored 金额 straight from the database, not from any window; the card must
    // exist, because the first row is indexed directly.
    return Query::select(DM1->db(), QStringLiteral("SELECT 金额 FROM 卡信息 WHERE 卡号 = ?"), {card})[0][0].toLongLong();
}

int purchaseRows()
{
    // Counts purchase rows in 流水 by their 操作类别, independently of what the grid shows.
    return Query::select(DM1->db(), QStringLiteral("SELECT COUNT(*) FROM 流水 WHERE 操作类别 = '刷卡消费'"))[0][0].toInt();
}

// The grid row showing that card's purchase.
int rowOf(const DataGrid *grid, const QString &entry)
{
    // Gives the first row showing that entry, or -1 when no row shows it.
    return int(shown(grid).indexOf(entry));
}

void clickRow(DataGrid *grid, int row)
{
    // Clicks the centre of the row's column-1 cell in viewport coordinates. This makes that row
    // current, which the deletion tests rely on to choose the record.
    const QRect r = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

template <class W>
struct ListRun : ProgramRun {
    // The ledger is seeded before the window is constructed, so the window's first query already
    // sees the seeded rows. The code is passed on to ProgramRun; onlyTheAdministratorDeletes
    // passes 0002 instead of the default.
    explicit ListRun(const QString &code = QStringLiteral("0001")) : ProgramRun(code)
    {
        ledger_fixture::seedLedger();
        window = std::make_unique<W>();
        showActive(window.get());
    }
    std::unique_ptr<W> window;
};

// The seeded recharges in the order the unsorted list shows them. The date-range rows below show
// that this order follows the date: A001/100 lies before march(5) and A003/20 after march(9).
const QStringList AllRecharges = {"A001/100", "A002/50", "A004/10", "A001/30", "A003/20"};
// The three seeded purchases; their amounts add up to 20.75, the footer that purchaseListOnShow
// expects.
const QStringList AllPurchases = {"A001/12.5", "A002/7.25", "A004/1"};

} // namespace

// Each private slot is one test. A slot ending in _data supplies rows for the slot of the same
// name, which QtTest runs once per row.
class RecordListsTest : public QObject {
    Q_OBJECT
private slots:
    // The first list: every recharge of every date, the filter lists from all of 流水, exact footers.
    void rechargeListOnShow()
    {
        ListRun<Tchongzhijilu> f;
        Tchongzhijilu *w = f.window.get();
        // On opening, CheckBox1 is ticked and radio item 0 is chosen. Together they show every
        // recharge of every date, although DateTimePicker1 holds today.
        QVERIFY(w->CheckBox1->isChecked());
        QCOMPARE(w->DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(w->RadioGroup1Items->checkedId(), 0);
        QCOMPARE(w->ComboBox1->itemText(0), QStringLiteral("全部卡号或姓名"));
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("全部卡号或姓名"));
        QStringList cards;
        for (int i = 1; i < w->ComboBox1->count(); ++i)
            cards << w->ComboBox1->itemText(i);
        // After the first entry, the card box lists each seeded card number once, sorted.
        QCOMPARE(cards, (QStringList{"A001", "A002", "A003", "A004"}));
        QCOMPARE(w->ComboBox2->itemText(0), QStringLiteral("全部联系电话"));
        QCOMPARE(w->ComboBox2->count(), 5);
        QStringList units;
        for (int i = 0; i < w->ComboBox3->count(); ++i)
            units << w->ComboBox3->itemText(i);
        // The empty string is an entry of its own, for cards without a unit; the row "emptied unit
        // asks for empty" shows that it matches only those cards.
        QCOMPARE(units, (QStringList{"全部购卡单位", "", "东方公司", "西山厂"}));

        QCOMPARE(shown(w->DBGridEh1), AllRecharges);
        // Footers per column: the row count under column 1, and sums under columns 6 and 7. 210 is
        // 100+50+10+30+20; 198 is the sum of the 实收金额 column, so the two amount columns can
        // differ.
        const QStringList footers = {"合计次数", "5", "", "", "", "合计金额", "210", "198", "", "", "", ""};
        for (int c = 0; c < footers.size(); ++c)
            QCOMPARE(w->DBGridEh1->footerText(c), footers[c]);
        QCOMPARE(w->DBGridEh1->columns()[4].title, QStringLiteral("购卡单位"));
        QCOMPARE(w->DBGridEh1->columns()[5].title, QStringLiteral("充值类别"));
        // 时间 on a 24-hour clock, as stored.
        QCOMPARE(w->DBGridEh1->cellText(3, 9), QStringLiteral("23:59:59"));
        QVERIFY(f.script.messages().isEmpty());
    }

    void rechargeFilters_data()
    {
        // kind is the id of the radio button clicked: 0 for all, 1 and 2 for the two recharge
        // categories the row names give.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("card");    // null: the first entry stays
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QDate>("from");      // null: all dates
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        // A null QString leaves the box untouched. An empty one is different: it is typed, clears
        // the box and searches for empty text.
        const QString keep;
        // An invalid QDate leaves the date range off.
        const QDate all;
        QTest::newRow("全部") << 0 << keep << keep << keep << all << all << AllRecharges;
        QTest::newRow("新卡充值") << 1 << keep << keep << keep << all << all << QStringList{"A001/100", "A002/50", "A004/10"};
        QTest::newRow("旧卡充值") << 2 << keep << keep << keep << all << all << QStringList{"A001/30", "A003/20"};
        QTest::newRow("card number exact") << 0 << "A001" << keep << keep << all << all << QStringList{"A001/100", "A001/30"};
        QTest::newRow("name exact") << 0 << "李四" << keep << keep << all << all << QStringList{"A002/50"};
        QTest::newRow("quote in a name") << 0 << "O'Brien" << keep << keep << all << all << QStringList{"A003/20"};
        // Matching is exact: part of a number or part of a name finds nothing.
        QTest::newRow("part of a number") << 0 << "A00" << keep << keep << all << all << QStringList{};
        QTest::newRow("part of a name") << 0 << "张" << keep << keep << all << all << QStringList{};
        QTest::newRow("phone") << 0 << keep << "13800000002" << keep << all << all << QStringList{"A002/50"};
        QTest::newRow("unit") << 0 << keep << keep << "东方公司" << all << all << QStringList{"A001/100", "A001/30"};
        QTest::newRow("emptied unit asks for empty") << 0 << keep << keep << "" << all << all << QStringList{"A004/10"};
        // Blanks around the text are trimmed before the search, and the test also checks that the
        // box shows the trimmed text afterwards.
        QTest::newRow("blanks trimmed") << 0 << "  A001  " << keep << keep << all << all << QStringList{"A001/100", "A001/30"};
        QTest::newRow("all conditions") << 2 << "张三" << "13800000001" << "东方公司" << march(9) << march(9)
                                        << QStringList{"A001/30"};
        QTest::newRow("range ends included") << 0 << keep << keep << keep << march(5) << march(9)
                                             << QStringList{"A002/50", "A004/10", "A001/30"};
        QTest::newRow("one day") << 1 << keep << keep << keep << march(7) << march(7) << QStringList{"A004/10"};
        // A from date after the to date is not swapped, so it matches no row.
        QTest::newRow("first day after last") << 0 << keep << keep << keep << march(9) << march(5) << QStringList{};
        // Quotes in a filter must not change the query. Both injection rows expect nothing, while
        // the O'Brien row still finds its one match.
        QTest::newRow("injection") << 0 << "1' or '1'='1" << keep << keep << all << all << QStringList{};
        QTest::newRow("injection in the unit") << 0 << keep << keep << "x') OR ('1'='1" << all << all << QStringList{};
    }
    void rechargeFilters()
    {
        QFETCH(int, kind);
        QFETCH(QString, card);
        QFETCH(QString, phone);
        QFETCH(QString, unit);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        ListRun<Tchongzhijilu> f;
        Tchongzhijilu *w = f.window.get();
        // Taken before any interaction: filtering must leave the business data identical.
        const QString before = businessSnapshot();
        // The kind is clicked first and the boxes and dates are filled after it. Only the BitBtn1
        // click runs the query.
        w->RadioGroup1Items->button(kind)->click();
        if (!card.isNull())
            type(w->ComboBox1, card);
        if (!phone.isNull())
            type(w->ComboBox2, phone);
        if (!unit.isNull())
            type(w->ComboBox3, unit);
        if (from.isValid())
            setDays(w, from, to);
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        QCOMPARE(shown(w->DBGridEh1), rows);
        // Footer 1 holds the row count, so for every filter it must equal the number of expected
        // rows.
        QCOMPARE(w->DBGridEh1->footerText(1), QString::number(rows.size()));
        // Blanks around a text are gone from the box too.
        if (!card.isNull())
            QCOMPARE(w->ComboBox1->currentText(), text::Trim(card));
        QVERIFY(f.script.messages().isEmpty());
        QCOMPARE(businessSnapshot(), before);
    }

    // Only the first entry, selected and shown, leaves its condition out.
    void firstEntries()
    {
        ListRun<Tchongzhijilu> f;
        Tchongzhijilu *w = f.window.get();
        // Picking A002 by index filters to its one recharge; picking the first entry back below
        // removes the condition again.
        pick(w->ComboBox1, QStringLiteral("A002"));
        w->BitBtn1->click();
        QCOMPARE(shown(w->DBGridEh1), QStringList{"A002/50"});
        pick(w->ComboBox1, QStringLiteral("全部卡号或姓名"));
        w->BitBtn1->click();
        QCOMPARE(shown(w->DBGridEh1), AllRecharges);
        // Text typed over the first entry is searched, though the box keeps its index.
        type(w->ComboBox1, QStringLiteral("张三"));
        QCOMPARE(w->ComboBox1->currentIndex(), 0);
        w->BitBtn1->click();
        QCOMPARE(shown(w->DBGridEh1), (QStringList{"A001/100", "A001/30"}));
        // Empty typed text is a condition too: it looks for an empty card number or name and finds
        // none.
        type(w->ComboBox1, QString());
        w->BitBtn1->click();
        QCOMPARE(shown(w->DBGridEh1), QStringList{});
        // The first entry typed back and chosen removes the condition again.
        pick(w->ComboBox1, QStringLiteral("全部卡号或姓名"));
        // 西山厂 covers A002 and A003, one recharge of each kind.
        pick(w->ComboBox3, QStringLiteral("西山厂"));
        w->BitBtn1->click();
        QCOMPARE(shown(w->DBGridEh1), (QStringList{"A002/50", "A003/20"}));
        pick(w->ComboBox3, QStringLiteral("全部购卡单位"));
        w->BitBtn1->click();
        QCOMPARE(shown(w->DBGridEh1), AllRecharges);
        QCOMPARE(w->ComboBox1->count(), 5);   // nothing typed became an entry
    }

    // Sorting doesn't query; the export writes the last query's rows as shown.
    void exportAfterSort()
    {
        ListRun<Tchongzhijilu> f;
        Tchongzhijilu *w = f.window.get();
        // Kind 1 gives the three rows of that recharge category, and these are the rows the export
        // must write.
        w->RadioGroup1Items->button(1)->click();
        w->BitBtn1->click();
        w->RadioGroup1Items->button(2)->click();   // not queried: the export keeps the last query
        // The first click on the title sorts ascending and the second reverses it.
        w->DBGridEh1->titleClicked(6, false);
        w->DBGridEh1->titleClicked(6, false);       // 充值金额, descending
        QCOMPARE(shown(w->DBGridEh1), (QStringList{"A001/100", "A002/50", "A004/10"}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list"));
        // The scripted file dialog returns a path without an extension and picks the text filter.
        // The window adds .txt, and the file is read back from that path.
        f.script.onFile([&](ui::FileDialogRequest &r) {
            r.selectedFilter = QStringLiteral("文本 (*.TXT)");
            return path;
        });
        w->BitBtn4->click();
        // The directory the dialog is opened with is the window's caption.
        QCOMPARE(f.script.fileRequests().last().directory, QStringLiteral("收款(储值卡充值)报表"));
        // The third filter in the ";;"-separated list is compared literally, exactly as the window
        // offers it.
        QCOMPARE(f.script.fileRequests().last().filter.section(QStringLiteral(";;"), 2, 2),
                 QStringLiteral("HTLM (*.HTM)"));
        QCOMPARE(f.script.lastText(), QStringLiteral("导出数据成功！"));
        QFile file(path + QStringLiteral(".txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first three bytes, the size of a UTF-8 byte-order mark, are skipped before decoding.
        // Lines end in CRLF, and empty ones are dropped.
        const QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // A header line plus the three rows of the last query.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(QStringLiteral("卡号\t姓名\t性别\t联系电话\t购卡单位\t充值类别\t充值金额\t实收金额")));
        QStringList firsts;
        for (int i = 1; i < lines.size(); ++i)
            firsts << lines[i].section(u'\t', 0, 0) + u'/' + lines[i].section(u'\t', 6, 6);
        QCOMPARE(firsts, (QStringList{"A001/100", "A002/50", "A004/10"}));
    }

    void purchaseListOnShow()
    {
        ListRun<Tliushuijilu> f;
        Tliushuijilu *w = f.window.get();
        QCOMPARE(shown(w->DBGridEh1), AllPurchases);
        // Eleven columns, one fewer than the twelve footers of the recharge list.
        QCOMPARE(w->DBGridEh1->columns().size(), 11);
        // 20.75 is 12.5 + 7.25 + 1, and this list has no second amount sum.
        const QStringList footers = {"合计次数", "3", "", "", "", "合计金额", "20.75", "", "", "", ""};
        for (int c = 0; c < footers.size(); ++c)
            QCOMPARE(w->DBGridEh1->footerText(c), footers[c]);
        QCOMPARE(w->DBGridEh1->toolTip(), QStringLiteral("单击列头可以实现排序!"));
        QCOMPARE(w->N1->text(), QStringLiteral("删除刷卡消费记录"));
        QCOMPARE(w->SaveDialog1.filter, ExportFilterA);
        QCOMPARE(w->ComboBox1->count(), 5);   // the lists come from every category
    }

    void purchaseFilters_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        const QString keep;
        const QDate all;
        QTest::newRow("card number") << "A001" << keep << all << all << QStringList{"A001/12.5"};
        QTest::newRow("name") << "赵六" << keep << all << all << QStringList{"A004/1"};
        // A003 has a recharge but no purchase, and this list shows only 刷卡消费 rows.
        QTest::newRow("a card without purchases") << "A003" << keep << all << all << QStringList{};
        QTest::newRow("emptied unit") << keep << "" << all << all << QStringList{"A004/1"};
        QTest::newRow("range") << keep << keep << march(5) << march(9) << QStringList{"A001/12.5", "A002/7.25"};
        // A reversed range, march(10) to march(1), yields nothing here as well.
        QTest::newRow("first day after last") << keep << keep << march(10) << march(1) << QStringList{};
        QTest::newRow("injection") << "1' or '1'='1" << keep << all << all << QStringList{};
    }
    void purchaseFilters()
    {
        QFETCH(QString, card);
        QFETCH(QString, unit);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        ListRun<Tliushuijilu> f;
        Tliushuijilu *w = f.window.get();
        if (!card.isNull())
            type(w->ComboBox1, card);
        if (!unit.isNull())
            type(w->ComboBox3, unit);
        if (from.isValid())
            setDays(w, from, to);
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        QCOMPARE(shown(w->DBGridEh1), rows);
        QVERIFY(f.script.messages().isEmpty());
    }

    // Deleting a purchase gives its amount back; only that row goes, from the grid too.
    void deletePurchase_data()
    {
        // sorted checks that the deletion hits the clicked record even when the grid's order
        // differs from the query's. throughMenu uses the context-menu action N1 instead of
        // BitBtn3.
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<bool>("throughMenu");
        QTest::newRow("list order, button") << false << false;
        QTest::newRow("sorted, context menu") << true << true;
    }
    void deletePurchase()
    {
        QFETCH(bool, sorted);
        QFETCH(bool, throughMenu);
        ListRun<Tliushuijilu> f;
        Tliushuijilu *w = f.window.get();
        DataGrid *g = w->DBGridEh1;
        if (sorted) {
            g->titleClicked(6, false);   // 金额 ascending
            QCOMPARE(shown(g), (QStringList{"A004/1", "A002/7.25", "A001/12.5"}));
        }
        // The whole 流水 table before the deletion, so the later check can require exactly one row
        // gone and every other row unchanged.
        const auto before = tableRows(QStringLiteral("流水"));
        clickRow(g, rowOf(g, QStringLiteral("A001/12.5")));
        if (throughMenu)
            w->N1->trigger();
        else
            w->BitBtn3->click();

        // Three confirmations in turn and then the success message. The script is not told to
        // cancel, so the deletion completes.
        QCOMPARE(f.script.texts(), (QStringList{"确实删除该条刷卡消费记录？该操作不可恢复！",
                                                "再次核对:确实删除该条刷卡消费记录？该操作不可恢复！",
                                                "第三次核对:确实删除该条刷卡消费记录？该操作不可恢复！",
                                                "消费记录删除成功！"}));
        QCOMPARE(f.script.messages().last().icon, ui::Icon::Information);
        QCOMPARE(f.script.messages().last().autoCloseMs, 0);
        QCOMPARE(balanceOf(QStringLiteral("A001")), 525000);
        // A002's balance is checked too, to show that only the deleted purchase's card was
        // credited.
        QCOMPARE(balanceOf(QStringLiteral("A002")), 427500);
        auto after = before;
        // The expected table is every row except A001's single purchase; the size check proves the
        // predicate matched exactly one row.
        after.removeIf([](const QVariantMap &m) {
            return m.value(QStringLiteral("卡号")) == QStringLiteral("A001") &&
                   m.value(QStringLiteral("操作类别")) == QStringLiteral("刷卡消费");
        });
        QCOMPARE(after.size(), before.size() - 1);
        QCOMPARE(tableRows(QStringLiteral("流水")), after);
        // Crediting the amount back writes no 收款记录 row.
        QCOMPARE(tableRows(QStringLiteral("收款记录")).size(), 0);
        // The grid drops only the deleted row and keeps its sort order.
        QCOMPARE(shown(g), sorted ? (QStringList{"A004/1", "A002/7.25"}) : (QStringList{"A002/7.25", "A004/1"}));
        QCOMPARE(g->footerText(1), QStringLiteral("2"));
        // 8.25 is 7.25 + 1, the two remaining purchases.
        QCOMPARE(g->footerText(6), QStringLiteral("8.25"));
    }

    void onlyTheAdministratorDeletes()
    {
        // The run uses code 0002 and that account is given every right, so the refusal below comes
        // from the code alone, not from missing rights.
        ListRun<Tliushuijilu> f(QStringLiteral("0002"));
        build::operatorAccount(QStringLiteral("0002"), build::allRights());
        const QString before = businessSnapshot();
        f.window->BitBtn3->click();
        // The refusal comes before any question: the error is the only message.
        QCOMPARE(f.script.texts(), QStringList{"对不起，只有系统管理员有删除记录的权限！"});
        QCOMPARE(f.script.messages().first().icon, ui::Icon::Error);
        QCOMPARE(f.script.messages().first().title, QStringLiteral("提示"));
        QCOMPARE(businessSnapshot(), before);
        QCOMPARE(shown(f.window->DBGridEh1), AllPurchases);
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::newRow("first question") << 1;
        QTest::newRow("second question") << 2;
        QTest::newRow("third question") << 3;
    }
    void cancelChangesNothing()
    {
        QFETCH(int, cancelAt);
        ListRun<Tliushuijilu> f;
        const QString before = businessSnapshot();
        clickRow(f.window->DBGridEh1, 0);
        // answerCancelAt(n) cancels the n-th question, so exactly n messages appear and nothing is
        // deleted.
        f.script.answerCancelAt(cancelAt);
        f.window->BitBtn3->click();
        QCOMPARE(f.script.messages().size(), cancelAt);
        QCOMPARE(businessSnapshot(), before);
        QCOMPARE(shown(f.window->DBGridEh1), AllPurchases);
    }

    // The row loaded is not the row stored any more, or a statement fails: nothing
    // changes, the operator is told, and the list shows the database again.
    void failedDeletionChangesNothing_data()
    {
        // what chooses how the stored row is altered after the grid loaded it: 0 deletes it, 1
        // deletes it and lets a new purchase reuse its rowid, 2 rewrites its card and amounts, 3
        // and 4 make the card update or the row delete fail.
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("message");
        // listAfter is the grid after the failure, requeried from the database.
        QTest::addColumn<QStringList>("listAfter");
        const QString changed = card_operations::PurchaseChangedText;
        QTest::newRow("deleted meanwhile") << 0 << changed << QStringList{"A001/12.5", "A002/7.25", "A004/1"};
        QTest::newRow("row id reused") << 1 << changed << QStringList{"A001/12.5", "A002/7.25", "A004/1", "A002/8"};
        QTest::newRow("amount changed") << 2 << changed << QStringList{"A001/12.5", "A002/7.25", "A004/1", "A003/4"};
        // For 3 and 4 the message is "disk full", the error of the failing statement.
        QTest::newRow("card update fails") << 3 << "disk full" << QStringList{"A001/12.5", "A002/7.25", "A004/1", "A001/3.5"};
        QTest::newRow("row delete fails") << 4 << "disk full" << QStringList{"A001/12.5", "A002/7.25", "A004/1", "A001/3.5"};
    }
    void failedDeletionChangesNothing()
    {
        QFETCH(int, what);
        QFETCH(QString, message);
        QFETCH(QStringList, listAfter);
        ListRun<Tliushuijilu> f;
        // The newest purchase holds the highest row id, which SQLite hands out again once it is gone.
        using namespace ledger_fixture;
        add({QStringLiteral("A001"), QStringLiteral("张三"), QString(), QString(), ledger_table::category::Consume, "3.5",
             "3.5", march(11), QTime(9, 0), QStringLiteral("0001")});
        // Requeries so that the grid holds the new 3.5 purchase.
        f.window->BitBtn1->click();
        DataGrid *g = f.window->DBGridEh1;
        clickRow(g, rowOf(g, QStringLiteral("A001/3.5")));
        // The rowid of ADOQuery8's current row, which the grid click just set. The cases below
        // rewrite the stored row with that id.
        const qlonglong rowId = DM1->ADOQuery8->field(QStringLiteral("rowid")).toLongLong();

        Connection &db = DM1->db();
        switch (what) {
        case 0:
            Query::exec(db, QStringLiteral("DELETE FROM 流水 WHERE rowid = ?"), {rowId});
            break;
        case 1:
            Query::exec(db, QStringLiteral("DELETE FROM 流水 WHERE rowid = ?"), {rowId});
            add({QStringLiteral("A002"), QStringLiteral("李四"), QString(), QString(), ledger_table::category::Consume, "8",
                 "8", march(11), QTime(9, 0), QStringLiteral("0001")});
            // Proves that case 1 really reuses the id, so the deletion has to notice that the row
            // now holds another purchase.
            QCOMPARE(Query::select(db, QStringLiteral("SELECT MAX(rowid) FROM 流水"))[0][0].toLongLong(), rowId);
            break;
        case 2:
            // Changes card and amounts in place and keeps the rowid.
            Query::exec(db, QStringLiteral("UPDATE 流水 SET 卡号 = 'A003', 金额 = 40000, 实收金额 = 40000 WHERE rowid = ?"),
                        {rowId});
            break;
        case 3:
            build::failingStatements(QStringLiteral("卡信息"), QStringLiteral("UPDATE"));
            break;
        case 4:
            build::failingStatements(QStringLiteral("流水"), QStringLiteral("DELETE"));
            break;
        }
        // Taken after the changes above, so only the deletion's own effect is compared.
        const QString before = businessSnapshot();
        f.window->BitBtn3->click();
        // Three questions, then the single failure message.
        QCOMPARE(f.script.messages().size(), 4);
        QCOMPARE(f.script.lastText(), message);
        // Statement failures (3 and 4) carry a different title from the changed-row message.
        QCOMPARE(f.script.messages().last().title, what >= 3 ? QStringLiteral("Quenby") : QStringLiteral("提示"));
        QCOMPARE(businessSnapshot(), before);
        // The grid is requeried. For 0 the 3.5 row is gone; for 1 and 2 that row shows its new
        // content; for 3 and 4 it is unchanged.
        QCOMPARE(shown(g), listAfter);
    }

    // Another workstation restored the database: this copy's file is gone. The deletion
    // shows the connection error and the program ends, rather than running on.
    void databaseReplacedMeanwhileEndsTheProgram()
    {
        ListRun<Tliushuijilu> f;
        DataGrid *g = f.window->DBGridEh1;
        clickRow(g, rowOf(g, QStringLiteral("A001/12.5")));
        const QString db = DM1->db().path();
        const QString restored = f.folder.file(QStringLiteral("restored.mdb"));
        QVERIFY(QFile::copy(db, restored));
        // A copy of the database is renamed over the original, so the file at that path is no
        // longer the one the open connection uses.
        QCOMPARE(std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(db).constData()), 0);

        f.window->BitBtn3->click();
        QCOMPARE(f.script.messages().size(), 4);
        QCOMPARE(f.script.lastText(), QStringLiteral("无法连接到指定的数据库！请重试！"));
        QCOMPARE(f.script.messages().last().title, QStringLiteral("错误"));
        // The program ends at the next turn of its event loop.
        QVERIFY(programEnds());
        // A new connection to the path shows that the restored copy still holds all three
        // purchases.
        Connection fresh;
        QVERIFY(fresh.open(db, Connection::configuredKey()));
        QCOMPARE(Query::select(fresh, QStringLiteral("SELECT COUNT(*) FROM 流水 WHERE 操作类别 = '刷卡消费'"))[0][0].toInt(), 3);
    }

    // A purchase whose card is gone is still deleted; no card is written.
    void purchaseOfAMissingCard()
    {
        ListRun<Tliushuijilu> f;
        // A004's card is removed after the window loaded, so the grid still offers its purchase.
        Query::exec(DM1->db(), QStringLiteral("DELETE FROM 卡信息 WHERE 卡号 = 'A004'"));
        const auto cards = tableRows(QStringLiteral("卡信息"));
        DataGrid *g = f.window->DBGridEh1;
        clickRow(g, rowOf(g, QStringLiteral("A004/1")));
        f.window->BitBtn3->click();
        QCOMPARE(f.script.lastText(), QStringLiteral("消费记录删除成功！"));
        // 卡信息 is unchanged: no card row is created or written for A004.
        QCOMPARE(tableRows(QStringLiteral("卡信息")), cards);
        QCOMPARE(purchaseRows(), 2);
        QCOMPARE(shown(g), (QStringList{"A001/12.5", "A002/7.25"}));
    }

    // A balance that would leave the amounts' range is refused; nothing changes.
    void creditPastTheRange()
    {
        ListRun<Tliushuijilu> f;
        // A001's balance is set just below Money::MaxUnits, so crediting its purchase back would
        // leave the range.
        Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 金额 = ? WHERE 卡号 = 'A001'"), {Money::MaxUnits - 10000});
        const QString before = businessSnapshot();
        DataGrid *g = f.window->DBGridEh1;
        clickRow(g, rowOf(g, QStringLiteral("A001/12.5")));
        f.window->BitBtn3->click();
        QCOMPARE(f.script.lastText(), card_operations::CreditOutOfRangeText);
        QCOMPARE(businessSnapshot(), before);
        QCOMPARE(shown(g), AllPurchases);
    }

    void noRecordToDelete()
    {
        ListRun<Tliushuijilu> f;
        // A filter that matches no card empties the grid, so there is no current row to delete.
        type(f.window->ComboBox1, QStringLiteral("nobody"));
        f.window->BitBtn1->click();
        QCOMPARE(f.window->DBGridEh1->rowCount(), 0);
        const QString before = businessSnapshot();
        f.window->BitBtn3->click();
        // Only the NoRecordText box appears, with none of the confirmation questions.
        QCOMPARE(f.script.texts(), QStringList{Tliushuijilu::NoRecordText});
        QCOMPARE(businessSnapshot(), before);
    }
};

QTEST_MAIN(RecordListsTest)
#include "test_record_lists.moc"
