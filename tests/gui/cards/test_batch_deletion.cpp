/*
 * Exercises the batch card deletion dialog Tpiliangshanchu. Fixture logs operator 0002 in with all
 * rights and opens the dialog, which lists cards from 卡信息 in a CheckList, keeps the ticked count
 * in read-only Edit2, searches from Edit1, ticks every listed card with CheckBox3 and deletes on
 * SpeedButton10 after three questions. A run deletes the ticked cards and their 流水 rows and books
 * one 收款记录 row of minus the balance sum; businessSnapshot taken before and after proves that
 * refused, cancelled or failed runs leave the data as it was.
 */
#include "core/base/dates.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/ledger_table.h"
#include "core/data/query.h"
#include "core/ledger/card_operations.h"
#include "gui/cards/tpiliangshanchu.h"
#include "gui/cards/txinkafafang.h"
#include "gui/widgets/check_list.h"
#include "gui/widgets/data_grid.h"
#include "support/builders.h"
#include "support/table_rows.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// One 流水 row per card, so ledgerNumbers can show that a deletion takes the card's ledger rows with
// it.
void ledgerRow(const QString &cardNo)
{
    ledger_table::LedgerRow r;
    r.cardNo = cardNo;
    r.category = ledger_table::category::NewCard;
    r.amount = r.received = build::money("1");
    r.date = QDate(2024, 1, 2);
    r.time = QTime(9, 0);
    r.handler = QStringLiteral("0001");
    ledger_table::insert(DM1->db(), r);
}

// A card with one ledger row.
qint64 card(const QString &no, const char *balance, const QString &name = QStringLiteral("张三"),
            const QString &unit = QStringLiteral("一厂"))
{
    // Every card gets the password secret, which the listing and search cases check is never shown
    // or matched.
    const qint64 id = build::card({.no = no, .balance = balance, .name = name, .unit = unit,
                                   .password = QStringLiteral("secret")});
    ledgerRow(no);
    return id;
}

QStringList cardNumbers()
{
    // Collects the 卡号 column of every 卡信息 row, so a test can see which cards survived.
    QStringList out;
    for (const QVariantMap &m : tableRows(QStringLiteral("卡信息")))
        out << m.value(QStringLiteral("卡号")).toString();
    return out;
}

QStringList ledgerNumbers()
{
    QStringList out;
    for (const QVariantMap &m : tableRows(QStringLiteral("流水")))
        out << m.value(QStringLiteral("卡号")).toString();
    return out;
}

const QString Success = QStringLiteral("批量删除成功!");

struct Fixture : WindowFixture<Tpiliangshanchu> {
    Fixture() : WindowFixture(piliangshanchu, QStringLiteral("0002"))
    {
        // All rights, so no case fails on a permission check.
        build::operatorAccount(QStringLiteral("0002"), build::allRights());
    }
    // Initialised after the WindowFixture base, so window already points at the dialog.
    Tpiliangshanchu *const w = window;
    CheckList *list() const { return w->DBAdvListView1; }

    // Card numbers as the list shows them, top to bottom, from column 0.
    QStringList listed() const
    {
        QStringList out;
        for (int r = 0; r < list()->rowCount(); ++r)
            out << list()->cellText(r, 0);
        return out;
    }
    // Ticks a card by a click on its box, as the operator does.
    void tick(const QString &cardNo)
    {
        // indexOf gives -1 for a card not listed, which fails the check with the card number as
        // its message.
        const int row = int(listed().indexOf(cardNo));
        QVERIFY2(row >= 0, qPrintable(cardNo));
        const QRect cell = list()->visualRect(list()->model()->index(row, 0));
        // Clicks 10 pixels in from the left edge of the first column cell, vertically centred, and
        // then requires that row to read as ticked.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
        QVERIFY(list()->isChecked(row));
    }
    void search(const QString &text)
    {
        // selectAll makes the typed keys replace the old text; typing an empty string sends no
        // key, so the field is cleared instead.
        w->Edit1->selectAll();
        QTest::keyClicks(w->Edit1, text);
        if (text.isEmpty())
            w->Edit1->clear();
    }
    void deleteTicked() { w->SpeedButton10->click(); }
};

} // namespace

