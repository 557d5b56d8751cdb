/*
 * Turns a receipt's data into laid-out pages and sends each one to the printer or to a preview.
 * PrintReceipt checks the settings first: the print switch, a known paper width and a whole-number
 * copy count. It then fills an empty shop name or footer from the settings and prepares one layout
 * per copy. prepare walks the receipt form's rows into a ReceiptLayout, which receipt_output
 * prints or previews. Every error is swallowed, so a receipt never fails its transaction.
 */
#include "gui/printing/receipt.h"

#include "core/settings/settings.h"
#include "gui/printing/receipt_layout.h"
#include "gui/printing/receipt_output.h"
#include "gui/widgets/guard.h"
#include "gui/widgets/message_box.h"

#include <QDateTime>
#include <optional>

namespace {
// One receipt laid out from its form, with the window's values at this moment.
ReceiptLayout prepare(ReceiptKind kind, Paper paper, const ReceiptData &d)
{
    using namespace receipt_fonts;
    const receipt_form::Form &f = receipt_form::form(kind, paper);
    const QDateTime printedAt = QDateTime::currentDateTime();
    // The printing-time entry has its own label size and a fixed 12 px value font. Every other
    // entry uses the form's body size for both label and value.
    auto cell = [&](const receipt_form::Entry &e) {
        const QString value = receipt_form::text(d, e.value, printedAt);
        if (e.value == receipt_form::Value::PrintedAt)
            return ReceiptLayout::Cell{e.label, song(f.printedLabelPx), value, song(12)};
        return ReceiptLayout::Cell{e.label, song(f.bodyPx), value, song(f.bodyPx)};
    };

    ReceiptLayout r(f.widthMm, f.marginsMm);
    // The shop name is always 19 px bold kai, whatever the form.
    r.centered(kai(19, true), d.shopName);
    r.centered(kai(f.titlePx, true), f.title);
    for (const receipt_form::Row &row : f.rows) {
        switch (row.kind) {
        case receipt_form::Row::Rule:
            r.rule();
            break;
        case receipt_form::Row::Field:
            r.field(cell(row.left));
            break;
        case receipt_form::Row::Pair:
            r.pair(cell(row.left), cell(row.right), f.pairLeftMm, f.pairRightMm);
            break;
        }
    }
    r.paragraph(song(f.footerPx), d.footer);
    return r;
}
} // namespace

void PrintReceipt(ReceiptKind kind, const ReceiptData &data) { PrintReceipt(kind, data, ReceiptSettings::read()); }

void PrintReceipt(ReceiptKind kind, const ReceiptData &data, const ReceiptSettings &s)
{
    // A receipt never stands in the way of the transaction it belongs to.
    ui::swallowErrors([&] {
        if (!s.print)
            return;
        const std::optional<Paper> paper = paperFor(s.width);
        if (!paper)
            return;
        // "份数" must parse as an integer. "2" prints twice. "0" or a negative number prints
        // nothing, and so does "2.5" or an empty text.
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
            // A failed print stops the copies still to come. In preview every copy is shown in
            // turn, each in its own modal dialog.
            if (preview)
                receipt_output::preview(page, ui::activeWindow());
            else if (!receipt_output::print(page))
                return;
        }
    });
}
