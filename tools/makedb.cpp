// Makes the shipped database: makedb <schema.sql> <database file>
#include "core/data/connection.h"
#include "core/data/db_error.h"
#include "core/data/shipped_state.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: makedb <schema.sql> <database file>\n");
        return 2;
    }
    // The schema is opened before the target is removed, so a wrong schema path leaves any
    // existing database file untouched.
    QFile schema(QString::fromLocal8Bit(argv[1]));
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "makedb: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString target = QString::fromLocal8Bit(argv[2]);
    QFile::remove(target);
    Connection c;
    QString error;
    // The key comes from Connection::configuredKey(); when creation fails, the text placed in
    // error is printed.
    if (!c.create(target, Connection::configuredKey(), &error)) {
        std::fprintf(stderr, "makedb: %s\n", qPrintable(error));
        return 1;
    }
    try {
        // The schema script and the initial rows run in one transaction, which is committed only
        // if neither throws DbError.
        Transaction t(c);
        c.executeScript(QString::fromUtf8(schema.readAll()));
        shipped_state::writeInitialRows(c);
        t.commit();
    } catch (const DbError &e) {
        std::fprintf(stderr, "makedb: %s\n", qPrintable(e.message()));
        // The connection is closed before the half-built file is removed.
        c.close();
        QFile::remove(target);
        return 1;
    }
    return 0;
}
