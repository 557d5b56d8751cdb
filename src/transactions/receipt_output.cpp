#include "transactions/receipt_output.h"

#include "transactions/receipt.h"
#include "transactions/receipt_layout.h"
#include "ui/dialogs.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace receipts {
namespace {
PrinterFactory &factory()
{
    static PrinterFactory f;
    return f;
}
} // namespace

void setPrinterFactory(PrinterFactory f) { factory() = std::move(f); }

} // namespace receipts

namespace receipt_output {

std::unique_ptr<QPrinter> newPrinter()
{
    if (receipts::factory())
        return receipts::factory()();
    return std::make_unique<QPrinter>(QPrinter::HighResolution);   // the default printer
}

namespace {

// Roll paper: the page is the receipt's width and exactly as long as its content.
void fitPage(QPrinter &printer, const ReceiptLayout &page)
{
    printer.setFullPage(true);
    const QSizeF size(page.widthMm(), page.heightMm(&printer));
    printer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
}
} // namespace

bool print(const ReceiptLayout &page)
{
    std::unique_ptr<QPrinter> printer = newPrinter();
    if (!printer)
        return false;
    fitPage(*printer, page);
    QPainter painter;
    if (!painter.begin(printer.get()))
        return false;
    page.paint(painter, printer.get());
    return painter.end();
}

void preview(const ReceiptLayout &page, QWidget *owner)
{
    std::unique_ptr<QPrinter> printer = newPrinter();
    if (!printer)
        return;
    fitPage(*printer, page);
    QPrintPreviewDialog dialog(printer.get(), owner);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&page](QPrinter *target) {
        QPainter painter;
        if (painter.begin(target))
            page.paint(painter, target);
    });
    ui::showModal(&dialog);
}

} // namespace receipt_output
