#include "gui/widgets/card_list.h"

#include "core/data/data_module.h"
#include "core/data/query.h"

namespace cards {

void rerunCardListOrThrow()
{
    Query *q = DM1->ADOQuery5;
    if (q->sql().isEmpty())
        return;   // the card file hasn't run its list yet
    q->reopen();
}

} // namespace cards
