#pragma once

#include "core/base/money.h"

#include <QPointer>
#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;
class QWidget;
class Txiaofei;
class Txinkafafang;

// One operation of a cashier's window typed in and ready for its main button, inside a
// ProgramRun: a new card N1, a recharge of 5 onto card A001 (balance 140) or a purchase
// of 5 from it. Cards have a phone, so the holder's message goes out when switched on.
enum class OperationWindow { NewCard, Recharge, Purchase };

struct TypedOperation {
    explicit TypedOperation(OperationWindow kind);
    ~TypedOperation();

    OperationWindow kind;
    QPointer<QWidget> window;
    QPushButton *button = nullptr;
    QLineEdit *cardNumber = nullptr;
    QLineEdit *amount = nullptr;
    QString cardNo;
    QString successText;
    QString emptyWindowText;   // the main button pressed on the cleared window
    Money balanceAfter;

    // The ledger rows of the operation's card.
    int bookings() const;
    // The balance the card has now.
    Money balance() const;

private:
    std::unique_ptr<Txinkafafang> cardFile_;   // the list a new card is shown in
    std::unique_ptr<Txiaofei> purchase_;
};
