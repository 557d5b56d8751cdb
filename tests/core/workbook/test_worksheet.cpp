/*
 * Checks the worksheet reader against fixture .xls workbooks. OpenWorksheet opens a path and a
 * sheet name, and readWorksheet reads the same from bytes in memory. Both give a Sheet whose
 * columns come from the header row and whose rows hold Cells with a kind, a text and, for numbers,
 * the double itself. Failures arrive as WorksheetError, whose message is matched against the texts
 * users see. Some tests take a fixture apart with compound_file::readStream, rewrite records of
 * its Workbook stream and wrap it again with withOneStream before reading. numberText is tested on
 * its own for its 15-digit texts.
 */
#include "core/imports/card_sheets.h"
#include "core/workbook/compound_file.h"
#include "core/workbook/worksheet.h"
#include "support/program_folder.h"
#include "support/workbooks.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using worksheet::Cell;
using worksheet::OpenWorksheet;
using worksheet::WorksheetError;

namespace {
QByteArray fixtureBytes(const char *name)
{
    QFile f(workbookFixture(name));
    // Gives an empty array when the fixture can't be opened; damagedWorkbooksAreRefused checks for
    // that.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Latin and Chinese runs in turn, as the fixture generators make them.
QString mixed(int length)
{
    const QString run = QStringLiteral("abcdefghij会员卡储值充值消费记录");
    // The run is 21 characters long, so mixed(25) repeats it 25 / 21 + 1 = 2 times (42 characters)
    // and keeps the first 25. The + 1 covers exact multiples: 21 gives two runs cut to one.
    return run.repeated(length / run.size() + 1).left(length);
}

QString errorOf(const QString &path, const QString &sheet)
{
    try {
        // The returned Sheet is discarded; only whether a WorksheetError is thrown matters.
        OpenWorksheet(path, sheet);
    } catch (const WorksheetError &e) {
        return e.message();
    }
    // A null text when the sheet opened, which fails any contains() check on a message.
    return QString();
}
} // namespace

class WorksheetTest : public QObject {
    Q_OBJECT
private slots:
    // As spreadsheets show numbers: 15 significant digits, written out without an exponent.
    void numberCellsAt15Digits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1001.0 << "1001";
        QTest::newRow("phone") << 13800138000.0 << "13800138000";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        QTest::newRow("decimal") << 12.34 << "12.34";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // 0.1 + 0.2 is 0.30000000000000004; at 15 significant digits that is 0.300000000000000,
        // and the trailing zeros are dropped.
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
        QTest::newRow("19.9*3") << 19.9 * 3 << "59.7";
        QTest::newRow("a third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("negative") << -20.5 << "-20.5";
        QTest::newRow("negative, rounded") << -(0.1 + 0.2) << "-0.3";
        QTest::newRow("minus zero") << -0.0 << "0";
        // Rounding can carry into a new digit: 999999999999999.5 rounds to 1 followed by 15 zeros.
        QTest::newRow("rounds up to the next power of ten") << 999999999999999.5 << "1000000000000000";
        QTest::newRow("1e15, no exponent") << 1e15 << "1000000000000000";
        QTest::newRow("large, no exponent") << 1e20 << "100000000000000000000";
        // 12345678901234567 keeps 123456789012346 as its 15 digits and is filled with zeros to its
        // place value instead of taking an exponent.
        QTest::newRow("beyond 15 digits") << 12345678901234567.0 << "12345678901234600";
        QTest::newRow("small, no exponent") << 1.5e-7 << "0.00000015";
        QTest::newRow("tiny") << 1e-20 << "0.00000000000000000001";
        // What remains after subtracting 0.3 is 5.55111512312578e-17 at 15 digits, written with 16
        // zeros after the point.
        QTest::newRow("tiny, 15 digits") << 0.1 + 0.2 - 0.3 << "0.0000000000000000555111512312578";
        // At the ends of the double range the text runs to hundreds of digits: 323 zeros after the
        // point for the smallest value, and 294 zeros after the 15 digits for the largest.
        QTest::newRow("smallest") << 5e-324 << "0." + QString(323, u'0') + "494065645841247";
        QTest::newRow("largest") << 1.7976931348623157e308 << "179769313486232" + QString(294, u'0');
    }
    void numberCellsAt15Digits()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(worksheet::numberText(value), text);
    }

