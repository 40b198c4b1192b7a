// The reset of the graph engine's own state.
#pragma once

// The graph engine's own state as at start: planes, layers and background record cleared, the
// point store empty with its cursor at the first drawn record, no highlighted label character.
void graph_state_reset();
