/*
 * Exercises the card-modification dialog opened from the card file window. Each test builds a
 * Fixture that seeds cards, ledger rows and one collection row, then shows the window. It opens
 * the dialog through modify(), whose step lambda works the dialog's fields and buttons while it is
 * modal. Afterwards the test checks the scripted message boxes, the captured dialogOpen and
 * dialogFocus, and the tables read back through cardRow, ledgerOf and tableRows. Tests that expect
 * no write instead compare businessSnapshot() taken before and after.
 */
#include "core/base/dates.h"
#include "core/data/card_table.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/data/ledger_table.h"
#include "core/data/query.h"
#include "gui/cards/tkaxiugai.h"
#include "gui/cards/txinkafafang.h"
#include "gui/widgets/data_grid.h"
#include "support/builders.h"
#include "support/program_end.h"
#include "support/remarks.h"
#include "support/table_rows.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Inserts one 流水 row for cardNo with fixed customer fields and the given category, amount and
// remark; its date, 2024-01-02, is what the renumbering test later expects to survive.
void ledgerRow(const QString &cardNo, const QString &category, const char *amount, const QString &remark)
{
    ledger_table::LedgerRow r;
    r.cardNo = cardNo;
    r.name = QStringLiteral("张三");
    r.sex = QStringLiteral("男");
    r.phone = QStringLiteral("13900000001");
    r.unit = QStringLiteral("一厂");
    r.remark = remark;
    r.category = category;
    // The chained assignment gives amount and received the same money value.
    r.amount = r.received = build::money(amount);
    r.date = QDate(2024, 1, 2);
    r.time = QTime(9, 0);
    r.handler = QStringLiteral("0001");
    ledger_table::insert(DM1->db(), r);
}

// Writes one 收款记录 row for cardNo with fixed data; the renumbering test expects this row to stay
// exactly as written.
void collectionRow(const QString &cardNo)
{
    ledger_table::CollectionRow r;
    r.cardNo = cardNo;
    r.name = QStringLiteral("张三");
    r.phone = QStringLiteral("13900000001");
    r.amount = build::money("50");
    r.date = QDate(2024, 1, 2);
    r.time = QTime(9, 0);
    r.category = ledger_table::category::NewCard;
    r.handler = QStringLiteral("0001");
    ledger_table::insert(DM1->db(), r);
}

// A file that can't be opened yields an empty array, so a missing file shows up as a failed
// comparison rather than an error here.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Scans every 卡信息 row for the matching id and returns an empty map when there is none, so value()
// on a deleted card gives empty or zero values.
QVariantMap cardRow(qint64 id)
{
    for (const QVariantMap &m : tableRows(QStringLiteral("卡信息"))) {
        if (m.value(QStringLiteral("id")).toLongLong() == id)
            return m;
    }
    return {};
}

// Matches 卡号 by exact string equality with no trimming or case folding, and keeps rows in the
// order tableRows returns them.
QList<QVariantMap> ledgerOf(const QString &cardNo)
{
    QList<QVariantMap> out;
    for (const QVariantMap &m : tableRows(QStringLiteral("流水"))) {
        if (m.value(QStringLiteral("卡号")).toString() == cardNo)
            out.append(m);
    }
    return out;
}

// The card file with card 1001 (two ledger rows, one collection row), 1002 and B7.
struct Fixture : WindowFixture<Txinkafafang> {
    // Database id of card 1001, used to find its row even after its number has changed.
    qint64 id1001 = 0;
    QString dialogFocus;   // what had the focus when the dialog's step ended
    // Whether the dialog was still visible when step ended: a refused save leaves it open, while a
    // successful save or exit closes it.
    bool dialogOpen = false;

