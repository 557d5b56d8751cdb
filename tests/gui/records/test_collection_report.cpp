/*
 * Exercises the operator collection report window against the 收款记录 rows from
 * ledger_fixture::seedCollections. ReportRun makes a program run, seeds the rows and shows the
 * window. Its query method then drives a query the way an operator would: it clicks the category
 * radio, sets the all-dates box and the pickers, and presses the query button. The summary and
 * detail helpers flatten the two grids into short strings, so whole results compare in one line.
 * Each test builds its own ProgramRun, so the rows one test adds never reach another.
 */
#include "core/data/collection_report.h"
#include "gui/records/ledger_fixture.h"
#include "gui/records/tbaobiao.h"
#include "gui/widgets/data_grid.h"
#include "support/grid_text.h"
#include "support/receipt_pdf.h"
#include "support/table_rows.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using ledger_fixture::march;

namespace {

// Summary rows as "operator:amount", in the order shown.
QStringList summary(const Tbaobiao *w)
{
    QStringList out;
    // Reads column 0 (operator) and column 1 (amount) of every visible row, so the list follows
    // whatever sort the grid currently has.
    for (int r = 0; r < w->DBGridEh1->rowCount(); ++r)
        out << w->DBGridEh1->cellText(r, 0) + u':' + w->DBGridEh1->cellText(r, 1);
    return out;
}

// Detail rows as "operator/category/amount", in the order shown.
QStringList detail(const Tbaobiao *w)
{
    QStringList out;
    // Column 7 holds the amount in the detail grid; columns 0 and 1 are operator and category.
    for (int r = 0; r < w->DBGridEh2->rowCount(); ++r)
        out << w->DBGridEh2->cellText(r, 0) + u'/' + w->DBGridEh2->cellText(r, 1) + u'/' + w->DBGridEh2->cellText(r, 7);
    return out;
}

// Seeding happens before the window is built because showing it already runs a first query.
struct ReportRun : ProgramRun {
    ReportRun()
    {
        // Must come before make_unique: the window queries on show and would otherwise find an
        // empty table.
        ledger_fixture::seedCollections();
        window = std::make_unique<Tbaobiao>();
        showActive(window.get());
    }

    // Chooses as the operator would and presses "查询".
    void query(int category, const QDate &from, const QDate &to)
    {
        Tbaobiao *w = window.get();
        // The button id is the category index the data rows use: 0 全部, 1 新卡充值, 2 旧卡充值.
        w->RadioGroup1Items->button(category)->click();
        // A null from date means "all dates"; to is ignored then.
        const bool all = !from.isValid();
        // Clicks only when the box differs from the wanted state, since a click toggles it.
        if (w->CheckBox1->isChecked() != all)
            w->CheckBox1->click();
        if (!all) {
            w->DateTimePicker1->setDate(from);
            w->DateTimePicker2->setDate(to);
        }
        // Nothing reaches the grids or the print until this click; choicesWithoutQuery relies on
        // that.
        w->BitBtn1->click();
    }

    std::unique_ptr<Tbaobiao> window;
};

// The printed report's text with the blanks pdftotext lays out squeezed to one.
QString printed(const QString &pdf) { return PdfReceipts::text(pdf).simplified(); }

// Presses the preview's own print button.
void answerPreviewByPrinting(UiScript &script)
{
    // Triggers every action whose text matches the translated print label, then reports the
    // dialog's result as the modal's answer.
    script.onModal([](QDialog *d) {
        const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction *a : d->findChildren<QAction *>()) {
            if (a->text() == print)
                a->trigger();
        }
        return d->result();
    });
}

// The handler text of the second-day 收款记录 row in the fixture; comparisons must use this exact
// string.
const QString Excluded = QStringLiteral("Morvaneabcedfghigklmenen0001");

} // namespace

