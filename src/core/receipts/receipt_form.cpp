/*
 * Reads the receipt settings, maps the stored width text to a paper, and holds a fixed layout for
 * each receipt kind on each paper. paperFor turns the width setting into the Paper that, together
 * with the ReceiptKind, picks a Form from form(). A printer walks that form's rows and asks text()
 * for each value's string, taken from the window's ReceiptData or the printing time.
 */
#include "core/receipts/receipt_form.h"

#include "core/base/dates.h"
#include "core/settings/settings.h"

// Opens the settings file once through a fresh Reader and takes every receipt key from it.
ReceiptSettings ReceiptSettings::read() { return read(settings::Reader()); }

ReceiptSettings ReceiptSettings::read(const settings::Reader &ini)
{
    using namespace settings;
    ReceiptSettings s;
    s.shopName = ini.read(key::ShopName);
    s.footer = ini.read(key::ReceiptFooter);
    s.print = ini.read(key::PrintReceipt);
    s.preview = ini.read(key::Preview);
    s.copies = ini.read(key::Copies);
    s.width = ini.read(key::Width);
    s.printerPort = ini.read(key::PrinterPort);
    return s;
}

// Matches exactly: "80" or " 58" gives nullopt.
std::optional<Paper> paperFor(const QString &width)
{
    if (width == QLatin1String("58"))
        return Paper::Narrow58;
    if (width == QLatin1String("76"))
        return Paper::Narrow76;
    if (width == QLatin1String("120"))
        return Paper::Wide;
    return std::nullopt;
}

