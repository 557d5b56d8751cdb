#pragma once

#include <QString>

// The operator logged in for this run. Set once by the login; never changed.
// This is the one place that holds it: what the login dialog's current operator
// and login password are elsewhere.
struct OperatorSession {
    QString code;                // exact text of an existing 操作员 value
    QString loginPasswordHash;   // hash of the password as typed at login (the screen lock checks it)

    bool isLoggedIn() const { return !code.isEmpty(); }
    bool loginPasswordMatches(const QString &typed) const;
};

// The current operator of the run, read by every window that writes 经手人.
OperatorSession &currentSession();
QString currentOperator();
