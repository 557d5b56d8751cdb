#pragma once

#include "core/data/connection.h"
#include "core/data/query.h"

#include <QObject>

// The data module: the program's one connection and the named queries that
// grids of particular windows bind to. Created first, lives for the whole run.
// The statements of each table (card_table, ledger_table, ...) stand where the
// scratch query and the per-row lookups were: they run on db() directly.
class TDM1 : public QObject {
    Q_OBJECT
public:
    explicit TDM1(QObject *parent = nullptr);
    ~TDM1() override;

    // Connects to the program folder's database with the configured key.
    bool connectDatabase(QString *error = nullptr);
    Connection &db() { return *ADOConnection1; }

    Connection *ADOConnection1;
    Query *ADOQuery5;    // card file list; its current row is the card acted on
    Query *ADOQuery6;    // collection report: per-operator summary
    Query *ADOQuery7;    // recharge records
    Query *ADOQuery8;    // consumption records
    Query *ADOQuery9;    // card search of the recharge and consumption windows
    Query *ADOQuery11;   // collection report: detail
    Query *ADOQuery14;   // collection report: total
    Query *ADOQuery15;   // batch deletion list
    Query *ADOQuery54;   // SMS recipient list
};

extern TDM1 *DM1;
