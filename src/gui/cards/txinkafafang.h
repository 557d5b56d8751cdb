#pragma once

#include "core/base/hook.h"
#include "gui/widgets/export_grid.h"

#include <QWidget>

class DataGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QAction;
class QPushButton;
class QToolButton;
namespace ui {
class WindowOperation;
}

// The card file: every card in one grid, a search on one field, and the start of
// every card operation. Its grid shows DM1->ADOQuery5.
class Txinkafafang : public QWidget {
    Q_OBJECT
public:
    explicit Txinkafafang(QWidget *parent = nullptr);

    // The dialogs of the card operations, shown after this window's permission test
    // passes. The search text is already cleared where the command clears it.
    // Each is wired by LongLivedWindows::wireHooks.
    struct Dialogs {
        Hook<void()> newCard{"Txinkafafang::dialogs.newCard"};           // xinzengka
        Hook<void()> batchIssue{"Txinkafafang::dialogs.batchIssue"};     // piliangfaka
        Hook<void()> import{"Txinkafafang::dialogs.import"};             // daoru
        Hook<void()> modify{"Txinkafafang::dialogs.modify"};             // kaxiugai, filled from ADOQuery5's row
        Hook<void()> batchDelete{"Txinkafafang::dialogs.batchDelete"};   // piliangshanchu
        Hook<void()> smsSingle{"Txinkafafang::dialogs.smsSingle"};       // single card message
        Hook<void()> smsGroup{"Txinkafafang::dialogs.smsGroup"};         // group message (administrator tested here)
        Hook<void()> smsReminder{"Txinkafafang::dialogs.smsReminder"};   // reminder (administrator tested here)
    };
    static Dialogs dialogs;

    QGroupBox *GroupBox4;
    QComboBox *ComboBox3;
    QLabel *Label14;
    QLineEdit *Edit8;
    QPushButton *BitBtn4;
    QGroupBox *GroupBox3;
    DataGrid *DBGridEh1;
    QPushButton *BitBtn5;
    QPushButton *BitBtn3;
    QPushButton *BitBtn6;
    QPushButton *BitBtn7;
    QPushButton *BitBtn8;
    QPushButton *BitBtn9;
    QPushButton *BitBtn1;
    QToolButton *RzMenuButton1;
    QPushButton *BitBtn2;
    QMenu *PopupMenu1;
    QAction *N1, *N2, *N6, *N7, *N8;
    QMenu *PopupMenu2;
    QAction *MenuItem1, *MenuItem2, *N4;
    SaveDialog SaveDialog1;

public slots:
    void FormShow();
    void BitBtn4Click();
    void Edit8Change();
    void DBGridEh1DblClick();
    void BitBtn5Click();
    void BitBtn3Click();
    void BitBtn6Click();
    void BitBtn1Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn7Click();
    void BitBtn2Click();
    void N1Click();
    void N2Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void MenuItem1Click();
    void MenuItem2Click();
    void N4Click();

private:
    void deleteCurrent(ui::WindowOperation &op);
    void buildControls();
    void clearSearchText();
};