class CollectionReportTest : public QObject {
    Q_OBJECT
private slots:
    // The first view is today's collections.
    void showRunsTodaysQuery()
    {
        // Uses a bare ProgramRun rather than ReportRun, because the extra today row has to exist
        // before the window is shown.
        ProgramRun run;
        ledger_fixture::seedCollections();
        // The only row dated today, so the first automatic query must show exactly this row.
        ledger_fixture::add({QStringLiteral("T1"), ledger_table::category::NewCard, "25", QDate::currentDate(),
                             QStringLiteral("0002")});
        Tbaobiao w;
        ProgramRun::showActive(&w);
        QCOMPARE(w.DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(w.DateTimePicker2->date(), QDate::currentDate());
        QVERIFY(!w.CheckBox1->isChecked());
        QCOMPARE(w.RadioGroup1Items->checkedId(), 0);
        QCOMPARE(summary(&w), QStringList{"0002:25"});
        QCOMPARE(detail(&w), QStringList{"0002/新卡充值/25"});
        // The date texts are filled in even while hidden; the print reads them.
        QCOMPARE(w.Edit1->text(), dates::shortDate(QDate::currentDate()));
        QVERIFY(w.Edit1->isHidden() && w.Edit2->isHidden());
        QCOMPARE(w.DBGridEh1->footerText(0), QStringLiteral("总金额"));
        QCOMPARE(w.DBGridEh2->footerText(0), QStringLiteral("合计笔数"));
        QCOMPARE(w.DBGridEh2->footerText(3), QStringLiteral("合计金额"));
        // An empty message list means the query on show raised no dialog.
        QVERIFY(run.script.messages().isEmpty());
    }

    // At the window's own size the detail shows every category and phone number whole,
    // as its amounts and days: no "新卡…" or "139000…".
    void categoriesAndPhonesShownWhole_data()
    {
        QTest::addColumn<QString>("phone");
        // Each row stores the same phone on both categories, so the check covers both category
        // texts at once.
        QTest::newRow("mobile number") << "13900001111";
        QTest::newRow("landline with area code") << "0571-88886666";
        QTest::newRow("two numbers") << "13900001111/13900002222";
    }
    void categoriesAndPhonesShownWhole()
    {
        QFETCH(QString, phone);
        ProgramRun run;
        for (const QString &category : {ledger_table::category::NewCard, ledger_table::category::Recharge}) {
            ledger_table::CollectionRow r;
            r.cardNo = QStringLiteral("VIP000123");
            r.name = QStringLiteral("欧阳明华");
            r.phone = phone;
            r.remark = QStringLiteral("旧卡充值");
            r.amount = build::money("99999.99");
            r.date = QDate(2026, 12, 28);
            r.time = QTime(23, 58, 58);
            r.category = category;
            r.handler = QStringLiteral("0001");
            ledger_table::insert(DM1->db(), r);
        }
        Tbaobiao w;
        ProgramRun::showActive(&w);
        // The box starts unchecked, so one click selects all dates and the 2026 rows are found.
        w.CheckBox1->click();
        w.BitBtn1->click();
        QCOMPARE(w.DBGridEh2->rowCount(), 2);
        const QStringList wanted{QStringLiteral("类别"), QStringLiteral("联系电话")};
        // textsNotShownWhole lists cells in the named columns whose text is cut; an empty join
        // means none are.
        QCOMPARE(textsNotShownWhole(w.DBGridEh2, wanted).join(u'\n'), QString());
        QCOMPARE(textsNotShownWhole(w.DBGridEh1).join(u'\n'), QString());
    }

    // Worked example, 全部 over all dates: 0001 sums 90 − 100 + 10 + 18 = 18 and 0002 sums 50 − 5 +
    // 30 = 75, giving the footer 93. The detail omits the CardDeleted refund but keeps the
    // excluded handler's 7, so it sums 90 + 7 + 50 + 10 − 5 + 30 + 18 = 200.
    void report_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QDate>("from");   // null: all dates
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("summaryRows");
        QTest::addColumn<QString>("summaryFooter");
        QTest::addColumn<QStringList>("detailRows");
        QTest::addColumn<QString>("total");
        const QDate all;
        const QString ex = Excluded;
        // 全部: the summary counts every category (the −100 refund of 0001 too) except the
        // fixed 经手人; the detail and the total only the two recharge categories.
        QTest::newRow("全部, all dates")
            << 0 << all << all << QStringList{"0001:18", "0002:75"} << "93"
            << QStringList{"0001/新卡充值/90", ex + "/新卡充值/7", "0002/新卡充值/50", "0001/新卡充值/10",
                           "0002/旧卡充值/-5", "0002/旧卡充值/30", "0001/旧卡充值/18"}
            << "200";
        // From the 5th to the 9th, 0001 has −100 (6th) + 10 (7th) = −90. 0002 has 50 − 5 + 30 =
        // 75, so the summary footer is −15 and the detail total is 50 + 10 − 5 + 30 = 85.
        QTest::newRow("全部, 5th to 9th")
            << 0 << march(5) << march(9) << QStringList{"0001:-90", "0002:75"} << "-15"
            << QStringList{"0002/新卡充值/50", "0001/新卡充值/10", "0002/旧卡充值/-5", "0002/旧卡充值/30"} << "85";
        // Under 新卡充值 the excluded handler does appear in the summary: 0001 has 90 + 10 = 100, and
        // 100 + 50 + 7 = 157.
        QTest::newRow("新卡充值, all dates")
            << 1 << all << all << QStringList{"0001:100", "0002:50", ex + ":7"} << "157"
            << QStringList{"0001/新卡充值/90", ex + "/新卡充值/7", "0002/新卡充值/50", "0001/新卡充值/10"} << "157";
        QTest::newRow("新卡充值, 5th to 9th")
            << 1 << march(5) << march(9) << QStringList{"0001:10", "0002:50"} << "60"
            << QStringList{"0002/新卡充值/50", "0001/新卡充值/10"} << "60";
        // The −5 batch refund was stored as 旧卡充值, so 0002 has 30 − 5 = 25.
        QTest::newRow("旧卡充值, all dates")
            << 2 << all << all << QStringList{"0001:18", "0002:25"} << "43"
            << QStringList{"0002/旧卡充值/-5", "0002/旧卡充值/30", "0001/旧卡充值/18"} << "43";
        QTest::newRow("旧卡充值, one day")
            << 2 << march(10) << march(10) << QStringList{"0001:18"} << "18" << QStringList{"0001/旧卡充值/18"} << "18";
        // With no rows, the summary footer reads "0" but the print total is empty.
        QTest::newRow("empty range") << 0 << QDate(2025, 1, 1) << QDate(2025, 1, 31) << QStringList{} << "0"
                                     << QStringList{} << "";
        // A from date later than the to date is not swapped; it simply matches nothing.
        QTest::newRow("first day after last") << 1 << march(9) << march(5) << QStringList{} << "0" << QStringList{} << "";
    }
    void report()
    {
        QFETCH(int, category);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, summaryRows);
        QFETCH(QString, summaryFooter);
        QFETCH(QStringList, detailRows);
        QFETCH(QString, total);
        ReportRun f;
        // Taken before the query so the final comparison proves querying writes nothing to
        // business tables.
        const QString before = businessSnapshot();
        f.query(category, from, to);
        Tbaobiao *w = f.window.get();
        QCOMPARE(summary(w), summaryRows);
        QCOMPARE(w->DBGridEh1->footerText(1), summaryFooter);
        QCOMPARE(detail(w), detailRows);
        // Detail footer column 1 is the row count, matching the 合计笔数 label set beside it.
        QCOMPARE(w->DBGridEh2->footerText(1), QString::number(detailRows.size()));
        const CollectionPrint p = w->printContent();
        QCOMPARE(p.total, total);
        // The total comes from a one-row aggregate query. Its jine is null exactly when no row
        // matched, which is why the print total is then empty rather than "0".
        QCOMPARE(DM1->ADOQuery14->rowCount(), 1);
        QCOMPARE(DM1->ADOQuery14->value(0, QStringLiteral("jine")).isNull(), total.isEmpty());
        // Null pickers stand for all dates, shown as Tbaobiao::AllDates in both texts.
        const QString day = from.isValid() ? dates::shortDate(from) : Tbaobiao::AllDates;
        QCOMPARE(w->Edit1->text(), day);
        QCOMPARE(w->Edit2->text(), to.isValid() ? dates::shortDate(to) : Tbaobiao::AllDates);
        QVERIFY(f.script.messages().isEmpty());
        QCOMPARE(businessSnapshot(), before);
    }

    // Choices not yet queried change neither the grids nor what is printed.
    void choicesWithoutQuery()
    {
        ReportRun f;
        Tbaobiao *w = f.window.get();
        // Queries 新卡充值 from the 5th to the 9th, then changes every choice without pressing the
        // query button again.
        f.query(1, march(5), march(9));
        const QStringList s = summary(w), d = detail(w);
        const CollectionPrint p = w->printContent();
        w->RadioGroup1Items->button(2)->click();
        w->DateTimePicker1->setDate(march(1));
        w->CheckBox1->click();
        QCOMPARE(summary(w), s);
        QCOMPARE(detail(w), d);
        const CollectionPrint q = w->printContent();
        // The print keeps the dates of the last query, not the pickers' current values.
        QCOMPARE(q.startText, dates::shortDate(march(5)));
        QCOMPARE(q.endText, dates::shortDate(march(9)));
        QCOMPARE(q.total, p.total);
        QCOMPARE(q.detailCount, p.detailCount);
        QCOMPARE(q.detailAt(0).amount, p.detailAt(0).amount);
    }

    // The operator's sort of the summary stays through a new query.
    void summarySortStays()
    {
        ReportRun f;
        f.query(0, QDate(), QDate());
        Tbaobiao *w = f.window.get();
        // Two clicks on the amount title give a descending sort; the first gives ascending.
        w->DBGridEh1->titleClicked(1, false);
        w->DBGridEh1->titleClicked(1, false);
        QCOMPARE(summary(w), (QStringList{"0002:75", "0001:18"}));
        f.query(1, QDate(), QDate());
        // 100, 50, 7 is still descending by amount, so the sort survived the new query. A single
        // sort key shows the repeated clicks did not stack keys.
        QCOMPARE(summary(w), (QStringList{"0001:100", "0002:50", Excluded + ":7"}));
        QCOMPARE(w->DBGridEh1->sortKeys().size(), 1);
        QCOMPARE(w->DBGridEh1->footerText(1), QStringLiteral("157"));
    }

    // The print: title, date texts, numbered rows in the grids' order, the total, page numbers.
    void printedReport()
    {
        ReportRun f;
        // Adds 50 rows of 1 by operator 0003, for 57 detail rows in all, enough to push the print
        // onto a second page.
        for (int i = 0; i < 50; ++i)
            ledger_fixture::add({QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')), ledger_table::category::Recharge,
                                 "1", march(20), QStringLiteral("0003")});
        f.query(0, QDate(), QDate());
        Tbaobiao *w = f.window.get();
        w->DBGridEh1->titleClicked(1, false);
        // The summary then reads 0002 75, 0003 50, 0001 18, matching the numbered rows expected
        // below.
        w->DBGridEh1->titleClicked(1, false);   // amounts, largest first
        PdfReceipts pdf(QStringLiteral("report"));
        answerPreviewByPrinting(f.script);
        w->BitBtn3->click();
        // One modal, the preview, plus one print dialog: printing from the preview must not open a
        // second preview.
        QCOMPARE(f.script.modalCount(), 1);
        QCOMPARE(pdf.printDialogs(), 1);
        QCOMPARE(pdf.files().size(), 1);
        QCOMPARE(PdfReceipts::pages(pdf.files()[0]), 2);
        QVERIFY(qAbs(PdfReceipts::pageWidthMm(pdf.files()[0]) - 210) < 1);
        const QString text = printed(pdf.files()[0]);
        // Blanks are removed because pdftotext may split the full-width colon from its text.
        const QString compact = QString(text).remove(u' ');
        QVERIFY2(compact.contains(QStringLiteral("开始日期：全部日期")) && compact.contains(QStringLiteral("结束日期：全部日期")),
                 qPrintable(text));
        // 合计金额 250 is the detail total, 200 from the fixture plus the 50 new rows. Detail row 5 is
        // the −5 refund because details run by date.
        for (const QString &piece :
             {QStringLiteral("操作人员收款报表"), QStringLiteral("汇总报表"), QStringLiteral("序号 操作人员 金额"),
              QStringLiteral("1 0002 75"), QStringLiteral("2 0003 50"), QStringLiteral("3 0001 18"),
              QStringLiteral("合计金额 250"), QStringLiteral("明细报表"),
              QStringLiteral("序号 金额 操作人员 类别 日期 时间 备注"), QStringLiteral("1 90 0001 新卡充值"),
              QStringLiteral("5 -5 0002 旧卡充值"), QStringLiteral("57 1 0003 旧卡充值"), QStringLiteral("1 of 2"),
              QStringLiteral("2 of 2")})
            QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" in ") + text));
        // Today's date is expected somewhere in the print, apart from the all-dates texts.
        QVERIFY(text.contains(dates::shortDate(QDate::currentDate())));
        QVERIFY(f.script.messages().isEmpty());
    }

    // An empty range prints an empty total, and the pickers as they are now don't reach the print.
    void printedEmptyRange()
    {
        ReportRun f;
        f.query(0, QDate(2025, 1, 1), QDate(2025, 1, 31));
        Tbaobiao *w = f.window.get();
        // Switches to all dates without querying; the print must still show the January dates.
        w->CheckBox1->click();
        PdfReceipts pdf(QStringLiteral("report"));
        answerPreviewByPrinting(f.script);
        w->BitBtn3->click();
        QCOMPARE(pdf.files().size(), 1);
        const QString text = printed(pdf.files()[0]);
        QVERIFY2(QString(text).remove(u' ').contains(QStringLiteral("开始日期：") + dates::shortDate(QDate(2025, 1, 1)).remove(u' ')),
                 qPrintable(text));
        QVERIFY(!text.contains(Tbaobiao::AllDates));
        // The empty total leaves the 合计金额 label directly before the next section's heading.
        QVERIFY2(text.contains(QStringLiteral("合计金额 明细报表")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("1 of 1")));
    }

    // A report's sum is exact whatever the order of its rows; one that Money can't
    // hold shows the overflow text, in the summary and the total.
    void sumsPastTheRange_data()
    {
        // Amounts are raw Money units bound straight into SQL, which bypasses any range check in
        // the writers.
        QTest::addColumn<QList<qlonglong>>("amounts");
        QTest::addColumn<QString>("shown");
        const qlonglong max = Money::MaxUnits;
        QTest::newRow("past the range") << QList<qlonglong>{max, 1} << collection_report::Overflow;
        QTest::newRow("below the range") << QList<qlonglong>{-max, -max} << collection_report::Overflow;
        // max + max − max ends at max: the sum must not fail just because a partial sum left the
        // range.
        QTest::newRow("out and back") << QList<qlonglong>{max, max, -max} << Money::max().toString();
        QTest::newRow("the range's end") << QList<qlonglong>{max - 5, 5} << Money::max().toString();
    }
    void sumsPastTheRange()
    {
        QFETCH(QList<qlonglong>, amounts);
        QFETCH(QString, shown);
        ReportRun f;
        // All rows share one card, day, category and operator, so they collapse into a single
        // summary row.
        for (qlonglong a : amounts)
            Query::exec(DM1->db(),
                        QStringLiteral("INSERT INTO 收款记录 (卡号, 金额, 日期, 时间, 类别, 经手人) "
                                       "VALUES ('M1', ?, '2024-04-01', '10:00:00', '新卡充值', '0004')"),
                        {a});
        f.query(1, QDate(2024, 4, 1), QDate(2024, 4, 1));
        const CollectionPrint p = f.window->printContent();
        QCOMPARE(p.summaryCount, 1);
        QCOMPARE(p.summaryAt(0).amount, shown);
        QCOMPARE(p.total, shown);
        QCOMPARE(f.window->summaryAmount(0), shown);
        QCOMPARE(f.window->DBGridEh1->footerText(1), shown);
        // The money column holds amounts only; the detail shows every row as stored.
        QCOMPARE(f.window->DBGridEh1->cellText(0, 1), shown == collection_report::Overflow ? QString() : shown);
        QCOMPARE(f.window->DBGridEh2->rowCount(), amounts.size());
        QVERIFY(f.script.messages().isEmpty());
    }

    // Both exports share one dialog, filter B, and the type chosen last.
    void exports()
    {
        ReportRun f;
        f.query(2, QDate(), QDate());
        Tbaobiao *w = f.window.get();
        QTemporaryDir dir;
        // The first export picks the text filter; the bare name gains the extension, hence sum.txt
        // below.
        f.script.onFile([&](ui::FileDialogRequest &r) {
            r.selectedFilter = QStringLiteral("文本 (*.TXT)");
            return dir.filePath(QStringLiteral("sum"));
        });
        w->EXCEL1->trigger();
        // This handler leaves the filter untouched, so the request records the filter remembered
        // from the first export.
        f.script.onFile([&](ui::FileDialogRequest &) { return dir.filePath(QStringLiteral("detail")); });
        w->MenuItem1->trigger();
        QCOMPARE(f.script.fileRequests().size(), 2);
        QCOMPARE(f.script.fileRequests()[0].directory, QStringLiteral("操作人员收款汇总报表"));
        QCOMPARE(f.script.fileRequests()[1].directory, QStringLiteral("操作人员收款明细报表"));
        QCOMPARE(f.script.fileRequests()[1].selectedFilter, QStringLiteral("文本 (*.TXT)"));
        QVERIFY(f.script.fileRequests()[0].filter.contains(QStringLiteral("XLS (*.XLS)")));
        QFile sum(dir.filePath(QStringLiteral("sum.txt")));
        QVERIFY(sum.open(QIODevice::ReadOnly));
        // Skips three leading bytes before the text, then expects tab-separated rows with CRLF
        // ends for the two 旧卡充值 operators.
        QCOMPARE(QString::fromUtf8(sum.readAll().mid(3)), QStringLiteral("收款员\t金额\r\n0001\t18\r\n0002\t25\r\n"));
        QFile rows(dir.filePath(QStringLiteral("detail.txt")));
        QVERIFY(rows.open(QIODevice::ReadOnly));
        // Four line ends: a header plus the three 旧卡充值 detail rows.
        QCOMPARE(QString::fromUtf8(rows.readAll()).count(QStringLiteral("\r\n")), 4);
        QCOMPARE(f.script.texts(), (QStringList{"导出数据成功！", "导出数据成功！"}));
    }
};

// Creates the Qt application the window tests need and runs every private slot above.
QTEST_MAIN(CollectionReportTest)
#include "test_collection_report.moc"
