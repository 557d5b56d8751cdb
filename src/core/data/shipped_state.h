#pragma once

class Connection;

// The rows a new or initialised database holds: the administrator and the
// reset SMS settings row. Shared by the build tool and the initialisation.
namespace shipped_state {
void writeInitialRows(Connection &c);
}