    // Seeding happens before FormShow; tests that alter rows afterwards call FormShow again so the
    // grid shows the altered data.
    Fixture()
    {
        id1001 = build::card({.no = QStringLiteral("1001"), .balance = "50", .phone = QStringLiteral("13900000001"),
                              .password = QStringLiteral("pw"), .remark = QStringLiteral("老客户")});
        // 1002 and the upper-case B7 are the numbers the taken-number cases collide with.
        build::card({.no = QStringLiteral("1002"), .name = QStringLiteral("李四")});
        build::card({.no = QStringLiteral("B7"), .name = QStringLiteral("王五")});
        ledgerRow(QStringLiteral("1001"), ledger_table::category::NewCard, "50", QStringLiteral("首充"));
        ledgerRow(QStringLiteral("1001"), ledger_table::category::Consume, "8", QString());
        // A second card's ledger row, so the renumbering test can show other cards' ledger rows
        // are left alone.
        ledgerRow(QStringLiteral("1002"), ledger_table::category::NewCard, "0", QString());
        collectionRow(QStringLiteral("1001"));
        window->FormShow();
    }

    // Returns the global kaxiugai, the same dialog instance the tests read directly after modify
    // returns.
    Tkaxiugai *dialog() const { return kaxiugai; }

    // Compares column 0 text exactly, so a padded number must be passed padded; if several rows
    // match, the last becomes current, and if none match the current row is unchanged.
    void select(const QString &cardNo)
    {
        DataGrid *g = window->DBGridEh1;
        for (int r = 0; r < g->rowCount(); ++r) {
            if (g->cellText(r, 0) == cardNo)
                g->setCurrentIndex(g->model()->index(r, 0));
        }
    }

    // Opens the modification for a card as the card file does; step works the dialog.
    void modify(const QString &cardNo, const std::function<void(Tkaxiugai *)> &step)
    {
        // Selection must come first because the dialog is filled from the grid's current row.
        select(cardNo);
        // The handler runs when the dialog goes modal and returns the dialog's own result after
        // step, so step's button clicks decide how the modal call ends.
        script.onModal([this, step](QDialog *d) {
            auto *k = qobject_cast<Tkaxiugai *>(d);
            showActive(k);
            step(k);
            // Both values are recorded before the handler returns, so tests see the dialog's state
            // at the end of step, not after the modal call has finished.
            dialogOpen = k->isVisible();
            if (QWidget *w = QApplication::focusWidget())
                dialogFocus = w->objectName();
            return k->result();
        });
        // This click opens the dialog; the tests read the handler's results right after modify, so
        // the handler has run by then.
        window->BitBtn8->click();
    }
};

// Replaces the field's text as typing would (keys can't carry Chinese characters: those are inserted).
void retype(QLineEdit *e, const QString &text)
{
    // Selecting everything first makes the new text replace the old instead of being added to it.
    e->selectAll();
    bool ascii = true;
    // Every character must be below 128 for key clicks: "2001" and " O'Brien " are typed, while
    // "张大" is inserted over the selection.
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(e, text);
    else
        e->insert(text);
}

} // namespace

// Each slot builds its own Fixture, so every test starts from the same seeded cards and a freshly
// shown window.
class CardModificationTest : public QObject {
    Q_OBJECT
private slots:
    // The card gets the remark as entered.
    void remarkStoredAsEntered_data() { remarkCases(); }
    // The rows from remarkCases() pair an entered remark with the text expected in 备注; a success
    // message must come first.
    void remarkStoredAsEntered()
    {
        QFETCH(QString, entered);
        QFETCH(QString, stored);
        Fixture f;
        f.modify(QStringLiteral("1001"), [&](Tkaxiugai *k) {
            enterRemark(k->Memo1, entered);
            k->BitBtn1->click();
        });
        QCOMPARE(f.script.lastText(), QStringLiteral("储值卡信息修改成功！"));
        QCOMPARE(cardRow(f.id1001).value(QStringLiteral("备注")).toString(), stored);
    }

