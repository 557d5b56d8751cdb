#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;

// The about box: product name and version beside a picture.
class Tguanyu : public QDialog {
    Q_OBJECT
public:
    explicit Tguanyu(QWidget *parent = nullptr);

    QLabel *Image1;
    QGroupBox *GroupBox1;
    QLabel *Label1;   // product name
    QLabel *Label2;   // version
};

extern Tguanyu *guanyu;
