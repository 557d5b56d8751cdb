#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <functional>
#include <vector>

// The order of Chinese lists: the zh_CN collation that QCollator uses (Han characters
// by pinyin, Latin letters before Han, digits before letters), fast enough for the
// columns of a list of a million rows.
namespace collation {

// Ranks of UTF-8 texts in that order: texts that sort equal get the same rank, a
// smaller rank sorts first, and the ranks run from 1 without gaps. The texts are
// read once each, by their number.
std::vector<quint32> ranks(qsizetype count, const std::function<QByteArrayView(qsizetype)> &text);
std::vector<quint32> ranks(const std::vector<QByteArrayView> &texts);

} // namespace collation
