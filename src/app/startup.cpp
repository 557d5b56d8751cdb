#include "app/startup.h"

#include "app/single_instance.h"
#include "data/data_module.h"
#include "mainwindow/tbeifentishi.h"
#include "mainwindow/tguanyu.h"
#include "mainwindow/tmain.h"
#include "ui/application.h"

void CreateLongLivedWindows()
{
    // Each dialog is created here, in this order, as it joins the program.
    guanyu = new Tguanyu;
    beifentishi = new Tbeifentishi;
}

int RunApplication(int argc, char **argv)
{
    Application app(argc, argv);
    SingleInstanceGuard guard;
    if (!guard.acquired())
        return 0;

    new TDM1(&app);
    MAIN = new TMAIN;
    if (!MAIN->FormCreate())
        return 0;
    CreateLongLivedWindows();
    const int rc = app.exec();
    delete MAIN;
    MAIN = nullptr;
    return rc;
}
