#include "support/program_folder.h"

#include "access/operator_session.h"
#include "core/app_paths.h"
#include "data/data_module.h"
#include "ui/application.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

QString ProgramFolder::builtProgramDir() { return QStringLiteral(QUENBY_BUILD_BIN_DIR "/"); }

ProgramFolder::ProgramFolder(bool connect)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    QDir d(dir_.path());
    d.mkpath(QStringLiteral("database"));
    d.mkpath(QStringLiteral("backup"));
    d.mkpath(QStringLiteral("image"));
    const QString built = builtProgramDir();
    if (!QFile::copy(QStringLiteral(QUENBY_SHIPPED_DB), file(QStringLiteral("database/database.mdb"))))
        throw std::runtime_error("the shipped database is missing; build first");
    QFile::copy(built + QStringLiteral("image/001.jpg"), file(QStringLiteral("image/001.jpg")));
    QFile::setPermissions(file(QStringLiteral("database/database.mdb")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    app_paths::setProgramDir(dir_.path());
    // Windows under test behave as in the running program.
    Application::installWindowConventions(QCoreApplication::instance());
    if (!DM1)
        dm_ = new TDM1;
    if (connect && !reconnect())
        throw std::runtime_error("cannot open the test database");
}

ProgramFolder::~ProgramFolder()
{
    if (DM1)
        DM1->ADOConnection1->close();
    delete dm_;
    currentSession() = OperatorSession();
}

QString ProgramFolder::path() const { return dir_.path() + u'/'; }
QString ProgramFolder::file(const QString &relative) const { return path() + relative; }

bool ProgramFolder::reconnect() { return DM1->connectDatabase(); }

void ProgramFolder::writeSettings(const QByteArray &content)
{
    QFile f(file(QStringLiteral("myini.ini")));
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

void loginAs(const QString &code)
{
    currentSession().code = code;
}
