#include "core/imports/card_sheets.h"

#include "core/base/text.h"
#include "core/data/card_table.h"

#include <QSet>

namespace card_sheets {
namespace {

using worksheet::Cell;
using worksheet::Sheet;

const QString CardNo = QStringLiteral("卡号");
const QString Amount = QStringLiteral("金额");
const QString Phone = QStringLiteral("联系电话");
const QString Unit = QStringLiteral("购卡单位");
const QString Name = QStringLiteral("姓名");
const QString Sex = QStringLiteral("性别");
const QString Password = QStringLiteral("密码");
const QString Remark = QStringLiteral("备注");

// How many entries a refusal box lists before it only counts the rest.
constexpr int Listed = 20;

// The column of each name, in the order asked; a missing one refuses the sheet.
QVector<int> requireColumns(const Sheet &sheet, const QStringList &names, const QString &templateName)
{
    QVector<int> at;
    QStringList missing;
    for (const QString &n : names) {
        at << sheet.column(n);
        if (at.last() < 0)
            missing << QStringLiteral("“%1”").arg(n);
    }
    if (!missing.isEmpty())
        throw worksheet::WorksheetError(QStringLiteral("工作表“%1”的第一行中缺少%2列，请按照程序目录中“%3”的格式填写后重新导入！")
                                            .arg(sheet.name, missing.join(QStringLiteral("、")), templateName));
    return at;
}

// A number cell standing for a card number, phone or password must show a whole
// number; anything else would not be the number the operator sees.
bool wholeNumberOrText(const Cell &cell) { return !cell.isNumber() || cell.isWholeNumber(); }

QString notWholeReason(const QString &shown)
{
    return QStringLiteral("%1是数字单元格，只能是不超过15位的整数（请把该列设为文本格式后重新填写）").arg(shown);
}

// A cell's text in a refusal, quoted and cut short.
QString shown(const QString &cellText)
{
    constexpr int Longest = 24;
    return QStringLiteral("“%1”").arg(cellText.size() > Longest ? cellText.left(Longest) + QStringLiteral("…") : cellText);
}

// Why a cell holds no value to import: a formula that has no value (or an error
// typed in), or one saved without its result; never taken for an empty cell or 0.
QString noValueReason(const Cell &cell)
{
    if (cell.isError())
        return QStringLiteral("%1是错误值（公式没有算出结果），不能导入").arg(shown(cell.text));
    if (cell.hasNoResult())
        return QStringLiteral("公式没有保存计算结果（请用EXCEL打开并保存后重新导入）");
    return QString();
}

// How a text column is taken: a card number or phone (trimmed, a whole number when a
// number cell), the password (the same, never shown), a field the windows edit on
// one line (as read), or the remark (a memo in the windows, lines allowed).
enum class TextColumn { Number, Secret, OneLine, Memo };

// Why a text cell can't be taken; empty when it can.
QString textReason(const Cell &cell, TextColumn kind)
{
    if (QString reason = noValueReason(cell); !reason.isEmpty())
        return reason;
    const bool trimmed = kind == TextColumn::Number || kind == TextColumn::Secret;
    if (trimmed && !wholeNumberOrText(cell))
        return notWholeReason(kind == TextColumn::Secret ? QStringLiteral("密码") : shown(cell.text));
    // Checked as it is stored: a break there could never be typed or swiped again.
    if (kind != TextColumn::Memo && text::hasLineBreaks(trimmed ? text::Trim(cell.text) : cell.text))
        return QStringLiteral("含有换行符或控制字符，不能导入（只能是一行文字）");
    return QString();
}

// The amount of a cell: trimmed, empty is 0, else a strict amount.
void readAmount(const Cell &cell, int sheetRow, Money &amount, QVector<Problem> &problems)
{
    if (QString reason = noValueReason(cell); !reason.isEmpty()) {
        problems.append({sheetRow, Amount, reason});
        return;
    }
    const QString t = text::Trim(cell.text);
    if (t.isEmpty())
        return;
    if (const auto m = Money::parse(t))
        amount = *m;
    else
        problems.append({sheetRow, Amount, QStringLiteral("%1不是正确的金额（只能是数字，最多12位整数、4位小数）").arg(shown(t))});
}

QString key(const QString &cardNo) { return text::foldLatin(cardNo); }

} // namespace

QStringList cardColumns() { return {CardNo, Amount, Phone, Unit, Name, Sex, Password, Remark}; }
QStringList rechargeColumns() { return {CardNo, Amount}; }

Checked<NewCardRow> newCardRows(const Sheet &sheet)
{
    const QStringList names = cardColumns();
    const QVector<int> at = requireColumns(sheet, names, CardTemplate);
    using enum TextColumn;
    // In the order of the names; the amount (second) is read apart.
    const TextColumn kinds[] = {Number, Number, Number, OneLine, OneLine, OneLine, Secret, Memo};
    Checked<NewCardRow> out;
    out.rows.reserve(sheet.rows.size());
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const auto cell = [&](int i) -> const Cell & { return sheet.cell(r, at[i]); };
        NewCardRow row;
        row.sheetRow = Sheet::sheetRow(r);
        row.cardNo = text::Trim(cell(0).text);
        if (row.cardNo.isEmpty() && !cell(0).hasNoResult())
            continue;   // never a card without a number
        bool numberTaken = true;
        for (int i = 0; i < names.size(); ++i) {
            if (i == 1) {
                readAmount(cell(1), row.sheetRow, row.amount, out.problems);
            } else if (QString reason = textReason(cell(i), kinds[i]); !reason.isEmpty()) {
                out.problems.append({row.sheetRow, names[i], reason});
                numberTaken = numberTaken && i != 0;
            }
        }
        if (!numberTaken)
            continue;   // no number to look up: the refusal names the cell
        row.phone = text::Trim(cell(2).text);
        row.unit = cell(3).text;
        row.name = cell(4).text;
        row.sex = cell(5).text;
        row.password = text::Trim(cell(6).text);
        row.remark = cell(7).text;
        out.rows.append(std::move(row));
    }
    return out;
}

