/*
 * Builds the dialogs that live for the whole run and wires the hooks through which windows open
 * each other or update the main window. The constructor creates each dialog with create, which
 * stores the new object in its global and records an undo step, and then wireHooks binds every
 * hook to a lambda or function and keeps the wiring it returns. The destructor reverses both: it
 * drops the wirings last to first, then runs the undo steps last to first, so each global gets
 * back the pointer it held before.
 */
#include "gui/app/long_lived_windows.h"

#include "core/data/data_module.h"
#include "core/sms/card_message.h"
#include "gui/access/tcaozuorenyuan.h"
#include "gui/access/txinzengcaozuorenyuan.h"
#include "gui/access/txiugaicaozuoyuan.h"
#include "gui/cards/tkaxiugai.h"
#include "gui/cards/tpiliangfaka.h"
#include "gui/cards/tpiliangshanchu.h"
#include "gui/cards/txinkafafang.h"
#include "gui/import/tdaoru.h"
#include "gui/import/tgongzuobiao.h"
#include "gui/mainwindow/tbeifentishi.h"
#include "gui/mainwindow/tguanyu.h"
#include "gui/mainwindow/tmain.h"
#include "gui/sms/card_file_messages.h"
#include "gui/sms/send_message.h"
#include "gui/sms/tduanxin.h"
#include "gui/sms/tduanxinhuiyuan.h"
#include "gui/sms/tduanxinneirong.h"
#include "gui/sms/ttixingbiaozhun.h"
#include "gui/transactions/tchongzhi.h"
#include "gui/transactions/tdayinshezhi.h"
#include "gui/transactions/thuiyuancanshu.h"
#include "gui/transactions/tmima.h"
#include "gui/transactions/txinzengka.h"
#include "gui/widgets/dialogs.h"

template <class T>
void LongLivedWindows::create(T *&global)
{
    // The earlier pointer, often nullptr, is kept so the undo step can put it back.
    T *before = global;
    global = new T;
    // global is captured by reference and names the global pointer itself, so it is still valid
    // when the undo runs after create has returned; undo deletes whatever that global points to at
    // that moment.
    undo_.push_back([&global, before] {
        delete global;
        global = before;
    });
}

LongLivedWindows::LongLivedWindows()
{
    // The program's fixed order; a new long-lived dialog joins at its place here.
    create(xiugaicaozuoyuan);
    create(guanyu);
    create(kaxiugai);
    create(mima);
    create(daoru);
    create(daoru1);
    create(piliangshanchu);
    create(duanxin);   // SMS settings and the program's SMS sender
    create(duanxinhuiyuan);
    create(duanxinneirong);
    create(tixingbiaozhun);
    create(dayinshezhi);
    create(xinzengka);
    create(gongzuobiao);
    create(chongzhi);
    create(beifentishi);
    create(piliangfaka);
    create(huiyuancanshu);
    wireHooks();
}

template <class Signature>
void LongLivedWindows::wire(Hook<Signature> &hook, typename Hook<Signature>::Function f)
{
    // The wiring returned by the hook is kept in hooks_ until the destructor pops it.
    hooks_.push_back(hook.wire(std::move(f)));
}

void LongLivedWindows::wireHooks()
{
    Txinkafafang::Dialogs &card = Txinkafafang::dialogs;
    wire(card.newCard, [] { ui::showModal(xinzengka); });
    wire(card.batchIssue, [] { ui::showModal(piliangfaka); });
    wire(card.import, [] { ui::showModal(daoru); });
    wire(card.modify, [] {
        // Fill reads the current row of DM1->ADOQuery5 before the dialog is shown, so it opens on
        // the card selected in the list.
        kaxiugai->Fill(*DM1->ADOQuery5);
        ui::showModal(kaxiugai);
    });
    wire(card.batchDelete, [] { ui::showModal(piliangshanchu); });
    wire(card.smsSingle, &sms::SendSingleMessage);
    wire(card.smsGroup, &sms::SendGroupMessage);
    wire(card.smsReminder, &sms::SendReminderMessage);
    wire(sms::sender, &sms::SendToNumbers);

    wire(Tchongzhi::batchRechargeDialog, [] { ui::showModal(daoru1); });

    // The main window is made before these dialogs and goes after them. Tests may
    // have none: then there is nothing to open the window in or to show the shop's
    // settings on, and these do nothing on purpose.
    wire(Tcaozuorenyuan::newOperatorWindow, [] {
        if (MAIN)
            MAIN->openChild<Txinzengcaozuorenyuan>(QStringLiteral("新增操作人员"));
    });
    wire(Tdayinshezhi::mainWindow.shop, [](const QString &name, const QString &slogan) {
        if (MAIN) {
            MAIN->setShopName(name);
            MAIN->setSlogan(slogan);
        }
    });
    wire(Tdayinshezhi::mainWindow.background, [](const QString &picture) {
        if (MAIN)
            MAIN->loadBackground(picture);
    });
}

LongLivedWindows::~LongLivedWindows()
{
    // The hooks are unwired before any dialog is deleted, so none of these lambdas can reach a
    // dialog while the dialogs are being freed.
    while (!hooks_.empty())
        hooks_.pop_back();
    // Running the undo steps from the back deletes the dialogs in the reverse of their creation
    // order.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
        (*it)();
}
