#pragma once

#include "core/data/operator_table.h"

#include <QMainWindow>
#include <QMdiArea>
#include <memory>

class ClockLabel;
class Marquee;
class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class Tloginform;

// The MDI main window: menus, toolbar, status bar and the shop's background.
class TMAIN : public QMainWindow {
    Q_OBJECT
public:
    explicit TMAIN(QWidget *parent = nullptr);
    ~TMAIN() override;

    // Connects, applies the settings, runs the login. False: the program ends.
    bool FormCreate();
    // The login's accepted step: status pane and the commands of the operator's flags.
    void applyLogin(const QString &code, const operator_table::Flags &flags);

    void setShopName(const QString &name);   // caption and Label1
    void setSlogan(const QString &slogan);
    bool loadBackground(const QString &path);   // false: Image1 stays hidden

    // Brings forward the open child whose caption is exactly caption; false when there is none.
    bool ShowChildByCaption(const QString &caption);
    // An MDI command: the open child with that caption comes forward, or a new T is
    // created with that caption. Gives the new child, or nullptr when one was open.
    template <class T>
    T *openChild(const QString &caption)
    {
        if (ShowChildByCaption(caption))
            return nullptr;
        auto *child = new T;
        child->setWindowTitle(caption);
        addChild(child);
        return child;
    }
    QMdiSubWindow *addChild(QWidget *child);   // shown at once, destroyed when closed

    // Ends the run at the next loop turn, without the exit confirmation or the closing steps.
    void endProgram();
    bool isEnding() const { return ending_; }

    // Both file dialogs offer backups in either letter case.
    static inline const QString BackupFilter = QStringLiteral("BAK文件 (*.BAK *.bak);;所有文件 (*)");

    QMdiArea *mdiArea;
    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;

    QMenu *N1;   // 系统设置
    QAction *N11, *N2, *N7, *N23, *N3, *N12, *N4, *N8;
    QMenu *N9;   // 储值卡操作
    QAction *N10, *N13, *N15, *N6, *N24, *N21, *N22;
    QMenu *N14;  // 报表查询
    QAction *N20, *N16, *N5;
    QMenu *N17;  // 系统帮助
    QAction *N18, *N19;

    QToolBar *RzToolbar1;
    QToolButton *RzToolButton1, *RzToolButton4, *RzToolButton5, *RzToolButton6, *RzToolButton7, *RzToolButton2,
        *RzToolButton3;

    QLabel *RzStatusPane2;
    QLabel *RzStatusPane1;
    Marquee *RzMarqueeStatus1;
    ClockLabel *RzClockStatus1;

    QString SaveDialog1FileName;   // the name the manual backup offers
    QString OpenDialog1FileName;

public slots:
    void FormResize();
    bool FormCloseQuery();
    void FormClose();

    void N11Click();
    void N2Click();
    void N7Click();
    void N23Click();
    void N3Click();
    void N12Click();
    void N4Click();
    void N8Click();
    void N10Click();
    void N13Click();
    void N15Click();
    void N24Click();
    void N21Click();
    void N22Click();
    void N20Click();
    void N16Click();
    void N5Click();
    void N18Click();
    void N19Click();

    void RzToolButton1Click();
    void RzToolButton4Click();
    void RzToolButton5Click();
    void RzToolButton6Click();
    void RzToolButton7Click();
    void RzToolButton2Click();
    void RzToolButton3Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();

    bool ending_ = false;
    std::unique_ptr<Tloginform> login_;   // the login dialog of this run
};

extern TMAIN *MAIN;

inline const QString ProductName = QStringLiteral("Quenby");
inline const QString ProductVersion = QStringLiteral("V8.5");
