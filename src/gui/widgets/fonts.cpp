/*
 * Builds fonts from family lists tried in order, sized in pixels rather than points, with optional
 * bold; chineseUi keeps every other setting of base and replaces only its families.
 */
#include "gui/widgets/fonts.h"

#include <QStringList>

namespace fonts {
namespace {
QFont make(const QStringList &families, int pixelSize, bool bold)
{
    QFont f;
    // With several families Qt falls back to a later one when an earlier one is not installed.
    f.setFamilies(families);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}
} // namespace

QFont kai(int pixelSize, bool bold)
{
    return make({QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN"),
                 QStringLiteral("WenQuanYi Micro Hei")},
                pixelSize, bold);
}

QFont song(int pixelSize, bool bold)
{
    return make({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                 QStringLiteral("WenQuanYi Micro Hei")},
                pixelSize, bold);
}
QFont chineseUi(const QFont &base)
{
    QFont f = base;
    f.setFamilies({QStringLiteral("WenQuanYi Micro Hei")});
    return f;
}
} // namespace fonts
