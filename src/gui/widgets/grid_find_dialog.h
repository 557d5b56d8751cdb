#pragma once

#include <QDialog>

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

// The grid's find dialog: a text looked for in one column, row after row downwards.
class GridFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridFindDialog(DataGrid *grid);

    QComboBox *ComboBox1;     // column
    QLineEdit *Edit1;         // text
    QPushButton *Button1;     // find next
    QPushButton *Button2;     // close

public slots:
    void Button1Click();

private:
    DataGrid *grid_;
};
