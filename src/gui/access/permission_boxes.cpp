/*
 * Makes and reads the thirteen right check boxes. The constructor creates one box per right in
 * DisplayOrder, names it after the right's number and files it by that number rather than by
 * display position, so operator[] finds a box by its right whatever order the window shows. flags
 * and setFlags copy every right in AllPermissions between the boxes and a PermissionFlags value.
 */
#include "gui/access/permission_boxes.h"

#include <QCheckBox>

QString PermissionBoxes::caption(Permission p)
{
    switch (p) {
    case PermOperators: return QStringLiteral("操作人员及权限设置");
    case PermShopSettings: return QStringLiteral("小票打印及店铺名称设置");
    case PermBackup: return QStringLiteral("数据备份");
    case PermCardFile: return QStringLiteral("储值卡档案管理");
    case PermCardPassword: return QStringLiteral("储值卡密码修改");
    case PermNewCard: return QStringLiteral("新增储值卡");
    case PermRecharge: return QStringLiteral("旧卡充值");
    case PermConsume: return QStringLiteral("刷卡消费");
    case PermRechargeReport: return QStringLiteral("收款(储值卡充值)报表");
    case PermConsumptionReport: return QStringLiteral("储值卡刷卡消费报表");
    case PermCollectionReport: return QStringLiteral("操作员收款报表");
    case PermCardEditDelete: return QStringLiteral("储值卡修改/删除");
    case PermClearBalance: return QStringLiteral("手动清除卡内余额");
    }
    // A value matching no case gets an empty caption.
    return QString();
}

PermissionBoxes::PermissionBoxes(QWidget *parent)
{
    for (Permission p : DisplayOrder) {
        auto *box = new QCheckBox(caption(p), parent);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(int(p)));
        // Rights count from 1, so right 1 goes to slot 0 and its box is named "CheckBox1";
        // operator[] uses the same minus one.
        boxes_[std::size_t(p) - 1] = box;
    }
}

PermissionFlags PermissionBoxes::flags() const
{
    PermissionFlags f;
    for (Permission p : AllPermissions)
        f[p] = (*this)[p]->isChecked();
    return f;
}

void PermissionBoxes::setFlags(const PermissionFlags &flags)
{
    for (Permission p : AllPermissions)
        (*this)[p]->setChecked(flags[p]);
}
