// Closing steps, manual backup, restore and initialisation of the main window.
#include "gui/mainwindow/tmain.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/maintenance/database_maintenance.h"
#include "core/settings/settings.h"
#include "gui/access/permissions.h"
#include "gui/mainwindow/tbeifentishi.h"
#include "gui/widgets/busy_run.h"
#include "gui/widgets/confirm.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/message_box.h"

#include <QAction>
#include <QDate>

// Nothing here may stop the program from ending. The daily copy is made first, whatever the prompt
// setting says. The prompt dialog is shown only when the setting is Yes and the beifentishi dialog
// exists. Choosing Backup runs the manual backup command. Choosing NoReminder writes No, so later
// closings only make the daily copy.
void TMAIN::FormClose()
{
    // Nothing here may keep the program from ending: every failure is swallowed.
    try {
        const QString prompt = settings::read(settings::key::BackupPrompt);
        try {
            maintenance::makeDailyCopy(DM1->db(), QDate::currentDate());
        } catch (const CopyFailed &) {
            // Not reported: the prompt still offers a copy of the operator's own.
        }
        // A null beifentishi skips the prompt even when the setting is Yes.
        if (prompt != settings::Yes || !beifentishi)
            return;
        ui::showModal(beifentishi);
        // Any other choice leaves the setting as it was, so the prompt comes again at the next
        // closing.
        if (beifentishi->BackupChoice == Tbeifentishi::Backup)
            N3->trigger();
        else if (beifentishi->BackupChoice == Tbeifentishi::NoReminder)
            settings::writeText(settings::key::BackupPrompt, settings::No);
    } catch (...) {
    }
}

// The save dialog opens at the last name chosen. A cancelled dialog gives an empty name and
// nothing is copied.
void TMAIN::N3Click()
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogKind::Save;
    request.owner = this;
    request.directory = SaveDialog1FileName;
    request.filter = BackupFilter;
    const QString chosen = ui::fileDialog(request);
    if (chosen.isEmpty())
        return;
    // The name is kept before the copy runs, so a retry after a failure offers the same name.
    SaveDialog1FileName = chosen;
    try {
        ui::BusyRun busy;
        // ".bak" is always appended, so a name chosen as "x.BAK" is written as "x.BAK.bak". The
        // BusyRun ends with this block, before either message box appears.
        maintenance::copyDatabase(DM1->db(), chosen + QStringLiteral(".bak"));
    } catch (const CopyFailed &) {
        ui::error(ui::activeWindow(), QStringLiteral("错误！"), QStringLiteral("备份数据失败，请重试！!"));
        return;
    }
    ui::information(ui::activeWindow(), QStringLiteral("提示！"), QStringLiteral("备份数据成功！"));
}

// The order is administrator check, three confirmations, file choice, then restore. Any refusal or
// cancel stops before the database is touched.
void TMAIN::N12Click()
{
    if (!permissions::IsAdministrator(permissions::RefuseRestore))
        return;
    if (!ui::ConfirmThreeTimes(
            ui::activeWindow(), QStringLiteral("提示"),
            QStringLiteral("只有系统管理员有数据恢复的权限，确实进行数据恢复？如果进行本项操作，将要覆盖数据库中的全部内容！该操作不可恢复！"),
            QStringLiteral("再次核对:确实进行数据恢复？如果进行本项操作，将要覆盖数据库中的全部内容！该操作不可恢复！"),
            QStringLiteral("第三次核对：确实进行数据恢复？如果进行本项操作，将要覆盖数据库中的全部内容！该操作不可恢复！")))
        return;
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogKind::Open;
    request.owner = this;
    request.directory = OpenDialog1FileName;
    request.filter = BackupFilter;
    const QString chosen = ui::fileDialog(request);
    if (chosen.isEmpty())
        return;
    OpenDialog1FileName = chosen;
    try {
        ui::BusyRun busy;
        // The chosen file is read as it stands. No ".bak" is added here, unlike the backup.
        maintenance::restoreFrom(DM1->db(), chosen);
    } catch (const CopyFailed &) {
        ui::error(ui::activeWindow(), QStringLiteral("错误"), QStringLiteral("恢复数据失败，请重试！!"));
        return;
    }
    ui::information(ui::activeWindow(), QStringLiteral("提示"), QStringLiteral("恢复数据成功！请重新打开软件使用！"));
    // The run ends without the exit confirmation or the closing steps, so the operator has to
    // start the program again after the restore.
    endProgram();
}

void TMAIN::N4Click()
{
    if (!permissions::IsAdministrator(permissions::RefuseInitialise))
        return;
    if (!ui::ConfirmThreeTimes(
            ui::activeWindow(), QStringLiteral("数据初始化"),
            QStringLiteral("只有系统管理员有数据初始化的权限，确实进行数据初始化？如果进行本项操作，将要清空数据库中的全部内容！该操作不可恢复！"),
            QStringLiteral("再次核对:确实进行数据初始化？如果进行本项操作，将要清空数据库中的全部内容！该操作不可恢复！"),
            QStringLiteral("第三次核对:确实进行数据初始化？如果进行本项操作，将要清空数据库中的全部内容！该操作不可恢复！")))
        return;
    // No try here: a failure leaves the slot as an exception, and neither the success message nor
    // endProgram is reached.
    maintenance::initialise(DM1->db());
    ui::information(ui::activeWindow(), QStringLiteral("提示"), QStringLiteral("数据初始化成功！请重新打开软件使用！"));
    endProgram();
}