Checked<RechargeRow> rechargeRows(const Sheet &sheet)
{
    const QVector<int> at = requireColumns(sheet, rechargeColumns(), RechargeTemplate);
    Checked<RechargeRow> out;
    out.rows.reserve(sheet.rows.size());
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const Cell &number = sheet.cell(r, at[0]);
        const Cell &amount = sheet.cell(r, at[1]);
        RechargeRow row;
        row.sheetRow = Sheet::sheetRow(r);
        row.cardNo = text::Trim(number.text);
        if (row.cardNo.isEmpty() && !number.hasNoResult()) {
            // Its money would go on no card.
            if (QString reason = noValueReason(amount); !reason.isEmpty())
                out.problems.append({row.sheetRow, Amount, reason});
            else if (!text::Trim(amount.text).isEmpty())
                out.problems.append({row.sheetRow, CardNo, QStringLiteral("有充值金额，但没有卡号")});
            continue;
        }
        const QString numberReason = textReason(number, TextColumn::Number);
        if (!numberReason.isEmpty())
            out.problems.append({row.sheetRow, CardNo, numberReason});
        readAmount(amount, row.sheetRow, row.amount, out.problems);
        if (numberReason.isEmpty())   // else no number to look up: the refusal names the cell
            out.rows.append(std::move(row));
    }
    return out;
}

QStringList doubledNumbers(const QVector<NewCardRow> &rows)
{
    QHash<QString, int> seen;
    QSet<QString> listed;
    QStringList doubled;
    for (const NewCardRow &r : rows)
        ++seen[key(r.cardNo)];
    for (const NewCardRow &r : rows) {
        const QString k = key(r.cardNo);
        if (seen.value(k) > 1 && !listed.contains(k)) {
            listed.insert(k);
            doubled << r.cardNo;
        }
    }
    return doubled;
}

QStringList issuedNumbers(Connection &c, const QVector<NewCardRow> &rows)
{
    QStringList issued;
    for (const NewCardRow &r : rows) {
        if (card_table::exists(c, r.cardNo))
            issued << r.cardNo;
    }
    return issued;
}

QStringList unknownNumbers(Connection &c, const QVector<RechargeRow> &rows)
{
    QSet<QString> listed;
    QStringList unknown;
    for (const RechargeRow &r : rows) {
        const QString k = key(r.cardNo);
        if (listed.contains(k) || card_table::exists(c, r.cardNo))
            continue;
        listed.insert(k);
        unknown << r.cardNo;
    }
    return unknown;
}

QString numberList(const QStringList &numbers) { return text::shortList(numbers, QStringLiteral("。"), Listed); }

QString problemText(const QVector<Problem> &problems)
{
    QString s = QStringLiteral("表格中以下数据不正确，本次没有导入任何数据。请改正后重新导入：");
    for (int i = 0; i < problems.size() && i < Listed; ++i) {
        const Problem &p = problems[i];
        s += QStringLiteral("\n第%1行“%2”列：%3").arg(p.sheetRow).arg(p.column, p.reason);
    }
    if (problems.size() > Listed)
        s += QStringLiteral("\n……另有%1处错误未列出。").arg(problems.size() - Listed);
    return s;
}

} // namespace card_sheets
