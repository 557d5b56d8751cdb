/*
 * Filters phone numbers with IsSendableNumber and packs the accepted ones, trimmed, into
 * consecutive blocks of up to NumbersPerSend, counting the kept and the skipped.
 */
#include "core/sms/number_blocks.h"

#include "core/base/text.h"

namespace sms {

namespace {
const int NumberLength = 11;
}

bool IsSendableNumber(const QString &n)
{
    if (n.size() != NumberLength || n[0] != u'1' || n.contains(u','))
        return false;
    for (QChar c : n) {
        if (c.unicode() >= 0x80)   // rare: let the code page tell whether it is one byte
            return text::gbkLength(n) == NumberLength;
    }
    return true;
}

void NumberBlocks::add(const QString &phone)
{
    QString n = text::Trim(phone);
    if (!IsSendableNumber(n)) {
        ++skipped_;
        return;
    }
    // A new block opens at the 1st, 101st, 201st accepted number, and so on.
    if (blocks_.isEmpty() || blocks_.last().size() >= NumbersPerSend) {
        blocks_.append(QStringList());
        blocks_.last().reserve(NumbersPerSend);
    }
    blocks_.last().append(std::move(n));
    ++accepted_;
}

} // namespace sms
