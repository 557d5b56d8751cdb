#pragma once

#include "core/data/permission.h"

#include <QString>

class QWidget;

// The two tests every gated command makes as its first step. A refusal shows the
// command's text (title "提示", error icon) and the command ends.
namespace permissions {

// Rights read afresh at each use, with their refusal texts.
inline const QString RefuseNewCard = QStringLiteral("对不起！您没有新增储值卡的权限！");              // PermNewCard
inline const QString RefuseModifyCard = QStringLiteral("对不起！您没有修改储值卡信息的权限!");        // PermCardEditDelete
inline const QString RefuseDeleteCard = QStringLiteral("对不起！您没有删除储值卡的权限!");            // PermCardEditDelete
inline const QString RefuseClearBalance = QStringLiteral("对不起！您没有手动清除卡内余额的权限!");    // PermClearBalance

// Administrator-only commands of the main window, with their refusal texts.
inline const QString RefuseSmsSettings = QStringLiteral("对不起，只有系统管理员有短信功能设置的权限！");
inline const QString RefuseVerificationSetting = QStringLiteral("对不起，只有系统管理员有设置密码验证的权限！");
inline const QString RefuseCardPasswordRecovery = QStringLiteral("对不起，只有系统管理员有找回储值卡密码的权限！");
inline const QString RefuseRestore = QStringLiteral("对不起，只有系统管理员有数据恢复的权限！");
inline const QString RefuseInitialise = QStringLiteral("对不起，只有系统管理员有数据初始化的权限！");

// Reads the right of the current operator from the database now; false shows refusal.
bool HasPermission(Permission p, const QString &refusal, QWidget *owner = nullptr);
// The current operator is "0001" exactly; false shows refusal.
bool IsAdministrator(const QString &refusal, QWidget *owner = nullptr);
// The same test without a message.
bool isAdministratorCode(const QString &code);

} // namespace permissions
