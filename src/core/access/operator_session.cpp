/*
 * The session is one function-local static, made on first use and shared by the whole run.
 */
#include "core/access/operator_session.h"

#include "core/access/password_hash.h"

bool OperatorSession::loginPasswordMatches(const QString &typed) const
{
    // Compares the typed text exactly, without case folding, against the hash kept at login.
    return password_hash::verifyExact(loginPasswordHash, typed);
}

OperatorSession &currentSession()
{
    static OperatorSession s;
    return s;
}

QString currentOperator() { return currentSession().code; }
