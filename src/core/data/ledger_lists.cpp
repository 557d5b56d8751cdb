#include "core/data/ledger_lists.h"

#include "core/base/dates.h"
#include "core/data/ledger_table.h"
#include "core/data/query.h"

namespace ledger_lists {

QStringList distinctValues(Connection &c, FilterColumn column)
{
    // The column comes from this fixed list, never from input.
    QString sql;
    switch (column) {
    case FilterColumn::CardNo:
        sql = QStringLiteral("SELECT DISTINCT 卡号 FROM 流水 ORDER BY 卡号");
        break;
    case FilterColumn::Phone:
        sql = QStringLiteral("SELECT DISTINCT 联系电话 FROM 流水 ORDER BY 联系电话");
        break;
    case FilterColumn::Unit:
        sql = QStringLiteral("SELECT DISTINCT 使用单位 FROM 流水 ORDER BY 使用单位");
        break;
    }
    return Query::texts(c, sql);
}

void appendFilters(Statement &s, const Filters &f)
{
    if (f.cardOrName)
        s.append(QStringLiteral("AND (卡号 = ? OR 姓名 = ?)"), {*f.cardOrName, *f.cardOrName});
    if (f.phone)
        s.append(QStringLiteral("AND 联系电话 = ?"), {*f.phone});
    if (f.unit)
        s.append(QStringLiteral("AND 使用单位 = ?"), {*f.unit});
    if (f.from && f.to)
        s.append(QStringLiteral("AND 日期 BETWEEN ? AND ?"), {dates::toStore(*f.from), dates::toStore(*f.to)});
}

void appendOrder(Statement &s)
{
    // Not an ORDER BY: SQLite would walk the date index for it, reading the table a row
    // at a time where the rows of a day lie all over it, or else sort whole rows. The
    // rows are read as they lie, once, and put in order when loaded.
    s.order = {{QStringLiteral("日期")}, {QStringLiteral("rowid")}};
}

Statement rechargeList(RechargeKind kind)
{
    using namespace ledger_table::category;
    Statement s{QStringLiteral("SELECT rowid, 卡号, 姓名, 性别, 联系电话, 使用单位, 操作类别, 金额, 实收金额, 日期, 时间, 备注, 经手人 "
                               "FROM 流水")};
    switch (kind) {
    case RechargeKind::All:
        s.append(QStringLiteral("WHERE 操作类别 IN (?, ?)"), {NewCard, Recharge});
        break;
    case RechargeKind::NewCard:
        s.append(QStringLiteral("WHERE 操作类别 = ?"), {NewCard});
        break;
    case RechargeKind::Recharge:
        s.append(QStringLiteral("WHERE 操作类别 = ?"), {Recharge});
        break;
    }
    return s;
}

Statement purchaseList()
{
    Statement s{QStringLiteral("SELECT rowid, 卡号, 姓名, 性别, 联系电话, 使用单位, 操作类别, 金额, 日期, 时间, 备注, 经手人 "
                               "FROM 流水")};
    s.append(QStringLiteral("WHERE 操作类别 = ?"), {ledger_table::category::Consume});
    return s;
}

} // namespace ledger_lists