    void readsEveryCellAsText()
    {
        // Spreadsheet programs call the sheet "Sheet1"; the field says "sheet1".
        const worksheet::Sheet s = OpenWorksheet(workbookFixture("cards.xls"), QStringLiteral("sheet1"));
        // The lookup ignores Latin case, but the Sheet keeps the workbook's own spelling of the
        // name.
        QCOMPARE(s.name, QStringLiteral("Sheet1"));
        // The fixture has one column beyond the card columns, and that column is read like the
        // others.
        QCOMPARE(s.columns, card_sheets::cardColumns() << QStringLiteral("备用"));
        QCOMPARE(s.rows.size(), 5);
        const Cell &number = s.cell(0, 0);
        QVERIFY(number.isNumber());
        QCOMPARE(number.text, QStringLiteral("1001"));
        QVERIFY(number.isWholeNumber());
        QCOMPARE(s.cell(0, 1).text, QStringLiteral("12.34"));
        QVERIFY(!s.cell(0, 1).isWholeNumber());
        QCOMPARE(s.cell(0, 2).text, QStringLiteral("13800138000"));
        QVERIFY(s.cell(0, 2).isWholeNumber());
        QCOMPARE(s.cell(0, 4).text, QStringLiteral("张三"));
        // A text cell keeps its blanks even when it looks like a number.
        QCOMPARE(s.cell(1, 2).text, QStringLiteral(" 13900000000 "));
        QCOMPARE(s.cell(1, 2).kind, Cell::Kind::Text);
        QCOMPARE(s.cell(1, 1).kind, Cell::Kind::Empty);
        QVERIFY(s.cell(3, 0).text.isEmpty());   // the empty row
        QCOMPARE(s.cell(4, 0).text, QStringLiteral("vip0003"));
        // sheetRow maps a row index to the row a spreadsheet shows. Row 1 is the header and index
        // 0 is row 2, so index 4 is row 6.
        QCOMPARE(worksheet::Sheet::sheetRow(4), 6);
        QCOMPARE(s.column(QStringLiteral("密码")), 6);
        // column gives -1 for a heading the header row lacks.
        QCOMPARE(s.column(QStringLiteral("没有")), -1);
    }

