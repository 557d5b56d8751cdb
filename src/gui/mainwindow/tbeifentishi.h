#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Asked at closing, after the daily copy: one more copy by hand, none, or never ask again.
class Tbeifentishi : public QDialog {
    Q_OBJECT
public:
    explicit Tbeifentishi(QWidget *parent = nullptr);

    // The operator's answer, read by the caller after the dialog closed.
    QString BackupChoice;
    static inline const QString Backup = QStringLiteral("备份");
    static inline const QString NoBackup = QStringLiteral("不备份");
    static inline const QString NoReminder = QStringLiteral("不提醒");

    QLabel *Label1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

};

extern Tbeifentishi *beifentishi;
