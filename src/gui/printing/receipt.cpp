#include "gui/printing/receipt.h"

#include "core/settings/settings.h"
#include "core/base/dates.h"
#include "gui/printing/receipt_layout.h"
#include "gui/printing/receipt_output.h"
#include "gui/widgets/message_box.h"

#include <QDateTime>
#include <optional>

ReceiptSettings ReceiptSettings::read() { return read(settings::Reader()); }

ReceiptSettings ReceiptSettings::read(const settings::Reader &ini)
{
    using namespace settings;
    ReceiptSettings s;
    s.shopName = ini.text(key::ShopName, QString());
    s.footer = ini.text(key::ReceiptFooter, QString());
    s.print = ini.flag(key::PrintReceipt, false);
    s.preview = ini.text(key::Preview, Yes);
    s.copies = ini.text(key::Copies, QStringLiteral("1"));
    s.width = ini.text(key::Width, QStringLiteral("58"));
    s.printerPort = ini.text(key::PrinterPort, QString());
    return s;
}

namespace {
enum class Paper { Narrow58, Narrow76, Wide };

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

QString printingTime(const QDateTime &now)
{
    return dates::shortDate(now.date()) + u' ' + now.time().toString(QStringLiteral("HH:mm:ss"));
}

// One of the nine receipts, filled from the window's values at this moment.
ReceiptLayout prepare(ReceiptKind kind, Paper paper, const ReceiptData &d)
{
    using namespace receipt_fonts;
    using Cell = ReceiptLayout::Cell;
    const bool consumption = kind == ReceiptKind::Consumption;
    const bool wide = paper == Paper::Wide;

    const double width = paper == Paper::Narrow58 ? 58 : paper == Paper::Narrow76 ? 76 : consumption ? 120 : 115;
    const QMarginsF margins = paper == Paper::Narrow58 ? QMarginsF(4, 5, 1.5, 15) : QMarginsF(5.5, 5, 5.5, 15);
    const int body = !consumption ? 12 : paper == Paper::Narrow76 ? 13 : wide ? 14 : 12;
    const int printedLabel = consumption && !wide ? 13 : body;
    const int title = consumption && wide ? 19 : 16;
    const int footer = consumption && wide ? 14 : 13;

    auto cell = [&](const QString &label, const QString &value) { return Cell{label, song(body), value, song(body)}; };
    const QString date = dates::shortDate(d.date);
    const QString printed = printingTime(QDateTime::currentDateTime());
    auto printedCell = [&](const QString &label) { return Cell{label, song(printedLabel), printed, song(12)}; };

    ReceiptLayout r(width, margins);
    r.centered(kai(19, true), d.shopName);
    switch (kind) {
    case ReceiptKind::NewCard:
        r.centered(kai(title, true), QStringLiteral("新卡充值凭证"));
        r.rule();
        if (!wide) {
            r.field(cell(QStringLiteral("日期："), date));
            r.field(cell(QStringLiteral("卡号："), d.cardNumber));
            r.field(cell(QStringLiteral("姓名："), d.holder));
            r.field(cell(QStringLiteral("电话："), d.phone));
            r.field(cell(QStringLiteral("本次充值："), d.amount));
            r.field(cell(QStringLiteral("实收金额："), d.received));
            r.rule();
            r.field(printedCell(QStringLiteral("打印日期：")));
            r.rule();
        } else {
            const double left = 1, right = 60;
            r.pair(cell(QStringLiteral("日期："), date), cell(QStringLiteral("卡号："), d.cardNumber), left, right);
            r.pair(cell(QStringLiteral("姓名："), d.holder), cell(QStringLiteral("电话："), d.phone), left, right);
            r.pair(cell(QStringLiteral("充值金额："), d.amount), cell(QStringLiteral("实收金额："), d.received), left,
                   right);
            r.rule();
            r.field(printedCell(QStringLiteral("打印日期：")));
        }
        break;
    case ReceiptKind::Recharge:
        r.centered(kai(title, true), QStringLiteral("旧卡充值凭证"));
        r.rule();
        if (!wide) {
            r.field(cell(QStringLiteral("日期："), date));
            r.field(cell(QStringLiteral("卡号："), d.cardNumber));
            r.field(cell(QStringLiteral("姓名："), d.holder));
            r.field(cell(QStringLiteral("原有金额："), d.balanceBefore));
            r.field(cell(QStringLiteral("本次充值："), d.amount));
            r.field(cell(QStringLiteral("实收金额："), d.received));
            r.rule();
            r.field(cell(QStringLiteral("卡内余额："), d.balanceAfter));
            r.rule();
            r.field(printedCell(QStringLiteral("打印日期：")));
        } else {
            const double left = 1, right = 52.5;
            r.pair(cell(QStringLiteral("日期："), date), cell(QStringLiteral("卡号："), d.cardNumber), left, right);
            r.pair(cell(QStringLiteral("姓名："), d.holder), cell(QStringLiteral("原有金额："), d.balanceBefore), left,
                   right);
            r.pair(cell(QStringLiteral("本次充值："), d.amount), cell(QStringLiteral("实收金额："), d.received), left,
                   right);
            r.rule();
            r.pair(cell(QStringLiteral("卡内余额："), d.balanceAfter), printedCell(QStringLiteral("打印日期：")), left,
                   right);
        }
        r.rule();
        break;
    case ReceiptKind::Consumption:
        r.centered(kai(title, true), QStringLiteral("刷卡消费凭证"));
        if (paper == Paper::Narrow58) {
            r.rule();
            r.field(cell(QStringLiteral("日期："), date));
            r.field(cell(QStringLiteral("卡号："), d.cardNumber));
            r.field(cell(QStringLiteral("姓名："), d.holder));
            r.field(cell(QStringLiteral("原有金额："), d.balanceBefore));
            r.field(cell(QStringLiteral("本次消费："), d.amount));
            r.rule();
            r.field(cell(QStringLiteral("卡内余额："), d.balanceAfter));
            r.rule();
            r.field(printedCell(QStringLiteral("打印日期:")));
        } else if (paper == Paper::Narrow76) {
            r.field(cell(QStringLiteral("日   期:"), date));
            r.field(cell(QStringLiteral("卡   号:"), d.cardNumber));
            r.field(cell(QStringLiteral("姓   名:"), d.holder));
            r.field(cell(QStringLiteral("原有金额："), d.balanceBefore));
            r.field(cell(QStringLiteral("本次消费："), d.amount));
            r.rule();
            r.field(cell(QStringLiteral("卡内余额:"), d.balanceAfter));
            r.rule();
            r.field(printedCell(QStringLiteral("打印日期:")));
        } else {
            const double left = 1, right = 53;
            r.pair(cell(QStringLiteral("日   期:"), date), cell(QStringLiteral("卡   号:"), d.cardNumber), left, right);
            r.pair(cell(QStringLiteral("姓   名:"), d.holder), cell(QStringLiteral("原有金额："), d.balanceBefore), left,
                   right);
            r.rule();
            r.pair(cell(QStringLiteral("本次消费："), d.amount), cell(QStringLiteral("卡内余额:"), d.balanceAfter), left,
                   right);
            r.rule();
            r.field(printedCell(QStringLiteral("打印日期：")));
        }
        r.rule();
        break;
    }
    r.paragraph(song(footer), d.footer);
    return r;
}
} // namespace

void PrintReceipt(ReceiptKind kind, const ReceiptData &data) { PrintReceipt(kind, data, ReceiptSettings::read()); }

void PrintReceipt(ReceiptKind kind, const ReceiptData &data, const ReceiptSettings &s)
{
    // A receipt never stands in the way of the transaction it belongs to.
    try {
        if (!s.print)
            return;
        const std::optional<Paper> paper = paperFor(s.width);
        if (!paper)
            return;
        bool isInteger = false;
        const int copies = s.copies.toInt(&isInteger);
        if (!isInteger)
            return;
        ReceiptData d = data;
        if (d.shopName.isEmpty())
            d.shopName = s.shopName;
        if (d.footer.isEmpty())
            d.footer = s.footer;
        const bool preview = s.preview == settings::Yes;
        for (int i = 0; i < copies; ++i) {
            // Each copy is prepared afresh, with its own printing time.
            const ReceiptLayout page = prepare(kind, *paper, d);
            if (preview)
                receipt_output::preview(page, ui::activeWindow());
            else if (!receipt_output::print(page))
                return;
        }
    } catch (...) {
    }
}
