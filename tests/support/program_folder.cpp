/*
 * Sets up a temporary program folder for a test and restores the process-wide state it changes.
 * The constructor copies the shipped database and picture into it and points app_paths at it. It
 * lowers the password hashing cost and creates the data module if none exists, connecting if
 * asked. putBack undoes these, and the destructor first settles any pending program end. Free
 * helpers set the operator, build a second database from the shipped one, and overwrite a file
 * keeping its inode.
 */
#include "support/program_folder.h"

#include "core/access/operator_session.h"
#include "core/access/password_hash.h"
#include "core/base/app_paths.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "gui/widgets/application.h"
#include "support/program_end.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>

// QUENBY_BUILD_BIN_DIR is a compile-time string; the slash lets callers append file names
// directly.
QString ProgramFolder::builtProgramDir() { return QStringLiteral(QUENBY_BUILD_BIN_DIR "/"); }

bool layOutProgramFolder(const QString &dir, bool withProgram)
{
    QDir d(dir);
    const QString built = ProgramFolder::builtProgramDir();
    const QString database = d.filePath(QStringLiteral("database/database.mdb"));
    const QString program = d.filePath(QStringLiteral("quenby"));
    // The && chain stops at the first failing step and leaves what was made so far. The database
    // becomes owner read/write only. The program is copied and made owner-executable only when
    // withProgram is set.
    return d.mkpath(QStringLiteral("database")) && d.mkpath(QStringLiteral("backup")) &&
           d.mkpath(QStringLiteral("image")) && QFile::copy(QStringLiteral(QUENBY_SHIPPED_DB), database) &&
           QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
           QFile::copy(built + QStringLiteral("image/001.jpg"), d.filePath(QStringLiteral("image/001.jpg"))) &&
           (!withProgram || (QFile::copy(built + QStringLiteral("quenby"), program) &&
                             QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner)));
}

ProgramFolder::ProgramFolder(bool connect)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    if (!layOutProgramFolder(dir_.path()))
        throw std::runtime_error("the shipped database or picture is missing; build first");
    // The previous folder and hashing cost are saved before changing them so putBack can restore
    // them for the next test.
    previousProgramDir_ = app_paths::programDir();
    app_paths::setProgramDir(dir_.path());
    // Passwords follow the same rules at the lowest cost; the program's own cost is checked on its own.
    previousHashCost_ = password_hash::cost();
    password_hash::setCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    // Windows under test behave as in the running program.
    Application::installWindowConventions(QCoreApplication::instance());
    // An existing data module is reused; only one created here goes into dm_ for putBack to
    // delete.
    if (!DM1)
        dm_ = new TDM1;
    if (connect && !reconnect()) {
        // A constructor that throws never runs its destructor, so the changed state is put back
        // here first.
        putBack();
        throw std::runtime_error("cannot open the test database");
    }
}

ProgramFolder::~ProgramFolder()
{
    // An end the program asked for in this test is not the next test's.
    settleProgramEnd();
    putBack();
}

void ProgramFolder::putBack()
{
    // The connection is closed even when the module was not created here, so this test's database
    // is not left open.
    if (DM1)
        DM1->ADOConnection1->close();
    delete dm_;
    dm_ = nullptr;
    // The current operator is reset to a default session, so a login does not leak into the next
    // test.
    currentSession() = OperatorSession();
    app_paths::setProgramDir(previousProgramDir_);
    password_hash::setCost(previousHashCost_);
}

QString ProgramFolder::path() const { return dir_.path() + u'/'; }
QString ProgramFolder::file(const QString &relative) const { return path() + relative; }

bool ProgramFolder::reconnect() { return DM1->connectDatabase(); }

void ProgramFolder::writeSettings(const QByteArray &content)
{
    // Failures are ignored: if the file cannot be opened, the settings stay as they were.
    QFile f(file(QStringLiteral("myini.ini")));
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

void loginAs(const QString &code)
{
    currentSession().code = code;
}

void makeAnotherDatabase(const QString &path, const std::function<void(Connection &)> &fill)
{
    // Removed first because QFile::copy does not overwrite an existing target.
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(QUENBY_SHIPPED_DB), path) ||
        !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error("cannot copy the shipped database");
    Connection c;
    // Opened with the program's configured key, so fill works on a database the program can read.
    if (!c.open(path, Connection::configuredKey()))
        throw std::runtime_error("cannot open the other database");
    if (fill)
        fill(c);
}

bool overwriteInPlace(const QString &from, const QString &to)
{
    // The target must already exist. Comparing inode and device before and after proves the bytes
    // went into the same file, not into a replacement.
    struct stat before {}, after {};
    const QByteArray target = QFile::encodeName(to);
    if (::stat(target.constData(), &before) != 0)
        return false;
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(QFile::encodeName(from).toStdString()),
                               std::filesystem::path(target.toStdString()),
                               std::filesystem::copy_options::overwrite_existing, ec);
    // False on a copy error, or when the target's inode or device changed.
    return !ec && ::stat(target.constData(), &after) == 0 && after.st_ino == before.st_ino &&
           after.st_dev == before.st_dev;
}
