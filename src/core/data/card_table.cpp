/*
 * Builds and runs the SQL on the card table 卡信息 through Query, binding every value as a parameter.
 * Readers go through firstCard, which maps the column order of CardColumns onto a Card. Writers
 * return the row count Query::exec reports, so 0 means no row matched or a guard condition failed.
 * Balances are bound through money_column::bind and dates through dates::toStore, the forms
 * field::money and dates::fromStore read back. Some functions only return statement text for list
 * views, which bind their own values.
 */
#include "core/data/card_table.h"

#include "core/base/dates.h"
#include "core/data/money_column.h"
#include "core/data/query.h"

namespace card_table {

namespace {
const QString CardColumns =
    QStringLiteral("SELECT id, 卡号, 姓名, 性别, 联系电话, 使用单位, 金额, 发卡日期, 密码, 备注 FROM 卡信息 ");

// Only the first row is read. The indices follow the order of CardColumns, so a column added there
// must be added here at the same place.
std::optional<Card> firstCard(const QVector<Row> &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const Row &r = rows[0];
    Card k;
    k.id = r[0].toLongLong();
    k.cardNo = field::text(r[1]);
    k.name = field::text(r[2]);
    k.sex = field::text(r[3]);
    k.phone = field::text(r[4]);
    k.unit = field::text(r[5]);
    k.balance = field::money(r[6]);
    k.issueDate = dates::fromStore(field::text(r[7]));
    k.password = field::text(r[8]);
    k.remark = field::text(r[9]);
    return k;
}
} // namespace

std::optional<Card> find(Connection &c, const QString &cardNo)
{
    // When several rows share a number, ORDER BY id picks the one with the lowest id.
    return firstCard(Query::select(c, CardColumns + QStringLiteral("WHERE 卡号 = ? ORDER BY id LIMIT 1"), {cardNo}));
}

bool exists(Connection &c, const QString &cardNo)
{
    return !Query::select(c, QStringLiteral("SELECT 1 FROM 卡信息 WHERE 卡号 = ? LIMIT 1"), {cardNo}).isEmpty();
}

qint64 insert(Connection &c, const Card &k)
{
    Query::exec(c,
                QStringLiteral("INSERT INTO 卡信息 (卡号, 姓名, 性别, 联系电话, 使用单位, 金额, 发卡日期, 密码, 备注) "
                               "VALUES (?,?,?,?,?,?,?,?,?)"),
                {k.cardNo, k.name, k.sex, k.phone, k.unit, money_column::bind(k.balance), dates::toStore(k.issueDate), k.password,
                 k.remark});
    return Query::lastInsertId(c);
}

int remove(Connection &c, const QString &cardNo)
{
    return Query::exec(c, QStringLiteral("DELETE FROM 卡信息 WHERE 卡号 = ?"), {cardNo});
}

int setBalance(Connection &c, qint64 id, Money balance)
{
    return Query::exec(c, QStringLiteral("UPDATE 卡信息 SET 金额 = ? WHERE id = ?"), {money_column::bind(balance), id});
}

int rechargeAndRewriteHolder(Connection &c, qint64 id, Money delta, const QString &name, const QString &sex,
                             const QString &phone, const QString &unit, const QString &remark)
{
    // Only an integer balance that stays in range after the addition is changed, so the
    // sum can never become a value the database would keep as a real.
    const auto within = money_column::beforeAdding(delta);
    // The bounds come from money_column::beforeAdding(delta). A row whose balance is not an
    // integer or lies outside them is not touched, so the holder's data stays unchanged too and
    // the result is 0.
    return Query::exec(c,
                       QStringLiteral("UPDATE 卡信息 SET 金额 = 金额 + ?, 使用单位 = ?, 姓名 = ?, 联系电话 = ?, 性别 = ?, 备注 = ? "
                                      "WHERE id = ? AND typeof(金额) = 'integer' AND 金额 BETWEEN ? AND ?"),
                       {money_column::bind(delta), unit, name, phone, sex, remark, id, within.low, within.high});
}

int chargeIfCovered(Connection &c, qint64 id, Money amount)
{
    // Covered means at least the amount; the upper bound keeps the result in range
    // (it matters only for an amount below zero).
    const qlonglong a = money_column::bind(amount);
    // Example: an amount of 50 units matches balances from 50 to MaxUnits+50, leaving 0 to
    // MaxUnits. An amount of -30 matches -30 to MaxUnits-30, which also ends in 0 to MaxUnits. A
    // result of 0 means not covered, not an integer, or no such id.
    return Query::exec(c,
                       QStringLiteral("UPDATE 卡信息 SET 金额 = 金额 - ? "
                                      "WHERE id = ? AND typeof(金额) = 'integer' AND 金额 BETWEEN ? AND ?"),
                       {a, id, a, Money::MaxUnits + a});
}

void deleteAll(Connection &c) { Query::exec(c, QStringLiteral("DELETE FROM 卡信息")); }

QStringList distinctUnits(Connection &c)
{
    QStringList units;
    // Duplicates are judged by the database's comparison. A NULL unit becomes an empty string
    // through field::text.
    for (const Row &r : Query::select(c, QStringLiteral("SELECT DISTINCT 使用单位 FROM 卡信息")))
        units << field::text(r[0]);
    return units;
}

std::optional<Card> findById(Connection &c, qint64 id)
{
    return firstCard(Query::select(c, CardColumns + QStringLiteral("WHERE id = ?"), {id}));
}

int removeById(Connection &c, qint64 id)
{
    return Query::exec(c, QStringLiteral("DELETE FROM 卡信息 WHERE id = ?"), {id});
}

namespace {
const QString ListColumns = QStringLiteral("SELECT id, 卡号, 姓名, 联系电话, 性别, 使用单位, 金额, 发卡日期, 备注 FROM 卡信息");
}

QString listStatement() { return ListColumns + QStringLiteral(" ORDER BY id DESC"); }

std::optional<QString> searchStatement(const QString &fieldText)
{
    // Field text -> column; fixed, so a typed text never reaches the statement.
    static const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("卡号"), QStringLiteral("卡号")},         {QStringLiteral("姓名"), QStringLiteral("姓名")},
        {QStringLiteral("性别"), QStringLiteral("性别")},         {QStringLiteral("购卡单位"), QStringLiteral("使用单位")},
        {QStringLiteral("使用单位"), QStringLiteral("使用单位")}, {QStringLiteral("联系电话"), QStringLiteral("联系电话")},
        {QStringLiteral("备注"), QStringLiteral("备注")},
    };
    for (const auto &[text, column] : fields) {
        if (text == fieldText)
            return ListColumns + QStringLiteral(" WHERE ") + column + QStringLiteral(" LIKE '%' || ? || '%' ORDER BY id DESC");
    }
    // An unknown field name gives no statement at all rather than an unfiltered list.
    return std::nullopt;
}

