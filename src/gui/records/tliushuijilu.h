#pragma once

#include "gui/records/record_list.h"

class QAction;
class QMenu;
namespace ui {
class WindowOperation;
}

// The consumption records: the "刷卡消费" rows of 流水, narrowed by the filter bar.
// Its grid shows DM1->ADOQuery8; the administrator deletes a purchase here, which
// gives its amount back to the card.
class Tliushuijilu : public RecordList {
    Q_OBJECT
public:
    explicit Tliushuijilu(QWidget *parent = nullptr);

    static inline const QString Caption = QStringLiteral("储值卡刷卡消费报表");
    static inline const QString RefuseDelete = QStringLiteral("对不起，只有系统管理员有删除记录的权限！");
    static inline const QString NoRecordText = QStringLiteral("请先在列表中选择要删除的刷卡消费记录！");

    QPushButton *BitBtn3;   // "删除记录"
    QMenu *PopupMenu1;
    QAction *N1;            // "删除刷卡消费记录"

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn3Click();
    void N1Click();
    void BitBtn2Click();

private:
    void deleteRecord(ui::WindowOperation &op);
};
