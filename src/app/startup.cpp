/*
 * RunApplication builds the application and quietly returns 0 when the single-instance guard isn't
 * acquired. It then creates the data module and the main window, and returns 0 if the main
 * window's FormCreate fails. Only after both checks pass are the long-lived dialogs created and
 * the event loop run.
 */
#include "app/startup.h"

#include "app/single_instance.h"
#include "cards/txinkafafang.h"
#include "data/data_module.h"
#include "mainwindow/tbeifentishi.h"
#include "mainwindow/tguanyu.h"
#include "mainwindow/tmain.h"
#include "sms/tduanxin.h"
#include "transactions/tchongzhi.h"
#include "transactions/tdayinshezhi.h"
#include "transactions/thuiyuancanshu.h"
#include "transactions/tmima.h"
#include "transactions/txinzengka.h"
#include "ui/application.h"
#include "ui/dialogs.h"

void CreateLongLivedWindows()
{
    // Each dialog is created here, in this order, as it joins the program.
    guanyu = new Tguanyu;
    mima = new Tmima;
    duanxin = new Tduanxin;   // SMS settings and the program's SMS sender
    dayinshezhi = new Tdayinshezhi;
    xinzengka = new Txinzengka;
    // Set right after xinzengka exists; the callback reads the global when it is called.
    Txinkafafang::dialogs().newCard = [] { ui::showModal(xinzengka); };
    chongzhi = new Tchongzhi;
    beifentishi = new Tbeifentishi;
    huiyuancanshu = new Thuiyuancanshu;
}

int RunApplication(int argc, char **argv)
{
    Application app(argc, argv);
    SingleInstanceGuard guard;
    if (!guard.acquired())
        return 0;

    // Created with app as its parent, so its lifetime is tied to the application object.
    new TDM1(&app);
    MAIN = new TMAIN;
    if (!MAIN->FormCreate())
        return 0;
    CreateLongLivedWindows();
    const int rc = app.exec();
    // The main window is deleted and its global cleared while app still exists.
    delete MAIN;
    MAIN = nullptr;
    return rc;
}
