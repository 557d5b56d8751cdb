/*
 * Writes the starting rows: the administrator with every flag and no password, then the SMS
 * settings reset.
 */
#include "data/shipped_state.h"

#include "data/operator_table.h"
#include "data/sms_settings_table.h"

namespace shipped_state {
void writeInitialRows(Connection &c)
{
    operator_table::insertAdministrator(c);
    sms_settings_table::resetToInitial(c);
}
} // namespace shipped_state
