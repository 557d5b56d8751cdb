/*
 * Reads and writes the operator table: codes, names, stored passwords and thirteen numbered
 * permission flags kept in columns named by their numbers. Each function runs one statement
 * through Query on the given connection. The flag functions build their column lists with
 * flagColumn, so a flag number outside 1 to 13 throws DbError before any SQL runs. An empty stored
 * password is written as NULL, and readers turn a missing row into an empty name, no password or
 * cleared flags.
 */
#include "data/operator_table.h"

#include "data/db_error.h"
#include "data/query.h"

namespace operator_table {
namespace {
QString flagColumn(int n)
{
    // The number is spliced into the SQL text rather than bound, so it is checked here first.
    if (n < 1 || n > 13)
        throw DbError(QStringLiteral("no permission flag %1").arg(n));
    // A bare number would be read as a literal, so the name is bracketed: 7 gives [7].
    return QStringLiteral("[%1]").arg(n);
}

QString flagList()
{
    QStringList cols;
    for (int n = 1; n <= 13; ++n)
        cols << flagColumn(n);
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

QString name(Connection &c, const QString &code)
{
    const auto rows = Query::select(c, QStringLiteral("SELECT 姓名 FROM 操作员 WHERE 操作员 = ?"), {code});
    // An unknown code gives an empty name, not an error.
    return rows.isEmpty() ? QString() : field::text(rows[0][0]);
}

std::optional<QString> storedPassword(Connection &c, const QString &code)
{
    const auto rows = Query::select(c, QStringLiteral("SELECT 密码 FROM 操作员 WHERE 操作员 = ?"), {code});
    // No row means no such operator; a row with a NULL password yields an empty string instead.
    if (rows.isEmpty())
        return std::nullopt;
    return field::text(rows[0][0]);
}

bool flag(Connection &c, const QString &code, int n)
{
    const auto rows = Query::select(c, QStringLiteral("SELECT %1 FROM 操作员 WHERE 操作员 = ?").arg(flagColumn(n)), {code});
    return !rows.isEmpty() && field::flag(rows[0][0]);
}

Flags flags(Connection &c, const QString &code)
{
    Flags f{};
    const auto rows = Query::select(c, QStringLiteral("SELECT %1 FROM 操作员 WHERE 操作员 = ?").arg(flagList()), {code});
    if (!rows.isEmpty()) {
        // Column n of the result is flag n, hence rows[0][n - 1]; a missing operator leaves f as
        // Flags{} made it.
        for (int n = 1; n <= 13; ++n)
            f[n] = field::flag(rows[0][n - 1]);
    }
    return f;
}

void deleteAll(Connection &c) { Query::exec(c, QStringLiteral("DELETE FROM 操作员")); }

void insertOperator(Connection &c, const QString &code, const QString &name, const QString &stored,
                    const Flags &flags)
{
    // Three named values plus thirteen flags match the sixteen placeholders; each flag goes in as
    // 0 or 1.
    QVariantList values{code, name, stored.isEmpty() ? QVariant() : QVariant(stored)};
    for (int n = 1; n <= 13; ++n)
        values << int(flags[n]);
    Query::exec(c,
                QStringLiteral("INSERT INTO 操作员 (操作员, 姓名, 密码, %1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                    .arg(flagList()),
                values);
}

void insertAdministrator(Connection &c)
{
    Flags all;
    all.fill(true);
    // The administrator gets every flag and an empty password, which is stored as NULL.
    insertOperator(c, AdministratorCode, AdministratorName, QString(), all);
}

void setFlag(Connection &c, const QString &code, int n, bool on)
{
    Query::exec(c, QStringLiteral("UPDATE 操作员 SET %1 = ? WHERE 操作员 = ?").arg(flagColumn(n)), {int(on), code});
}

void setPassword(Connection &c, const QString &code, const QString &stored)
{
    Query::exec(c, QStringLiteral("UPDATE 操作员 SET 密码 = ? WHERE 操作员 = ?"),
                {stored.isEmpty() ? QVariant() : QVariant(stored), code});
}

} // namespace operator_table
