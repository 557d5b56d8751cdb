/*
 * Fills in one of three cashier windows so that its main button completes the operation, and
 * records the widgets, card number, expected texts and balance a test checks against. NewCard
 * shows the card list, then the long-lived new-card dialog. Recharge uses the long-lived recharge
 * dialog, and Purchase a purchase window this object owns. Both create card A001 with balance 140
 * first. bookings and balance read the database afterwards.
 */
#include "support/typed_operation.h"

#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "gui/cards/txinkafafang.h"
#include "gui/transactions/card_search_panel.h"
#include "gui/transactions/tchongzhi.h"
#include "gui/transactions/txiaofei.h"
#include "gui/transactions/txinzengka.h"
#include "support/builders.h"
#include "support/table_rows.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TypedOperation::TypedOperation(OperationWindow k) : kind(k)
{
    if (kind == OperationWindow::NewCard) {
        // The card list is opened and shown before the new-card dialog.
        cardFile_ = std::make_unique<Txinkafafang>();
        cardFile_->show();
        Txinzengka *d = xinzengka;
        ProgramRun::showActive(d);
        d->Edit1->setText(QStringLiteral("N1"));
        // Return is pressed on the card number before the other fields are filled, as an operator
        // would do.
        QTest::keyClick(d->Edit1, Qt::Key_Return);
        d->Edit2->setText(QStringLiteral("李四"));
        d->Edit9->setText(QStringLiteral("13900000000"));
        d->Edit3->setText(QStringLiteral("100"));
        d->Edit4->setText(QStringLiteral("100"));
        window = d;
        button = d->BitBtn1;
        cardNumber = d->Edit1;
        amount = d->Edit3;
        cardNo = QStringLiteral("N1");
        successText = QStringLiteral("新增储值卡成功！");
        emptyWindowText = QStringLiteral("请填写卡号！");
        balanceAfter = build::money("100");
        return;
    }
    // Shared by Recharge and Purchase: the card must exist before its number is entered.
    build::card({.no = QStringLiteral("A001"), .balance = "140", .phone = QStringLiteral("13800000000")});
    cardNo = QStringLiteral("A001");
    if (kind == OperationWindow::Recharge) {
        Tchongzhi *d = chongzhi;
        ProgramRun::showActive(d);
        d->GroupBox4->Edit8->setText(QStringLiteral("A"));
        d->Edit1->setText(cardNo);
        QTest::keyClick(d->Edit1, Qt::Key_Return);
        d->Edit4->setText(QStringLiteral("5"));
        d->Edit5->setText(QStringLiteral("5"));
        window = d;
        button = d->BitBtn4;
        cardNumber = d->Edit1;
        amount = d->Edit4;
        successText = QStringLiteral("储值卡充值成功！");
        emptyWindowText = QStringLiteral("请刷卡或者输入储值卡卡号后回车！");
        // 140 plus the recharge of 5.
        balanceAfter = build::money("145");
        return;
    }
    // Unlike the other two, the purchase window is a fresh one owned here, not a long-lived
    // dialog.
    purchase_ = std::make_unique<Txiaofei>();
    Txiaofei *d = purchase_.get();
    ProgramRun::showActive(d);
    d->GroupBox4->Edit8->setText(QStringLiteral("A"));
    d->Edit1->setText(cardNo);
    QTest::keyClick(d->Edit1, Qt::Key_Return);
    d->Edit3->setText(QStringLiteral("5"));
    window = d;
    button = d->BitBtn1;
    cardNumber = d->Edit1;
    amount = d->Edit3;
    successText = QStringLiteral("刷卡消费完成！");
    emptyWindowText = QStringLiteral("请先刷卡或输入卡号回车！");
    // 140 minus the purchase of 5.
    balanceAfter = build::money("135");
}

// window is a QPointer, so it is null once the widget has been destroyed. Releasing purchase_ then
// keeps the unique_ptr from deleting it a second time.
TypedOperation::~TypedOperation()
{
    // A purchase window closed by the test is gone already.
    if (purchase_ && !window)
        (void)purchase_.release();
}

int TypedOperation::bookings() const
{
    int n = 0;
    // A bool match adds 0 or 1, so n counts ledger rows of this card only.
    for (const QVariantMap &r : tableRows(QStringLiteral("流水")))
        n += r.value(QStringLiteral("卡号")).toString() == cardNo;
    return n;
}

// The lookup result is dereferenced, so the card must exist. For NewCard, that means only after N1
// has been saved.
Money TypedOperation::balance() const { return card_table::find(DM1->db(), cardNo)->balance; }
