/*
 * Implements the two gate tests. Each returns true at once when the current operator passes;
 * otherwise it shows the given refusal under "提示" over owner, or over the active window when owner
 * is null, and returns false.
 */
#include "gui/access/permissions.h"

#include "core/access/operator_session.h"
#include "core/data/data_module.h"
#include "core/data/operator_table.h"
#include "gui/widgets/message_box.h"

namespace permissions {

bool HasPermission(Permission p, const QString &refusal, QWidget *owner)
{
    if (operator_table::flag(DM1->db(), currentOperator(), p))
        return true;
    ui::error(owner ? owner : ui::activeWindow(), QStringLiteral("提示"), refusal);
    return false;
}

// An exact comparison: a code with surrounding blanks does not match.
bool isAdministratorCode(const QString &code) { return code == operator_table::AdministratorCode; }

bool IsAdministrator(const QString &refusal, QWidget *owner)
{
    if (isAdministratorCode(currentOperator()))
        return true;
    ui::error(owner ? owner : ui::activeWindow(), QStringLiteral("提示"), refusal);
    return false;
}

} // namespace permissions
