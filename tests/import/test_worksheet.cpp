/*
 * Tests the worksheet reader: how number cells become text, reading a fixture workbook with its
 * cell kinds, looking up a sheet name without regard to Latin case, opening a path with non-ASCII
 * characters, the messages for unreadable files and missing sheets, and the templates shipped with
 * the program. errorOf opens a workbook and returns the WorksheetError message. It returns an
 * empty string when the workbook opens, so each error test only needs to check the text.
 */
#include "import/card_sheets.h"
#include "import/worksheet.h"
#include "support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using worksheet::Cell;
using worksheet::OpenWorksheet;
using worksheet::WorksheetError;

namespace {
// QUENBY_TESTS_DIR is a string-literal macro, so the fixture folder is joined to the path at
// compile time.
QString fixture(const char *name) { return QStringLiteral(QUENBY_TESTS_DIR "/import/fixtures/") + QString::fromUtf8(name); }

// Only WorksheetError is caught here; any other exception propagates and fails the test.
QString errorOf(const QString &path, const QString &sheet)
{
    try {
        OpenWorksheet(path, sheet);
    } catch (const WorksheetError &e) {
        return e.message();
    }
    return QString();
}
} // namespace

class WorksheetTest : public QObject {
    Q_OBJECT
private slots:
    // Numbers come out in plain decimal with no exponent, and minus zero becomes "0". Past 15
    // digits the text is the double's own value: 12345678901234567 is not representable, since
    // doubles above 2^53 step by 2, so it reads as 12345678901234568.
    void numberCellsAsShortestDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1001.0 << "1001";
        QTest::newRow("phone") << 13800138000.0 << "13800138000";
        QTest::newRow("decimal") << 12.34 << "12.34";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("negative") << -20.5 << "-20.5";
        QTest::newRow("minus zero") << -0.0 << "0";
        QTest::newRow("large, no exponent") << 1e20 << "100000000000000000000";
        QTest::newRow("small, no exponent") << 1.5e-7 << "0.00000015";
        QTest::newRow("beyond 15 digits") << 12345678901234567.0 << "12345678901234568";
    }
    void numberCellsAsShortestDecimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(worksheet::numberText(value), text);
    }

    void readsEveryCellAsText()
    {
        // Spreadsheet programs call the sheet "Sheet1"; the field says "sheet1".
        const worksheet::Sheet s = OpenWorksheet(fixture("cards.xls"), QStringLiteral("sheet1"));
        // The sheet's own name is reported, not the spelling that was asked for.
        QCOMPARE(s.name, QStringLiteral("Sheet1"));
        // The header row supplies the column names: the card columns plus one extra column.
        QCOMPARE(s.columns, card_sheets::cardColumns() << QStringLiteral("备用"));
        QCOMPARE(s.rows.size(), 5);
        // cell(row, column) is zero-based over the data rows, so the header row is not counted.
        const Cell &number = s.cell(0, 0);
        QVERIFY(number.isNumber());
        QCOMPARE(number.text, QStringLiteral("1001"));
        QVERIFY(number.isExactWholeNumber());
        QCOMPARE(s.cell(0, 1).text, QStringLiteral("12.34"));
        QVERIFY(!s.cell(0, 1).isExactWholeNumber());
        QCOMPARE(s.cell(0, 2).text, QStringLiteral("13800138000"));
        QVERIFY(s.cell(0, 2).isExactWholeNumber());
        QCOMPARE(s.cell(0, 4).text, QStringLiteral("张三"));
        // Text cells keep their surrounding spaces and stay of kind Text even when they hold
        // digits.
        QCOMPARE(s.cell(1, 2).text, QStringLiteral(" 13900000000 "));
        QCOMPARE(s.cell(1, 2).kind, Cell::Kind::Text);
        QCOMPARE(s.cell(1, 1).kind, Cell::Kind::Empty);
        QVERIFY(s.cell(3, 0).text.isEmpty());   // the empty row
        QCOMPARE(s.cell(4, 0).text, QStringLiteral("vip0003"));
        // Data row 4 is sheet row 6: one is added for the header row and one for one-based
        // numbering.
        QCOMPARE(worksheet::Sheet::sheetRow(4), 6);
        // Looks a column up by its header text; a header that does not exist gives -1.
        QCOMPARE(s.column(QStringLiteral("密码")), 6);
        QCOMPARE(s.column(QStringLiteral("没有")), -1);
    }

    void sheetByNameWithoutLatinCase()
    {
        QCOMPARE(OpenWorksheet(fixture("cards.xls"), QStringLiteral("SHEET1")).rows.size(), 5);
        // A sheet with a non-Latin name is found by that name as well.
        const worksheet::Sheet other = OpenWorksheet(fixture("cards_other_sheet.xls"), QStringLiteral("数据"));
        QCOMPARE(other.cell(0, 0).text, QStringLiteral("E1"));
    }

    // The folder and file names contain spaces and non-ASCII characters; the workbook is a copy of
    // the fixture, so five rows are expected.
    void chinesePath()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("导入 表格")));
        const QString path = dir.path() + QStringLiteral("/导入 表格/储值卡档案（新）.xls");
        QVERIFY(QFile::copy(fixture("cards.xls"), path));
        QCOMPARE(OpenWorksheet(path, QStringLiteral("sheet1")).rows.size(), 5);
    }

    void unreadableFilesAreNamed_data()
    {
        // The "empty file" row also has empty content, which is why the body decides by data tag
        // whether to write a file.
        QTest::addColumn<QByteArray>("content");   // empty: no file at all
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("message");
        const QString notXls = QStringLiteral("不是Excel 97-2003格式的表格");
        QTest::newRow("no such file") << QByteArray() << "sheet1" << "找不到文件";
        QTest::newRow("an .xlsx named .xls") << QByteArray("PK\x03\x04\x14\x00\x06\x00[Content_Types].xml", 34) << "sheet1"
                                             << notXls;
        QTest::newRow("a text file named .xls") << QByteArray("卡号,金额\r\nA1,10\r\n") << "sheet1" << notXls;
        QTest::newRow("an empty file") << QByteArray("", 0) << "sheet1" << notXls;
    }
    void unreadableFilesAreNamed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, sheet);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/表格.xls");
        // The data tag, not the content, decides whether to create the file; otherwise an empty
        // file and a missing file would look the same.
        if (QTest::currentDataTag() != QByteArray("no such file")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString error = errorOf(path, sheet);
        // contains() is used because the message may carry more than the expected phrase.
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void wrongSheetIsNamed()
    {
        // This workbook has no sheet by that name, so the message must name the sheet that was
        // asked for.
        const QString error = errorOf(fixture("cards_other_sheet.xls"), QStringLiteral("sheet1"));
        QVERIFY2(error.contains(QStringLiteral("没有名为“sheet1”的工作表")), qPrintable(error));
    }

    void shippedTemplatesHoldTheHeaderRows()
    {
        // The templates are read from the built program's folder. Each must hold its header row
        // and no data rows.
        const QString dir = ProgramFolder::builtProgramDir();
        const worksheet::Sheet cards = OpenWorksheet(dir + card_sheets::CardTemplate, QStringLiteral("sheet1"));
        QCOMPARE(cards.columns,
                 (QStringList{"卡号", "金额", "联系电话", "购卡单位", "姓名", "性别", "密码", "备注"}));
        QVERIFY(cards.rows.isEmpty());
        const worksheet::Sheet recharge = OpenWorksheet(dir + card_sheets::RechargeTemplate, QStringLiteral("sheet1"));
        QCOMPARE(recharge.columns, (QStringList{"卡号", "金额"}));
        QVERIFY(recharge.rows.isEmpty());

        QFile help(dir + QStringLiteral("转换表格为2003格式.DOC"));
        QVERIFY(help.open(QIODevice::ReadOnly));
        // The help document must begin with the RTF header bytes.
        QVERIFY(help.readAll().startsWith("{\\rtf1"));
    }
};

QTEST_MAIN(WorksheetTest)
#include "test_worksheet.moc"
