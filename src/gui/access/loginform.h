#pragma once

#include "core/data/operator_table.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login: lists the operators, checks the typed password, allows four wrong
// passwords per run and ends the program at the fifth.
class Tloginform : public QDialog {
    Q_OBJECT
public:
    explicit Tloginform(QWidget *parent = nullptr);

    // Called on an accepted login, before the dialog closes: the main window
    // writes its status pane and enables the commands of the operator's flags.
    using AcceptHook = std::function<void(const QString &code, const operator_table::Flags &flags)>;
    void setAcceptHook(AcceptHook hook) { acceptHook_ = std::move(hook); }

    int failedLoginCount() const { return FailedLoginCount; }
    bool tallLayout() const { return tall_; }

    QGroupBox *RzGroupBox1;
    QLabel *Label1;
    QComboBox *cbusername;
    QLabel *Label4;
    QLineEdit *Edit1;
    QLabel *Label2;
    QLineEdit *edtpassword;
    QLabel *Label3;
    QLabel *Label16;
    QPushButton *button1;
    QPushButton *button2;

public slots:
    void FormShow();
    void LoadOperators();
    void cbusernameChange();
    void cbusernameSelect();
    void cbusernameExit(QWidget *next);
    void Button1Click();
    void Button2Click();
    void Label16Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setLayoutTall(bool tall);
    void lookUpName();
    int selectedIndex() const;

    int FailedLoginCount = 0;
    bool tall_ = true;
    AcceptHook acceptHook_;
};

extern Tloginform *loginform;
