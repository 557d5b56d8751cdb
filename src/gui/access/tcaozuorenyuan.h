#pragma once

#include "core/base/hook.h"

#include <QWidget>
#include <QPointer>
#include <memory>

class DataGrid;
class PermissionBoxes;
class QAction;
class QGroupBox;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class Query;
namespace ui {
class WindowOperation;
}

// The operator list: codes and names, the rights of one operator, and the start
// of adding, modifying and deleting operators.
class Tcaozuorenyuan : public QWidget {
    Q_OBJECT
public:
    explicit Tcaozuorenyuan(QWidget *parent = nullptr);
    ~Tcaozuorenyuan() override;

    // Every open list shows the operators anew (after an operator was added elsewhere).
    static void reloadOpenLists();
    // Opens "新增操作人员" as a child of the main window; wired by LongLivedWindows::wireHooks.
    static inline Hook<void()> newOperatorWindow{"Tcaozuorenyuan::newOperatorWindow"};

    QGroupBox *GroupBox1;
    DataGrid *AdvStringGrid1;
    QGroupBox *GroupBox2;
    std::unique_ptr<PermissionBoxes> CheckBoxes;   // shows the rights; ticking changes nothing
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
    QPushButton *BitBtn4;
    QMenu *PopupMenu1;
    QAction *N1;
    QAction *N2;

    // The code and name cells of the selected row, as shown (empty when none is selected).
    QString selectedCode() const;
    QString selectedName() const;

public slots:
    void FormShow();
    void LoadOperatorList();
    void ShowPermissions();
    void AdvStringGrid1ContextPopup(const QPoint &pos);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

private:
    void deleteSelected(ui::WindowOperation &op);
    void subWindowActivated(QMdiSubWindow *window);

    Query *list_;
    QPointer<QMdiSubWindow> lastActive_;   // the last child of the area that was active
};
