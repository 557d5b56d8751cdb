/*
 * Drives the card-import dialog end to end: each test opens it through Fixture, gives it a
 * workbook (through the scripted file dialog or by typing the path into Edit2), clicks BitBtn1,
 * then checks the messages the script recorded and the rows in 卡信息, 收款记录 and 流水. A good import
 * writes one row to each of those tables per numbered sheet row and hides the dialog. In each
 * refusal case shown (bad cells, duplicate numbers, a negative balance, an unreadable file, a
 * failing insert) businessSnapshot() is unchanged and the dialog stays open for a corrected file.
 * The remaining tests cover resetting on show, the help links and the sheet-name help dialog.
 */
#include "core/base/app_paths.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/query.h"
#include "core/export/export_table.h"
#include "gui/cards/txinkafafang.h"
#include "gui/import/tdaoru.h"
#include "gui/import/tgongzuobiao.h"
#include "support/builders.h"
#include "support/table_rows.h"
#include "support/window_fixture.h"
#include "support/workbooks.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {
// Wraps a string so expected rows can be written as QVariantMap literals compared against what
// tableRows returns.
QVariant t(const QString &s) { return QVariant(s); }
// Amounts are compared as 64-bit integers in ten-thousandths: the formula test expects 597000 for
// 59.7 and 3000 for 0.3.
QVariant n(qlonglong v) { return QVariant(v); }
// An invalid QVariant, expected in 备注 of the collection and ledger rows, which never take the
// sheet's remark.
const QVariant Null;
// The date put in DateTimePicker1 before importing; it comes back as ISO text in 发卡日期 and 日期, so
// the picker, not the sheet, dates every row.
const QString Picked = QStringLiteral("2024-03-05");
// The only message a successful import leaves; several tests compare the whole message list
// against it.
const QString Success = QStringLiteral("从EXCEL批量导入储值卡档案成功!");

// The import dialog as the card file shows it.
struct Fixture : WindowFixture<Tdaoru> {
    // Opens the daoru dialog logged in as operator "0002", which is why every expected 经手人 is
    // "0002".
    Fixture() : WindowFixture(daoru, QStringLiteral("0002")) {}
    Tdaoru *const dialog = window;
    // Chooses the workbook through the file dialog, then imports.
    void import(const QString &path)
    {
        // The path is queued before the click so SpeedButton1's file dialog gets it as its answer
        // and fills the path; BitBtn1 then runs the import.
        script.file(path);
        dialog->SpeedButton1->click();
        dialog->BitBtn1->click();
    }
};

// Records what the desktop's opener was asked to open.
class Opener : public QObject {
    Q_OBJECT
public:
    // Diverting "file" URLs to open() records what QDesktopServices would launch instead of
    // launching it; the slot name must match open below, and the destructor removes the handler so
    // later tests open nothing through it.
    Opener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~Opener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};
} // namespace

class ImportCardsTest : public QObject {
    Q_OBJECT
private slots:
    // Three numbered rows in cards.xls become three cards, each with one collection record and one
    // ledger row carrying the amount and the picked date.
    void writesEveryColumnOfEveryRow()
    {
        Fixture f;
        // The card list query is opened before the import, so the rowCount of 3 below passes only
        // if the import refreshes an already open list.
        Query *list = DM1->ADOQuery5;
        list->setSql(card_table::listStatement());
        list->open();
        f.dialog->DateTimePicker1->setDate(QDate::fromString(Picked, Qt::ISODate));
        // The default sheet name is lowercase while the workbook's sheet is "Sheet1", so the sheet
        // is found regardless of case.
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("sheet1"));   // the sheet is called "Sheet1"
        f.import(workbookFixture("cards.xls"));

        QCOMPARE(f.script.texts(), QStringList{Success});
        // The success box closes itself after 1500 ms rather than waiting for a click.
        QCOMPARE(f.script.messages()[0].autoCloseMs, 1500);
        QCOMPARE(f.script.fileRequests()[0].caption, QStringLiteral("请选择相应的Excel文件"));
        // Success hides the dialog; every refusal below leaves it visible.
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(list->rowCount(), 3);

