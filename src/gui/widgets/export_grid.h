#pragma once

#include "core/export/export_table.h"

#include <QString>

class DataGrid;
class QWidget;

// A window's save dialog for exports: its filter ("label|pattern|..."), the file
// type chosen last (1-based, remembered for the window's life) and the file name.
struct SaveDialog {
    QString filter;
    int filterIndex = 5;
    QString fileName{};
};

inline const QString ExportFilterA = QStringLiteral("文本|*.TXT|CSV|*.CSV|HTML|*.HTM|RTF|*.RTF|EXCEL表格|*.XLS");
inline const QString ExportFilterB = QStringLiteral("文本|*.TXT|CSV|*.CSV|HTLM|*.HTM|RTF|*.RTF|XLS|*.XLS");

// The grid's shown columns and all its rows, in the order shown, each row read
// from the grid as it is written (the grid must outlive them).
ExportRows rowsOfGrid(const DataGrid *grid);

// The file name after the extension rule: the last three characters are compared
// with the type's extension without regard to case; when they differ, "." and the
// extension are appended.
QString exportFileName(const QString &chosen, ExportFormat format);

// Asks for a file and a type, writes the whole grid there and says so. Cancel ends silently;
// a file that can't be written throws ExportError, for the guard to show.
void ExportGridToFile(DataGrid *grid, SaveDialog &dialog, const QString &defaultName, QWidget *owner = nullptr);
