// Times the two batch writers of new cards on a database of 100,000 cards and
// 1,000,000 ledger rows: a batch issue of 10,000 cards through the batch issue
// dialog's save, and an import of a 10,000-row workbook through the import dialog,
// each beside the same rows written as raw bound inserts (each statement prepared
// once) in one transaction.
// Run with QT_QPA_PLATFORM=offscreen from the build folder:
//   bench_card_batches [cards per batch=10000] [cards=100000] [ledger rows=1000000]
#include "bench_data.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/ledger_table.h"
#include "core/data/query.h"
#include "core/export/export_table.h"
#include "core/workbook/worksheet.h"
#include "gui/cards/tpiliangfaka.h"
#include "gui/import/tdaoru.h"
#include "support/program_folder.h"
#include "support/ui_script.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {
using bench_data::cardNo;

// One statement prepared once and run with fresh values.
class Prepared {
public:
    // Prepares the statement once, for every row that follows; a failed prepare throws with
    // SQLite's message, so a wrong column list stops the run before anything is timed.
    Prepared(Connection &c, const char *sql)
    {
        if (sqlite3_prepare_v2(c.handle(), sql, -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(c.handle()));
    }
    ~Prepared() { sqlite3_finalize(st_); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the UTF-8 buffer b is
    // destroyed when this returns; returning *this lets card(), ledger() and collection() chain
    // every bind.
    Prepared &text(int i, const QString &s)
    {
        const QByteArray b = s.toUtf8();
        sqlite3_bind_text(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Prepared &number(int i, qint64 v)
    {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    void run()
    {
        // An insert must end in SQLITE_DONE, and any other code throws; the reset afterwards
        // readies the same statement for the next row's binds.
        if (sqlite3_step(st_) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st_)));
        sqlite3_reset(st_);
    }

private:
    sqlite3_stmt *st_ = nullptr;
};

// The placeholders follow the column list, so card() binds the amount at 6 as a number and the
// other eight as text.
const char *CardInsert = "INSERT INTO 卡信息 (卡号, 姓名, 性别, 联系电话, 使用单位, 金额, 发卡日期, 密码, 备注) VALUES (?,?,?,?,?,?,?,?,?)";
const char *LedgerInsert = "INSERT INTO 流水 (卡号, 姓名, 性别, 联系电话, 使用单位, 备注, 操作类别, 金额, 实收金额, 日期, 时间, 经手人) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";
const char *CollectionInsert = "INSERT INTO 收款记录 (卡号, 姓名, 联系电话, 备注, 金额, 日期, 时间, 类别, 经手人) VALUES (?,?,?,?,?,?,?,?,?)";

void card(Prepared &p, const QString &no, qint64 amount)
{
    p.text(1, no).text(2, QStringLiteral("会员")).text(3, QStringLiteral("男")).text(4, QStringLiteral("13800000000"))
        .text(5, QStringLiteral("一厂")).number(6, amount).text(7, QStringLiteral("2024-03-05")).text(8, QStringLiteral("pw"))
        .text(9, QString())
        .run();
}
// Amount and money received are bound apart: the raw issue passes 1000000 and 800000, beside the
// dialog's 100 and 80.
void ledger(Prepared &p, const QString &no, qint64 amount, qint64 received)
{
    p.text(1, no).text(2, QStringLiteral("会员")).text(3, QStringLiteral("男")).text(4, QStringLiteral("13800000000"))
        .text(5, QStringLiteral("一厂")).text(6, QString()).text(7, QStringLiteral("新卡充值")).number(8, amount)
        .number(9, received).text(10, QStringLiteral("2024-03-05")).text(11, QStringLiteral("12:00:00"))
        .text(12, QStringLiteral("0001"))
        .run();
}
// One collection row; its category goes at 8 and its handler at 9, not in the ledger's order.
void collection(Prepared &p, const QString &no, qint64 amount)
{
    p.text(1, no).text(2, QStringLiteral("会员")).text(3, QStringLiteral("13800000000")).text(4, QString())
        .number(5, amount).text(6, QStringLiteral("2024-03-05")).text(7, QStringLiteral("12:00:00"))
        .text(8, QStringLiteral("新卡充值")).text(9, QStringLiteral("0001"))
        .run();
}

// The table name is pasted into the SQL text, so only the fixed names given in main are passed;
// the count is the first column of the first row.
qlonglong count(Connection &db, const char *table)
{
    return Query::select(db, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table))[0][0].toLongLong();
}

// The ratio is the dialog's time over the raw time, e.g. 1500 ms and 500 ms print 3.00; a raw time
// of 0 ms prints 0.00 instead of dividing by zero.
void report(const char *what, qint64 dialogMs, qint64 rawMs)
{
    std::printf("%-40s dialog %7lld ms   raw %7lld ms   ratio %.2f\n", what, dialogMs, rawMs,
                rawMs > 0 ? double(dialogMs) / double(rawMs) : 0.0);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // atoi gives 0 for an argument that is not a number, so a mistyped argument runs an empty
    // batch or seed rather than failing.
    const int batch = argc > 1 ? atoi(argv[1]) : 10000;
    const int cards = argc > 2 ? atoi(argv[2]) : 100000;
    const int ledgerRows = argc > 3 ? atoi(argv[3]) : 1000000;
    ProgramFolder folder;
    Connection &db = DM1->db();
    QElapsedTimer t;

    // The shop is written before any timer starts, so its writing is in neither the dialog's time
    // nor the raw time.
    bench_data::fillCardsAndLedger(db, cards, ledgerRows, Money::fromWhole(100));

    UiScript script;
    // The raw rows name the handler 0001, the same operator logged in here.
    loginAs(QStringLiteral("0001"));

    // Batch issue through the dialog's save.
    Tpiliangfaka issueWindow;
    issueWindow.show();
    // Six digits: the dialog starts at 000001, and the raw copy pads its R numbers to the same
    // width.
    const int width = 6;
    issueWindow.Edit1->setText(QStringLiteral("B"));
    issueWindow.Edit4->setText(QStringLiteral("1").rightJustified(width, u'0'));
    issueWindow.Edit5->setText(QString::number(batch));
    issueWindow.Edit8->setText(QStringLiteral("会员"));
    issueWindow.Edit11->setText(QStringLiteral("13800000000"));
    issueWindow.Edit6->setText(QStringLiteral("一厂"));
    issueWindow.Edit3->setText(QStringLiteral("100"));
    issueWindow.Edit7->setText(QStringLiteral("80"));
    issueWindow.Edit10->setText(QStringLiteral("pw"));
    issueWindow.Edit9->setText(QStringLiteral("pw"));
    issueWindow.DateTimePicker1->setDate(QDate(2024, 3, 5));
    // Only the click on save is timed, not the filling of the edits.
    t.start();
    issueWindow.BitBtn1->click();
    const qint64 issueMs = t.elapsed();
    // A refused save would time nothing worth reporting, so the run stops with the message the
    // dialog showed.
    if (script.lastText() != QStringLiteral("批量发卡完成！")) {
        std::fprintf(stderr, "batch issue refused: %s\n", qPrintable(script.lastText()));
        return 1;
    }
    // Cleared so the import's check below sees only the import's own message.
    script.clear();

    // The same rows, raw.
    t.start();
    {
        Transaction tx(db);
        // Declared after the transaction, so these statements are finalized first when the block
        // ends, after the commit.
        Prepared cardStmt(db, CardInsert), ledgerStmt(db, LedgerInsert), collectionStmt(db, CollectionInsert);
        for (int k = 1; k <= batch; ++k) {
            // The R prefix keeps these card numbers apart from the dialog's B numbers and the
            // shop's C numbers.
            const QString no = QStringLiteral("R") + QString::number(k).rightJustified(width, u'0');
            card(cardStmt, no, 1000000);
            ledger(ledgerStmt, no, 1000000, 800000);
        }
        // One collection row for the whole batch: with a batch of 10000 it reads R000001至R010000
        // for 800000 × 10000.
        collection(collectionStmt, QStringLiteral("R000001至R%1").arg(batch, width, 10, QLatin1Char('0')), 800000LL * batch);
        tx.commit();
    }
    const qint64 rawIssueMs = t.elapsed();

    // A workbook of new cards, written by the program's own spreadsheet writer.
    ExportTable sheet;
    // Only the 金额 column is marked as numeric.
    sheet.titles = QStringList{"卡号", "金额", "联系电话", "购卡单位", "姓名", "性别", "密码", "备注"};
    sheet.numeric = {false, true, false, false, false, false, false, false};
    // Card numbers X000000 to X009999 for a batch of 10000, since k starts at 0.
    for (int k = 0; k < batch; ++k)
        sheet.rows.append({QStringLiteral("X%1").arg(k, 6, 10, QLatin1Char('0')), QStringLiteral("100"),
                           QStringLiteral("13800000000"), QStringLiteral("一厂"), QStringLiteral("会员"), QStringLiteral("男"),
                           QStringLiteral("pw"), QString()});
    QTemporaryDir dir;
    // The workbook lives in a temporary folder that is removed when dir goes out of scope at the
    // end of main.
    const QString path = dir.path() + QStringLiteral("/cards.xls");
    exporting::writeFile(path, ExportFormat::Xls, sheet);

    // The workbook's reading alone, best of three.
    qint64 readMs = -1;
    // The best of three: readMs starts at -1 to mark no reading yet, then keeps the smallest time.
    for (int i = 0; i < 3; ++i) {
        t.start();
        const worksheet::Sheet read = worksheet::OpenWorksheet(path, QStringLiteral("sheet1"));
        // The sheet must give back exactly one row per written row, or the import's time would
        // measure a different workload.
        if (read.rows.size() != batch) {
            std::fprintf(stderr, "read %lld rows\n", qint64(read.rows.size()));
            return 1;
        }
        readMs = readMs < 0 ? t.elapsed() : std::min(readMs, t.elapsed());
    }

    Tdaoru importWindow;
    importWindow.show();
    importWindow.Edit2->setText(path);
    importWindow.DateTimePicker1->setDate(QDate(2024, 3, 5));
    t.start();
    importWindow.BitBtn1->click();
    const qint64 importMs = t.elapsed();
    // The same stop as the batch issue: a refused import prints the dialog's message and exits
    // with 1.
    if (script.lastText() != QStringLiteral("从EXCEL批量导入储值卡档案成功!")) {
        std::fprintf(stderr, "import refused: %s\n", qPrintable(script.lastText()));
        return 1;
    }

    // The read plus the same rows, raw.
    t.start();
    {
        // The read is inside the timed block so the raw side, like the dialog, pays for both
        // reading and writing.
        const worksheet::Sheet read = worksheet::OpenWorksheet(path, QStringLiteral("sheet1"));
        Transaction tx(db);
        Prepared cardStmt(db, CardInsert), ledgerStmt(db, LedgerInsert), collectionStmt(db, CollectionInsert);
        for (int r = 0; r < read.rows.size(); ++r) {
            // X becomes Y, e.g. X000005 becomes Y000005, so these rows do not clash with those the
            // dialog imported.
            const QString no = QStringLiteral("Y") + read.cell(r, 0).text.mid(1);
            // Unlike the batch issue, each imported row gets its own collection row, and its
            // ledger row has the money received equal to the amount.
            const qint64 amount = Money::parse(read.cell(r, 1).text)->units();
            card(cardStmt, no, amount);
            collection(collectionStmt, no, amount);
            ledger(ledgerStmt, no, amount, amount);
        }
        tx.commit();
    }
    const qint64 rawImportMs = t.elapsed();

    // The counts include the shop, both dialog runs and both raw runs.
    std::printf("cards now %lld, ledger rows %lld, collection rows %lld\n", count(db, "卡信息"), count(db, "流水"),
                count(db, "收款记录"));
    report(qPrintable(QStringLiteral("batch issue of %1 cards").arg(batch)), issueMs, rawIssueMs);
    report(qPrintable(QStringLiteral("import of a %1-row workbook").arg(batch)), importMs, rawImportMs);
    std::printf("%-40s %7lld ms (%.1f MB)\n", qPrintable(QStringLiteral("reading a %1-row workbook").arg(batch)), readMs,
                double(QFileInfo(path).size()) / 1e6);
    return 0;
}
