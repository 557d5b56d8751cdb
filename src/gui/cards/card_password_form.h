#pragma once

#include <QRect>

class QLabel;
class QPushButton;
class QWidget;

// What the two card password windows share: their place and colour in the main
// window, their large instruction and their "退出".
namespace card_password_form {

void setUp(QWidget *form, int left, int width, int height);
void styleInstruction(QLabel *label, const char *colour);
// A button that never takes the focus, so pressing it never leaves the number field.
QPushButton *exitButton(QWidget *form, const QRect &geometry);

} // namespace card_password_form
