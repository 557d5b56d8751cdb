#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace text {

// Removes leading and trailing characters up to U+0020 (blanks and control
// characters) and nothing else; QString::trimmed() follows another rule.
QString Trim(const QString &s);

// Line and paragraph breaks and the other control characters (U+0000-U+001F,
// U+007F-U+009F, U+2028, U+2029): a one-line field never holds one, since a card
// number, a code or a password holding one can never be typed or swiped again.
bool breaksLine(QChar c);
bool hasLineBreaks(const QString &s);

// The text in GBK, the code page of the shop's files and of byte-counting rules;
// a character GBK can't carry becomes "?".
QByteArray toGbk(const QString &s);
// The same, or nothing when a character can't be carried (a file must not change it).
std::optional<QByteArray> toGbkExactly(const QString &s);
// The characters of s that GBK can't carry, each once, in order of appearance.
QString notInGbk(const QString &s);
QString fromGbk(const QByteArray &bytes);
int gbkLength(const QString &s);

// Maps only a-z to A-Z; every other character stays as it is.
QString foldLatin(const QString &s);
bool equalsLatinCaseInsensitive(const QString &a, const QString &b);

// Each item followed by after, at most shown items and then how many more, so a
// long list still fits a message box on the screen.
QString shortList(const QStringList &items, const QString &after, int shown = 20);

} // namespace text
