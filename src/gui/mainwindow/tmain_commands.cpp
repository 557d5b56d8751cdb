// The menu and toolbar commands of the main window, except backup, restore and initialisation.
#include "gui/mainwindow/tmain.h"

#include "core/base/app_paths.h"
#include "gui/access/permissions.h"
#include "gui/access/tcaozuorenyuan.h"
#include "gui/access/tguaqi.h"
#include "gui/access/txiugaimima.h"
#include "gui/cards/tkamimaxiugai.h"
#include "gui/cards/txinkafafang.h"
#include "gui/cards/tzhaohuimima.h"
#include "gui/mainwindow/tguanyu.h"
#include "gui/records/tbaobiao.h"
#include "gui/records/tchongzhijilu.h"
#include "gui/records/tliushuijilu.h"
#include "gui/sms/tduanxin.h"
#include "gui/transactions/tchongzhi.h"
#include "gui/transactions/tdayinshezhi.h"
#include "gui/transactions/thuiyuancanshu.h"
#include "gui/transactions/txiaofei.h"
#include "gui/widgets/dialogs.h"

#include <QAction>
#include <QDesktopServices>
#include <QToolButton>
#include <QUrl>

// MDI commands bring their child forward through openChild<T>(caption); a dialog
// command shows its long-lived dialog through ui::showModal. Commands whose window
// has not joined the program yet make their checks and stop there.

void TMAIN::N11Click() { openChild<Txiugaimima>(QStringLiteral("修改操作人员登录密码")); }

void TMAIN::N2Click() { openChild<Tcaozuorenyuan>(QStringLiteral("操作人员设置")); }

void TMAIN::N7Click() { ShowShopSettings(); }

void TMAIN::N23Click() { Tduanxin::ShowSettings(this); }

void TMAIN::N8Click() { close(); }

void TMAIN::N10Click() { openChild<Txinkafafang>(QStringLiteral("储值卡档案管理/新增储值卡")); }

void TMAIN::N13Click()
{
    if (chongzhi)
        ui::showModal(chongzhi);
}

void TMAIN::N15Click() { openChild<Txiaofei>(QString::fromUtf8(Txiaofei::Caption)); }

void TMAIN::N24Click() { Thuiyuancanshu::ShowForAdministrator(this); }

void TMAIN::N21Click() { openChild<Tkamimaxiugai>(QStringLiteral("储值卡密码修改")); }

void TMAIN::N22Click()
{
    if (!permissions::IsAdministrator(permissions::RefuseCardPasswordRecovery))
        return;
    openChild<Tzhaohuimima>(QStringLiteral("储值卡密码忘记，找回密码"));
}

void TMAIN::N20Click() { openChild<Tbaobiao>(Tbaobiao::Caption); }

void TMAIN::N16Click() { openChild<Tchongzhijilu>(Tchongzhijilu::Caption); }

void TMAIN::N5Click() { openChild<Tliushuijilu>(Tliushuijilu::Caption); }

void TMAIN::N18Click() { RzToolButton7->click(); }

void TMAIN::N19Click()
{
    if (guanyu)
        ui::showModal(guanyu);
}

// A toolbar button that stands for a menu item runs that item; a disabled item does nothing.
void TMAIN::RzToolButton1Click() { N15->trigger(); }
void TMAIN::RzToolButton4Click() { N10->trigger(); }
void TMAIN::RzToolButton5Click() { N13->trigger(); }
void TMAIN::RzToolButton6Click() { N5->trigger(); }

void TMAIN::RzToolButton7Click()
{
    // The desktop's own opener shows the help file; a missing file is its business.
    QDesktopServices::openUrl(QUrl::fromLocalFile(app_paths::file(QStringLiteral("help.chm"))));
}

void TMAIN::RzToolButton2Click()
{
    // A fresh lock each time, owned by no window, freed when it closes.
    Tguaqi lock;
    ui::showModal(&lock);
}

void TMAIN::RzToolButton3Click() { close(); }