bool numberTakenByOther(Connection &c, const QString &cardNo, qint64 id)
{
    // Leaving out the card's own id lets a card keep its own number when it is modified.
    return !Query::select(c, QStringLiteral("SELECT 1 FROM 卡信息 WHERE 卡号 = ? AND id <> ? LIMIT 1"), {cardNo, id})
                .isEmpty();
}

int rewriteCard(Connection &c, qint64 id, const QString &cardNo, const QString &name, const QString &sex,
                const QString &phone, const QString &unit, const QString &remark, const QDate &issueDate)
{
    return Query::exec(c,
                       QStringLiteral("UPDATE 卡信息 SET 发卡日期 = ?, 卡号 = ?, 联系电话 = ?, 使用单位 = ?, 姓名 = ?, 性别 = ?, "
                                      "备注 = ? WHERE id = ?"),
                       {dates::toStore(issueDate), cardNo, phone, unit, name, sex, remark, id});
}

int setPassword(Connection &c, qint64 id, const QString &password)
{
    return Query::exec(c, QStringLiteral("UPDATE 卡信息 SET 密码 = ? WHERE id = ?"), {password, id});
}

QString batchDeletionListStatement()
{
    // The same text must be bound three times, once for each LIKE.
    return QStringLiteral("SELECT id, 卡号, 姓名, 性别, 使用单位, 金额, 备注 FROM 卡信息 "
                          "WHERE (卡号 LIKE '%' || ? || '%') OR (姓名 LIKE '%' || ? || '%') OR (使用单位 LIKE '%' || ? || '%') "
                          "ORDER BY 卡号");
}

namespace {
const QString RecipientColumns = QStringLiteral("SELECT id, 卡号, 姓名, 联系电话, 使用单位, 金额, 发卡日期 FROM 卡信息");
}

QString smsRecipientsStatement() { return RecipientColumns + QStringLiteral(" ORDER BY 卡号, id"); }

// The bound threshold is in Money units, as 金额 stores them, so an amount of 1 is bound as 10000.
QString smsReminderStatement() { return RecipientColumns + QStringLiteral(" WHERE 金额 <= ? ORDER BY 卡号, id"); }

} // namespace card_table