namespace receipt_form {
namespace {
using V = Value;

Row rule() { return Row{Row::Rule, {}, {}}; }
// A Field fills only the left entry; the right one stays default and matters for Pair rows only.
Row field(const char *label, V value) { return Row{Row::Field, {QString::fromUtf8(label), value}, {}}; }
Row pair(const char *left, V leftValue, const char *right, V rightValue)
{
    return Row{Row::Pair, {QString::fromUtf8(left), leftValue}, {QString::fromUtf8(right), rightValue}};
}

// Millimetres as left, top, right, bottom: the 58 mm paper gets a 4 mm left and 1.5 mm right
// margin, every other paper 5.5 mm on both sides, and all leave 15 mm below.
const QMarginsF Margins58(4, 5, 1.5, 15);
const QMarginsF MarginsOther(5.5, 5, 5.5, 15);

// The nine receipts. 58 and 76 mm papers print one value a row, the wide paper two.
Form newCard(double width, const QMarginsF &margins, bool wide)
{
    // Aggregate order follows Form: title, width, margins, then title 16, body 12, printing-time
    // label 12 and footer 13 px, and Pair columns at 1 and 60 mm; the 60 only matters on the wide
    // layout, the one that uses Pair rows.
    Form f{QStringLiteral("新卡充值凭证"), width, margins, 16, 12, 12, 13, 1, 60, {}};
    if (!wide)
        f.rows = {rule(),
                  field("日期：", V::Date),
                  field("卡号：", V::CardNumber),
                  field("姓名：", V::Holder),
                  field("电话：", V::Phone),
                  field("本次充值：", V::Amount),
                  field("实收金额：", V::Received),
                  rule(),
                  field("打印日期：", V::PrintedAt),
                  rule()};
    else
        f.rows = {rule(),
                  pair("日期：", V::Date, "卡号：", V::CardNumber),
                  pair("姓名：", V::Holder, "电话：", V::Phone),
                  pair("充值金额：", V::Amount, "实收金额：", V::Received),
                  rule(),
                  field("打印日期：", V::PrintedAt)};
    return f;
}

Form recharge(double width, const QMarginsF &margins, bool wide)
{
    // Same character sizes as the new card's form; the right column of a Pair starts at 52.5 mm.
    Form f{QStringLiteral("旧卡充值凭证"), width, margins, 16, 12, 12, 13, 1, 52.5, {}};
    if (!wide)
        f.rows = {rule(),
                  field("日期：", V::Date),
                  field("卡号：", V::CardNumber),
                  field("姓名：", V::Holder),
                  field("原有金额：", V::BalanceBefore),
                  field("本次充值：", V::Amount),
                  field("实收金额：", V::Received),
                  rule(),
                  field("卡内余额：", V::BalanceAfter),
                  rule(),
                  field("打印日期：", V::PrintedAt),
                  rule()};
    else
        f.rows = {rule(),
                  pair("日期：", V::Date, "卡号：", V::CardNumber),
                  pair("姓名：", V::Holder, "原有金额：", V::BalanceBefore),
                  pair("本次充值：", V::Amount, "实收金额：", V::Received),
                  rule(),
                  pair("卡内余额：", V::BalanceAfter, "打印日期：", V::PrintedAt),
                  rule()};
    return f;
}

Form consumption58()
{
    // The printing-time label is 13 px here, one more than the body.
    Form f{QStringLiteral("刷卡消费凭证"), 58, Margins58, 16, 12, 13, 13, 1, 53, {}};
    f.rows = {rule(),
              field("日期：", V::Date),
              field("卡号：", V::CardNumber),
              field("姓名：", V::Holder),
              field("原有金额：", V::BalanceBefore),
              field("本次消费：", V::Amount),
              rule(),
              field("卡内余额：", V::BalanceAfter),
              rule(),
              field("打印日期:", V::PrintedAt),
              rule()};
    return f;
}

Form consumption76()
{
    Form f{QStringLiteral("刷卡消费凭证"), 76, MarginsOther, 16, 13, 13, 13, 1, 53, {}};
    // Unlike the other narrow forms this one opens without a rule and uses 13 px body text.
    f.rows = {field("日   期:", V::Date),
              field("卡   号:", V::CardNumber),
              field("姓   名:", V::Holder),
              field("原有金额：", V::BalanceBefore),
              field("本次消费：", V::Amount),
              rule(),
              field("卡内余额:", V::BalanceAfter),
              rule(),
              field("打印日期:", V::PrintedAt),
              rule()};
    return f;
}

Form consumptionWide()
{
    Form f{QStringLiteral("刷卡消费凭证"), 120, MarginsOther, 19, 14, 14, 14, 1, 53, {}};
    f.rows = {pair("日   期:", V::Date, "卡   号:", V::CardNumber),
              pair("姓   名:", V::Holder, "原有金额：", V::BalanceBefore),
              rule(),
              pair("本次消费：", V::Amount, "卡内余额:", V::BalanceAfter),
              rule(),
              field("打印日期：", V::PrintedAt),
              rule()};
    return f;
}
} // namespace

const Form &form(ReceiptKind kind, Paper paper)
{
    // Built once, on the first call, and kept for the program's life, so the returned reference
    // stays valid. Rows follow ReceiptKind's order and columns Paper's, so reordering either enum
    // would pick a different form. The wide new-card and recharge forms are 115 mm wide, the wide
    // consumption form 120.
    static const Form forms[3][3] = {
        {newCard(58, Margins58, false), newCard(76, MarginsOther, false), newCard(115, MarginsOther, true)},
        {recharge(58, Margins58, false), recharge(76, MarginsOther, false), recharge(115, MarginsOther, true)},
        {consumption58(), consumption76(), consumptionWide()},
    };
    return forms[int(kind)][int(paper)];
}

QString text(const ReceiptData &d, Value value, const QDateTime &printedAt)
{
    switch (value) {
    case Value::Date:
        return dates::shortDate(d.date);
    case Value::CardNumber:
        return d.cardNumber;
    case Value::Holder:
        return d.holder;
    case Value::Phone:
        return d.phone;
    case Value::BalanceBefore:
        return d.balanceBefore;
    case Value::Amount:
        return d.amount;
    case Value::Received:
        return d.received;
    case Value::BalanceAfter:
        return d.balanceAfter;
    case Value::PrintedAt:
        // The date in dates::shortDate's form, a space, then the time such as 14:05:09.
        return dates::shortDate(printedAt.date()) + u' ' + printedAt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

} // namespace receipt_form
