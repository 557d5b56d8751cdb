/*
 * makeStored joins two libsodium hash strings with '|': first the hash of the text with Latin
 * letters folded, then the hash of the exact text. loginMatches checks the first part against the
 * folded typed text, and exactMatches checks the second against the text as typed. An empty stored
 * value matches only an empty typed one. New hashes use the current cost, and setCost affects only
 * hashes made after it.
 */
#include "core/access/password_hash.h"

#include "core/base/text.h"

#include <sodium.h>
#include <stdexcept>

namespace password_hash {
namespace {
const QChar Separator = u'|';

Cost &currentCost()
{
    static Cost c{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
    return c;
}

void ensureSodium()
{
    // sodium_init runs once; the static keeps its outcome, so a failed start throws again on every
    // later call.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium failed to start");
}

QString hash(const QString &plain)
{
    ensureSodium();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const Cost c = currentCost();
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), c.operations, size_t(c.memoryBytes)) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The result is a NUL-terminated ASCII string, so Latin-1 decoding keeps it unchanged.
    return QString::fromLatin1(out);
}

bool verify(const QString &h, const QString &typed)
{
    ensureSodium();
    // An empty hash part fails at once instead of reaching libsodium.
    if (h.isEmpty())
        return false;
    const QByteArray hb = h.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hb.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}
} // namespace

QString makeStored(const QString &plain)
{
    if (plain.isEmpty())
        return QString();
    return hash(text::foldLatin(plain)) + Separator + hash(plain);
}

bool loginMatches(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    return verify(stored.section(Separator, 0, 0), text::foldLatin(typed));
}

bool exactMatches(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    return verify(stored.section(Separator, 1, 1), typed);
}

QString hashExact(const QString &plain) { return hash(plain); }
bool verifyExact(const QString &h, const QString &typed) { return verify(h, typed); }

Cost cost() { return currentCost(); }
void setCost(Cost c) { currentCost() = c; }

} // namespace password_hash