    // Checks the fill from the grid row, including a padded number and a sex text that is not in
    // the list.
    void filledFromTheCardFilesRow()
    {
        Fixture f;
        // The padded number and odd sex are set directly in the table, and FormShow reloads the
        // grid so the dialog is filled from them.
        Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 卡号 = ' 1001 ', 性别 = '未说' WHERE id = ?"), {f.id1001});
        f.window->FormShow();
        // The grid now shows the padded number, so select needs it padded as well.
        f.modify(QStringLiteral(" 1001 "), [&](Tkaxiugai *k) {
            QCOMPARE(k->windowTitle(), QStringLiteral("储值卡信息修改"));
            QCOMPARE(k->CardId, f.id1001);
            // OldCardNo is trimmed too, so later checks against the old number use "1001".
            QCOMPARE(k->OldCardNo, QStringLiteral("1001"));
            QCOMPARE(k->Edit1->text(), QStringLiteral("1001"));   // only the number is trimmed
            QCOMPARE(k->Edit3->text(), QStringLiteral("张三"));
            QCOMPARE(k->Edit9->text(), QStringLiteral("13900000001"));
            QCOMPARE(k->Edit2->text(), QStringLiteral("一厂"));
            QCOMPARE(k->Memo1->toPlainText(), QStringLiteral("老客户"));
            QCOMPARE(k->DateTimePicker1->date(), QDate(2024, 1, 2));
            // The list offers the two items; the card's own text stays.
            QCOMPARE(k->ComboBox2->count(), 2);
            QCOMPARE(k->ComboBox2->itemText(1), QStringLiteral("女"));
            QCOMPARE(k->ComboBox2->currentText(), QStringLiteral("未说"));
            // The number field gets the focus when the dialog opens.
            QCOMPARE(QApplication::focusWidget(), k->Edit1);
        });
        // Only the modification dialog opened as a modal during the fill.
        QCOMPARE(f.script.modalCount(), 1);
    }

