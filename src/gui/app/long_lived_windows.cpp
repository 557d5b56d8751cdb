#include "gui/app/long_lived_windows.h"

#include "gui/access/txiugaicaozuoyuan.h"
#include "gui/cards/tkaxiugai.h"
#include "gui/cards/tpiliangfaka.h"
#include "gui/cards/tpiliangshanchu.h"
#include "gui/cards/txinkafafang.h"
#include "core/data/data_module.h"
#include "gui/import/tdaoru.h"
#include "gui/import/tgongzuobiao.h"
#include "gui/mainwindow/tbeifentishi.h"
#include "gui/mainwindow/tguanyu.h"
#include "gui/sms/card_file_messages.h"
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
    wireHooks();
}

void LongLivedWindows::wireHooks()
{
    const Txinkafafang::Dialogs before = Txinkafafang::dialogs();
    undo_.push_back([before] { Txinkafafang::dialogs() = before; });

    Txinkafafang::Dialogs &card = Txinkafafang::dialogs();
    card.newCard = [] { ui::showModal(xinzengka); };
    card.batchIssue = [] { ui::showModal(piliangfaka); };
    card.import = [] { ui::showModal(daoru); };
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
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
        (*it)();
}
