/*
 * Routes modal dialogs and file choosers through replaceable handlers. When a handler is set,
 * showModal shows the dialog and returns the handler's result, and fileDialog returns the
 * handler's answer; without one, exec and QFileDialog run as usual.
 */
#include "ui/dialogs.h"

#include <QDialog>
#include <QFileDialog>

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
} // namespace

void setModalHandler(ModalHandler h) { modalHandler() = std::move(h); }
void setFileHandler(FileHandler h) { fileHandler() = std::move(h); }

int showModal(QDialog *dialog)
{
    if (modalHandler()) {
        // Preset so that the dialog's own result reads Rejected unless the handler accepts it.
        dialog->setResult(QDialog::Rejected);
        dialog->show();
        const int r = modalHandler()(dialog);
        // Hidden afterwards so that a dialog the handler left open doesn't stay on screen.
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
        chosen = fileHandler()(r);
    } else if (r.kind == FileDialogKind::Save) {
        // The save chooser asks no overwrite question.
        chosen = QFileDialog::getSaveFileName(r.owner, r.caption, r.directory, r.filter, &r.selectedFilter,
                                              QFileDialog::DontConfirmOverwrite);
    } else {
        chosen = QFileDialog::getOpenFileName(r.owner, r.caption, r.directory, r.filter, &r.selectedFilter);
    }
    if (selectedFilter)
        *selectedFilter = r.selectedFilter;
    return chosen;
}

} // namespace ui
