#pragma once

#include <QByteArray>
#include <QString>

// An OLE2 compound file (version 3, 512-byte sectors) holding one stream, as
// Excel 97-2003 expects its "Workbook" stream. Streams shorter than 4096 bytes are
// padded to that size, so no mini stream is needed.
namespace compound_file {
QByteArray withOneStream(const QString &streamName, QByteArray stream);
}
