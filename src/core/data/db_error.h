#pragma once

#include "core/base/error.h"

// A failed statement or connection step; carries the database's own text.
class DbError : public Error {
public:
    using Error::Error;
};

// The database file was replaced or moved away under the open connection (another
// workstation's restore, a file moved by hand): what this connection reads and writes
// is a file that is gone, so the program can't go on with it. Recognised where a
// statement fails, and deliberately no DbError: a window that reports a failed
// statement itself lets this one pass on to the handler guard, which ends the program.
class DatabaseGone : public Error {
public:
    using Error::Error;
};

// A copy of the database that wasn't made (a transaction open, a folder that can't be
// written, no room left); carries the reason. Nothing is left under the copy's name.
class CopyFailed : public Error {
public:
    using Error::Error;
};
