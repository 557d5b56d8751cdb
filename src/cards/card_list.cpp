#include "cards/card_list.h"

#include "data/data_module.h"
#include "data/query.h"
#include "ui/guard.h"

namespace cards {

void rerunCardList()
{
    Query *q = DM1->ADOQuery5;
    if (q->sql().isEmpty())
        return;   // the card file hasn't run its list yet
    ui::guard([q] { q->reopen(); });
}

} // namespace cards
