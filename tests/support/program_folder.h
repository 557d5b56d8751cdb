#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class Connection;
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

// Another shop's database at path, as another program folder has it: a copy of the
// shipped file, given its own identity by a first connection, then filled by fill.
void makeAnotherDatabase(const QString &path, const std::function<void(Connection &)> &fill = {});
// Copies from over to as a plain cp does: the file at to stays (the same inode), only
// its content becomes from's. False when the copy failed or the file did not stay.
bool overwriteInPlace(const QString &from, const QString &to);
