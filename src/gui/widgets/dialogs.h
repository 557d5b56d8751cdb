#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Every modal dialog and every file dialog is shown through here, so that tests
// can fill a dialog through its real controls and name files.
namespace ui {

int showModal(QDialog *dialog);

enum class FileDialogKind { Open, Save };
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QWidget *owner = nullptr;
    QString caption;
    QString directory;    // starting folder or proposed file name
    QString filter;       // "BAK文件 (*.BAK *.bak);;所有文件 (*)"
    QString selectedFilter;
    // Asked before a chosen file is taken, with the dialog showing (over is the box's
    // owner): false keeps the dialog open for another choice, as the standard dialog's
    // overwrite question does.
    std::function<bool(QWidget *over, const QString &path, const QString &filter)> confirm{};
};
// Gives the chosen path, or empty when cancelled; selectedFilter receives the chosen filter.
// Under a test's file handler a refused choice asks the handler again, with the refused
// path as the request's directory.
QString fileDialog(const FileDialogRequest &request, QString *selectedFilter = nullptr);

// Tests: the modal handler gets the shown dialog and gives its result;
// the file handler gives the chosen path (and may set the request's selectedFilter).
using ModalHandler = std::function<int(QDialog *)>;
using FileHandler = std::function<QString(FileDialogRequest &)>;
void setModalHandler(ModalHandler handler);
void setFileHandler(FileHandler handler);

} // namespace ui
