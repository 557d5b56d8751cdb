#pragma once

#include "data/operator_table.h"

#include <QMainWindow>

class QLabel;
class QMdiArea;

// The MDI main window: menus, toolbar, status bar and the shop's background.
class TMAIN : public QMainWindow {
    Q_OBJECT
public:
    explicit TMAIN(QWidget *parent = nullptr);

    // Connects, applies the settings, runs the login. False: the program ends.
    bool FormCreate();
    // The login's accepted step: status pane and the commands of the operator's flags.
    void applyLogin(const QString &code, const operator_table::Flags &flags);

    void setShopName(const QString &name);   // caption and Label1
    void setSlogan(const QString &slogan);
    bool loadBackground(const QString &path);   // false: Image1 stays hidden

    QMdiArea *mdiArea;
    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *RzStatusPane2;
    QLabel *RzStatusPane1;
    QLabel *RzMarqueeStatus1;
    QString SaveDialog1FileName;

public slots:
    void FormResize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TMAIN *MAIN;

inline const QString ProductName = QStringLiteral("Quenby");
inline const QString ProductVersion = QStringLiteral("V8.5");
