#pragma once

#include "core/access/password_hash.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class Connection;
class TDM1;

// A fresh program folder for one test: a copy of the shipped database, the
// default picture and an empty backup folder. The program's folder points at it
// and DM1 is connected to its database; new password hashes cost the least. When it
// goes, so does everything the test set for its run: the operator, the program's
// folder, the hash cost, an end the program asked for.
class ProgramFolder {
public:
    explicit ProgramFolder(bool connect = true);
    ~ProgramFolder();

    QString path() const;                       // with a trailing "/"
    QString file(const QString &relative) const;
    bool reconnect();
    void writeSettings(const QByteArray &gbkOrAscii);   // raw content of myini.ini

    // The build's own program folder: tests read it, never run or open anything there.
    static QString builtProgramDir();

private:
    void putBack();   // what the constructor set, as it was before

    QTemporaryDir dir_;
    QString previousProgramDir_;
    password_hash::Cost previousHashCost_{};
    TDM1 *dm_ = nullptr;
};

// Lays out a fresh program folder in dir: a copy of the shipped database, the default
// picture and an empty backup folder, and with withProgram a copy of the built program
// to run there. False when something could not be copied.
bool layOutProgramFolder(const QString &dir, bool withProgram = false);

// Logs an operator in for tests without the login window.
void loginAs(const QString &code);

// Another shop's database at path, as another program folder has it: a copy of the
// shipped file, given its own identity by a first connection, then filled by fill.
void makeAnotherDatabase(const QString &path, const std::function<void(Connection &)> &fill = {});
// Copies from over to as a plain cp does: the file at to stays (the same inode), only
// its content becomes from's. False when the copy failed or the file did not stay.
bool overwriteInPlace(const QString &from, const QString &to);
