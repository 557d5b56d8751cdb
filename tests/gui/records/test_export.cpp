/*
 * Writes a small mixed table and larger generated ones through each export format, then reads the
 * output back with independent readers. Those readers are a tab splitter, an RFC 4180 style CSV
 * parser, regular expressions over the HTML, a small RTF control-word scanner and the FreeXL
 * library for XLS; each result is compared cell for cell with the titles plus rows that went in.
 * The sample table carries the awkward cases: a comma and quotes, markup characters and RTF
 * braces, an embedded line break, an empty cell, a character outside the Basic Multilingual Plane,
 * and negative and fractional amounts. Grid tests go through a DataGrid on a live query and a
 * scripted file dialog to check shown order, hidden columns, the remembered file type, the replace
 * question and the messages. Failure tests check that a filled disk, too many rows for a sheet or
 * a missing folder leave no file and report no success.
 */
#include "core/data/data_module.h"
#include "core/export/export_table.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/export_grid.h"
#include "gui/widgets/guard.h"
#include "support/file_size_limit.h"
#include "support/program_folder.h"
#include "support/ui_script.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QtTest>
#include <freexl.h>

namespace {

ExportTable sample()
{
    ExportTable t;
    t.titles = {QStringLiteral("卡号"), QStringLiteral("姓名"), QStringLiteral("购卡单位"), QStringLiteral("卡内金额")};
    t.numeric = {false, false, false, true};
    t.rows = {
        {QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("东方公司, \"总部\""), QStringLiteral("0.3")},
        {QStringLiteral("A002"), QStringLiteral("李四"), QStringLiteral("<b>&</b>{\\}"), QStringLiteral("-120.5")},
        {QStringLiteral("A003"), QStringLiteral("王五\n二行"), QString(), QStringLiteral("100")},
        {QStringLiteral("A004"), QStringLiteral("𠀀"), QStringLiteral("南"), QStringLiteral("0")},
    };
    return t;
}

// The text after the byte-order mark; none gives an empty text.
QString stripBom(const QByteArray &b)
{
    // Returning an empty text when the mark is missing makes the later comparisons fail, so the
    // text and CSV tests also check that those exports begin with the mark.
    return b.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(b.mid(3)) : QString();
}

// RFC 4180 reader.
QVector<QStringList> readCsv(const QString &s)
{
    // A row is stored only when CRLF is met outside quotes, so the input must end with CRLF for
    // its last row to be kept. A lone LF, or any CR or LF inside quotes, stays in the cell, which
    // is how the sample's "王五\n二行" survives.
    QVector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote, e.g. "东方公司, ""总部""" reads back
            // as 东方公司, "总部"; a single quote ends the quoted part.
            if (c == u'"' && i + 1 < s.size() && s[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    return rows;
}

// Reads the cells of an RTF table written by our writer back into texts.
QVector<QStringList> readRtf(const QByteArray &bytes)
{
    const QString s = QString::fromLatin1(bytes);
    QVector<QStringList> rows;
    QStringList row;
    QString cell;
    QList<ushort> units;
    auto flushUnits = [&] {
        if (!units.isEmpty())
            cell += QString(reinterpret_cast<const QChar *>(units.constData()), units.size());
        units.clear();
    };
    bool inCells = false;
    for (int i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == u'\\') {
            const QChar n = s[i + 1];
            // \\, \{ and \} are escaped literals: they first complete any pending units and then
            // go straight into the cell.
            if (n == u'\\' || n == u'{' || n == u'}') {
                flushUnits();
                cell += n;
                i += 2;
                continue;
            }
            // A control word is the run of letters after the backslash, then an optional sign and
            // digits as its argument, then one optional space that belongs to the word and not to
            // the text.
            int j = i + 1;
            while (j < s.size() && s[j].isLetter())
                ++j;
            const QString word = s.mid(i + 1, j - i - 1);
            int k = j;
            if (k < s.size() && (s[k] == u'-' || s[k].isDigit())) {
                ++k;
                while (k < s.size() && s[k].isDigit())
                    ++k;
            }
            const QString arg = s.mid(j, k - j);
            if (k < s.size() && s[k] == u' ')
                ++k;
            if (word == QLatin1String("u")) {
                units << ushort(qint16(arg.toInt()));
                if (k < s.size() && s[k] == u'?')
                    ++k;
            } else {
                // Any other control word first completes the pending units. \intbl starts
                // collecting cell text, \cell closes a cell, \row closes the row and stops
                // collecting until the next \intbl, and \line is a line break inside a cell; all
                // other words are ignored.
                flushUnits();
                if (word == QLatin1String("intbl"))
                    inCells = true;
                else if (word == QLatin1String("cell")) {
                    row << cell;
                    cell.clear();
                } else if (word == QLatin1String("row")) {
                    rows << row;
                    row.clear();
                    inCells = false;
                } else if (word == QLatin1String("line"))
                    cell += u'\n';
            }
            i = k;
            continue;
        }
        flushUnits();
        // Plain characters count only inside a table row; group braces and newlines in the RTF
        // source are never cell text.
        if (inCells && c != u'\n' && c != u'{' && c != u'}')
            cell += c;
        ++i;
    }
    return rows;
}

// The type starts as FREEXL_CELL_NULL, so a cell FreeXL can't read counts as empty.
struct XlsCell {
    int type = FREEXL_CELL_NULL;
    QString text;
    double number = 0;
};

// Reads the first sheet through FreeXL; rows x columns of cells.
QVector<QVector<XlsCell>> readXls(const QString &path)
{
    const void *h = nullptr;
    QVector<QVector<XlsCell>> out;
    // On an open error the function warns and returns no rows, which makes the row count check in
    // checkXls fail.
    const int rc = freexl_open(path.toLocal8Bit().constData(), &h);
    if (rc != FREEXL_OK) {
        freexl_close(h);
        qWarning("freexl_open failed: %d", rc);
        return out;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    // Only worksheet 0 is read; its dimensions give the row and column counts the loops walk,
    // title row included.
    freexl_select_active_worksheet(h, 0);
    freexl_worksheet_dimensions(h, &rows, &cols);
    for (unsigned int r = 0; r < rows; ++r) {
        QVector<XlsCell> row;
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            XlsCell cell;
            if (freexl_get_cell_value(h, r, c, &v) == FREEXL_OK) {
                cell.type = v.type;
                // Inline and shared-string text both come back as UTF-8. Integers are widened to
                // double, so numeric cells compare the same way whichever record type the writer
                // chose.
                if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT)
                    cell.text = QString::fromUtf8(v.value.text_value);
                else if (v.type == FREEXL_CELL_DOUBLE)
                    cell.number = v.value.double_value;
                else if (v.type == FREEXL_CELL_INT)
                    cell.number = v.value.int_value;
            }
            row << cell;
        }
        out << row;
    }
    freexl_close(h);
    return out;
}

QVector<QStringList> withTitles(const ExportTable &t)
{
    // The expected sheet: titles as row 0, then the data rows in order, which is what every reader
    // here returns.
    QVector<QStringList> all{t.titles};
    all += t.rows;
    return all;
}

void checkXls(const QString &path, const ExportTable &t)
{
    const auto cells = readXls(path);
    // One extra row for the titles.
    QCOMPARE(cells.size(), t.rows.size() + 1);
    const auto expected = withTitles(t);
    for (int r = 0; r < expected.size(); ++r) {
        QCOMPARE(cells[r].size(), t.titles.size());
        for (int c = 0; c < t.titles.size(); ++c) {
            const XlsCell &cell = cells[r][c];
            const QString want = expected[r][c];
            // Titles are text even over numeric columns. In data rows, a non-empty numeric cell
            // must be stored as a number, e.g. "-120.5" as -120.5. An empty cell, numeric or not,
            // must be stored as no value rather than as empty text, as with the third sample row's
            // empty company.
            if (r > 0 && t.numeric[c] && !want.isEmpty()) {
                QVERIFY2(cell.type == FREEXL_CELL_DOUBLE || cell.type == FREEXL_CELL_INT, qPrintable(want));
                QCOMPARE(cell.number, want.toDouble());
            } else if (want.isEmpty()) {
                QCOMPARE(cell.type, FREEXL_CELL_NULL);
            } else {
                QCOMPARE(cell.text, want);
            }
        }
    }
}

} // namespace

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    void textAndCsvReadBack()
    {
        const ExportTable t = sample();
        const QString text = stripBom(exporting::toText(t));
        // Rows end with CRLF, and SkipEmptyParts drops the empty piece after the last one, leaving
        // the title line plus the four sample rows.
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0].split(u'\t'), t.titles);
        QCOMPARE(lines[1].split(u'\t'), t.rows[0]);
        QCOMPARE(lines[3].split(u'\t')[1], QStringLiteral("王五 二行"));   // a line break would split the row

        const auto csv = readCsv(stripBom(exporting::toCsv(t)));
        QCOMPARE(csv, withTitles(t));
    }

    void htmlReadBack()
    {
        const ExportTable t = sample();
        const QString html = QString::fromUtf8(exporting::toHtml(t));
        // No literal <b> means the sample's markup characters were escaped into entities, not
        // passed on as tags.
        QVERIFY(html.contains(QStringLiteral("charset=\"utf-8\"")));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QVector<QStringList> rows;
        // Lazy matches pick each row and each cell in turn; DotMatchesEverythingOption lets a cell
        // holding a line break still match.
        const QRegularExpression rowRe(QStringLiteral("<tr>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression cellRe(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"),
                                        QRegularExpression::DotMatchesEverythingOption);
        for (auto m = rowRe.globalMatch(html); m.hasNext();) {
            QStringList row;
            const QString inner = m.next().captured(1);
            for (auto c = cellRe.globalMatch(inner); c.hasNext();) {
                const QString cell = c.next().captured(1);
                // Parsing each cell as HTML turns entities back into characters; any U+2028 line
                // separator in the plain text becomes \n to match the seeded text.
                row << QTextDocumentFragment::fromHtml(cell).toPlainText().replace(QChar(0x2028), u'\n');
            }
            rows << row;
        }
        QCOMPARE(rows, withTitles(t));
    }

    void rtfReadBack()
    {
        const ExportTable t = sample();
        const QByteArray rtf = exporting::toRtf(t);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        for (char ch : rtf)
            QVERIFY(uchar(ch) < 0x80);
        QCOMPARE(readRtf(rtf), withTitles(t));
    }

    void xlsReadBackThroughFreeXL()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xls"));
        const ExportTable t = sample();
        exporting::writeFile(path, ExportFormat::Xls, t);
        checkXls(path, t);
    }

    // Enough distinct strings that the shared string table spans CONTINUE records
    // (with strings split across them), and enough cells for the compound file to
    // need more than one FAT sector.
    void xlsLargeSheet()
    {
        ExportTable t;
        t.titles = {QStringLiteral("编号"), QStringLiteral("说明"), QStringLiteral("金额")};
        t.numeric = {false, false, true};
        // E.g. row 7 holds "K000007", the note written twice because 1 + 7 % 3 = 2, and "7.7".
        // Every code is distinct, and checkXls expects each amount back as the double of its text.
        for (int i = 0; i < 20000; ++i)
            t.rows << QStringList{QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')),
                                  QStringLiteral("第%1号卡，备注文字较长").arg(i).repeated(1 + i % 3),
                                  QStringLiteral("%1.%2").arg(i).arg(i % 10)};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.xls"));
        exporting::writeFile(path, ExportFormat::Xls, t);
        checkXls(path, t);
    }

    void xlsRefusesMoreRowsThanASheetHolds()
    {
        ExportTable t;
        t.titles = {QStringLiteral("a")};
        t.numeric = {false};
        // 65536 data rows plus the title row make 65537, one more than the 65536 rows an XLS sheet
        // holds. The write must throw and leave no file; with one row removed the sheet has
        // exactly 65536 rows and must read back whole.
        t.rows.fill(QStringList{QStringLiteral("x")}, 65536);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("too.xls"));
        QVERIFY_THROWS_EXCEPTION(ExportError, exporting::writeFile(path, ExportFormat::Xls, t));
        QVERIFY(!QFile::exists(path));
        t.rows.removeLast();
        exporting::writeFile(path, ExportFormat::Xls, t);
        QCOMPARE(readXls(path).size(), 65536);
    }

    void extensionRule_data()
    {
        // The format column holds ExportFormat values as plain ints; each row's written name shows
        // the extension that value adds. A name already ending in that extension, in any letter
        // case and even with no dot before it, is kept; any other name, including one ending in
        // .html for the .htm type, gets the extension appended.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare name") << "/d/储值卡档案信息" << 5 << "/d/储值卡档案信息.xls";
        QTest::newRow("upper case") << "/d/a.XLS" << 5 << "/d/a.XLS";
        QTest::newRow("no dot") << "/d/abcxls" << 5 << "/d/abcxls";
        QTest::newRow("other ext") << "/d/a.txt" << 5 << "/d/a.txt.xls";
        QTest::newRow("text") << "/d/a" << 1 << "/d/a.txt";
        QTest::newRow("html") << "/d/a.html" << 3 << "/d/a.html.htm";
        QTest::newRow("rtf") << "/d/a.Rtf" << 4 << "/d/a.Rtf";
    }
    void extensionRule()
    {
        QFETCH(QString, chosen);
        QFETCH(int, format);
        QFETCH(QString, written);
        QCOMPARE(exportFileName(chosen, ExportFormat(format)), written);
    }

    // A long sorted list goes to the file in the order shown, every row once.
    void longSortedGridInShownOrder()
    {
        ProgramFolder folder;
        // Numbers 1 to 5000 give codes K00001 to K05000 and stored amounts (i * 37) % 1000 - 500,
        // from -500 to 499.
        Query q(&DM1->db());
        q.setSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                "SELECT printf('K%05d', i) AS a, (i * 37) % 1000 - 500 AS m FROM n"));
        q.open();
        DataGrid grid;
        grid.setColumns({{QStringLiteral("a"), QStringLiteral("卡号")},
                         {QStringLiteral("m"), QStringLiteral("金额"), 80, Qt::AlignRight, GridColumn::Kind::Money}});
        grid.setQuery(&q);
        grid.titleClicked(1, false);
        grid.titleClicked(1, false);   // amounts descending, equal amounts in the query's order
        QVector<QStringList> want{{QStringLiteral("卡号"), QStringLiteral("金额")}};
        for (int r = 0; r < grid.rowCount(); ++r)
            want << QStringList{grid.cellText(r, 0), grid.cellText(r, 1)};
        // The largest amount, 499, is first reached at i = 27 since 27 * 37 = 999. i = 1027, 2027,
        // 3027 and 4027 give 999 too, so those five rows tie and keep query order. The money
        // column shows the stored 499 as 0.0499.
        QCOMPARE(want[1], (QStringList{QStringLiteral("K00027"), QStringLiteral("0.0499")}));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.csv"));
        // The file's rows must equal the grid's cell texts in the sorted order, with the title row
        // first.
        exporting::writeFile(path, ExportFormat::Csv, rowsOfGrid(&grid));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(readCsv(stripBom(f.readAll())), want);
    }

    // Through a grid: its shown columns only, all rows, the chosen type, and the
    // question before an extended name replaces a file.
    void exportFromGrid()
    {
        ProgramFolder folder;
        UiScript script;
        Query q(&DM1->db());
        q.setSql(QStringLiteral("SELECT '卡1' AS a, 'x' AS hidden, 1000 AS m UNION ALL SELECT '卡2', 'y', 2000"));
        q.open();
        DataGrid grid;
        grid.setColumns({{QStringLiteral("a"), QStringLiteral("卡号")},
                         {QStringLiteral("hidden"), QStringLiteral("隐藏")},
                         {QStringLiteral("m"), QStringLiteral("金额"), 80, Qt::AlignRight, GridColumn::Kind::Money}});
        grid.setQuery(&q);
        // The hidden column must not reach the file; only 卡号 and 金额 are expected.
        grid.setColumnHidden(1, true);
        grid.titleClicked(0, false);
        grid.titleClicked(0, false);   // descending: 卡2 first

        SaveDialog dialog{ExportFilterA};
        const QString base = folder.file(QStringLiteral("out"));
        script.file(base);
        // First run: the default name is offered as the dialog's directory, the XLS filter is
        // preselected, and the chosen name without extension gets .xls. The stored 2000 and 1000
        // come out as 0.2 and 0.1, in descending order.
        ExportGridToFile(&grid, dialog, QStringLiteral("默认名"));
        QCOMPARE(script.fileRequests().last().directory, QStringLiteral("默认名"));
        QCOMPARE(script.fileRequests().last().selectedFilter, QStringLiteral("EXCEL表格 (*.XLS)"));
        QCOMPARE(script.lastText(), QStringLiteral("导出数据成功！"));
        ExportTable want;
        want.titles = {QStringLiteral("卡号"), QStringLiteral("金额")};
        want.numeric = {false, true};
        want.rows = {{QStringLiteral("卡2"), QStringLiteral("0.2")}, {QStringLiteral("卡1"), QStringLiteral("0.1")}};
        checkXls(base + QStringLiteral(".xls"), want);

        // The type chosen is remembered; the extended name exists: Cancel keeps the file
        // and goes back to the dialog, with the name and the type chosen, for another name.
        script.onFile([&](ui::FileDialogRequest &r) {
            // First dialog of the next export: CSV with the existing name base.xls, which the
            // extension rule turns into base.xls.csv.
            r.selectedFilter = QStringLiteral("CSV (*.CSV)");
            return base + QStringLiteral(".xls");
        });
        QString typeBack;
        // Second dialog, reached after Cancel at the replace question: it records the filter
        // offered and answers base2, which is written as base2.csv.
        script.onFile([&](ui::FileDialogRequest &r) {
            typeBack = r.selectedFilter;
            return base + QStringLiteral("2");
        });
        // A known file under the extended name, so that the replace question is asked and its
        // content shows whether Cancel kept it.
        QFile::remove(base + QStringLiteral(".xls.csv"));
        QFile keep(base + QStringLiteral(".xls.csv"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("keep");
        keep.close();
        script.clear();
        script.answer(ui::Answer::Cancel);
        const qsizetype asked = script.fileRequests().size();
        ExportGridToFile(&grid, dialog, QStringLiteral("默认名"));
        // Two dialogs: the first answer, then the one reopened after Cancel on the chosen name
        // with the CSV filter still selected.
        QCOMPARE(script.fileRequests().size(), asked + 2);
        QCOMPARE(script.fileRequests().last().directory, base + QStringLiteral(".xls"));
        QCOMPARE(typeBack, QStringLiteral("CSV (*.CSV)"));
        QCOMPARE(dialog.filterIndex, 2);
        QCOMPARE(script.texts(), (QStringList{QStringLiteral("out.xls.csv 已存在。\n要替换它吗？"), QStringLiteral("导出数据成功！")}));
        QCOMPARE(dialog.fileName, base + QStringLiteral("2.csv"));
        QVERIFY(QFile::exists(dialog.fileName));
        QFile again(base + QStringLiteral(".xls.csv"));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("keep"));

        // 取消 at the question, then 取消 in the dialog: nothing written, nothing said.
        script.file(base + QStringLiteral(".xls"));
        script.clear();
        script.answer(ui::Answer::Cancel);
        ExportGridToFile(&grid, dialog, QStringLiteral("默认名"));
        QCOMPARE(script.texts(), QStringList{QStringLiteral("out.xls.csv 已存在。\n要替换它吗？")});
        QVERIFY(again.seek(0));
        QCOMPARE(again.readAll(), QByteArray("keep"));

        // An empty list still gives a file (titles only) and the success message.
        q.setSql(QStringLiteral("SELECT '' AS a, '' AS hidden, 0 AS m WHERE 0"));
        // WHERE 0 leaves the query with its columns but no rows.
        q.open();
        script.clear();
        QString offered;
        script.onFile([&](ui::FileDialogRequest &r) {
            offered = r.selectedFilter;
            return folder.file(QStringLiteral("empty.csv"));
        });
        ExportGridToFile(&grid, dialog, QStringLiteral("默认名"));
        // The CSV filter chosen in the previous export is still offered.
        QCOMPARE(offered, QStringLiteral("CSV (*.CSV)"));
        QCOMPARE(script.lastText(), QStringLiteral("导出数据成功！"));
        QFile empty(folder.file(QStringLiteral("empty.csv")));
        QVERIFY(empty.open(QIODevice::ReadOnly));
        // Only the BOM, the two shown titles joined by a comma, and CRLF; the hidden column stays
        // out even with no rows.
        QCOMPARE(empty.readAll(), QByteArray("\xEF\xBB\xBF卡号,金额\r\n"));

        // Cancel in the file dialog: nothing at all.
        script.clear();
        ExportGridToFile(&grid, dialog, QStringLiteral("默认名"));
        QVERIFY(script.messages().isEmpty());
    }

    // A disk that fills up while the list is written: the export fails whole, no file
    // cut short is left under the name, and nothing says it worked.
    void fullDiskLeavesNoFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("txt") << int(ExportFormat::Text);
        QTest::newRow("csv") << int(ExportFormat::Csv);
        QTest::newRow("htm") << int(ExportFormat::Html);
        QTest::newRow("rtf") << int(ExportFormat::Rtf);
        QTest::newRow("xls") << int(ExportFormat::Xls);
    }
    void fullDiskLeavesNoFile()
    {
        QFETCH(int, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.out"));
        ExportTable t = sample();
        // Forty extra rows give every format far more to write than the 200-byte limit allows.
        for (int i = 0; i < 40; ++i)
            t.rows.append({QStringLiteral("B%1").arg(i), QStringLiteral("赵六"), QStringLiteral("西城"), QStringLiteral("12.5")});
        {
            // The limit lives in this block only, so the check that no file is left runs without
            // it.
            FileSizeLimit full(200);
            QVERIFY_THROWS_EXCEPTION(ExportError, exporting::writeFile(path, ExportFormat(format), t));
        }
        QVERIFY(!QFile::exists(path));
    }

    void unwritableFileIsReported()
    {
        ProgramFolder folder;
        UiScript script;
        Query q(&DM1->db());
        q.setSql(QStringLiteral("SELECT 'a' AS a"));
        q.open();
        DataGrid grid;
        grid.setColumns({{QStringLiteral("a"), QStringLiteral("A")}});
        grid.setQuery(&q);
        SaveDialog dialog{ExportFilterB};
        // The folder doesn't exist, so the file can't be created.
        script.file(folder.file(QStringLiteral("no/such/folder/x.xls")));
        // The export runs under ui::guard; the test expects exactly one message, with the
        // program's title, and no success text.
        ui::guard([&] { ExportGridToFile(&grid, dialog, QStringLiteral("x")); });
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages()[0].title, QStringLiteral("Quenby"));
        QVERIFY(script.lastText() != QStringLiteral("导出数据成功！"));
    }
};

QTEST_MAIN(ExportTest)
#include "test_export.moc"
