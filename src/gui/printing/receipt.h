#pragma once

#include "core/receipts/receipt_form.h"

#include <functional>
#include <memory>

class QPrinter;

// Reads the receipt settings now and prints (or previews) the receipt of that kind,
// as many times as "份数" says. Never reports and never throws.
void PrintReceipt(ReceiptKind kind, const ReceiptData &data);
// The same with settings the save handler read at its start.
void PrintReceipt(ReceiptKind kind, const ReceiptData &data, const ReceiptSettings &settings);

namespace receipts {

// Where receipts go: by default the workstation's default printer. Tests hand out
// printers that write PDF files. The factory may throw or return null.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void setPrinterFactory(PrinterFactory factory);

} // namespace receipts
