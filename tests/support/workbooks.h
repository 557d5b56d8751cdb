#pragma once

#include <QString>

// A workbook of tests/fixtures/workbooks (made by the generators beside them).
inline QString workbookFixture(const char *name)
{
    return QStringLiteral(QUENBY_TESTS_DIR "/fixtures/workbooks/") + QString::fromUtf8(name);
}
