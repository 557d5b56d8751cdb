#pragma once

#include <QString>

// The card file's list (DM1->ADOQuery5) is shared by every card writer.
namespace cards {

// Runs the list's query again with its current statement, so the card file shows
// a change under its current search. A failure is thrown.
void rerunCardListOrThrow();

// The name of the re-run as a card writer's step after its commit: a failure (another
// program holding the database) is told as a list not shown afresh for an operation
// that is saved.
inline const QString RerunStep = QStringLiteral("卡片列表刷新");

} // namespace cards
