#include "gui/printing/receipt_output.h"

#include "gui/printing/receipt.h"
#include "gui/printing/receipt_layout.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/guard.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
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
namespace {

bool &systemPrintersAllowed()
{
    static bool allowed = false;
    return allowed;
}

PrintDialog &printDialog()
{
    static PrintDialog d;
    return d;
}

// Where the workstation's printers aren't allowed, only a named PDF file may be written.
void requireAllowed(const QPrinter &printer)
{
    if (systemPrintersAllowed())
        return;
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        throw PrinterRefused("printing refused: only PDF files may be printed here, not the workstation's printers");
}

bool askPrintDialog(QPrinter &printer, QWidget *owner)
{
    if (printDialog())
        return printDialog()(printer, owner);
    QPrintDialog dialog(&printer, owner);
    return ui::showModal(&dialog) == QDialog::Accepted;
}

} // namespace

void allowSystemPrinters() { systemPrintersAllowed() = true; }

void setPrintDialog(PrintDialog dialog) { printDialog() = std::move(dialog); }

std::unique_ptr<QPrinter> newPrinter()
{
    std::unique_ptr<QPrinter> printer;
    if (receipts::factory()) {
        printer = receipts::factory()();
        if (!printer)
            return nullptr;
    } else {
        if (!systemPrintersAllowed())
            throw PrinterRefused("printing refused: no printer was handed out, and the workstation's printers aren't allowed");
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);   // the default printer
    }
    requireAllowed(*printer);
    return printer;
}

void preview(QPrinter &printer, QWidget *owner, const QString &title, const std::function<void(QPrinter *)> &paint)
{
    QPrintPreviewDialog dialog(&printer, owner);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);

    // The print button goes through our print dialog step, so that what it chose is
    // checked before anything is printed (Qt's own would print wherever its dialog said).
    const QString caption = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    QAction *printAction = nullptr;
    for (QAction *a : dialog.findChildren<QAction *>()) {
        if (a->text() == caption)
            printAction = a;
    }
    auto *pages = dialog.findChild<QPrintPreviewWidget *>();
    if (!printAction || !pages || !QObject::disconnect(printAction, &QAction::triggered, &dialog, nullptr))
        throw std::logic_error("the print preview's print button was not found");
    ui::connect(printAction, &QAction::triggered, &dialog, [&printer, &dialog, pages] {
        if (!askPrintDialog(printer, &dialog))
            return;
        requireAllowed(printer);
        pages->print();
        dialog.accept();
    });
    ui::showModal(&dialog);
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
    preview(*printer, owner, QString(), [&page](QPrinter *target) {
        // The preview's print dialog and page setup may have put a sheet size on the
        // printer: the receipt keeps its own page however it is printed.
        fitPage(*target, page);
        QPainter painter;
        if (painter.begin(target))
            page.paint(painter, target);
    });
}

} // namespace receipt_output
