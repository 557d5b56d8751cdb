#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

class QPrinter;
class QString;
class QWidget;
class ReceiptLayout;

// Puts prepared pages on the printer, or into a print preview. Every print of the
// program, receipts and reports, goes through here.
namespace receipt_output {

// A print that would reach the workstation's printers where the program hasn't allowed them.
class PrinterRefused : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The program allows the workstation's printers at its start. Until then, as in every
// test, a print only reaches a printer that writes a named PDF file: the default
// printer, or one chosen in the print dialog, is refused (PrinterRefused).
void allowSystemPrinters();

// The printer every print starts from: the one receipts::setPrinterFactory hands out
// (tests write PDF files), else the workstation's default printer. Null when the
// factory gives none; the factory's errors leave here, and so does PrinterRefused.
std::unique_ptr<QPrinter> newPrinter();

// Asks where a page printed from the preview goes, and may change the printer:
// Qt's print dialog, unless tests have put their own answer. False when cancelled.
using PrintDialog = std::function<bool(QPrinter &printer, QWidget *owner)>;
void setPrintDialog(PrintDialog dialog);   // empty: Qt's print dialog

// Prints without any dialog. False when the page could not be printed.
bool print(const ReceiptLayout &page);
// Shows the page in a modal print preview, from which it can be printed.
void preview(const ReceiptLayout &page, QWidget *owner);

// Shows what paint draws on printer in a modal print preview (titled title unless
// it is empty). Its print button asks the print dialog, then prints on the printer
// as the dialog left it.
void preview(QPrinter &printer, QWidget *owner, const QString &title, const std::function<void(QPrinter *)> &paint);

} // namespace receipt_output
