#pragma once

#include <array>

// The thirteen rights of an operator; each is the column of its number, [1]..[13],
// of 操作员, and the check box of that number in the operator windows.
enum Permission : int {
    PermOperators = 1,       // 操作人员及权限设置
    PermShopSettings,        // 小票打印及店铺名称设置
    PermBackup,              // 数据备份
    PermCardFile,            // 储值卡档案管理
    PermCardPassword,        // 储值卡密码修改
    PermNewCard,             // 新增储值卡 (tested at use)
    PermRecharge,            // 旧卡充值
    PermConsume,             // 刷卡消费
    PermRechargeReport,      // 收款(储值卡充值)报表
    PermConsumptionReport,   // 储值卡刷卡消费报表
    PermCollectionReport,    // 操作员收款报表
    PermCardEditDelete,      // 储值卡修改/删除 (tested at use)
    PermClearBalance,        // 手动清除卡内余额 (tested at use)
};

inline constexpr std::array<Permission, 13> AllPermissions = {
    PermOperators,      PermShopSettings,      PermBackup,           PermCardFile,       PermCardPassword,
    PermNewCard,        PermRecharge,          PermConsume,          PermRechargeReport, PermConsumptionReport,
    PermCollectionReport, PermCardEditDelete,  PermClearBalance,
};

// One operator's rights, indexed by Permission only (never by a bare number).
class PermissionFlags {
public:
    bool operator[](Permission p) const { return on_[index(p)]; }
    bool &operator[](Permission p) { return on_[index(p)]; }
    static PermissionFlags all()
    {
        PermissionFlags f;
        f.on_.fill(true);
        return f;
    }
    friend bool operator==(const PermissionFlags &, const PermissionFlags &) = default;

private:
    static constexpr std::size_t index(Permission p) { return std::size_t(p) - 1; }
    std::array<bool, 13> on_{};
};