        // The card keeps the sheet's texts (the password trimmed); the records carry
        // them trimmed, without a remark; the blank-numbered and empty rows are skipped.
        const QList<QVariantMap> cards = {
            {{"id", n(1)}, {"卡号", t("1001")}, {"姓名", t("张三")}, {"性别", t("男")}, {"联系电话", t("13800138000")},
             {"使用单位", t("一厂")}, {"金额", n(123400)}, {"发卡日期", t(Picked)}, {"密码", t("123456")}, {"备注", t("备注一")}},
            {{"id", n(2)}, {"卡号", t("A-002")}, {"姓名", t(" 李四 ")}, {"性别", t(" 女 ")}, {"联系电话", t("13900000000")},
             {"使用单位", t(" 二厂 ")}, {"金额", n(0)}, {"发卡日期", t(Picked)}, {"密码", t("pw2")}, {"备注", t(" 说明 ")}},
            {{"id", n(3)}, {"卡号", t("vip0003")}, {"姓名", t("")}, {"性别", t("")}, {"联系电话", t("")},
             {"使用单位", t("")}, {"金额", n(1000000)}, {"发卡日期", t(Picked)}, {"密码", t("")}, {"备注", t("")}},
        };
        // Builds one expected 收款记录 row; 时间 is matched by AnyTime since the clock moves during the
        // run, and the category is always the new-card top-up.
        auto collection = [](const char *no, const char *name, const char *phone, qlonglong amount) {
            return QVariantMap{{"卡号", t(no)},         {"姓名", t(name)},   {"联系电话", t(phone)},
                               {"备注", Null},          {"金额", n(amount)}, {"日期", t(Picked)},
                               {"时间", t(AnyTime)},    {"类别", t("新卡充值")}, {"经手人", t("0002")}};
        };
        // One expected 流水 row: 实收金额 repeats 金额, so a new card books what was collected in full.
        auto ledger = [](const char *no, const char *name, const char *sex, const char *phone, const char *unit,
                         qlonglong amount) {
            return QVariantMap{{"卡号", t(no)},          {"姓名", t(name)},    {"性别", t(sex)},
                               {"联系电话", t(phone)},   {"使用单位", t(unit)}, {"备注", Null},
                               {"操作类别", t("新卡充值")}, {"金额", n(amount)},  {"实收金额", n(amount)},
                               {"日期", t(Picked)},      {"时间", t(AnyTime)}, {"经手人", t("0002")}};
        };
        // rowsDiffer gives an empty string on a match; the three results are joined so a failure
        // reports every table that differs at once.
        const QString diff =
            rowsDiffer(QStringLiteral("卡信息"), cards) +
            rowsDiffer(QStringLiteral("收款记录"), {collection("1001", "张三", "13800138000", 123400),
                                                    collection("A-002", "李四", "13900000000", 0),
                                                    collection("vip0003", "", "", 1000000)}) +
            rowsDiffer(QStringLiteral("流水"), {ledger("1001", "张三", "男", "13800138000", "一厂", 123400),
                                                ledger("A-002", "李四", "女", "13900000000", "二厂", 0),
                                                ledger("vip0003", "", "", "", "", 1000000)});
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A workbook saved by LibreOffice whose cells are formulas: each is its result.
    void formulasImportTheirResults()
    {
        // Amounts, card numbers and passwords come from formula results: 200000 is 20, a boolean
        // result lands in the remark as "TRUE" or "FALSE", a numeric card number as "1003".
        Fixture f;
        f.dialog->DateTimePicker1->setDate(QDate::fromString(Picked, Qt::ISODate));
        f.import(workbookFixture("lo_cards_formulas.xls"));
        QCOMPARE(f.script.texts(), QStringList{Success});

        const QList<QVariantMap> cards = {
            {{"id", n(1)}, {"卡号", t("FA1")}, {"姓名", t("张三")}, {"性别", t("")}, {"联系电话", t("13800000001")},
             {"使用单位", t("一厂")}, {"金额", n(200000)}, {"发卡日期", t(Picked)}, {"密码", t("1")}, {"备注", t("TRUE")}},
            {{"id", n(2)}, {"卡号", t("FA2")}, {"姓名", t("李四")}, {"性别", t("女")}, {"联系电话", t("13800000002")},
             {"使用单位", t("二厂")}, {"金额", n(75000)}, {"发卡日期", t(Picked)}, {"密码", t("")}, {"备注", t("FALSE")}},
            {{"id", n(3)}, {"卡号", t("1003")}, {"姓名", t("王五")}, {"性别", t("")}, {"联系电话", t("")},
             {"使用单位", t("")}, {"金额", n(50000)}, {"发卡日期", t(Picked)}, {"密码", t("")}, {"备注", t("")}},
        };
        QString diff = rowsDiffer(QStringLiteral("卡信息"), cards);
        // Only the amounts are compared for the two record tables, in insertion order, one per
        // card.
        QList<qlonglong> collected, booked;
        for (const QVariantMap &r : tableRows(QStringLiteral("收款记录")))
            collected << r.value(QStringLiteral("金额")).toLongLong();
        for (const QVariantMap &r : tableRows(QStringLiteral("流水")))
            booked << r.value(QStringLiteral("实收金额")).toLongLong();
        QCOMPARE(collected, (QList<qlonglong>{200000, 75000, 50000}));
        QCOMPARE(booked, (QList<qlonglong>{200000, 75000, 50000}));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // Results a double can't hold exactly are imported as the spreadsheet shows them:
    // 59.7 for =19.9*3, 0.3 for =0.1+0.2; a number worked out stays whole.
    void formulaResultsAsShown()
    {
        Fixture f;
        f.dialog->DateTimePicker1->setDate(QDate::fromString(Picked, Qt::ISODate));
        // Sheet "小数" of the same workbook holds the results a double can't hold exactly.
        f.dialog->Edit1->setText(QStringLiteral("小数"));
        f.import(workbookFixture("lo_cards_formulas.xls"));
        QCOMPARE(f.script.texts(), QStringList{Success});
        // Traced: =19.9*3 reads 59.7, stored as 597000; =0.1+0.2 reads 0.3, stored as 3000 and
        // kept as the text "0.3" in the remark; a whole result in the card-number column becomes
        // "3".
        const QList<QVariantMap> cards = {
            {{"id", n(1)}, {"卡号", t("FD1")}, {"姓名", t("甲")}, {"性别", t("")}, {"联系电话", t("13800000000")},
             {"使用单位", t("")}, {"金额", n(597000)}, {"发卡日期", t(Picked)}, {"密码", t("123456")}, {"备注", t("")}},
            {{"id", n(2)}, {"卡号", t("FD2")}, {"姓名", t("乙")}, {"性别", t("")}, {"联系电话", t("")},
             {"使用单位", t("")}, {"金额", n(3000)}, {"发卡日期", t(Picked)}, {"密码", t("")}, {"备注", t("0.3")}},
            {{"id", n(3)}, {"卡号", t("3")}, {"姓名", t("丙")}, {"性别", t("")}, {"联系电话", t("")},
             {"使用单位", t("")}, {"金额", n(303000)}, {"发卡日期", t(Picked)}, {"密码", t("")}, {"备注", t("")}},
        };
        const QString diff = rowsDiffer(QStringLiteral("卡信息"), cards);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QList<qlonglong> collected, booked;
        for (const QVariantMap &r : tableRows(QStringLiteral("收款记录")))
            collected << r.value(QStringLiteral("金额")).toLongLong();
        for (const QVariantMap &r : tableRows(QStringLiteral("流水")))
            booked << r.value(QStringLiteral("实收金额")).toLongLong();
        QCOMPARE(collected, (QList<qlonglong>{597000, 3000, 303000}));
        // The ledger books the same amounts as the collection records, row by row.
        QCOMPARE(booked, collected);
    }

    // Line breaks and control characters stay only in the remark, a memo in the
    // windows; around a trimmed value they are trimmed away with the blanks.
    void lineBreaksOnlyInTheRemark()
    {
        Fixture f;
        // Sheet "可导入" holds the one row whose line breaks sit only where they are allowed; the
        // same workbook's first sheet is refused in refusalsWriteNothing.
        f.dialog->Edit1->setText(QStringLiteral("可导入"));
        f.import(workbookFixture("lo_cards_line_breaks.xls"));
        QCOMPARE(f.script.texts(), QStringList{Success});
        const auto card = card_table::find(DM1->db(), QStringLiteral("LB04"));
        QVERIFY(card);
        const QList<QVariantMap> cards = tableRows(QStringLiteral("卡信息"));
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards[0].value(QStringLiteral("卡号")).toString(), QStringLiteral("LB04"));
        QCOMPARE(cards[0].value(QStringLiteral("联系电话")).toString(), QStringLiteral("13800000000"));
        QCOMPARE(cards[0].value(QStringLiteral("密码")).toString(), QStringLiteral("pw"));
        // The remark keeps its inner line breaks and tab, while the other columns above hold
        // single-line values.
        QCOMPARE(cards[0].value(QStringLiteral("备注")).toString(), QStringLiteral("第一行\n第二行\n\t缩进"));
    }

