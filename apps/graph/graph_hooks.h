// What the graph engine gives the layers below it: its readers of the graph functions, the
// V-Window records and the zoom factors to the evaluator (eval/eval_hooks.h), its cursor to
// the popups, which hide it while they are up (sysui/popup.h), to the SETUP screen the
// clearing of the right-hand select bits and the discard of the work records after a change
// (sysui/setup_screen.h), the V-Window record and memories to the V-Window screen
// (sysui/vwin_screen.h) and the V-Window to the statistics conditions of main memory
// (storage/storage_hooks.h). The application manager installs them at start-up.
#pragma once

// Installs the evaluator's graph hooks, the popups' graph-cursor hooks, the SETUP and V-Window
// screens' graph hooks and the items' V-Window hooks.
void graph_install_hooks();

// The graph engine's own state as at start: planes, layers and background record cleared, the
// point store empty with its cursor at the first drawn record, no highlighted label character.
void graph_state_reset();