    // What LibreOffice stores for formulas: numbers, texts (in a STRING record after
    // the formula), booleans, empty texts and errors.
    void formulasReadAsTheirStoredResults()
    {
        const worksheet::Sheet s = OpenWorksheet(workbookFixture("lo_cards_formulas.xls"), QStringLiteral("sheet1"));
        QCOMPARE(s.columns, card_sheets::cardColumns());
        QCOMPARE(s.rows.size(), 3);
        struct Expected {
            int row, column;
            Cell::Kind kind;
            const char *text;
        };
        const Expected cells[] = {
            {0, 0, Cell::Kind::Text, "FA1"},          {0, 1, Cell::Kind::Number, "20"},
            {0, 5, Cell::Kind::Text, ""},             {0, 7, Cell::Kind::Text, "TRUE"},
            {1, 1, Cell::Kind::Number, "7.5"},        {1, 2, Cell::Kind::Number, "13800000002"},
            {1, 4, Cell::Kind::Text, "李四"},         {1, 7, Cell::Kind::Text, "FALSE"},
            {2, 0, Cell::Kind::Number, "1003"},
        };
        for (const Expected &e : cells) {
            const Cell &c = s.cell(e.row, e.column);
            // The message names the cell's position and its actual text, so a failing table entry
            // can be found.
            QVERIFY2(c.kind == e.kind && c.text == QString::fromUtf8(e.text),
                     qPrintable(QStringLiteral("row %1 column %2: %3").arg(e.row).arg(e.column).arg(c.text)));
            // Empty-text results, such as column 5 of row 0, still come as a non-null empty text.
            QVERIFY(!c.text.isNull());
        }
        QVERIFY(s.cell(1, 2).isWholeNumber());

        const worksheet::Sheet errors = OpenWorksheet(workbookFixture("lo_cards_formulas.xls"), QStringLiteral("错误"));
        QCOMPARE(errors.cell(0, 1).text, QStringLiteral("#DIV/0!"));
        QCOMPARE(errors.cell(1, 0).text, QStringLiteral("#N/A"));
        QCOMPARE(errors.cell(2, 4).text, QStringLiteral("#VALUE!"));
        // Error results read as the spreadsheet's error texts and are flagged by isError; an
        // ordinary cell in the same sheet is not.
        for (const auto &[row, column] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 4}})
            QVERIFY(errors.cell(row, column).isError());
        QVERIFY(!errors.cell(0, 0).isError());
    }

    // Results a double can't hold exactly read as the spreadsheet shows them.
    void formulaResultsAt15Digits()
    {
        const worksheet::Sheet s = OpenWorksheet(workbookFixture("lo_cards_formulas.xls"), QStringLiteral("小数"));
        const QList<QStringList> expected = {
            {"FD1", "59.7", "13800000000", "", "甲", "", "123456", ""},
            {"FD2", "0.3", "", "", "乙", "", "", "0.3"},
            {"3", "30.3", "", "", "丙", "", "", ""},
        };
        for (int r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < expected[r].size(); ++c)
                QCOMPARE(s.cell(r, c).text, expected[r][c]);
        }
        // Only the text is rounded to 15 digits; number still holds the exact double that 19.9 * 3
        // gives.
        QCOMPARE(s.cell(0, 1).number, 19.9 * 3);   // the value itself is kept
        // Whole-number results, card numbers included, report isWholeNumber, while 0.3 does not.
        for (const auto &[row, column] : {std::pair{0, 2}, std::pair{0, 6}, std::pair{2, 0}})
            QVERIFY(s.cell(row, column).isWholeNumber());
        QVERIFY(!s.cell(1, 1).isWholeNumber());
    }

    // xlwt stores no result for a formula, whatever it gives: a number, a text, an
    // empty text, a card number. None reads as empty or 0.
    void formulasWithoutAResult()
    {
        const worksheet::Sheet s = OpenWorksheet(workbookFixture("cards_formulas.xls"), QStringLiteral("sheet1"));
        for (const auto &[row, column] :
             {std::pair{0, 1}, std::pair{0, 4}, std::pair{1, 0}, std::pair{2, 2}, std::pair{2, 7}}) {
            const Cell &c = s.cell(row, column);
            // hasNoResult marks formula cells left without a stored result, so callers can tell
            // them apart from cells that are really empty or 0.
            QVERIFY2(c.hasNoResult(), qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
            QVERIFY(!c.isNumber() && !c.isError());
            QVERIFY(c.text.isEmpty() && !c.text.isNull());
        }
        QCOMPARE(s.cell(0, 0).text, QStringLiteral("XF1"));
        QCOMPARE(s.cell(1, 1).text, QStringLiteral("5"));
    }

    // A stored result is taken unless the record asks to be calculated on opening, or
    // it is an empty text in a workbook that no spreadsheet calculated (no RECALCID).
    void whichStoredResultsCount_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("row");   // row 2 of Sheet1; "-" for no result
        QTest::newRow("as LibreOffice saved it") << "" << QStringList{"FA1", "20", "13800000001", "一厂", "张三", "", "1", "TRUE"};
        // Without RECALCID only column 5, the empty text, loses its result; numbers, texts and the
        // boolean are still taken.
        QTest::newRow("no RECALCID") << "no RECALCID"
                                     << QStringList{"FA1", "20", "13800000001", "一厂", "张三", "-", "1", "TRUE"};
        // Setting the flag on every formula record removes the results of columns 0, 1, 5 and 7,
        // while columns 2, 3, 4 and 6 keep their text.
        QTest::newRow("calculate on opening") << "calculate on opening"
                                              << QStringList{"-", "-", "13800000001", "一厂", "张三", "-", "1", "-"};
    }
    void whichStoredResultsCount()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, row);
        // The optional is dereferenced directly, on the expectation that the fixture holds a
        // Workbook stream.
        QByteArray stream = *compound_file::readStream(fixtureBytes("lo_cards_formulas.xls"), QStringLiteral("Workbook"));
        int changed = 0;
        // Walks the stream's records. Each starts with a 16-bit type and a 16-bit data size,
        // little-endian, followed by size bytes of data, so the next record begins 4 + size bytes
        // later. Fewer than 4 bytes left ends the walk.
        for (qsizetype at = 0; at + 4 <= stream.size();) {
            const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
            const quint16 size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
            char *data = stream.data() + at + 4;
            // Retyping a record leaves its size alone, so this walk and the reader still step over
            // it.
            if (change == QLatin1String("no RECALCID") && type == 0x01C1) {
                qToLittleEndian<quint16>(0x7FFF, stream.data() + at);   // a record no reader knows
                ++changed;
            } else if (change == QLatin1String("calculate on opening") && type == 0x0006) {
                // For the calculate-on-opening row, each record of type 0x0006 gets bit 0x0002 set
                // in the 16-bit field at offset 14 of its data, and the field's other bits are
                // kept.
                qToLittleEndian<quint16>(qFromLittleEndian<quint16>(data + 14) | 0x0002, data + 14);
                ++changed;
            }
            at += 4 + size;
        }
        // Makes sure each changing row actually found records to change, and that the unchanged
        // row touched nothing.
        QCOMPARE(changed > 0, !change.isEmpty());
        // The rewritten stream is wrapped in a new compound file and read from memory;
        // readWorksheet takes the bytes and a file name instead of opening a file.
        const worksheet::Sheet s = worksheet::readWorksheet(
            compound_file::withOneStream(QStringLiteral("Workbook"), stream), QStringLiteral("表格.xls"), QStringLiteral("sheet1"));
        for (int c = 0; c < row.size(); ++c) {
            const Cell &cell = s.cell(0, c);
            // A "-" expects no result; any other entry expects a result with exactly that text.
            QVERIFY2(row[c] == QLatin1String("-") ? cell.hasNoResult() : !cell.hasNoResult() && cell.text == row[c],
                     qPrintable(QStringLiteral("column %1: %2").arg(c).arg(cell.text)));
        }
    }

    void everyKindOfCell()
    {
        const worksheet::Sheet s = OpenWorksheet(workbookFixture("cells.xls"), QStringLiteral("sheet1"));
        const QList<QStringList> expected = {
            {"甲", "12.5", "2024-03-05", "08:30:15", "2024-03-05 23:59:59", "TRUE", "#DIV/0!"},
            // A Chinese date format; a number format shows the number; elapsed hours are a time.
            {"乙", "-3", "2024-03-05", "1.5", "18:00:00", "FALSE", "#N/A"},
            // Colours and quoted texts in a format make no date.
            {"丙", "1000000000000000", "45356", "45356", "", "", ""},
        };
        for (int r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < expected[r].size(); ++c)
                QCOMPARE(s.cell(r, c).text, expected[r][c]);
        }
        // A number with a date format becomes a Text cell holding the formatted date. A format
        // that only looks like a date leaves a Number showing 45356.
        QCOMPARE(s.cell(0, 2).kind, Cell::Kind::Text);
        QCOMPARE(s.cell(2, 2).kind, Cell::Kind::Number);
        QVERIFY(s.cell(0, 6).isError());
        QVERIFY(!s.cell(0, 5).isError());
        // An empty cell inside the table is Empty, not an empty Text.
        QCOMPARE(s.cell(2, 4).kind, Cell::Kind::Empty);
    }

    // Texts continued over several records, from LibreOffice and from xlwt: Latin,
    // Chinese, and both in turn (the characters change width between the records).
    void longTextsReadWhole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("LibreOffice, 10,000 Latin") << "lo_cards_long_text.xls" << 0 << 4 << QString(10000, u'a');
        QTest::newRow("LibreOffice, 16,000 Chinese") << "lo_cards_long_text.xls" << 1 << 4 << QString(16000, u'名');
        QTest::newRow("LibreOffice, 32,767 mixed") << "lo_cards_long_text.xls" << 2 << 4 << mixed(32767);
        QTest::newRow("after the long ones") << "lo_cards_long_text.xls" << 1 << 7 << QStringLiteral("备注");
        QTest::newRow("xlwt, 16,000 Chinese") << "cells.xls" << 0 << 7 << QString(16000, u'名');
        QTest::newRow("xlwt, 32,767 mixed") << "cells.xls" << 1 << 7 << mixed(32767);
        QTest::newRow("xlwt, after the long ones") << "cells.xls" << 2 << 7 << QStringLiteral("短");
    }
    void longTextsReadWhole()
    {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        // The column holds the fixture name as a QString, but workbookFixture takes a C string, so
        // the name is converted to UTF-8.
        const worksheet::Sheet s = OpenWorksheet(workbookFixture(file.toUtf8().constData()), QStringLiteral("sheet1"));
        // Sizes are compared first so that a mismatch prints two numbers. The texts themselves, up
        // to 32,767 characters, are compared with QVERIFY, which prints no values.
        QCOMPARE(s.cell(row, column).text.size(), text.size());
        QVERIFY(s.cell(row, column).text == text);
    }

    void emptyTextsReadAsEmpty()
    {
        const worksheet::Sheet s = OpenWorksheet(workbookFixture("lo_cards_empty_text.xls"), QStringLiteral("sheet1"));
        QCOMPARE(s.cell(0, 0).text, QStringLiteral("ET1"));
        // Columns 1, 2, 5, 6 and 7 hold empty texts: Text cells with a non-null empty text, unlike
        // Empty cells.
        for (int c : {1, 2, 5, 6, 7}) {
            QCOMPARE(s.cell(0, c).kind, Cell::Kind::Text);
            QVERIFY(s.cell(0, c).text.isEmpty() && !s.cell(0, c).text.isNull());
        }
        QCOMPARE(s.cell(0, 4).text, QStringLiteral("张三"));
        // A row whose first cell is an empty text still counts as a row: ET2 follows it at index
        // 2.
        QCOMPARE(s.cell(1, 0).kind, Cell::Kind::Text);
        QVERIFY(s.cell(1, 0).text.isEmpty());
        QCOMPARE(s.cell(2, 0).text, QStringLiteral("ET2"));
    }

    // Compound files laid out as other programs write them, and an Excel 95 workbook.
    void otherLayouts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("firstRow");
        QTest::newRow("in the mini stream") << "cards_mini_stream.xls" << QStringList{"M1", "10", "", "", "甲"};
        QTest::newRow("4096-byte sectors") << "cards_4096_sectors.xls" << QStringList{"M1", "10", "", "", "甲"};
        // The Excel 95 row checks that the workbook's Chinese texts come out right through its
        // code page.
        QTest::newRow("Excel 95, Chinese code page")
            << "cards_excel95.xls" << QStringList{"X95", "20", "13800000000", "一厂", "张三", "男", "", "旧格式"};
    }
    void otherLayouts()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, firstRow);
        const worksheet::Sheet s = OpenWorksheet(workbookFixture(file.toUtf8().constData()), QStringLiteral("sheet1"));
        QCOMPARE(s.columns, card_sheets::cardColumns());
        // Only as many cells as firstRow lists are checked.
        for (int c = 0; c < firstRow.size(); ++c)
            QCOMPARE(s.cell(0, c).text, firstRow[c]);
    }

    // Damaged workbooks: cut short, or with bytes changed anywhere. Each reads, or
    // is refused with the reader's own text; none crashes, hangs or reads outside the file.
    void damagedWorkbooksAreRefused()
    {
        const QString path = QStringLiteral("表格.xls");
        // A fixed seed means every run damages the same bytes.
        QRandomGenerator random(20240305);
        int refused = 0;
        for (const char *name : {"cards.xls", "lo_cards_formulas.xls", "lo_cards_long_text.xls", "cells.xls",
                                 "cards_mini_stream.xls", "cards_excel95.xls"}) {
            const QByteArray original = fixtureBytes(name);
            QVERIFY(!original.isEmpty());
            QList<QByteArray> damaged;
            // Makes 39 truncations, at 1/40 to 39/40 of the size; for a 40,000-byte file the first
            // keeps 1,000 bytes.
            for (int i = 1; i < 40; ++i)
                damaged << original.left(original.size() * i / 40);
            for (int i = 0; i < 400; ++i) {
                QByteArray b = original;
                // Mostly in the first sectors, where the header, FAT, directory and globals lie.
                const qsizetype span = random.bounded(2) ? std::min<qsizetype>(b.size(), 6144) : b.size();
                // Each copy gets one to six bytes overwritten with random values.
                for (int k = 0, n = 1 + random.bounded(6); k < n; ++k)
                    b[random.bounded(int(span))] = char(random.bounded(256));
                damaged << b;
            }
            for (const QByteArray &b : damaged) {
                // Only WorksheetError is caught. Any other exception escapes and fails the test,
                // and a crash or hang stops the run.
                try {
                    worksheet::readWorksheet(b, path, QStringLiteral("sheet1"));
                } catch (const WorksheetError &) {
                    ++refused;
                }
            }
        }
        // Some damage must have been refused, which shows the damage reaches the reader's checks.
        QVERIFY(refused > 0);
    }

    void aPasswordIsNamed()
    {
        // A workbook whose globals say it is encrypted.
        const QByteArray stream = *compound_file::readStream(fixtureBytes("cards.xls"), QStringLiteral("Workbook"));
        // The first record ends after its 4-byte header plus the data size read at offset 2.
        const int bofEnd = 4 + qFromLittleEndian<quint16>(stream.constData() + 2);
        const QByteArray filePass = QByteArray::fromHex("2f000600" "000001000100");
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/加密.xls");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The added record is spliced in right after that first record, ahead of the rest of the
        // globals.
        f.write(compound_file::withOneStream(QStringLiteral("Workbook"), stream.left(bofEnd) + filePass + stream.mid(bofEnd)));
        // The file is closed so its bytes are on disk before OpenWorksheet reads the path.
        f.close();
        // The error is fetched a second time only to print it when the check fails.
        QVERIFY2(errorOf(path, QStringLiteral("sheet1")).contains(QStringLiteral("设置了密码保护")),
                 qPrintable(errorOf(path, QStringLiteral("sheet1"))));
    }

    void sheetByNameWithoutLatinCase()
    {
        // Latin letters match in any case, so SHEET1 finds Sheet1, while a Chinese name matches as
        // written.
        QCOMPARE(OpenWorksheet(workbookFixture("cards.xls"), QStringLiteral("SHEET1")).rows.size(), 5);
        const worksheet::Sheet other = OpenWorksheet(workbookFixture("cards_other_sheet.xls"), QStringLiteral("数据"));
        QCOMPARE(other.cell(0, 0).text, QStringLiteral("E1"));
    }

    void chinesePath()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("导入 表格")));
        // The folder and file names hold a space and full-width parentheses.
        const QString path = dir.path() + QStringLiteral("/导入 表格/储值卡档案（新）.xls");
        QVERIFY(QFile::copy(workbookFixture("cards.xls"), path));
        QCOMPARE(OpenWorksheet(path, QStringLiteral("sheet1")).rows.size(), 5);
    }

    void unreadableFilesAreNamed_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: no file at all
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("message");
        const QString notXls = QStringLiteral("不是Excel 97-2003格式的表格");
        // This row and the empty-file row both have empty content; only the data tag tells them
        // apart, which is why the test checks the tag before writing.
        QTest::newRow("no such file") << QByteArray() << "sheet1" << "找不到文件";
        // The length is given because the bytes contain NULs; from a C string alone the array
        // would end at the first one.
        QTest::newRow("an .xlsx named .xls") << QByteArray("PK\x03\x04\x14\x00\x06\x00[Content_Types].xml", 34) << "sheet1"
                                             << notXls;
        QTest::newRow("a text file named .xls") << QByteArray("卡号,金额\r\nA1,10\r\n") << "sheet1" << notXls;
        QTest::newRow("an empty file") << QByteArray("", 0) << "sheet1" << notXls;
        // A well-formed compound file whose only stream isn't named Workbook is refused like any
        // non-workbook.
        QTest::newRow("a compound file without a workbook")
            << compound_file::withOneStream(QStringLiteral("WordDocument"), QByteArray(5000, 'x')) << "sheet1" << notXls;
    }
    void unreadableFilesAreNamed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, sheet);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/表格.xls");
        if (QTest::currentDataTag() != QByteArray("no such file")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString error = errorOf(path, sheet);
        // The expected message only has to appear somewhere in the error text.
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void wrongSheetIsNamed()
    {
        const QString error = errorOf(workbookFixture("cards_other_sheet.xls"), QStringLiteral("sheet1"));
        // The error quotes the sheet name that was asked for.
        QVERIFY2(error.contains(QStringLiteral("没有名为“sheet1”的工作表")), qPrintable(error));
    }

    void shippedTemplatesHoldTheHeaderRows()
    {
        const QString dir = ProgramFolder::builtProgramDir();
        // The shipped templates are read from the built program's folder and must hold the header
        // row and no data rows.
        const worksheet::Sheet cards = OpenWorksheet(dir + card_sheets::CardTemplate, QStringLiteral("sheet1"));
        QCOMPARE(cards.columns,
                 (QStringList{"卡号", "金额", "联系电话", "购卡单位", "姓名", "性别", "密码", "备注"}));
        QVERIFY(cards.rows.isEmpty());
        const worksheet::Sheet recharge = OpenWorksheet(dir + card_sheets::RechargeTemplate, QStringLiteral("sheet1"));
        QCOMPARE(recharge.columns, (QStringList{"卡号", "金额"}));
        QVERIFY(recharge.rows.isEmpty());

        QFile help(dir + QStringLiteral("转换表格为2003格式.DOC"));
        QVERIFY(help.open(QIODevice::ReadOnly));
        // The help file has a .DOC name but must start with an RTF header.
        QVERIFY(help.readAll().startsWith("{\\rtf1"));
    }
};

QTEST_MAIN(WorksheetTest)
#include "test_worksheet.moc"
