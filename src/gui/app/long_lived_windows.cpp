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

template <class Hook>
void LongLivedWindows::wire(Hook &hook, Hook value)
{
    undo_.push_back([&hook, before = hook] { hook = before; });
    hook = std::move(value);
}

void LongLivedWindows::wireHooks()
{
    Txinkafafang::Dialogs card;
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
    wire(Txinkafafang::dialogs(), card);
    wire(sms::sender(), sms::Sender(&sms::SendToNumbers));

    wire(Tchongzhi::batchRechargeDialog(), std::function<void()>([] { ui::showModal(daoru1); }));
    // The main window is made before these dialogs and goes after them; tests may have none.
    wire(Tcaozuorenyuan::newOperatorWindow(), std::function<void()>([] {
             if (MAIN)
                 MAIN->openChild<Txinzengcaozuorenyuan>(QStringLiteral("新增操作人员"));
         }));
    Tdayinshezhi::MainWindowHooks shown;
    shown.shop = [](const QString &name, const QString &slogan) {
        if (MAIN) {
            MAIN->setShopName(name);
            MAIN->setSlogan(slogan);
        }
    };
    shown.background = [](const QString &picture) {
        if (MAIN)
            MAIN->loadBackground(picture);
    };
    wire(Tdayinshezhi::mainWindow(), shown);
}

LongLivedWindows::~LongLivedWindows()
{
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
        (*it)();
}
