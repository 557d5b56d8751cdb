#include "transactions/receipt_output.h"

#include "transactions/receipt.h"
#include "transactions/receipt_layout.h"
#include "ui/dialogs.h"

#include <QDateTime>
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

// Each job is named: print queues name their output after it, and with no name a PDF
// queue wrote every receipt over the one before.
QString jobName()
{
    static int sequence = 0;
    return QStringLiteral("储值卡小票-%1-%2")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
        .arg(++sequence);
}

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
    printer->setDocName(jobName());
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
    printer->setDocName(jobName());
    fitPage(*printer, page);
    QPrintPreviewDialog dialog(printer.get(), owner);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&page](QPrinter *target) {
        // The preview's print dialog and page setup may have put a sheet size on the
        // printer: the receipt keeps its own page however it is printed.
        fitPage(*target, page);
        QPainter painter;
        if (painter.begin(target))
            page.paint(painter, target);
    });
    ui::showModal(&dialog);
}

} // namespace receipt_output
