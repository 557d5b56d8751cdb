#pragma once

#include "access/operator_form.h"

#include <QDialog>

// Modifies one operator: name, password and rights, in one transaction. Shown
// modally from the operator list, which sets TargetOperator first.
class Txiugaicaozuoyuan : public QDialog, public OperatorForm {
    Q_OBJECT
public:
    explicit Txiugaicaozuoyuan(QWidget *parent = nullptr);

    QString TargetOperator;   // the code as the list shows it

    // What the password fields hold while the stored password is kept: never the stored text.
    static const QString KeptPassword;

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hasStoredPassword_ = false;
    bool passwordTyped_ = false;   // either password field edited by the operator since the showing
};

extern Txiugaicaozuoyuan *xiugaicaozuoyuan;
