/*
 * Writes the rows a fresh database starts with: the administrator first, then the SMS settings row
 * reset to its initial values.
 */
#include "core/data/shipped_state.h"

#include "core/data/operator_table.h"
#include "core/data/sms_settings_table.h"

namespace shipped_state {
void writeInitialRows(Connection &c)
{
    operator_table::insertAdministrator(c);
    sms_settings_table::resetToInitial(c);
}
} // namespace shipped_state
