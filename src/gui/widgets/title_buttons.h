#pragma once

#include <Qt>

class QWidget;

namespace ui {

// The buttons in a window's title bar. The close box always comes with the
// system menu: a window has both or neither.
enum class TitleButtons {
    None,            // the caption alone: no system menu, no box at all
    Close,           // system menu and close box
    MinimiseClose,   // system menu, minimise and close boxes
    MaximiseClose,   // system menu, maximise and close boxes
    All,             // system menu, minimise, maximise and close boxes
};

// The window hints that ask for exactly these buttons (the window's type not included).
Qt::WindowFlags titleButtonFlags(TitleButtons buttons);

// Makes window a dialog window whose title bar asks for exactly these buttons.
// A window manager may draw a box the window didn't ask for (openbox draws every
// box on every window); a window without a minimise or maximise box then still
// can't be left minimised or maximised: it comes straight back to its normal state.
void setTitleButtons(QWidget *window, TitleButtons buttons);

} // namespace ui
