/*
 * Small text helpers: trimming by code point, finding control and break characters, converting to
 * and from GBK with or without loss, and case folding limited to a-z.
 */
#include "core/base/text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace text {

QString Trim(const QString &s)
{
    int b = 0;
    int e = s.size();
    // Example: "\t a b\n" gives "a b". A no-break space (U+00A0) is above 0x20 and stays.
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

bool breaksLine(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool hasLineBreaks(const QString &s) { return std::any_of(s.cbegin(), s.cend(), breaksLine); }

QByteArray toGbk(const QString &s)
{
    QStringEncoder enc("GBK");
    // Without a GBK codec, the local 8-bit encoding is used instead.
    if (!enc.isValid())
        return s.toLocal8Bit();
    return enc.encode(s);
}

std::optional<QByteArray> toGbkExactly(const QString &s)
{
    // Stateless, so no state is kept between calls. hasError then reports any character the
    // encoder could not map.
    QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return std::nullopt;
    QByteArray bytes = enc.encode(s);
    if (enc.hasError())
        return std::nullopt;
    return bytes;
}

QString notInGbk(const QString &s)
{
    QString missing;
    for (qsizetype i = 0; i < s.size();) {
        // A surrogate pair is tested as one character. A lone high surrogate at the very end is
        // tested alone.
        const qsizetype n = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QString c = s.mid(i, n);
        if (!toGbkExactly(c) && !missing.contains(c))
            missing += c;
        i += n;
    }
    return missing;
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder dec("GBK");
    if (!dec.isValid())
        return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

int gbkLength(const QString &s)
{
    return int(toGbk(s).size());
}

QString foldLatin(const QString &s)
{
    QString r = s;
    for (QChar &c : r) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return r;
}

bool equalsLatinCaseInsensitive(const QString &a, const QString &b)
{
    // Equal lengths are checked first, so strings of different lengths skip both folded copies.
    return a.size() == b.size() && foldLatin(a) == foldLatin(b);
}

QString shortList(const QStringList &items, const QString &after, int shown)
{
    QString s;
    for (int i = 0; i < items.size() && i < shown; ++i)
        s += items[i] + after;
    if (items.size() > shown)
        s += QStringLiteral("……（另有%1个）").arg(items.size() - shown);
    return s;
}

} // namespace text
