#pragma once

#include <QString>

// The holder's message after a new card or a recharge: "尊敬的…！卡号…于…充值…元。余额…元。"
// with the balance read back from the database after the commit. Sent only when
// 充值发 is on and the phone is not empty; every error is swallowed, the saved
// operation always stands.
void SendRechargeMessage(bool sendOnRecharge, const QString &phone, const QString &name, const QString &cardNo,
                         const QString &amountText);
