#pragma once

#include <QString>

// Operator passwords are stored as salted Argon2id hashes, never as typed. The
// stored text keeps two hashes so that both rules of the program hold: the login
// ignores the case of Latin letters, the own-password change compares exactly.
// An empty stored text means an empty password.
namespace password_hash {

QString makeStored(const QString &plain);                 // "" for an empty password
bool loginMatches(const QString &stored, const QString &typed);
bool exactMatches(const QString &stored, const QString &typed);

// One hash of the exact text, for what must be re-checked later in the run.
QString hashExact(const QString &plain);
bool verifyExact(const QString &hash, const QString &typed);

// The work each new hash costs; a check takes the cost its hash was made with. Tests
// lower it: the rules don't depend on it, and hundreds of full-cost hashes are minutes
// of work on a busy machine.
struct Cost {
    quint64 operations;
    quint64 memoryBytes;
};
Cost cost();
void setCost(Cost c);

} // namespace password_hash
