#pragma once

class QApplication;

namespace ui {
// The edit conventions the shop's windows were made for, for every window of the
// program at once:
// - an edit that gets the focus from a key (Tab, an Enter chain, an arrow) or from a
//   handler that moves the focus selects its whole text, so the next typing (a card
//   reader's next swipe) replaces it; a mouse click places the caret as usual, and a
//   window that becomes active again keeps the edit as it was;
// - a single-line field (an edit, an editable combo box) never takes a line break or
//   another control character from the operator: an edit that would bring one in (a
//   paste, a drop, an input method's text) is refused whole, and a box names the
//   field by its label, or else by the group box it sits in. What the program puts
//   into a field, such as a stored text, stays as it is;
// - a date picker is one stop of Tab and Shift+Tab, like any field; its arrow keys
//   still change the part (year, month, day) under the caret;
// - password fields echo "*".
// Installing twice is harmless.
void installEditConventions(QApplication *app);
} // namespace ui
