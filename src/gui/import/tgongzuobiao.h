#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;

// The lower-left corner of a spreadsheet window, drawn by our code and stretched
// to its frame: row numbers 18 to 30 and the sheet tabs, a red arrow at "sheet1".
class SheetTabPicture : public QWidget {
    Q_OBJECT
public:
    explicit SheetTabPicture(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Shows where a workbook names its worksheets; no behaviour of its own.
class Tgongzuobiao : public QDialog {
    Q_OBJECT
public:
    explicit Tgongzuobiao(QWidget *parent = nullptr);

    QLabel *Label1;
    SheetTabPicture *Image1;
};

extern Tgongzuobiao *gongzuobiao;
