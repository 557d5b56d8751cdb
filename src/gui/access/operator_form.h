#pragma once

#include "gui/access/permission_boxes.h"

#include <QString>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The controls the add-operator window and the modify-operator dialog share:
// code, name, password twice, the thirteen rights, "全选" and the two buttons.
class OperatorForm {
public:
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;   // code
    QLabel *Label2 = nullptr;
    QLineEdit *Edit2 = nullptr;   // name
    QLabel *Label3 = nullptr;
    QLineEdit *Edit3 = nullptr;   // password
    QLabel *Label4 = nullptr;
    QLineEdit *Edit4 = nullptr;   // password again
    QGroupBox *GroupBox2 = nullptr;
    std::unique_ptr<PermissionBoxes> CheckBoxes;
    QPushButton *Button1 = nullptr;   // "全选" / "全清"
    QPushButton *BitBtn1 = nullptr;   // "保存"
    QPushButton *BitBtn3 = nullptr;   // "退出"

    // "全选" ticks every right and turns into "全清"; any other caption unticks them all.
    void Button1Click();

protected:
    OperatorForm() = default;
    ~OperatorForm();
    // Builds the controls on form, with the Enter chain Edit1 .. Edit4, "保存".
    void buildOperatorForm(QWidget *form);
    // The text without surrounding blanks and control characters, written back into the field.
    static QString trimBack(QLineEdit *field);
};
