#pragma once

class Connection;

namespace schema_check {
// True when the connected file holds the five tables of the program.
bool holdsProgramTables(Connection &c);
}
