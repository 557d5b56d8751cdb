#pragma once

class QWidget;

namespace ui {
// In an amount field only digits, "-", "." and Backspace are taken as typed
// characters; keys such as Enter, Tab and the arrows keep working. What the
// field holds is checked strictly when it is used (Money::parse).
void installAmountFilter(QWidget *field);
} // namespace ui
