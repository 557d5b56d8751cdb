#pragma once

#include <QString>

class QPlainTextEdit;

namespace ui {

// A memo's text as typed, line breaks as "\n". QPlainTextEdit::toPlainText() turns a
// no-break space into a plain one, which a trim then drops: a remark would be stored
// otherwise than typed (and than a spreadsheet import stores it).
QString memoText(const QPlainTextEdit *memo);

// Trims the memo's text (text::Trim) and writes it back, so the operator sees what is
// stored; gives the trimmed text.
QString trimMemo(QPlainTextEdit *memo);

} // namespace ui
