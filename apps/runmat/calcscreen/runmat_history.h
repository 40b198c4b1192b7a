// Recalling the REPLAY history on a fresh line of the linear calculation screen: up and down
// show a stored line read-only (up from the newest, down from the oldest), left and right take
// the shown (or newest) line into the line for editing, with the cursor at its end or start.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/linedoc/runmat_screen.h"

// key: up, left, right or down. 0.
int runmat_history_recall(RunMatScreen* screen, int32_t key);
