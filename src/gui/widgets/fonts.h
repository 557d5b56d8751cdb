#pragma once

#include <QFont>

// The program's two type faces, with the families that stand in for them on Linux.
namespace fonts {
QFont kai(int pixelSize, bool bold = false);    // "楷体_GB2312"
QFont song(int pixelSize, bool bold = false);   // "宋体"
// The application's own face at base's size: the one a Chinese workstation shows
// its windows in, also where the workstation's language would pick a wider face.
QFont chineseUi(const QFont &base);
} // namespace fonts
