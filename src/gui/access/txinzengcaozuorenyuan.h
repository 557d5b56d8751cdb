#pragma once

#include "gui/access/operator_form.h"

#include <QWidget>

namespace ui {
class WindowOperation;
}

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

private:
    void add(ui::WindowOperation &op);
};
