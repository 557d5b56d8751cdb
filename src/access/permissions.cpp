/*
 * Gates actions on the current operator's rights. Each check returns true when the action is
 * allowed; otherwise it shows the refusal text in a 提示 error box over the owner, or over the
 * active window when the owner is null, and returns false.
 */
#include "access/permissions.h"

#include "access/operator_session.h"
#include "data/data_module.h"
#include "data/operator_table.h"
#include "ui/message_box.h"

namespace permissions {

bool HasPermission(Permission p, const QString &refusal, QWidget *owner)
{
    if (operator_table::flag(DM1->db(), currentOperator(), p))
        return true;
    ui::error(owner ? owner : ui::activeWindow(), QStringLiteral("提示"), refusal);
    return false;
}

// Administrator status comes only from the code matching operator_table::AdministratorCode, not
// from any stored flag.
bool isAdministratorCode(const QString &code) { return code == operator_table::AdministratorCode; }

bool IsAdministrator(const QString &refusal, QWidget *owner)
{
    if (isAdministratorCode(currentOperator()))
        return true;
    ui::error(owner ? owner : ui::activeWindow(), QStringLiteral("提示"), refusal);
    return false;
}

} // namespace permissions
