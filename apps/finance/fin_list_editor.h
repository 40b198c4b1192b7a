// The statistics list editor as the Cash Flow screen opens it (its LIST key) to edit the
// cash-flow lists: the statistics list engine's hosted editor (engines/statlist/), with the
// screen's status indicators kept. Calculator thread only.
#pragma once

#include <cstdint>

// Runs the list editor as a sub-screen until EXIT (answer -2) or QUIT (-1); the screen's status
// indicators come back after it.
int32_t fin_list_editor_open();
