#include "gui/widgets/export_grid.h"

#include "gui/widgets/data_grid.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/message_box.h"

#include <QFileInfo>
#include <QHeaderView>
#include <memory>

namespace {

const char *const Extensions[] = {"txt", "csv", "htm", "rtf", "xls"};

// "label|pattern|label|pattern" in the form of Qt's file dialog, one entry per type.
QStringList qtFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return out;
}

} // namespace

ExportRows rowsOfGrid(const DataGrid *grid)
{
    ExportRows t;
    QVector<int> shown;
    const QHeaderView *h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c))
            shown.append(c);
    }
    for (int c : shown) {
        t.titles << grid->columns()[c].title;
        t.numeric << (grid->columns()[c].kind == GridColumn::Kind::Money);
    }
    t.rowCount = grid->rowCount();
    // The rows are read a block at a time, column by column: in a sorted list each row
    // lies somewhere else in memory, and one column's cells of many rows are fetched
    // together far faster than all cells of one row after the other.
    struct Block {
        int first = 0;
        int count = 0;
        QList<QString> texts;   // row by row, the shown columns of each
    };
    auto block = std::make_shared<Block>();
    t.row = [grid, shown, block](int r, QStringList &cells) {
        constexpr int BlockRows = 2048;
        const qsizetype columns = shown.size();
        if (r < block->first || r >= block->first + block->count) {
            block->first = r;
            block->count = std::min(BlockRows, grid->rowCount() - r);
            block->texts.resize(block->count * columns);
            for (qsizetype c = 0; c < columns; ++c) {
                for (int i = 0; i < block->count; ++i)
                    block->texts[i * columns + c] = grid->cellText(r + i, shown[c]);
            }
        }
        cells.resize(columns);
        const qsizetype at = (r - block->first) * columns;
        for (qsizetype c = 0; c < columns; ++c)
            cells[c] = std::move(block->texts[at + c]);
    };
    return t;
}

QString exportFileName(const QString &chosen, ExportFormat format)
{
    const QString ext = QString::fromLatin1(Extensions[int(format) - 1]);
    if (chosen.right(3).toUpper() == ext.toUpper())
        return chosen;
    return chosen + u'.' + ext;
}

void ExportGridToFile(DataGrid *grid, SaveDialog &dialog, const QString &defaultName, QWidget *owner)
{
    if (!owner)
        owner = grid->window();
    dialog.fileName = defaultName;
    const QStringList filters = qtFilters(dialog.filter);
    // The type chosen in the dialog (1-based), or the last one when none was.
    auto typeIndex = [&](const QString &selected) {
        const int index = int(filters.indexOf(selected)) + 1;
        return index >= 1 && index <= 5 ? index : dialog.filterIndex;
    };
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogKind::Save;
    request.owner = owner;
    request.directory = dialog.fileName;
    request.filter = filters.join(QStringLiteral(";;"));
    request.selectedFilter = filters.value(dialog.filterIndex - 1);
    // Our file dialog never asks about replacing: the name really written is asked about
    // here, while the dialog is open, so that 取消 goes back to it.
    request.confirm = [&](QWidget *over, const QString &path, const QString &selected) {
        const QString name = exportFileName(path, ExportFormat(std::clamp(typeIndex(selected), 1, 5)));
        return !QFileInfo::exists(name) ||
               ui::question(over, QStringLiteral("确认另存为"),
                            QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(name).fileName()));
    };
    QString selected;
    const QString chosen = ui::fileDialog(request, &selected);
    if (chosen.isEmpty())
        return;
    dialog.filterIndex = typeIndex(selected);
    const auto format = ExportFormat(std::clamp(dialog.filterIndex, 1, 5));
    dialog.fileName = exportFileName(chosen, format);

    exporting::writeFile(dialog.fileName, format, rowsOfGrid(grid));
    ui::information(owner, QStringLiteral("提示"), QStringLiteral("导出数据成功！"));
}
