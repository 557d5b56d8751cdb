#pragma once

#include <QGroupBox>
#include <QStringList>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The card search of the recharge and consumption windows: one field, "包含",
// a text, and the grid of DM1->ADOQuery9 (so a search in one window shows in
// the other). Errors of a search are swallowed and leave the list empty.
class CardSearchPanel : public QGroupBox {
    Q_OBJECT
public:
    // The two windows that carry the panel, each with its own fields and columns.
    enum class Host { Recharge, Consumption };
    CardSearchPanel(Host host, QWidget *parent);

    QGroupBox *GroupBox3;
    QComboBox *ComboBox1;
    QLabel *Label11;
    QLineEdit *Edit8;
    QPushButton *SearchButton;
    QPushButton *BitBtn5;
    DataGrid *DBGridEh1;

    // The recharge searches with the text trimmed, the consumption as typed.
    const bool TrimSearchText;

    // Shows the panel, focuses the grid and runs the search with an empty text.
    void open();
    void reset();        // field "姓名", empty text, panel hidden
    // The card number of the grid's current row, trimmed (empty when none).
    QString currentCardNo() const;

public slots:
    void search();

signals:
    void cardTaken(const QString &cardNo, bool byDoubleClick);
    void closed();
};
