#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMarginsF>
#include <QString>
#include <optional>

namespace settings {
class Reader;
}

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
    QString phone;           // printed on a new card's receipt; the holder's message goes there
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

// The roll papers a receipt is printed on ("宽度").
enum class Paper { Narrow58, Narrow76, Wide };
std::optional<Paper> paperFor(const QString &width);

// One receipt of a kind on a paper, top to bottom: under the shop's name and the
// title, rows of labels with their values and rules between them, then the footer.
// Sizes of the characters are pixels at 96 dots per inch; lengths millimetres.
namespace receipt_form {

enum class Value { Date, CardNumber, Holder, Phone, BalanceBefore, Amount, Received, BalanceAfter, PrintedAt };

struct Entry {
    QString label;
    Value value = Value::Date;
};

struct Row {
    enum Kind { Rule, Field, Pair } kind = Rule;
    Entry left{};
    Entry right{};   // Pair only
};

struct Form {
    QString title;
    double widthMm = 58;
    QMarginsF marginsMm{};
    int titlePx = 16;
    int bodyPx = 12;          // labels and values
    int printedLabelPx = 12;  // the label of the printing time; its value is always 12
    int footerPx = 13;
    double pairLeftMm = 1;    // column starts of a Pair, from the left margin
    double pairRightMm = 0;
    QList<Row> rows;
};

const Form &form(ReceiptKind kind, Paper paper);

// The text a value prints: from the window's data, or the printing time.
QString text(const ReceiptData &data, Value value, const QDateTime &printedAt);

} // namespace receipt_form
