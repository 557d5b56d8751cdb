/*
 * Opens a second connection to the program's database and locks it with an exclusive transaction
 * until release().
 */
#include "support/held_database.h"

#include "core/base/error.h"
#include "core/data/data_module.h"

bool HeldDatabase::hold()
{
    if (!other_.open(DM1->db().path(), Connection::configuredKey()))
        return false;
    try {
        other_.executeScript(QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const Error &) {
        return false;
    }
    return true;
}
