/*
 * Runs the ledger and collection-book statements through Query on the given connection: inserts
 * bind money through money_column, which throws on amounts out of range, and dates and times in
 * their stored text form; deletes and updates return Query::exec's result; entryByRowId reads one
 * row back by rowid.
 */
#include "core/data/ledger_table.h"

#include "core/base/dates.h"
#include "core/data/money_column.h"
#include "core/data/query.h"

namespace ledger_table {

// A null remark is stored as NULL, and an empty but non-null one as empty text; an amount out of
// range throws DbError before anything is written.
void insert(Connection &c, const LedgerRow &r)
{
    Query::exec(c,
                QStringLiteral("INSERT INTO 流水 (卡号, 姓名, 性别, 联系电话, 使用单位, 备注, 操作类别, 金额, 实收金额, 日期, 时间, 经手人) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                {r.cardNo, r.name, r.sex, r.phone, r.unit, r.remark.isNull() ? QVariant() : QVariant(r.remark), r.category,
                 money_column::bind(r.amount), money_column::bind(r.received), dates::toStore(r.date), dates::timeToStore(r.time), r.handler});
}

void insert(Connection &c, const CollectionRow &r)
{
    // Each text field goes in as NULL when its QString is null, so a null and an empty string stay
    // apart in the file.
    auto orNull = [](const QString &s) { return s.isNull() ? QVariant() : QVariant(s); };
    Query::exec(c,
                QStringLiteral("INSERT INTO 收款记录 (卡号, 姓名, 联系电话, 备注, 金额, 日期, 时间, 类别, 经手人) "
                               "VALUES (?,?,?,?,?,?,?,?,?)"),
                {orNull(r.cardNo), orNull(r.name), orNull(r.phone), orNull(r.remark), money_column::bind(r.amount),
                 dates::toStore(r.date), dates::timeToStore(r.time), r.category, r.handler});
}

int removeLedgerOfCard(Connection &c, const QString &cardNo)
{
    return Query::exec(c, QStringLiteral("DELETE FROM 流水 WHERE 卡号 = ?"), {cardNo});
}

std::optional<StoredEntry> entryByRowId(Connection &c, qint64 rowId)
{
    const QVector<Row> rows = Query::select(
        c, QStringLiteral("SELECT rowid, 操作类别, 卡号, 金额, 日期, 时间 FROM 流水 WHERE rowid = ?"), {rowId});
    // No row with that id, for example one deleted meanwhile, gives nullopt.
    if (rows.isEmpty())
        return std::nullopt;
    const Row &r = rows[0];
    return StoredEntry{r[0].toLongLong(), field::text(r[1]), field::text(r[2]), field::money(r[3]),
                       field::text(r[4]), field::text(r[5])};
}

int removeEntry(Connection &c, qint64 rowId)
{
    return Query::exec(c, QStringLiteral("DELETE FROM 流水 WHERE rowid = ?"), {rowId});
}

int rewriteHolderOfCard(Connection &c, const QString &cardNo, const QString &newCardNo, const QString &name,
                        const QString &sex, const QString &phone, const QString &unit)
{
    return Query::exec(c,
                       QStringLiteral("UPDATE 流水 SET 卡号 = ?, 联系电话 = ?, 使用单位 = ?, 姓名 = ?, 性别 = ? WHERE 卡号 = ?"),
                       {newCardNo, phone, unit, name, sex, cardNo});
}

void deleteAll(Connection &c)
{
    // Two statements with no transaction of their own: a caller that needs both or neither wraps
    // them in a Transaction.
    Query::exec(c, QStringLiteral("DELETE FROM 流水"));
    Query::exec(c, QStringLiteral("DELETE FROM 收款记录"));
}

} // namespace ledger_table
