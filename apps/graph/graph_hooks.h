// What the graph engine gives the layers below it: its readers of the graph functions, the
// V-Window records and the zoom factors to the evaluator (eval/eval_hooks.h), its cursor to
// the popups, which hide it while they are up (sysui/popup.h), and the V-Window to the
// statistics conditions of main memory (storage/storage_hooks.h). The application manager
// installs them at start-up.
#pragma once

// Installs the evaluator's graph hooks, the popups' graph-cursor hooks and the items' V-Window
// hooks.
void graph_install_hooks();
