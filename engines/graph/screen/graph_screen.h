// The graph screen: the entry that the function lists and other applications call to draw and
// show graphs, the key loop of the screen and the drawing of the screen for a graph kind.
//
// The planes (engine/graph_planes.h) belong to the application that calls the entry; it calls
// graph_planes_reserved() when it takes them anew, so that a kept graph is drawn again instead
// of composing empty planes. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "sysui/fkey_menu.h"

// Modes of graph_app_main.
constexpr int GRAPH_APP_MODIFY = 30;      // MODIFY from the list, then as 34
constexpr int GRAPH_APP_TABLE = 31;       // the table screen
constexpr int GRAPH_APP_TABLE_PLOT = 32;  // graph from the table, points
constexpr int GRAPH_APP_TABLE_CON = 33;   // graph from the table, connected
constexpr int GRAPH_APP_DRAW = 34;        // draw the selected functions
constexpr int GRAPH_APP_RESUME = 35;      // show the graph that GRPMODE names
constexpr int GRAPH_APP_TABLE_MENU = 36;  // the table screen's menu loop

// Results of the graph screens' loops.
constexpr int GRAPH_DONE = 0;
constexpr int GRAPH_QUIT = -1;
constexpr int GRAPH_EXIT = -2;
constexpr int GRAPH_NOTHING = -6;       // nothing to resume, or the command found nothing
constexpr int GRAPH_ERROR_SHOWN = -11;  // error shown, back to the list
constexpr int GRAPH_EXE_RETURN = -12;
constexpr int GRAPH_AC = -13;
constexpr int GRAPH_CHANGED = -14;  // V-Window or SETUP changed: redraw from the list

// Runs the graph screen of the application of the profile (Graph or Table) in a mode; *error is
// set to 0. Returns one of the results above or a mode 31..36 for the caller to switch to. Table
// modes (31, 36) run the table screen (engines/graph/table/gtable_screen.h).
int graph_app_main(const GraphProfile& profile, int mode, int* error);

// The application took the planes anew (cleared): the next mode 34 draws instead of resuming.
void graph_planes_reserved();
// The graph work areas of an application that draws graphs, taken by its entry for as long as it
// runs: the planes are the application's from here on (nothing drawn before counts), and the
// background plane is zeroed and holds no picture.
void graph_work_areas_take();

// True when graph function 13 holds exactly the name "VEVEZEVU": the SHIFT arrows then move the
// view by one dot.
constexpr int GRAPH_HIDDEN_NAME_FUNC = 13;
bool graph_hidden_name_test();

// The key loop of a drawn screen: first_key 0 waits for a key, another value is handled as if
// typed. Returns the code that ends the screen.
int graph_key_loop(int first_key, GraphContext& ctx);
// graph_key_loop with the menus of a graph screen around it: the application menus 0..19, the
// function-key families and the key mask are kept and put back; the key mask of the graph
// screens and the OPTN and SHIFT families are set, menus[0..count-1] registered as menus 0..
// (none: an empty menu 0), and one menu level is open while the loop runs. The loop's result.
int graph_run_with_menus(GraphContext& ctx, int first_key, int32_t optn, int32_t shift,
                         const FkeyMenu* menus, int32_t count);
// The analysis commands of the conic menus (30248..30258) and MODIFY (30259) of a Conics graph
// are run by the context's conic handlers (GraphConicHandlers; without them the commands do
// nothing and MODIFY is the engine's own MODIFY of a graph function).
// Draws the screen for the context's graph kind: part 0 both halves, 1 left or whole, 2 right
// half, 3 compose and draw without view set-up. 0, or -11 after the error box (-13 with the
// MODIFY flag after a break).
int graph_draw_start(GraphContext& ctx, int part);
// PASTE: the clipboard's expression drawn as an extra Y= graph and recorded as a drawing
// command ("Y=" in front, leading blanks and a final carriage return left out). -6 when it does
// not apply (not a single graph screen, no clipboard, an empty text or one of 256 bytes or more,
// no room for the record); 0 when 30 graphs are drawn already; -11 after an error box; else what
// drawing the screen again answers.
int graph_paste_function(GraphContext& ctx);
// The V-Window screen for the context's graph kind, and the SETUP screen of the context's
// application (its profile's setup folder; nothing where the profile has no SETUP on the graph
// screen): 1 when they changed something (the graph work records are then discarded).
int graph_vwindow_screen(const GraphContext& ctx);
int graph_setup_screen(const GraphContext& ctx);
// Dual screen after a new window: the right half's own graphs are dropped and it takes the left
// half's (their right-hand select bits, the stored points of both halves). 0, or
// CALC_ERR_MEMORY when a select bit could not be written.
int graph_dual_right_takes_left();
// Recomposes the screen for the context's graph kind (through the context's own composition
// when it has one) with the stored points.
void graph_redraw(GraphContext& ctx);
// The redraw of a screen that shares the display with the table: beside the table (graph kinds
// 2 and 3) only the table and the stored points are drawn again over the graph half as it is;
// the other kinds as graph_redraw, the box of a dual screen's BOX zoom framed in red.
void graph_redraw_table_side(GraphContext& ctx);