    void renumberingMovesTheCardAndItsLedger()
    {
        Fixture f;
        // Collection rows are captured before the save so they can be compared whole afterwards.
        const QList<QVariantMap> collectionBefore = tableRows(QStringLiteral("收款记录"));
        const QList<QVariantMap> other = ledgerOf(QStringLiteral("1002"));
        f.modify(QStringLiteral("1001"), [](Tkaxiugai *k) {
            retype(k->Edit1, QStringLiteral("2001"));
            retype(k->Edit3, QStringLiteral("张大"));
            // Index 1 is "女", as the fill test showed, and it is the sex checked below.
            k->ComboBox2->setCurrentIndex(1);
            retype(k->Edit9, QStringLiteral("13900000002"));
            retype(k->Edit2, QStringLiteral("二厂"));
            k->Memo1->setPlainText(QStringLiteral("新备注"));
            k->DateTimePicker1->setDate(QDate(2024, 3, 5));
            k->BitBtn1->click();
        });
        // Exactly one message, the success text; any extra box would fail here.
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("储值卡信息修改成功！")});
        const auto &box = f.script.messages().first();
        QCOMPARE(box.title, QStringLiteral("提示"));
        QCOMPARE(box.icon, ui::Icon::Information);
        QCOMPARE(box.autoCloseMs, 0);   // no timer: the box stays until closed
        // A successful save closes the dialog.
        QVERIFY(!f.dialogOpen);

        const QVariantMap card = cardRow(f.id1001);
        QCOMPARE(card.value(QStringLiteral("卡号")).toString(), QStringLiteral("2001"));
        QCOMPARE(card.value(QStringLiteral("姓名")).toString(), QStringLiteral("张大"));
        QCOMPARE(card.value(QStringLiteral("性别")).toString(), QStringLiteral("女"));
        QCOMPARE(card.value(QStringLiteral("联系电话")).toString(), QStringLiteral("13900000002"));
        QCOMPARE(card.value(QStringLiteral("使用单位")).toString(), QStringLiteral("二厂"));
        QCOMPARE(card.value(QStringLiteral("备注")).toString(), QStringLiteral("新备注"));
        // The issue date is read back as an ISO date string.
        QCOMPARE(card.value(QStringLiteral("发卡日期")).toString(), QStringLiteral("2024-03-05"));
        // Balance and password are never written here.
        QCOMPARE(card.value(QStringLiteral("金额")).toLongLong(), build::money("50").units());
        QCOMPARE(card.value(QStringLiteral("密码")).toString(), QStringLiteral("pw"));

        // No 流水 row is left under the old number.
        QVERIFY(ledgerOf(QStringLiteral("1001")).isEmpty());
        const auto moved = ledgerOf(QStringLiteral("2001"));
        // Both of 1001's rows moved and took on the card's new customer fields.
        QCOMPARE(moved.size(), 2);
        for (const QVariantMap &m : moved) {
            QCOMPARE(m.value(QStringLiteral("姓名")).toString(), QStringLiteral("张大"));
            QCOMPARE(m.value(QStringLiteral("性别")).toString(), QStringLiteral("女"));
            QCOMPARE(m.value(QStringLiteral("联系电话")).toString(), QStringLiteral("13900000002"));
            QCOMPARE(m.value(QStringLiteral("使用单位")).toString(), QStringLiteral("二厂"));
        }
        // The ledger's own remark, amounts and dates stay.
        QCOMPARE(moved[0].value(QStringLiteral("备注")).toString(), QStringLiteral("首充"));
        QCOMPARE(moved[1].value(QStringLiteral("金额")).toLongLong(), build::money("8").units());
        QCOMPARE(moved[1].value(QStringLiteral("日期")).toString(), QStringLiteral("2024-01-02"));
        // Card 1002's rows are compared whole against their state before the save.
        QCOMPARE(ledgerOf(QStringLiteral("1002")), other);
        // The collection book keeps the number and name it was written with.
        QCOMPARE(tableRows(QStringLiteral("收款记录")), collectionBefore);
    }

    // The three rows show that the taken-number check ignores letter case and surrounding blanks.
    void takenNumberChangesNothing_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("another card's number") << "1002";
        QTest::newRow("in another letter case") << "b7";
        // Typed with blanks, then trimmed to 1002 before the check.
        QTest::newRow("with blanks around") << " 1002 ";
    }
    void takenNumberChangesNothing()
    {
        QFETCH(QString, number);
        Fixture f;
        // The snapshot before the dialog opens proves the refused save wrote nothing in any table.
        const QString before = businessSnapshot();
        f.modify(QStringLiteral("1001"), [&](Tkaxiugai *k) {
            retype(k->Edit1, number);
            retype(k->Edit3, QStringLiteral("张大"));
            k->BitBtn1->click();
        });
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("该卡号已经存在！")});
        QCOMPARE(f.script.messages().first().icon, ui::Icon::Error);
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialogOpen);
        // Only the refused number is cleared; the name typed in the same step is kept, so the user
        // can retry.
        QVERIFY(kaxiugai->Edit1->text().isEmpty());
        // The focus returns to the number field after the error box.
        QCOMPARE(f.dialogFocus, QStringLiteral("Edit1"));
        QCOMPARE(kaxiugai->Edit3->text(), QStringLiteral("张大"));
    }

    // A card's own number in another letter case does not count as taken.
    void aCardMayChangeTheLetterCaseOfItsOwnNumber()
    {
        Fixture f;
        f.modify(QStringLiteral("B7"), [](Tkaxiugai *k) {
            retype(k->Edit1, QStringLiteral("b7"));
            k->BitBtn1->click();
        });
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("储值卡信息修改成功！")});
        // find with "B7" returns the card now stored as "b7", so this lookup matches regardless of
        // case.
        QVERIFY(card_table::find(DM1->db(), QStringLiteral("B7"))->cardNo == QStringLiteral("b7"));
    }

    void emptyNumberIsRefused()
    {
        Fixture f;
        const QString before = businessSnapshot();
        f.modify(QStringLiteral("1001"), [](Tkaxiugai *k) {
            // Three blanks trim to an empty number, which is refused.
            retype(k->Edit1, QStringLiteral("   "));
            // The padded name shows that trimming happens before the empty check.
            k->Edit3->setText(QStringLiteral("  张大 "));
            k->BitBtn1->click();
        });
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("请填写卡号！")});
        QCOMPARE(f.script.messages().first().title, QStringLiteral("提示"));
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialogOpen);
        // After the warning the focus is back on the number for retyping.
        QCOMPARE(f.dialogFocus, QStringLiteral("Edit1"));
        // Every field was trimmed in place before the check.
        QCOMPARE(kaxiugai->Edit3->text(), QStringLiteral("张大"));
    }

    void savedValuesAreTrimmedAndKeptAsTyped()
    {
        Fixture f;
        // The sex is set outside the list, then the window reloaded, to check that it is written
        // back unchanged.
        Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 性别 = '未说' WHERE id = ?"), {f.id1001});
        f.window->FormShow();
        f.modify(QStringLiteral("1001"), [](Tkaxiugai *k) {
            retype(k->Edit1, QStringLiteral("  3001 "));
            // An apostrophe in the name and quotes, a semicolon, a double dash and a trailing
            // newline in the remark must be stored as text.
            retype(k->Edit3, QStringLiteral(" O'Brien "));
            k->Memo1->setPlainText(QStringLiteral("it's \"x\"; --\n"));
            k->BitBtn1->click();
            // Checked inside step after the click: the field itself now shows the trimmed number.
            QCOMPARE(k->Edit1->text(), QStringLiteral("3001"));
        });
        const QVariantMap card = cardRow(f.id1001);
        QCOMPARE(card.value(QStringLiteral("卡号")).toString(), QStringLiteral("3001"));
        QCOMPARE(card.value(QStringLiteral("姓名")).toString(), QStringLiteral("O'Brien"));
        // The trailing newline is gone after the trim; everything else is stored verbatim.
        QCOMPARE(card.value(QStringLiteral("备注")).toString(), QStringLiteral("it's \"x\"; --"));
        // A sex text outside the list is saved back as it was.
        QCOMPARE(card.value(QStringLiteral("性别")).toString(), QStringLiteral("未说"));
        // The ledger rows moved to the trimmed number and carry the new name.
        QCOMPARE(ledgerOf(QStringLiteral("3001")).first().value(QStringLiteral("姓名")).toString(), QStringLiteral("O'Brien"));
    }

    void cardDeletedAfterTheFill()
    {
        Fixture f;
        QString before;
        f.modify(QStringLiteral("1001"), [&](Tkaxiugai *k) {
            // Deleted from another workstation while the dialog is open.
            card_table::removeById(DM1->db(), f.id1001);
            // The snapshot is taken after the deletion, so the comparison covers only what the
            // save itself does.
            before = businessSnapshot();
            retype(k->Edit1, QStringLiteral("2001"));
            k->BitBtn1->click();
        });
        // The save is refused with the not-found message and the dialog stays open.
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("此卡号不存在！")});
        QCOMPARE(f.script.messages().first().icon, ui::Icon::Error);
        QVERIFY(f.dialogOpen);
        // Its ledger rows stay under their number: nothing renumbered.
        QCOMPARE(businessSnapshot(), before);
        QCOMPARE(ledgerOf(QStringLiteral("1001")).size(), 2);
    }

    // Another shop's database copied over the file in place while the dialog is open:
    // there the row of the card shown belongs to another card, and a card 1001 has its
    // own ledger. The save shows the connection error and the program ends, rather than
    // renaming a card it never showed; nothing is written into that file.
    void anotherDatabaseCopiedOverMeanwhileEndsTheProgram()
    {
        Fixture f;
        const QString db = DM1->db().path();
        // The other database is built in the fixture's folder and is never opened by the window.
        const QString other = f.folder.file(QStringLiteral("other.mdb"));
        // It reuses id1001 for a different card, X9, and puts its own ledger row under 1001, so
        // saving by id or by number there would hit data the dialog never showed.
        makeAnotherDatabase(other, [&f](Connection &o) {
            Query::exec(o, QStringLiteral("INSERT INTO 卡信息 (id, 卡号, 姓名, 金额) VALUES (?, ?, ?, 0)"),
                        {f.id1001, QStringLiteral("X9"), QStringLiteral("赵六")});
            Query::exec(o, QStringLiteral("INSERT INTO 流水 (卡号, 姓名, 操作类别) VALUES (?, ?, ?)"),
                        {QStringLiteral("1001"), QStringLiteral("别家"), ledger_table::category::NewCard});
        });
        // The other file's bytes are taken before the overwrite; both files must equal them at the
        // end.
        const QByteArray theirs = contentOf(other);
        f.modify(QStringLiteral("1001"), [&](Tkaxiugai *k) {
            QCOMPARE(k->Edit1->text(), QStringLiteral("1001"));
            // The overwrite happens after the fill was checked and before the save.
            QVERIFY(overwriteInPlace(other, db));
            retype(k->Edit1, QStringLiteral("2001"));
            retype(k->Edit3, QStringLiteral("张大"));
            k->BitBtn1->click();
        });
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("无法连接到指定的数据库！请重试！")});
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("错误"));
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Error);
        // The program ends at the next turn of its event loop.
        QVERIFY(programEnds());
        // Byte-identical files show that nothing was written into the copied-over database.
        QCOMPARE(contentOf(db), theirs);
        QCOMPARE(contentOf(other), theirs);
    }

    void failingLedgerUpdateLeavesBothTables()
    {
        Fixture f;
        // Every UPDATE on 流水 fails from here on, so the save fails partway through its steps.
        build::failingStatements(QStringLiteral("流水"), QStringLiteral("UPDATE"));
        // The snapshot before the dialog opens covers both tables.
        const QString before = businessSnapshot();
        f.modify(QStringLiteral("1001"), [](Tkaxiugai *k) {
            retype(k->Edit1, QStringLiteral("2001"));
            k->BitBtn1->click();
        });
        // One box only, carrying the database's error text.
        QCOMPARE(f.script.messages().size(), 1);
        QCOMPARE(f.script.messages().first().title, QStringLiteral("Quenby"));
        QVERIFY(f.script.lastText().contains(QStringLiteral("disk full")));
        // The card table is unchanged too, so the card update and the ledger update stand or fall
        // together.
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.dialogOpen);
        // The dialog stays open with the typed number kept, ready for another try.
        QCOMPARE(kaxiugai->Edit1->text(), QStringLiteral("2001"));
    }

    void theSuccessBoxComesAfterTheCommit()
    {
        Fixture f;
        QString seen;
        // Another workstation, reading while the box is up.
        ui::setMessageHandler([&](const ui::MessageRequest &) {
            Connection other;
            if (other.open(DM1->db().path(), Connection::configuredKey())) {
                seen = Query::select(other, QStringLiteral("SELECT 卡号 FROM 卡信息 WHERE id = ?"), {f.id1001})[0][0].toString();
                // Example: card number "2001" and two ledger rows give "2001/2"; if the connection
                // cannot be opened, seen stays empty and the final check fails.
                seen += u'/' + QString::number(Query::select(other, QStringLiteral("SELECT COUNT(*) FROM 流水 WHERE 卡号 = '2001'"))[0][0].toInt());
            }
            return ui::Answer::Ok;
        });
        f.modify(QStringLiteral("1001"), [](Tkaxiugai *k) {
            retype(k->Edit1, QStringLiteral("2001"));
            k->BitBtn1->click();
        });
        // Both changes were visible to the other connection while the box was up, so the commit
        // came before the message.
        QCOMPARE(seen, QStringLiteral("2001/2"));
    }

    void theCardFileShowsTheChangeUnderItsSearch()
    {
        Fixture f;
        f.window->ComboBox3->setCurrentIndex(1);   // 姓名
        // Only 张三 contains 张, so one row is shown.
        f.window->Edit8->setText(QStringLiteral("张"));
        QCOMPARE(f.window->DBGridEh1->rowCount(), 1);
        f.modify(QStringLiteral("1001"), [](Tkaxiugai *k) {
            retype(k->Edit3, QStringLiteral("张大"));
            retype(k->Edit1, QStringLiteral("2001"));
            k->BitBtn1->click();
        });
        // The renamed card still contains 张, so it stays in the grid under its new number and
        // name.
        QCOMPARE(f.window->DBGridEh1->rowCount(), 1);
        QCOMPARE(f.window->DBGridEh1->cellText(0, 0), QStringLiteral("2001"));
        QCOMPARE(f.window->DBGridEh1->cellText(0, 1), QStringLiteral("张大"));
        // The grid now lists the card as 2001, so that is the number to select.
        f.modify(QStringLiteral("2001"), [](Tkaxiugai *k) {
            retype(k->Edit3, QStringLiteral("赵六"));
            k->BitBtn1->click();
        });
        // 赵六 has no 张, so the row drops out: the grid reapplies its search after each save.
        QCOMPARE(f.window->DBGridEh1->rowCount(), 0);
    }

    void exitWritesNothing()
    {
        Fixture f;
        const QString before = businessSnapshot();
        f.modify(QStringLiteral("1001"), [](Tkaxiugai *k) {
            retype(k->Edit1, QStringLiteral("2001"));
            // Exit closes the dialog without a message, even though the number was changed.
            k->BitBtn3->click();
        });
        QVERIFY(!f.dialogOpen);
        QVERIFY(f.script.messages().isEmpty());
        QCOMPARE(businessSnapshot(), before);
    }

    void enterAndTabOrders()
    {
        Fixture f;
        f.modify(QStringLiteral("1001"), [](Tkaxiugai *k) {
            const QList<QWidget *> enter = {k->Edit1, k->Edit3, k->DateTimePicker1, k->ComboBox2,
                                            k->Edit9, k->Edit2, k->Memo1, k->BitBtn1};
            k->Edit1->setFocus();
            // The loop starts at 1 because the focus begins on enter[0]; each Enter must move
            // exactly one step.
            for (int i = 1; i < enter.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), enter[i]);
            }
            QCOMPARE(k->Memo1->toPlainText(), QStringLiteral("老客户"));   // Enter in the remark adds no line
            // The Tab order differs from the Enter order: the unit and remark come before the
            // phone, and the exit button is last.
            const QList<QWidget *> tab = {k->Edit1, k->Edit3, k->DateTimePicker1, k->ComboBox2, k->Edit2,
                                          k->Memo1, k->Edit9, k->BitBtn1, k->BitBtn3};
            k->Edit1->setFocus();
            // The issue date is one stop, whichever of its parts the caret is in.
            for (int i = 1; i < tab.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), tab[i]);
            }
            // Shift+Tab walks the same chain back from the exit button to the number field.
            for (int i = tab.size() - 2; i >= 0; --i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
                QCOMPARE(QApplication::focusWidget(), tab[i]);
            }
        });
        // No message box appeared while moving through the fields.
        QVERIFY(f.script.messages().isEmpty());
    }

    // In the issue date the arrow keys change the part under the caret; Tab and Enter
    // then go on to the sex, whichever part that was.
    void issueDateArrowsThenTabOrEnter_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void issueDateArrowsThenTabOrEnter()
    {
        QFETCH(int, key);
        Fixture f;
        QDate shown;
        f.modify(QStringLiteral("1001"), [&](Tkaxiugai *k) {
            // The date is reset to a known start so the arrow-key arithmetic below is fixed.
            k->DateTimePicker1->setDate(QDate(2024, 1, 2));
            k->Edit3->setFocus();
            QTest::keyClick(k->Edit3, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), k->DateTimePicker1);
            QTest::keyClick(k->DateTimePicker1, Qt::Key_Up);        // the first part: the year
            QTest::keyClick(k->DateTimePicker1, Qt::Key_End);       // the caret to the last part: the day
            QTest::keyClick(k->DateTimePicker1, Qt::Key_Up);
            // Home leaves the caret in the year, the part furthest from the end, when the key
            // below is pressed.
            QTest::keyClick(k->DateTimePicker1, Qt::Key_Home);      // back in the year
            shown = k->DateTimePicker1->date();
            QTest::keyClick(k->DateTimePicker1, Qt::Key(key));
            QCOMPARE(QApplication::focusWidget(), k->ComboBox2);
            k->BitBtn1->click();
        });
        // Worked: 2024-01-02, Up on the year gives 2025-01-02, and Up on the day gives 2025-01-03.
        QCOMPARE(shown, QDate(2025, 1, 3));
        // The date shown when Tab or Enter was pressed is also the date saved.
        QCOMPARE(cardRow(f.id1001).value(QStringLiteral("发卡日期")).toString(), QStringLiteral("2025-01-03"));
    }
};

// Builds the test application and runs each private slot, with its data rows, in turn.
QTEST_MAIN(CardModificationTest)
#include "test_card_modification.moc"
