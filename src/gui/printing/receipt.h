#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace settings {
class Reader;
}
class QPrinter;
class QWidget;

// The small receipt printed after a new card, a recharge and a consumption.
enum class ReceiptKind { NewCard, Recharge, Consumption };

// What a receipt prints: the owning window's texts as they stand when the receipt
// is prepared (amounts exactly as the window shows them). Fields a kind does not
// print are ignored.
struct ReceiptData {
    QString shopName;        // head; empty: "店铺名称" is read when printing
    QDate date;              // the window's picker date
    QString cardNumber;
    QString holder;
    QString phone;           // new card
    QString balanceBefore;   // recharge, consumption
    QString amount;          // first recharge / this recharge / this consumption
    QString received;        // new card, recharge
    QString balanceAfter;    // recharge, consumption
    QString footer;          // empty: "小票尾" is read when printing
};

// The receipt keys of the settings file, read together.
struct ReceiptSettings {
    bool print = false;      // "打印小票"
    QString preview;         // "预览": only "是" previews
    QString copies;          // "份数", converted when printing
    QString width;           // "宽度": "58", "76" or "120"
    QString shopName;        // "店铺名称"
    QString footer;          // "小票尾"
    QString printerPort;     // "打印端口", read and not used

    static ReceiptSettings read();
    static ReceiptSettings read(const settings::Reader &ini);   // from a file the caller has open
};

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