    // Formulas without a value are refused cell by cell, as any cell the import can't take.
    void formulaErrorsAreRefusedByCell()
    {
        Fixture f;
        const QString before = businessSnapshot();
        f.dialog->Edit1->setText(QStringLiteral("错误"));
        f.import(workbookFixture("lo_cards_formulas.xls"));
        // Each error names the sheet row counting the title row as row 1, so the first data row is
        // 第2行.
        const QString reason = QStringLiteral("是错误值（公式没有算出结果），不能导入");
        QCOMPARE(f.script.texts(),
                 QStringList{QStringLiteral("表格中以下数据不正确，本次没有导入任何数据。请改正后重新导入：\n"
                                            "第2行“金额”列：“#DIV/0!”%1\n"
                                            "第3行“卡号”列：“#N/A”%1\n"
                                            "第4行“姓名”列：“#VALUE!”%1")
                                 .arg(reason)});
        // A refused sheet shows a warning, not the error icon used for unreadable workbooks.
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Warning);
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialog->isVisible());
    }

    // Texts continued over several records are stored whole, up to the longest a cell holds.
    void longTextsAreStoredWhole()
    {
        // Names spread over several records must come back whole, up to 32767 characters.
        Fixture f;
        f.import(workbookFixture("lo_cards_long_text.xls"));
        QCOMPARE(f.script.texts(), QStringList{Success});
        // mixedRun is 21 characters; 32767 / 21 + 1 = 1561 copies make 32781, cut by left() to
        // exactly 32767.
        const QString mixedRun = QStringLiteral("abcdefghij会员卡储值充值消费记录");
        const QStringList names = {QString(10000, u'a'), QString(16000, u'名'),
                                   mixedRun.repeated(32767 / mixedRun.size() + 1).left(32767)};
        const QList<QVariantMap> cards = tableRows(QStringLiteral("卡信息"));
        const QList<QVariantMap> ledger = tableRows(QStringLiteral("流水"));
        QCOMPARE(cards.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(cards[i].value(QStringLiteral("卡号")).toString(), QStringLiteral("LT%1").arg(i + 1));
            // Lengths are compared first and the texts with QVERIFY, so a mismatch reports a
            // number instead of printing thousands of characters.
            QCOMPARE(cards[i].value(QStringLiteral("姓名")).toString().size(), names[i].size());
            QVERIFY(cards[i].value(QStringLiteral("姓名")).toString() == names[i]);
            QVERIFY(ledger[i].value(QStringLiteral("姓名")).toString() == names[i]);
        }
        QCOMPARE(cards[1].value(QStringLiteral("备注")).toString(), QStringLiteral("备注"));
    }

    // Cells holding an empty text are empty: an amount of 0, a row without a number skipped.
    void emptyTextsAreEmpty()
    {
        // An empty-text amount imports as 0; a row whose card number is an empty text is skipped,
        // leaving two cards and two collection records.
        Fixture f;
        f.dialog->DateTimePicker1->setDate(QDate::fromString(Picked, Qt::ISODate));
        f.import(workbookFixture("lo_cards_empty_text.xls"));
        QCOMPARE(f.script.texts(), QStringList{Success});
        const QList<QVariantMap> cards = {
            {{"id", n(1)}, {"卡号", t("ET1")}, {"姓名", t("张三")}, {"性别", t("")}, {"联系电话", t("")},
             {"使用单位", t("一厂")}, {"金额", n(0)}, {"发卡日期", t(Picked)}, {"密码", t("")}, {"备注", t("")}},
            {{"id", n(2)}, {"卡号", t("ET2")}, {"姓名", t("李四")}, {"性别", t("")}, {"联系电话", t("")},
             {"使用单位", t("")}, {"金额", n(50000)}, {"发卡日期", t(Picked)}, {"密码", t("")}, {"备注", t("")}},
        };
        const QString diff = rowsDiffer(QStringLiteral("卡信息"), cards);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(tableRows(QStringLiteral("收款记录")).size(), 2);
    }

    // A cleared sheet name is refilled with "sheet1" and that sheet is read.
    void anEmptySheetNameReadsSheet1()
    {
        Fixture f;
        f.dialog->Edit1->clear();
        f.import(workbookFixture("cards.xls"));
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("sheet1"));
        QCOMPARE(f.script.lastText(), Success);
        QCOMPARE(tableRows(QStringLiteral("卡信息")).size(), 3);
    }

    // The sheet named "数据" is read when its name is typed; card E1 comes from it.
    void anotherSheetByItsName()
    {
        Fixture f;
        f.dialog->Edit1->setText(QStringLiteral("数据"));
        f.import(workbookFixture("cards_other_sheet.xls"));
        QCOMPARE(f.script.lastText(), Success);
        QVERIFY(card_table::exists(DM1->db(), QStringLiteral("E1")));
    }

    // The path has Chinese characters and a space; typing it into Edit2 shows BitBtn1 reads the
    // field without the file dialog.
    void aChinesePath()
    {
        Fixture f;
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("会员 资料")));
        const QString path = dir.path() + QStringLiteral("/会员 资料/储值卡档案.xls");
        QVERIFY(QFile::copy(workbookFixture("cards.xls"), path));
        f.dialog->Edit2->setText(path);
        f.dialog->BitBtn1->click();
        QCOMPARE(f.script.lastText(), Success);
        QCOMPARE(tableRows(QStringLiteral("卡信息")).size(), 3);
    }

    // Each row gives a workbook, the sheet to type and the single warning expected; all are
    // refused before anything is written.
    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("message");
        const QString head = QStringLiteral("表格中以下数据不正确，本次没有导入任何数据。请改正后重新导入：\n");
        // "1001" and "a1" are reported once each, so numbers are compared after trimming blanks
        // and ignoring case.
        QTest::newRow("doubled by blanks and by case")
            << "cards_doubled.xls" << "sheet1"
            << "请您认真核对，表格中卡号重复的是：1001。a1。请把重复的删除，只保留一个，保证卡号没有重复，然后重新导入。";
        // Card N2 is made in refusalsWriteNothing itself, so only this sheet's "n2" collides with
        // it.
        QTest::newRow("already a card, in another case")
            << "cards_existing.xls" << "sheet1"
            << "请您认真核对，表格中卡号在软件中已经存在的是：n2。请把重复的删除，保证表格里的卡号跟软件原有的卡号没有重复，然后重新导入。";
        // Amounts allow at most 12 integer and 4 decimal digits ("1.23456" has five); numeric
        // cells in text columns must be whole and at most 15 digits (the phone has 17); the
        // password's value is never echoed.
        QTest::newRow("cells it can't take")
            << "cards_bad.xls" << "sheet1"
            << head + "第2行“金额”列：“10元”不是正确的金额（只能是数字，最多12位整数、4位小数）\n"
                      "第3行“金额”列：“1.23456”不是正确的金额（只能是数字，最多12位整数、4位小数）\n"
                      "第4行“卡号”列：“12.5”是数字单元格，只能是不超过15位的整数（请把该列设为文本格式后重新填写）\n"
                      "第5行“密码”列：密码是数字单元格，只能是不超过15位的整数（请把该列设为文本格式后重新填写）\n"
                      "第6行“联系电话”列：“12345678901234600”是数字单元格，只能是不超过15位的整数（请把该列设为文本格式后重新填写）";
        // Formula results over the limits: 16 integer digits, 20 decimal places, 15 decimal
        // places, and a fraction in the card number.
        QTest::newRow("results whose 15 digits are no amount")
            << "lo_cards_formulas.xls" << "小数错误"
            << head + "第2行“金额”列：“1000000000000000”不是正确的金额（只能是数字，最多12位整数、4位小数）\n"
                      "第3行“金额”列：“0.00000000000000000001”不是正确的金额（只能是数字，最多12位整数、4位小数）\n"
                      "第4行“金额”列：“0.333333333333333”不是正确的金额（只能是数字，最多12位整数、4位小数）\n"
                      "第5行“卡号”列：“0.3”是数字单元格，只能是不超过15位的整数（请把该列设为文本格式后重新填写）";
        // Formulas whose result was never stored in the file; every such cell is listed, two of
        // them in row 2.
        const QString noResult = QStringLiteral("公式没有保存计算结果（请用EXCEL打开并保存后重新导入）");
        QTest::newRow("formulas saved without a result")
            << "cards_formulas.xls" << "sheet1"
            << head + QStringLiteral("第2行“金额”列：%1\n第2行“姓名”列：%1\n第3行“卡号”列：%1\n"
                                     "第4行“联系电话”列：%1\n第4行“备注”列：%1")
                          .arg(noResult);
        // Line breaks or control characters in any listed column refuse the sheet; the remark is
        // absent from the list since it may hold them, and 购卡单位 is the sheet's title for the
        // card's unit.
        const QString breaks = QStringLiteral("含有换行符或控制字符，不能导入（只能是一行文字）");
        QTest::newRow("line breaks and control characters")
            << "lo_cards_line_breaks.xls" << "sheet1"
            << head + QStringLiteral("第2行“卡号”列：%1\n第3行“联系电话”列：%1\n第3行“购卡单位”列：%1\n"
                                     "第3行“姓名”列：%1\n第3行“性别”列：%1\n第3行“密码”列：%1\n"
                                     "第4行“姓名”列：%1\n第4行“性别”列：%1")
                          .arg(breaks);
    }
    // Each case must show exactly one titled warning, keep the data byte-for-byte equal to the
    // snapshot, and leave the dialog open.
    void refusalsWriteNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QString, message);
        Fixture f;
        // Made before the snapshot, so the snapshot comparison only catches what the import itself
        // writes.
        build::card({.no = QStringLiteral("N2")});
        const QString before = businessSnapshot();
        f.dialog->Edit1->setText(sheet);
        // workbookFixture takes a C string, hence the UTF-8 conversion of the data column.
        f.import(workbookFixture(file.toUtf8().constData()));
        QCOMPARE(f.script.texts(), QStringList{message});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("提示"));
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Warning);
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialog->isVisible());   // open for a corrected file
    }

    // One row below zero refuses the whole sheet, naming that row and its card.
    void aCardBelowZeroIsRefusedByRow()
    {
        Fixture f;
        // The workbook is written with the program's own exporter; only the amount column is
        // numeric.
        ExportTable sheet;
        sheet.titles = QStringList{"卡号", "金额", "联系电话", "购卡单位", "姓名", "性别", "密码", "备注"};
        sheet.numeric = {false, true, false, false, false, false, false, false};
        sheet.rows = {{"N1", "10", "", "", "张三", "男", "", ""}, {"N2", "-7.5", "", "", "李四", "女", "", ""}};
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/储值卡档案.xls");
        exporting::writeFile(path, ExportFormat::Xls, sheet);
        const QString before = businessSnapshot();
        f.import(path);
        // N1 alone is valid, yet nothing is written: one negative row refuses the sheet, named as
        // row 3 because the title is row 1.
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("第3行（卡号N2）：操作后的卡内余额将为-7.5元，储值卡余额不能小于0，本次操作没有执行！")});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("提示"));
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Warning);
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialog->isVisible());
    }

    // Forty-five rows each have a non-numeric amount in a text cell, more errors than the message
    // lists.
    void aLongListFitsTheScreen()
    {
        Fixture f;
        ExportTable sheet;
        sheet.titles = QStringList{"卡号", "金额", "联系电话", "购卡单位", "姓名", "性别", "密码", "备注"};
        sheet.numeric = QVector<bool>(sheet.titles.size(), false);
        for (int i = 0; i < 45; ++i)
            sheet.rows.append({QStringLiteral("L%1").arg(i), QStringLiteral("十元"), "", "", "", "", "secret", ""});
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/long.xls");
        exporting::writeFile(path, ExportFormat::Xls, sheet);
        f.import(path);
        const QString text = f.script.lastText();
        // Traced: one newline ends the heading, 19 separate the 20 listed errors (rows 2 to 21),
        // and one precedes the closing line counting the other 45 − 20 = 25.
        QCOMPARE(text.count(u'\n'), 21);
        QVERIFY(text.contains(QStringLiteral("第21行“金额”列")));
        QVERIFY(!text.contains(QStringLiteral("第22行")));
        QVERIFY(text.endsWith(QStringLiteral("……另有25处错误未列出。")));
        QVERIFY(!text.contains(QStringLiteral("secret")));
        QVERIFY(tableRows(QStringLiteral("卡信息")).isEmpty());
    }

    // Workbooks that can't be read at all are reported with the error icon.
    void unreadableWorkbooksWriteNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such file") << "missing.xls" << "sheet1" << "找不到文件";
        // The sheet name is quoted as typed, while a missing column names the sheet as the file
        // has it.
        QTest::newRow("no such sheet") << "cards_other_sheet.xls" << "sheet1" << "没有名为“sheet1”的工作表";
        QTest::newRow("a missing column") << "cards_missing_column.xls" << "sheet1"
                                          << "工作表“Sheet1”的第一行中缺少“密码”列，请按照程序目录中“储值卡档案.xls”的格式填写后重新导入！";
        QTest::newRow("an .xlsx named .xls") << "xlsx" << "sheet1" << "不是Excel 97-2003格式的表格";
        QTest::newRow("a text file named .xls") << "text" << "sheet1" << "不是Excel 97-2003格式的表格";
    }
    void unreadableWorkbooksWriteNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QString, message);
        Fixture f;
        QTemporaryDir dir;
        QString path = workbookFixture(file.toUtf8().constData());
        // These two cases have no fixture; a short byte prefix padded to 608 bytes, or a
        // tab-separated text, is written under an .xls name.
        if (file == QLatin1String("xlsx") || file == QLatin1String("text")) {
            path = dir.path() + QStringLiteral("/储值卡档案.xls");
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file == QLatin1String("xlsx") ? QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(600, 'x')
                                                    : QByteArray("卡号\t金额\r\nA1\t10\r\n"));
        }
        const QString before = businessSnapshot();
        f.dialog->Edit1->setText(sheet);
        f.import(path);
        QCOMPARE(f.script.messages().size(), 1);
        // Only the key phrase is required, so the box may add more around it.
        QVERIFY2(f.script.lastText().contains(message), qPrintable(f.script.lastText()));
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialog->isVisible());
    }

    // A path of blanks counts as empty and the import is refused before any file is opened.
    void anEmptyPathIsRefused()
    {
        Fixture f;
        f.dialog->Edit2->setText(QStringLiteral("  "));
        // Focus starts on the button so the last check proves the dialog moved it back to the path
        // field.
        f.dialog->BitBtn1->setFocus();
        f.dialog->BitBtn1->click();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("请正确选择相关EXCEL文件的路径！")});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("警告"));
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Warning);
        QCOMPARE(f.dialog->focusWidget(), f.dialog->Edit2);
    }

    // The insert into 收款记录 fails only for vip0003, the third card in cards.xls, after two rows
    // have gone in; the unchanged snapshot shows those are undone and no transaction is left open.
    void aFailingInsertMidRunWritesNothing()
    {
        Fixture f;
        build::failingStatements(QStringLiteral("收款记录"), QStringLiteral("INSERT"), QStringLiteral("disk full"),
                                 QStringLiteral("NEW.卡号 = 'vip0003'"));
        const QString before = businessSnapshot();
        f.import(workbookFixture("cards.xls"));
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("disk full")});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("Quenby"));
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialog->isVisible());
        QVERIFY(!DM1->db().inTransaction());
    }

    // Hiding and showing again clears the path and restores the sheet name, today's date and focus
    // on the path field.
    void showingResetsTheFields()
    {
        Fixture f;
        f.dialog->Edit2->setText(QStringLiteral("x.xls"));
        f.dialog->Edit1->setText(QStringLiteral("数据"));
        f.dialog->DateTimePicker1->setDate(QDate(2020, 1, 1));
        f.dialog->hide();
        Fixture::showActive(f.dialog);
        QVERIFY(f.dialog->Edit2->text().isEmpty());
        QCOMPARE(f.dialog->Edit1->text(), QStringLiteral("sheet1"));
        QCOMPARE(f.dialog->DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(f.dialog->focusWidget(), f.dialog->Edit2);
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("导入储值卡档案"));

        // Cancelling the file dialog changes nothing.
        f.dialog->Edit2->setText(QStringLiteral("kept.xls"));
        // No file is queued, so the file dialog is cancelled and the typed path must stay.
        f.dialog->SpeedButton1->click();
        QCOMPARE(f.dialog->Edit2->text(), QStringLiteral("kept.xls"));
        QCOMPARE(f.script.fileRequests()[0].filter, QStringLiteral("Excel(*.xls)"));
    }

    // Each label opens its own target whatever the link text, so "#" is emitted for both.
    void linksAndHelp()
    {
        Fixture f;
        Opener opener;
        emit f.dialog->Label3->linkActivated(QStringLiteral("#"));
        emit f.dialog->Label4->linkActivated(QStringLiteral("#"));
        QCOMPARE(opener.opened.size(), 2);
        QCOMPARE(opener.opened[0].toLocalFile(), app_paths::file(QStringLiteral("转换表格为2003格式.DOC")));
        // Compared as QDir so a trailing slash or separator difference in the URL doesn't fail the
        // test.
        QCOMPARE(QDir(opener.opened[1].toLocalFile()), QDir(app_paths::programDir()));

        // The help button shows the gongzuobiao dialog modally.
        f.dialog->SpeedButton2->click();
        QCOMPARE(f.script.lastModal(), static_cast<QDialog *>(gongzuobiao));
        QCOMPARE(gongzuobiao->windowTitle(), QStringLiteral("什么是工作表名？"));
        QCOMPARE(gongzuobiao->Label1->text(), QStringLiteral("打开EXCEL表格文件，表格左下角显示的就是工作表名，如下图："));
        // The picture is drawn: its arrow is red.
        const QImage picture = gongzuobiao->Image1->grab().toImage();
        bool red = false;
        for (int y = 0; y < picture.height() && !red; y += 2) {
            for (int x = 0; x < picture.width() && !red; x += 2) {
                const QColor c = picture.pixelColor(x, y);
                red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        }
        QVERIFY(red);
    }

    // A fresh program run as operator 0003 holding PermNewCard; BitBtn6 of the card file must open
    // the import dialog modally.
    void shownFromTheCardFile()
    {
        ProgramRun run(QStringLiteral("0003"));
        build::operatorAccount(QStringLiteral("0003"), {PermNewCard});
        Txinkafafang file;
        file.show();
        file.BitBtn6->click();
        QCOMPARE(run.script.lastModal(), static_cast<QDialog *>(daoru));
    }
};

QTEST_MAIN(ImportCardsTest)
#include "test_import_cards.moc"
