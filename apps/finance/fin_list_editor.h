// The statistics application's list editor as the Cash Flow screen opens it (its LIST key) to
// edit the cash-flow lists. The editor belongs to the statistics application, which the
// Financial application cannot call; the application manager installs it at start-up.
// Calculator thread only.
#pragma once

#include <cstdint>

// Runs the list editor as another application's sub-screen until EXIT (answer -2) or QUIT (-1).
using FinListEditor = int32_t (*)();

void fin_set_list_editor(FinListEditor editor);
// Runs the installed editor with the screen's status indicators kept: its answer, or 0 when
// none is installed.
int32_t fin_list_editor_open();