class BatchDeletionTest : public QObject {
    Q_OBJECT
private slots:
    void showListsEveryCardByNumber()
    {
        Fixture f;
        // Inserted out of order, so the expected list A1, B2, C3 shows the dialog sorts by card
        // number.
        card(QStringLiteral("B2"), "1");
        card(QStringLiteral("A1"), "10.5");
        card(QStringLiteral("C3"), "0");
        f.w->hide();
        // Hidden first and given a search text, so showing again must clear the search and list
        // every card.
        f.w->Edit1->setText(QStringLiteral("zz"));
        f.showActive(f.w);
        QCOMPARE(f.w->windowTitle(), QStringLiteral("批量删除储值卡"));
        // The dialog opens at a fixed 684 by 695 size with 20-pixel rows.
        QCOMPARE(f.w->size(), QSize(684, 695));
        QCOMPARE(f.listed(), (QStringList{"A1", "B2", "C3"}));
        QCOMPARE(f.list()->cellText(0, 4), QStringLiteral("10.5"));
        QCOMPARE(f.list()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("购卡单位"));
        QCOMPARE(f.list()->verticalHeader()->defaultSectionSize(), 20);
        QVERIFY(f.w->Edit1->text().isEmpty());
        QCOMPARE(f.w->Edit2->text(), QStringLiteral("0"));
        QVERIFY(f.w->Edit2->isReadOnly());
        QCOMPARE(f.w->focusWidget(), f.w->Edit1);
        // The password is nowhere in the list.
        QCOMPARE(DM1->ADOQuery15->columnIndex(QStringLiteral("密码")), -1);
        // The list query names its columns rather than selecting *, so no password column can
        // reach it.
        QVERIFY(!DM1->ADOQuery15->sql().contains(u'*'));
    }

    void showStartsWithNothingTicked()
    {
        Fixture f;
        card(QStringLiteral("A1"), "1");
        // After a tick and a tick-all the count reads 1; hiding and showing again must reset
        // ticks, CheckBox3 and the count to 0.
        f.w->FormShow();
        f.tick(QStringLiteral("A1"));
        f.w->CheckBox3->click();
        QCOMPARE(f.w->Edit2->text(), QStringLiteral("1"));
        f.w->hide();
        f.showActive(f.w);
        QCOMPARE(f.list()->checkedCount(), 0);
        QVERIFY(!f.w->CheckBox3->isChecked());
        QCOMPARE(f.w->Edit2->text(), QStringLiteral("0"));
    }

