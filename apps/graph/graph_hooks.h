// The graph engine's start-up: the hooks its program drawing commands install in the evaluator
// (graph_prog_install), and the reset of its own state. The application manager calls
// graph_install_hooks at start-up.
#pragma once

// Installs the program drawing commands' hooks (graph_prog_install).
void graph_install_hooks();

// The graph engine's own state as at start: planes, layers and background record cleared, the
// point store empty with its cursor at the first drawn record, no highlighted label character.
void graph_state_reset();
