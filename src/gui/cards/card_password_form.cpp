/*
 * Helpers that the card password windows call from their constructors. They place the window as a
 * main-window child with only a close button, give it a fixed background colour, style the large
 * instruction label and make the exit button.
 */
#include "gui/cards/card_password_form.h"

#include "gui/widgets/form.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRect>

namespace card_password_form {

void setUp(QWidget *form, int left, int width, int height)
{
    ui::placeMdiChild(form, QRect(left, 0, width, height), ui::TitleButtons::Close);
    QPalette p = form->palette();
    p.setColor(QPalette::Window, QColor(240, 202, 166));
    form->setPalette(p);
    form->setAutoFillBackground(true);
}

void styleInstruction(QLabel *label, const char *colour)
{
    QFont f = label->font();
    f.setBold(true);
    f.setPixelSize(18);
    label->setFont(f);
    // The colour is passed into the style sheet as it is given; for example, "blue" gives "color:
    // blue;".
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    label->setAlignment(Qt::AlignCenter);
}

QPushButton *exitButton(QWidget *form, const QRect &geometry)
{
    QPushButton *b = ui::bitmapButton(form, "SpeedButton1", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, geometry);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace card_password_form
