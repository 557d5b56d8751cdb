#include "app/long_lived_windows.h"

#include "access/txiugaicaozuoyuan.h"
#include "cards/tkaxiugai.h"
#include "cards/tpiliangshanchu.h"
#include "cards/txinkafafang.h"
#include "data/data_module.h"
#include "mainwindow/tbeifentishi.h"
#include "mainwindow/tguanyu.h"
#include "sms/tduanxin.h"
#include "transactions/tchongzhi.h"
#include "transactions/tdayinshezhi.h"
#include "transactions/thuiyuancanshu.h"
#include "transactions/tmima.h"
#include "transactions/txinzengka.h"
#include "ui/dialogs.h"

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
    create(piliangshanchu);
    create(duanxin);   // SMS settings and the program's SMS sender
    create(dayinshezhi);
    create(xinzengka);
    create(chongzhi);
    create(beifentishi);
    create(huiyuancanshu);
    wireHooks();
}

void LongLivedWindows::wireHooks()
{
    const Txinkafafang::Dialogs before = Txinkafafang::dialogs();
    undo_.push_back([before] { Txinkafafang::dialogs() = before; });

    Txinkafafang::Dialogs &card = Txinkafafang::dialogs();
    card.newCard = [] { ui::showModal(xinzengka); };
    card.modify = [] {
        kaxiugai->Fill(*DM1->ADOQuery5);
        ui::showModal(kaxiugai);
    };
    card.batchDelete = [] { ui::showModal(piliangshanchu); };
}

LongLivedWindows::~LongLivedWindows()
{
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
        (*it)();
}
