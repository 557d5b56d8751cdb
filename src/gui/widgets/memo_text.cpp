#include "gui/widgets/memo_text.h"

#include "core/base/text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace ui {

QString memoText(const QPlainTextEdit *memo)
{
    // The raw text keeps every character typed; only its breaks are the document's own.
    QString s = memo->document()->toRawText();
    for (QChar &c : s) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return s;
}

QString trimMemo(QPlainTextEdit *memo)
{
    const QString trimmed = text::Trim(memoText(memo));
    memo->setPlainText(trimmed);
    return trimmed;
}

} // namespace ui
