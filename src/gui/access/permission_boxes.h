#pragma once

#include "core/data/permission.h"

#include <QString>
#include <array>

class QCheckBox;
class QWidget;

// The thirteen check boxes of the operator windows: CheckBox1 .. CheckBox13,
// box N standing for right N, each with the right's caption.
class PermissionBoxes {
public:
    // Top to bottom as the windows show them; the two-column forms break after the seventh.
    static constexpr std::array<Permission, 13> DisplayOrder = {
        PermOperators,    PermShopSettings, PermBackup,          PermCardFile,       PermNewCard,
        PermCardEditDelete, PermRecharge,   PermClearBalance,    PermCardPassword,   PermConsume,
        PermCollectionReport, PermRechargeReport, PermConsumptionReport,
    };
    static constexpr int LeftColumnRows = 7;

    static QString caption(Permission p);

    explicit PermissionBoxes(QWidget *parent);

    QCheckBox *operator[](Permission p) const { return boxes_[std::size_t(p) - 1]; }
    PermissionFlags flags() const;
    void setFlags(const PermissionFlags &flags);

private:
    std::array<QCheckBox *, 13> boxes_{};
};
