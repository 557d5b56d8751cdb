/*
 * Reads and writes rows of the 操作员 table through Query's one-shot helpers, each statement naming
 * its row by the 操作员 column as a bound parameter. The thirteen right columns are named only
 * through flagColumn, and flagList lists them in AllPermissions order. flags(), insertOperator()
 * and update() each line values up with those columns by walking AllPermissions in that same
 * order.
 */
#include "core/data/operator_table.h"

#include "core/data/db_error.h"
#include "core/data/query.h"

namespace operator_table {
namespace {
// The column of a right: its number in brackets, from the enum only.
QString flagColumn(Permission p) { return QStringLiteral("[%1]").arg(int(p)); }

// Gives "[1],[2]" and so on up to "[13]" in AllPermissions order; flags() reads its result columns
// by that position.
QString flagList()
{
    QStringList cols;
    for (Permission p : AllPermissions)
        cols << flagColumn(p);
    return cols.join(u',');
}
} // namespace

QStringList codes(Connection &c)
{
    QStringList r;
    for (const Row &row : Query::select(c, QStringLiteral("SELECT 操作员 FROM 操作员")))
        r << field::text(row[0]);
    return r;
}

QStringList names(Connection &c, const QString &code)
{
    QStringList r;
    for (const Row &row : Query::select(c, QStringLiteral("SELECT 姓名 FROM 操作员 WHERE 操作员 = ?"), {code}))
        r << field::text(row[0]);
    return r;
}

QString name(Connection &c, const QString &code)
{
    // Takes the first of possibly several rows with the code, in whatever order the database
    // returns them.
    const QStringList all = names(c, code);
    return all.isEmpty() ? QString() : all.first();
}

std::optional<QString> storedPassword(Connection &c, const QString &code)
{
    // A row whose 密码 is NULL gives an empty string through field::text, not nullopt; only a
    // missing row gives nullopt.
    const auto rows = Query::select(c, QStringLiteral("SELECT 密码 FROM 操作员 WHERE 操作员 = ?"), {code});
    if (rows.isEmpty())
        return std::nullopt;
    return field::text(rows[0][0]);
}

bool flag(Connection &c, const QString &code, Permission p)
{
    const auto rows = Query::select(c, QStringLiteral("SELECT %1 FROM 操作员 WHERE 操作员 = ?").arg(flagColumn(p)), {code});
    // A missing row and a NULL column both read as false.
    return !rows.isEmpty() && field::flag(rows[0][0]);
}

Flags flags(Connection &c, const QString &code)
{
    // Value-initialized to all false, which is what a code with no row returns.
    Flags f{};
    const auto rows = Query::select(c, QStringLiteral("SELECT %1 FROM 操作员 WHERE 操作员 = ?").arg(flagList()), {code});
    if (!rows.isEmpty()) {
        int i = 0;
        // i follows the column order flagList produced, one result column per right.
        for (Permission p : AllPermissions)
            f[p] = field::flag(rows[0][i++]);
    }
    return f;
}

void deleteAll(Connection &c) { Query::exec(c, QStringLiteral("DELETE FROM 操作员")); }

void insertOperator(Connection &c, const QString &code, const QString &name, const std::optional<QString> &stored,
                    const Flags &flags)
{
    // A nullopt password binds an empty QVariant and so writes NULL; these three values match the
    // three named columns before the flags.
    QVariantList values{code, name, stored ? QVariant(*stored) : QVariant()};
    for (Permission p : AllPermissions)
        values << int(flags[p]);
    // Sixteen placeholders: code, name and password, then one for each of the 13 entries of
    // AllPermissions.
    Query::exec(c,
                QStringLiteral("INSERT INTO 操作员 (操作员, 姓名, 密码, %1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                    .arg(flagList()),
                values);
}

void insertAdministrator(Connection &c)
{
    insertOperator(c, AdministratorCode, AdministratorName, std::nullopt, Flags::all());
}

void setFlag(Connection &c, const QString &code, Permission p, bool on)
{
    Query::exec(c, QStringLiteral("UPDATE 操作员 SET %1 = ? WHERE 操作员 = ?").arg(flagColumn(p)), {int(on), code});
}

int setPassword(Connection &c, const QString &code, const QString &stored)
{
    return Query::exec(c, QStringLiteral("UPDATE 操作员 SET 密码 = ? WHERE 操作员 = ?"),
                {QVariant(stored), code});
}

QString listStatement()
{
    return QStringLiteral("SELECT 操作员, 姓名 FROM 操作员 WHERE COALESCE(操作员, '') <> '' OR COALESCE(姓名, '') <> ''");
}

bool exists(Connection &c, const QString &code)
{
    // The extra condition keeps an empty code from ever counting as existing, even when a row with
    // an empty code is present.
    return !Query::select(c, QStringLiteral("SELECT 1 FROM 操作员 WHERE 操作员 = ? AND 操作员 <> '' LIMIT 1"), {code})
                .isEmpty();
}

int update(Connection &c, const QString &target, const Account &account, bool keepPassword, const QString &stored)
{
    QStringList set{QStringLiteral("操作员 = ?"), QStringLiteral("姓名 = ?")};
    QVariantList values{account.code, account.name};
    // With keepPassword the statement has 15 SET items and 16 values, the last for WHERE; without
    // it, 16 items and 17 values.
    if (!keepPassword) {
        set << QStringLiteral("密码 = ?");
        values << QVariant(stored);
    }
    for (Permission p : AllPermissions) {
        set << flagColumn(p) + QStringLiteral(" = ?");
        values << int(account.flags[p]);
    }
    // target goes last because the WHERE placeholder follows every SET one; since account.code is
    // written too, the row can take a new code.
    values << target;
    return Query::exec(c, QStringLiteral("UPDATE 操作员 SET %1 WHERE 操作员 = ?").arg(set.join(QStringLiteral(", "))),
                       values);
}

int remove(Connection &c, const QString &code)
{
    // Deletes every row with that code; gives 0 when there is none.
    return Query::exec(c, QStringLiteral("DELETE FROM 操作员 WHERE 操作员 = ?"), {code});
}

} // namespace operator_table
