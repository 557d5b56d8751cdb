/*
 * Checks whether a connected SQLite file holds the program's tables by looking each required name
 * up in sqlite_master, one query per name.
 */
#include "core/data/schema_check.h"

#include "core/data/query.h"

namespace schema_check {
bool holdsProgramTables(Connection &c)
{
    const QStringList required = {QStringLiteral("卡信息"), QStringLiteral("流水"), QStringLiteral("收款记录"),
                                  QStringLiteral("操作员"), QStringLiteral("短信设置")};
    for (const QString &table : required) {
        const auto rows =
            Query::select(c, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
        // A single missing name refuses the file at once, so true needs all five found.
        if (rows.isEmpty())
            return false;
    }
    return true;
}
} // namespace schema_check
