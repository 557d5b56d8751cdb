#pragma once

// The card file's list (DM1->ADOQuery5) is shared by every card writer.
namespace cards {

// Runs the list's query again with its current statement, so the card file shows
// a change under its current search. The change is already committed: a failure is
// shown and the caller goes on.
void rerunCardList();
// The same, with a failure thrown to a caller that tells it along with its own
// outcome.
void rerunCardListOrThrow();

} // namespace cards
