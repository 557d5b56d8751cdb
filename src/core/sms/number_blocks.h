#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sms {

// At most this many numbers go into one send request.
inline constexpr int NumbersPerSend = 100;

// Whether a trimmed phone number may go out in a group send: exactly 11
// characters, each one byte in GBK, the first "1" (the others aren't tested, so
// letters and dashes still go), and no "," (the request would split it into
// other numbers).
bool IsSendableNumber(const QString &trimmedPhone);

// The numbers of the ticked recipients, in list order, gathered into blocks of
// at most NumbersPerSend. A number that isn't sendable is counted, not kept;
// a number given twice goes twice.
class NumberBlocks {
public:
    void add(const QString &phone);   // trimmed here

    const QList<QStringList> &blocks() const { return blocks_; }
    int accepted() const { return accepted_; }
    int skipped() const { return skipped_; }

private:
    QList<QStringList> blocks_;
    int accepted_ = 0;
    int skipped_ = 0;
};

} // namespace sms