    void search_data()
    {
        // Search covers card number, name and unit, trims the typed text and treats a quote as
        // plain text, so O'B finds O'Brien; password and remark are never matched.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("number") << "A" << QStringList{"A1", "A2"};
        QTest::newRow("name") << "李" << QStringList{"A2"};
        QTest::newRow("unit") << "二厂" << QStringList{"B1"};
        QTest::newRow("blanks around are dropped") << "  A1 " << QStringList{"A1"};
        QTest::newRow("a quote is only a character") << "O'B" << QStringList{"B1"};
        QTest::newRow("the password is not searched") << "secret" << QStringList{};
        QTest::newRow("remark is not searched") << "备注" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, cards);
        Fixture f;
        card(QStringLiteral("A1"), "1");
        card(QStringLiteral("A2"), "1", QStringLiteral("李四"));
        const qint64 b1 = card(QStringLiteral("B1"), "1", QStringLiteral("O'Brien"), QStringLiteral("二厂"));
        // Only B1 carries the remark 备注, so the remark row would find it if remarks were searched.
        Query::exec(DM1->db(), QStringLiteral("UPDATE 卡信息 SET 备注 = '备注' WHERE id = ?"), {b1});
        f.w->FormShow();
        f.w->Edit1->setText(typed);   // every change searches
        QCOMPARE(f.listed(), cards);
        // BitBtn1 searches the same text again and must give the same list.
        f.w->BitBtn1->click();
        QCOMPARE(f.listed(), cards);
    }

    void nothingTickedIsRefused()
    {
        Fixture f;
        card(QStringLiteral("A1"), "1");
        f.w->FormShow();
        const QString before = businessSnapshot();
        // The count field says nothing about what goes.
        f.w->Edit2->setText(QStringLiteral("3"));
        // Refused at once, before any question, with the data and the dialog left as they were.
        f.deleteTicked();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("请您勾选要删除的卡号后再点“确定删除”！")});
        QCOMPARE(f.script.messages().first().title, QStringLiteral("提示"));
        QCOMPARE(f.script.messages().first().icon, ui::Icon::Error);
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.w->isVisible());
    }

    void cancelAtAnyQuestionChangesNothing_data()
    {
        QTest::addColumn<int>("at");
        QTest::newRow("first") << 1;
        QTest::newRow("second") << 2;
        QTest::newRow("third") << 3;
    }
    void cancelAtAnyQuestionChangesNothing()
    {
        QFETCH(int, at);
        Fixture f;
        card(QStringLiteral("A1"), "10");
        f.w->FormShow();
        f.tick(QStringLiteral("A1"));
        const QString before = businessSnapshot();
        // The script cancels the at-th question, so only questions up to it are asked: at 2, the
        // first two texts and no third.
        f.script.answerCancelAt(at);
        f.deleteTicked();
        const QStringList questions = {QStringLiteral("确实要批量删除选中的储值卡？"),
                                       QStringLiteral("再次核对：确实要批量删除选中的储值卡？"),
                                       QStringLiteral("第三次核对：确实要批量删除选中的储值卡？如果删除的卡数量较多，请耐心等待出现成功的提示！")};
        QCOMPARE(f.script.texts(), questions.mid(0, at));
        for (const auto &m : f.script.messages()) {
            QCOMPARE(m.title, QStringLiteral("询问"));
            QCOMPARE(m.icon, ui::Icon::Question);
        }
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.w->isVisible());
    }

    void deletesTheTickedCardsAndBooksOneRefund()
    {
        Fixture f;
        card(QStringLiteral("A1"), "10");
        card(QStringLiteral("A2"), "20.5");
        card(QStringLiteral("A3"), "0");
        card(QStringLiteral("A4"), "7");
        f.w->FormShow();
        // A3 has a zero balance but is deleted like the others; A4 stays unticked.
        for (const char *no : {"A1", "A2", "A3"})
            f.tick(QString::fromLatin1(no));
        QCOMPARE(f.w->Edit2->text(), QStringLiteral("3"));
        f.deleteTicked();

        // Three questions plus the success box make four texts; the success box has autoCloseMs 0
        // and the dialog closes.
        QCOMPARE(f.script.texts().size(), 4);
        QCOMPARE(f.script.lastText(), Success);
        QCOMPARE(f.script.messages().last().title, QStringLiteral("提示"));
        QCOMPARE(f.script.messages().last().icon, ui::Icon::Information);
        QCOMPARE(f.script.messages().last().autoCloseMs, 0);
        QVERIFY(!f.w->isVisible());
        QCOMPARE(cardNumbers(), QStringList{"A4"});
        QCOMPARE(ledgerNumbers(), QStringList{"A4"});
        const auto refunds = tableRows(QStringLiteral("收款记录"));
        QCOMPARE(refunds.size(), 1);
        const QVariantMap &r = refunds.first();
        // One refund row, with card, name and phone left NULL; its amount is minus the ticked
        // balances' sum, -(10 + 20.5 + 0) = -30.5, stored in Money units.
        QVERIFY(r.value(QStringLiteral("卡号")).isNull());
        QVERIFY(r.value(QStringLiteral("姓名")).isNull());
        QVERIFY(r.value(QStringLiteral("联系电话")).isNull());
        QCOMPARE(r.value(QStringLiteral("备注")).toString(), QStringLiteral("储值卡批量删除"));
        QCOMPARE(r.value(QStringLiteral("金额")).toLongLong(), build::money("-30.5").units());
        QCOMPARE(r.value(QStringLiteral("日期")).toString(), dates::toStore(QDate::currentDate()));
        QVERIFY(dates::timeFromStore(r.value(QStringLiteral("时间")).toString()).isValid());
        // The category is 旧卡充值 and the handler is the logged-in operator 0002, not the 0001 of the
        // ledger rows.
        QCOMPARE(r.value(QStringLiteral("类别")).toString(), QStringLiteral("旧卡充值"));
        QCOMPARE(r.value(QStringLiteral("经手人")).toString(), QStringLiteral("0002"));
    }

    void theRefundIsTheExactSum_data()
    {
        // A sum of zero books no refund row; other sums are exact in Money units, so 0.1 + 0.2
        // gives -0.3 and -3 + 1.0001 = -1.9999 gives a positive refund of 1.9999.
        QTest::addColumn<QStringList>("balances");
        QTest::addColumn<QString>("refund");   // empty: no refund row
        QTest::newRow("only zeros") << QStringList{"0", "0"} << "";
        QTest::newRow("adding up to 0") << QStringList{"5", "-5"} << "";
        QTest::newRow("0.1 and 0.2") << QStringList{"0.1", "0.2"} << "-0.3";
        QTest::newRow("a negative balance") << QStringList{"-3", "1.0001"} << "1.9999";
    }
    void theRefundIsTheExactSum()
    {
        QFETCH(QStringList, balances);
        QFETCH(QString, refund);
        Fixture f;
        for (int i = 0; i < balances.size(); ++i)
            card(QStringLiteral("A%1").arg(i), balances[i].toLatin1().constData());
        f.w->FormShow();
        // Tick-all takes every card, so each run deletes them all.
        f.w->CheckBox3->click();
        f.deleteTicked();
        QCOMPARE(f.script.lastText(), Success);
        QVERIFY(cardNumbers().isEmpty());
        const auto refunds = tableRows(QStringLiteral("收款记录"));
        if (refund.isEmpty()) {
            QVERIFY(refunds.isEmpty());
        } else {
            QCOMPARE(refunds.size(), 1);
            // Money::parse turns the expected text into units for an exact comparison.
            QCOMPARE(refunds.first().value(QStringLiteral("金额")).toLongLong(), Money::parse(refund)->units());
        }
    }

    void aBalanceChangedAfterListingIsRefundedAsStored()
    {
        Fixture f;
        const qint64 a1 = card(QStringLiteral("A1"), "10");
        f.w->FormShow();
        f.tick(QStringLiteral("A1"));
        // The balance changes after the list was read; the refund of -70 shows the deletion reads
        // balances as stored at that moment.
        card_table::setBalance(DM1->db(), a1, build::money("70"));
        f.deleteTicked();
        QCOMPARE(tableRows(QStringLiteral("收款记录")).first().value(QStringLiteral("金额")).toLongLong(),
                 build::money("-70").units());
    }

    void aTickedCardGoneMeanwhileDeletesNothing()
    {
        Fixture f;
        card(QStringLiteral("A1"), "10");
        const qint64 a2 = card(QStringLiteral("A2"), "5");
        card(QStringLiteral("A3"), "1");
        f.w->FormShow();
        for (const char *no : {"A1", "A2", "A3"})
            f.tick(QString::fromLatin1(no));
        card_table::removeById(DM1->db(), a2);   // from another workstation
        const QString before = businessSnapshot();
        // One vanished card stops the whole run with BatchCardGoneText, so A1 and A3 are kept too.
        f.deleteTicked();
        QCOMPARE(f.script.lastText(), card_operations::BatchCardGoneText);
        QCOMPARE(f.script.messages().last().icon, ui::Icon::Error);
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.w->isVisible());
        // The list shows what is there now, the remaining ticks kept.
        QCOMPARE(f.listed(), (QStringList{"A1", "A3"}));
        QCOMPARE(f.w->Edit2->text(), QStringLiteral("2"));
    }

    void aFailureMidRunDeletesNothing()
    {
        Fixture f;
        card(QStringLiteral("A1"), "10");
        card(QStringLiteral("A2"), "5");
        f.w->FormShow();
        f.w->CheckBox3->click();
        build::failingStatements(QStringLiteral("收款记录"));   // the refund, after every delete
        const QString before = businessSnapshot();
        f.deleteTicked();
        QCOMPARE(f.script.messages().last().title, QStringLiteral("Quenby"));
        // The error box shows the failing statement's text; as the refund fails after every
        // delete, an unchanged snapshot shows none of those deletes remains.
        QVERIFY(f.script.lastText().contains(QStringLiteral("disk full")));
        QCOMPARE(businessSnapshot(), before);
        QVERIFY(f.w->isVisible());
    }

    void aSumOutsideMoneysRangeDeletesNothing()
    {
        Fixture f;
        // 999999999999.9999 + 0.0001 = 1000000000000, a sum outside Money's range, so the run is
        // refused with BatchSumOutOfRangeText and the data is unchanged.
        card(QStringLiteral("A1"), "999999999999.9999");
        card(QStringLiteral("A2"), "0.0001");
        f.w->FormShow();
        f.w->CheckBox3->click();
        const QString before = businessSnapshot();
        f.deleteTicked();
        QCOMPARE(f.script.lastText(), card_operations::BatchSumOutOfRangeText);
        QCOMPARE(businessSnapshot(), before);
    }

    void tickAllTicksOnlyTheListedCards()
    {
        Fixture f;
        card(QStringLiteral("A1"), "1");
        card(QStringLiteral("A2"), "2");
        card(QStringLiteral("B1"), "4");
        f.w->FormShow();
        // Search A lists A1 and A2 only, so tick-all ticks two; a second click unticks both, a
        // third ticks them again.
        f.search(QStringLiteral("A"));
        f.w->CheckBox3->click();
        QCOMPARE(f.w->Edit2->text(), QStringLiteral("2"));
        f.w->CheckBox3->click();
        QCOMPARE(f.w->Edit2->text(), QStringLiteral("0"));
        QCOMPARE(f.list()->checkedCount(), 0);
        f.w->CheckBox3->click();
        f.deleteTicked();
        // B1, never listed, survives, and the refund is -(1 + 2) = -3.
        QCOMPARE(cardNumbers(), QStringList{"B1"});
        QCOMPARE(tableRows(QStringLiteral("收款记录")).first().value(QStringLiteral("金额")).toLongLong(),
                 build::money("-3").units());
    }

    void aTickedCardHiddenBySearchStays()
    {
        Fixture f;
        card(QStringLiteral("A1"), "1");
        card(QStringLiteral("B1"), "4");
        card(QStringLiteral("B2"), "8");
        f.w->FormShow();
        f.tick(QStringLiteral("A1"));
        f.tick(QStringLiteral("B1"));
        QCOMPARE(f.w->Edit2->text(), QStringLiteral("2"));
        f.search(QStringLiteral("B"));
        // The count follows what the list shows ticked.
        QCOMPARE(f.w->Edit2->text(), QStringLiteral("1"));
        // With the search cleared A1 is listed again but unticked, so only B1 goes and the refund
        // is -4.
        f.search(QString());
        QCOMPARE(f.listed(), (QStringList{"A1", "B1", "B2"}));
        QVERIFY(!f.list()->isChecked(0));
        f.deleteTicked();
        QCOMPARE(cardNumbers(), (QStringList{"A1", "B2"}));
        QCOMPARE(tableRows(QStringLiteral("收款记录")).first().value(QStringLiteral("金额")).toLongLong(),
                 build::money("-4").units());
    }

    void theCardFileDropsTheDeletedCards()
    {
        // Runs the whole program, so the card file Txinkafafang opens the dialog as a modal
        // through its BitBtn1.
        ProgramRun run;
        card(QStringLiteral("A1"), "1");
        card(QStringLiteral("A2"), "2");
        card(QStringLiteral("B1"), "4");
        Txinkafafang file;
        ProgramRun::showActive(&file);
        file.ComboBox3->setCurrentIndex(0);   // 卡号
        // Searching 卡号 for 1 lists A1 and B1.
        file.Edit8->setText(QStringLiteral("1"));
        QCOMPARE(file.DBGridEh1->rowCount(), 2);
        // The modal handler searches A, ticks all and deletes, so A1 and A2 go.
        run.script.onModal([](QDialog *d) {
            auto *w = qobject_cast<Tpiliangshanchu *>(d);
            // The card file cleared its search before showing the dialog.
            w->Edit1->setText(QStringLiteral("A"));
            w->CheckBox3->click();
            w->SpeedButton10->click();
            return w->result();
        });
        file.BitBtn1->click();
        QCOMPARE(run.script.modalCount(), 1);
        QCOMPARE(run.script.lastText(), Success);
        // After the dialog the card file clears its search and reloads, leaving B1 as its only
        // row.
        QVERIFY(file.Edit8->text().isEmpty());
        QCOMPARE(file.DBGridEh1->rowCount(), 1);
        QCOMPARE(file.DBGridEh1->cellText(0, 0), QStringLiteral("B1"));
    }
};

QTEST_MAIN(BatchDeletionTest)
#include "test_batch_deletion.moc"
