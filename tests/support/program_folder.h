#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TDM1;

// A fresh program folder for one test: a copy of the shipped database, the
// default picture and an empty backup folder. The program's folder points at it
// and DM1 is connected to its database.
class ProgramFolder {
public:
    explicit ProgramFolder(bool connect = true);
    ~ProgramFolder();

    QString path() const;                       // with a trailing "/"
    QString file(const QString &relative) const;
    bool reconnect();
    void writeSettings(const QByteArray &gbkOrAscii);   // raw content of myini.ini

    static QString builtProgramDir();

private:
    QTemporaryDir dir_;
    TDM1 *dm_ = nullptr;
};

// Logs an operator in for tests without the login window.
void loginAs(const QString &code);
