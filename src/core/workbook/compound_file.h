#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// An OLE2 compound file (version 3, 512-byte sectors) holding one stream, as
// Excel 97-2003 expects its "Workbook" stream. Streams shorter than 4096 bytes are
// padded to that size, so no mini stream is needed.
namespace compound_file {
QByteArray withOneStream(const QString &streamName, QByteArray stream);

// The stream of that name directly under the root storage of a compound file
// (version 3 or 4, in the mini stream or not, any number of FAT sectors), names
// compared without Latin letter case as the format does. Nothing when the bytes are
// no compound file, hold no such stream, or are damaged: every offset, chain and
// size is checked against the file, so no input reads outside it or loops.
std::optional<QByteArray> readStream(const QByteArray &file, const QString &streamName);
}
