/*
 * Creates the program's long-lived dialogs into their global pointers in a fixed order, then sets
 * the card file's dialog callbacks. Each creation and the callback wiring pushes an undo step onto
 * undo_. The destructor runs those steps newest first, so every dialog is deleted, its global gets
 * back what it held before, and the card-file callbacks get their earlier values back.
 */
#include "app/long_lived_windows.h"

#include "access/txiugaicaozuoyuan.h"
#include "cards/tkaxiugai.h"
#include "cards/tpiliangfaka.h"
#include "cards/tpiliangshanchu.h"
#include "cards/txinkafafang.h"
#include "data/data_module.h"
#include "import/tdaoru.h"
#include "import/tgongzuobiao.h"
#include "mainwindow/tbeifentishi.h"
#include "mainwindow/tguanyu.h"
#include "sms/card_file_messages.h"
#include "sms/tduanxin.h"
#include "sms/tduanxinhuiyuan.h"
#include "sms/tduanxinneirong.h"
#include "sms/ttixingbiaozhun.h"
#include "transactions/tchongzhi.h"
#include "transactions/tdayinshezhi.h"
#include "transactions/thuiyuancanshu.h"
#include "transactions/tmima.h"
#include "transactions/txinzengka.h"
#include "ui/dialogs.h"

// The lambda captures a reference to the global pointer variable itself, so at teardown it deletes
// whatever that variable holds and then restores the value it had before creation.
template <class T>
void LongLivedWindows::create(T *&global)
{
    T *before = global;
    global = new T;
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
    // Wired last, so its undo step is the first one the destructor runs.
    wireHooks();
}

void LongLivedWindows::wireHooks()
{
    // The whole callback set is copied before any entry changes, so undoing restores every entry
    // at once.
    const Txinkafafang::Dialogs before = Txinkafafang::dialogs();
    undo_.push_back([before] { Txinkafafang::dialogs() = before; });

    Txinkafafang::Dialogs &card = Txinkafafang::dialogs();
    card.newCard = [] { ui::showModal(xinzengka); };
    card.batchIssue = [] { ui::showModal(piliangfaka); };
    card.import = [] { ui::showModal(daoru); };
    // The card editor is filled from the card list's query at call time, so it edits the row that
    // list shows then.
    card.modify = [] {
        kaxiugai->Fill(*DM1->ADOQuery5);
        ui::showModal(kaxiugai);
    };
    card.batchDelete = [] { ui::showModal(piliangshanchu); };
    card.smsSingle = &sms::SendSingleMessage;
    card.smsGroup = &sms::SendGroupMessage;
    card.smsReminder = &sms::SendReminderMessage;
}

LongLivedWindows::~LongLivedWindows()
{
    // Reverse order undoes the last step first.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
        (*it)();
}
