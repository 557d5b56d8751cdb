#pragma once

#include "gui/access/operator_form.h"

#include <QWidget>

// Adds operators one after the other: code, name, password and rights, each
// saved in one transaction; the window stays open, cleared for the next one.
class Txinzengcaozuorenyuan : public QWidget, public OperatorForm {
    Q_OBJECT
public:
    explicit Txinzengcaozuorenyuan(QWidget *parent = nullptr);

public slots:
    void ClearForm();
    void BitBtn1Click();
    void BitBtn3Click();
};
