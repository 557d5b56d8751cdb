#pragma once

#include "gui/access/operator_form.h"

#include <QDialog>

namespace ui {
class WindowOperation;
}

// Modifies one operator: name, password and rights, in one transaction. Shown
// modally from the operator list, which sets TargetOperator first.
class Txiugaicaozuoyuan : public QDialog, public OperatorForm {
    Q_OBJECT
public:
    explicit Txiugaicaozuoyuan(QWidget *parent = nullptr);

    QString TargetOperator;   // the code as the list shows it

    // True while field (Edit3 or Edit4) stands for the stored password: it holds no
    // text and shows stars until the operator's first edit of it.
    bool keepsPassword(const QLineEdit *field) const;

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save(ui::WindowOperation &op);
    void showKept(QLineEdit *field, bool kept);

    bool kept3_ = false;   // Edit3 stands for the stored password
    bool kept4_ = false;   // Edit4 likewise
};

extern Txiugaicaozuoyuan *xiugaicaozuoyuan;
