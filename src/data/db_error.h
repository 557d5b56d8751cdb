#pragma once

#include "core/error.h"

// A failed statement or connection step; carries the database's own text.
class DbError : public Error {
public:
    using Error::Error;
};
