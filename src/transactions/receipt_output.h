#pragma once

#include <functional>
#include <memory>

class QPrinter;
class QWidget;
class ReceiptLayout;

// Puts a prepared roll-paper page on the receipt printer, or into a print preview.
namespace receipt_output {

// The printer every print of the program starts from: the one receipts::setPrinterFactory
// hands out (tests write PDF files), else the workstation's default printer. Null when
// the factory gives none; the factory's errors leave here.
std::unique_ptr<QPrinter> newPrinter();

// Prints without any dialog. False when the page could not be printed.
bool print(const ReceiptLayout &page);
// Shows the page in a modal print preview, from which it can be printed.
void preview(const ReceiptLayout &page, QWidget *owner);

} // namespace receipt_output
