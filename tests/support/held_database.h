#pragma once

#include "core/data/connection.h"

// Another program holding the database (a batch import, a backup, an exclusive
// transaction in the sqlcipher shell) from the moment hold() is called until
// release() or its end.
class HeldDatabase {
public:
    bool hold();
    void release() { other_.close(); }   // closing rolls its transaction back

private:
    Connection other_;
};
