/*
 * Builds the fixed-size about box: a picture on the left and, in a group box on the right, the
 * product name above the version, centred. It has no slots and no state beyond its widgets.
 */
#include "gui/mainwindow/tguanyu.h"

#include "core/base/app_paths.h"
#include "gui/widgets/fonts.h"
#include "gui/widgets/title_buttons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

Tguanyu *guanyu = nullptr;

Tguanyu::Tguanyu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("guanyu"));
    setWindowTitle(QStringLiteral("关于本系统"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Image1"));
    // The picture is stretched to this fixed 109-by-158 box whatever its own size; if the file
    // fails to load, the label stays blank.
    Image1->setFixedSize(109, 158);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(app_paths::file(QStringLiteral("image/001.jpg"))));

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1 = new QLabel(QStringLiteral("Quenby"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(fonts::kai(27, true));
    Label1->setStyleSheet(QStringLiteral("color: maroon;"));
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel(QStringLiteral("程序版本：8.5"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont versionFont = font();
    versionFont.setPixelSize(19);
    versionFont.setBold(true);
    Label2->setFont(versionFont);
    Label2->setStyleSheet(QStringLiteral("color: blue;"));
    Label2->setAlignment(Qt::AlignCenter);

    auto *box = new QVBoxLayout(GroupBox1);
    // The stretches above and below keep the two labels together in the group box's vertical
    // middle.
    box->addStretch();
    box->addWidget(Label1);
    box->addWidget(Label2);
    box->addStretch();

    auto *row = new QHBoxLayout(this);
    row->addWidget(Image1);
    // Stretch 1 gives the group box all the width that the fixed-size picture leaves.
    row->addWidget(GroupBox1, 1);
    setFixedSize(380, 190);
}
