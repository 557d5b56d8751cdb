/*
 * Builds the data module: one Connection it owns, nine named queries bound to that connection, and
 * the global DM1, which points at the first module made until that module is destroyed.
 */
#include "core/data/data_module.h"

#include "core/base/app_paths.h"

TDM1 *DM1 = nullptr;

TDM1::TDM1(QObject *parent)
    : QObject(parent), ADOConnection1(new Connection(this))
{
    auto make = [this](const char *name) {
        auto *q = new Query(ADOConnection1, this);
        q->setObjectName(QString::fromLatin1(name));
        return q;
    };
    ADOQuery5 = make("ADOQuery5");
    ADOQuery6 = make("ADOQuery6");
    ADOQuery7 = make("ADOQuery7");
    ADOQuery8 = make("ADOQuery8");
    ADOQuery9 = make("ADOQuery9");
    ADOQuery11 = make("ADOQuery11");
    ADOQuery14 = make("ADOQuery14");
    ADOQuery15 = make("ADOQuery15");
    ADOQuery54 = make("ADOQuery54");
    if (!DM1)
        DM1 = this;
}

TDM1::~TDM1()
{
    if (DM1 == this)
        DM1 = nullptr;
}

bool TDM1::connectDatabase(QString *error)
{
    ADOConnection1->close();
    // Opens read-write and never creates, so a missing file fails and its reason goes into error.
    return ADOConnection1->open(app_paths::databaseFile(), Connection::configuredKey(), error);
}
