#pragma once

#include <functional>

class QWidget;
class ReceiptLayout;

// Puts a prepared roll-paper page on the receipt printer, or into a print preview.
namespace receipt_output {

// Prints without any dialog. False when the page could not be printed.
bool print(const ReceiptLayout &page);
// Shows the page in a modal print preview, from which it can be printed.
void preview(const ReceiptLayout &page, QWidget *owner);

} // namespace receipt_output
