#pragma once

#include <functional>

class QWidget;

namespace ui {
// Runs action when the focus leaves field for another control of the window.
// Focus lost because another window (a message box, another program, another
// MDI child) became active or a popup opened is not leaving the field.
void onExit(QWidget *field, std::function<void()> action);
} // namespace ui
