#pragma once

#include <QString>

class AfterCommit;

// The card file's list (DM1->ADOQuery5) is shared by every card writer.
namespace cards {

// Runs the list's query again with its current statement, so the card file shows
// a change under its current search. A failure is thrown.
void rerunCardListOrThrow();

// The re-run as a card writer's step after its commit: a failure (another program
// holding the database) is told by after's report as what it is, a list not shown
// afresh for an operation that is saved.
inline const QString RerunStep = QStringLiteral("卡片列表刷新");
void rerunCardList(AfterCommit &after);

} // namespace cards
