#include "gui/widgets/dialogs.h"

#include "core/base/dates.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace ui {
namespace {
ModalHandler &modalHandler()
{
    static ModalHandler h;
    return h;
}
FileHandler &fileHandler()
{
    static FileHandler h;
    return h;
}

// Qt's file list writes sizes and dates in the workstation's own locale; the program
// writes them as everywhere else, in its Chinese formats.
class ChineseFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    enum Column { Name, Size, Type, Modified };

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files && role == Qt::DisplayRole && (index.column() == Size || index.column() == Modified)) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == Modified)
                return modifiedText(files->lastModified(source));
            if (!files->isDir(source))
                return dates::locale().formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }

    static QString modifiedText(const QDateTime &t) { return dates::locale().toString(t, QLocale::ShortFormat); }
};

// Widens the size, type and date columns to what they show, so that no text there
// is cut short (a column the operator made wider stays so).
void fitColumns(QTreeView *list)
{
    QHeaderView *header = list->header();
    const QAbstractItemView *view = list;   // the tree's own measure, public here
    for (int c : {ChineseFileList::Size, ChineseFileList::Type, ChineseFileList::Modified})
        header->resizeSection(c, std::max(header->sectionSize(c), view->sizeHintForColumn(c)));
}

// The non-native dialog, so that all its texts are the program's Chinese ones (a
// desktop's own dialog speaks the workstation's language), with whole columns.
void useChineseFileList(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *proxy = new ChineseFileList(&dialog);
    dialog.setProxyModel(proxy);
    auto *list = dialog.findChild<QTreeView *>();
    if (!list)
        return;
    // Wide enough for the widest date and time before the folder is read.
    QHeaderView *header = list->header();
    const QFontMetrics metrics = list->fontMetrics();
    const QString widest = ChineseFileList::modifiedText(QDateTime(QDate(2000, 12, 28), QTime(23, 58)));
    const int wanted = metrics.horizontalAdvance(widest) + 2 * metrics.averageCharWidth() +
                       2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    header->resizeSection(ChineseFileList::Modified, std::max(header->sectionSize(ChineseFileList::Modified), wanted));

    // Once a folder's files are listed, or others shown, the columns fit them.
    auto *fit = new QTimer(list);
    fit->setSingleShot(true);
    fit->setInterval(0);
    QObject::connect(fit, &QTimer::timeout, list, [list] { fitColumns(list); });
    auto later = [fit] { fit->start(); };
    QObject::connect(proxy, &QAbstractItemModel::rowsInserted, fit, later);
    QObject::connect(proxy, &QAbstractItemModel::layoutChanged, fit, later);
    QObject::connect(proxy, &QAbstractItemModel::dataChanged, fit, later);
    QObject::connect(proxy, &QAbstractItemModel::modelReset, fit, later);
}
// Qt's own dialog takes whatever is typed as the file's name: "*" and Enter in a save
// dialog would write a file named "*". As the standard dialog does, a typed name with
// wildcards (*, ?, [ ]) lists only the files it matches and the dialog stays open;
// a file that exists under that very name is still taken.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    using Confirm = decltype(FileDialogRequest::confirm);

    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

    void accept() override
    {
        if (!filteredByTypedName())
            QFileDialog::accept();
    }

    // Every way a file is taken (the button, Enter, a double click) ends here.
    void done(int result) override
    {
        if (result == Accepted && confirm_ && !confirm_(this, selectedFiles().value(0), selectedNameFilter()))
            return;
        QFileDialog::done(result);
    }

private:
    static bool hasWildcard(const QString &s)
    {
        return std::any_of(s.cbegin(), s.cend(),
                           [](QChar c) { return c == u'*' || c == u'?' || c == u'[' || c == u']'; });
    }

    bool filteredByTypedName()
    {
        auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text() : QString();
        if (!hasWildcard(typed) || QFileInfo(directory(), typed).isFile())
            return false;
        const qsizetype slash = typed.lastIndexOf(u'/');
        const QString folder = typed.left(slash + 1);
        const QString pattern = typed.mid(slash + 1);
        if (!folder.isEmpty()) {
            // A folder typed before the pattern is gone to first, as a typed folder is.
            const QFileInfo where(directory(), folder);
            if (hasWildcard(folder) || !where.isDir())
                return true;
            setDirectory(where.absoluteFilePath());
            edit->setText(pattern);
        }
        auto *files = qobject_cast<QFileSystemModel *>(proxyModel() ? proxyModel()->sourceModel() : nullptr);
        if (files && !pattern.isEmpty())
            files->setNameFilters({pattern});
        edit->selectAll();
        return true;
    }

    Confirm confirm_;
};
} // namespace

void setModalHandler(ModalHandler h) { modalHandler() = std::move(h); }
void setFileHandler(FileHandler h) { fileHandler() = std::move(h); }

int showModal(QDialog *dialog)
{
    if (modalHandler()) {
        dialog->setResult(QDialog::Rejected);
        dialog->show();
        const int r = modalHandler()(dialog);
        if (dialog->isVisible())
            dialog->hide();
        return r;
    }
    return dialog->exec();
}

QString fileDialog(const FileDialogRequest &request, QString *selectedFilter)
{
    FileDialogRequest r = request;
    QString chosen;
    if (fileHandler()) {
        for (;;) {
            chosen = fileHandler()(r);
            if (chosen.isEmpty() || !r.confirm || r.confirm(r.owner, chosen, r.selectedFilter))
                break;
            r.directory = chosen;
        }
    } else {
        FileDialog dialog(r.owner, r.caption, r.directory, r.filter);
        useChineseFileList(dialog);
        dialog.setConfirm(r.confirm);
        if (r.kind == FileDialogKind::Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
        }
        if (!r.selectedFilter.isEmpty())
            dialog.selectNameFilter(r.selectedFilter);
        if (showModal(&dialog) == QDialog::Accepted) {
            chosen = dialog.selectedFiles().value(0);
            r.selectedFilter = dialog.selectedNameFilter();
        }
    }
    if (selectedFilter)
        *selectedFilter = r.selectedFilter;
    return chosen;
}

} // namespace ui
