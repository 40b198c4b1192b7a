// The spine of the 3D graph: the launcher's entry, the start-up and the loop of the graph list,
// from which every other screen of the add-in is reached. The list shows the three graphs with
// their types, expressions, selection and colours; its keys select, delete, edit and retype
// graphs, set their colours, open the V-Window, SETUP and the graph memories, and draw the
// selected graphs on the graph screen. The loop never returns: the system's MENU key leaves the
// add-in, after which the leave handler runs. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_view_state.h"
#include "base/key_codes.h"

// The commands of the list's menus are the 3D graph's codes of the key table (base/key_codes.h).

// The launcher's entry: both values 0 draws the selected graphs at once. Never returns.
void graph3d_app_entry(int mode, uint16_t option);
void graph3d_list_loop(int start_flag, int option);
// The leave handler the launcher calls when the add-in is left: the grids discarded, the key
// mask put back.
void graph3d_leave();

// The line counts of the graphs from top on, the cursor and top moved for the key (30018 up,
// 30023 down, 0 to re-fit after an edit).
void graph3d_list_layout(int* cursor, const Graph3dRecord* records, int* top, int32_t key);
// Draws the list screen.
void graph3d_list_draw(const Graph3dRecord* records, int top, int cursor);
// The number of text rows graph n's entry takes.
int graph3d_list_line_count(const Graph3dRecord& record);
// The delete popup: 0 after F1, -2 for EXIT or F6, -1 for QUIT.
int graph3d_delete_confirm();
// The type chooser and the chosen editor for graph n.
void graph3d_type_choose(Graph3dRecord* records, int n);
// The colour popup of graph n: 0 or an error code.
int graph3d_colour_dialog(int n);
// The graph-memory prompt of STORE (32138) or RECALL (32139): 1 when a recall was made.
int graph3d_gmem_prompt(int32_t command);
// The screen's set-up at start: the key mask, the leave handler's mask, a white screen.
void graph3d_screen_init();
