// What the shared graph engines (the graph engine, the function list, the statistical-graph
// engine) need to know about the application that uses them: which functions its list offers and
// how it stores them, how its graph screens answer, which records and folders are its own. The
// engines never ask which application runs; they read these fields.
// It sits with the function list, the lowest of the three, so that each of them can read it.
//
// Who passes it, and when: each application that draws graphs or shows the function list defines
// one constant profile in its own folder (apps/graph for Graph and Table, apps/dyna, apps/recur,
// apps/conics, apps/stat, apps/sheet, apps/pictplot, apps/finance, apps/runmat and apps/program
// for the graph screens of programs) and hands it over on every entry into an engine: in the
// GraphContext it draws with (GraphContext::profile) and as the first argument of the function
// list's calls and of the engine entries that build a context themselves. The program interpreter
// passes the profile of the application a program runs in with each drawing statement. An
// application that defines none gets kGraphProfileNone: every default below is what the engines do
// for an application they know nothing about.
//
// Plain constant data; nothing here is stored in main memory. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/app_folders.h"
#include "storage/graph/graph_funcs.h"

// The title row of the function list.
enum class GraphListTitle : uint8_t {
    None,        // no title row
    Graph,       // by the dual-screen setting, with the default type
    Dyna,        // the Vave Durar list, with the default type
    Table,       // by the table's dual-screen setting, with the default type
    Recursion,   // its title alone; the style glyphs stand further right
    Statistics,  // the list over the statistical graphs, with the default type
};

// The reference characters (F1 of the list's editor) the list offers.
enum class GraphReferenceMenu : uint8_t {
    None,
    Y,            // Y only
    YPolarParam,  // Y, r, Xt, Yt
    All,          // Y, r, Xt, Yt, X
};

// Where the statistical graphs' records are kept.
enum class GraphStatRecords : uint8_t {
    None,        // the application draws no statistical graphs of its own
    Statistics,  // main memory's statistics records (the STAT application)
    Sheet,       // the spreadsheet's records over its cell ranges
    PointPlot,   // Zurevoz Azod's records over its point lists
};

// Which trace and sketch points may store their coordinates or switch the readout.
enum class GraphCoordRules : uint8_t {
    Any,           // every command
    NoSplitTrace,  // not trace (nor Tangent and Normal) in a split screen
    Graph,         // as NoSplitTrace, and not 302 nor 346; no readout switch beside the table
};

// The record that holds the colours of the application's graphs.
enum class GraphColourRecord : uint8_t {
    Graph,      // "GCOLOR" (a recorded drawing command: "GPROGCMD")
    Recursion,  // "GRECUR"
    Conics,     // "GCONICS"
    Program,    // "GPROGCMD"
};

// The SHIFT families (sysui/menu_families.h) a program's graph screen may leave to its caller:
// the graph screen's trace and zoom, and the calculation screen's with trace.
constexpr int32_t GRAPH_SHIFT_FAMILY_GRAPH = 8;
constexpr int32_t GRAPH_SHIFT_FAMILY_CALCULATION_GRAPH = 15;

struct GraphProfile {
    // ---- The function list --------------------------------------------------------------------

    // The select bit (GFUNC_SELECT_) the application draws its functions by; 0 when none.
    uint8_t select_bit = 0;
    GraphListTitle list_title = GraphListTitle::None;
    // The list marks the functions of the dual screen's halves (setting "G+G").
    bool list_marks_halves = false;
    // The list shows each function's line-style glyph.
    bool list_shows_styles = false;
    GraphReferenceMenu reference_menu = GraphReferenceMenu::None;
    // A parametric function is stored as its Xt and Yt parts joined; off, the typed text alone.
    bool joins_parametric_parts = true;
    // What a stored function gets: its select bits, type Y= instead of the row's type, and a line
    // style (0 keeps the function's).
    uint8_t stored_select_bits = 0;
    bool stores_as_y = false;
    uint8_t stored_style = 0;
    // Deleting a function keeps the table and work records (only the points are discarded).
    bool delete_keeps_work = false;
    // The select bit that a change of type clears (with the inequality bits).
    uint8_t type_change_clears = GFUNC_SELECT_TABLE;
    // COPY into a function that the application draws is refused ("Expression in use").
    bool copy_refuses_drawn = false;

    // ---- Drawing ------------------------------------------------------------------------------

    // The draw type Plot draws every graph as dots.
    bool plot_type_dots_all = false;
    // A table shares the screen with the graph: the graph kind follows the table's dual-screen
    // setting, full-screen labels are printed on the text screen, AC and EXIT of a single graph
    // go back to the table.
    bool table_beside_graph = false;
    // The graph screen of a program or a calculation line: EXE goes back to the program, labels
    // are printed on the text screen, statement ends end a graph expression, stored background
    // statistics count as drawn.
    bool program_screen = false;
    // The Graph application's own: its recorded commands are drawn with the functions of a single
    // graph, PASTE draws the clipboard's expression, a notebook strip shows empty axes, and MODIFY
    // has its own OPTN menu.
    bool graph_commands = false;
    // Trace records the drawn points of the graphs.
    bool records_trace_points = true;
    // The data logger's graphs: thin lines kept in their own plane, no axes, a black regression.
    bool data_logger = false;
    // The line style of the axes (GRAPH_STYLE_ of engine/graph_context.h; the default is
    // GRAPH_STYLE_THIN, which graph_view.cpp checks).
    uint8_t axis_style = 18;
    // The application keeps its picture in the second plane: the axes are drawn there, the
    // masked checker shades through it, no background picture is loaded, a split screen shows
    // a divider, the readout band is plain, and it says itself whether a saved picture is in full
    // colour.
    bool picture_in_second_plane = false;
    // The axes go into the background picture's plane when there is one.
    bool axes_over_background = true;
    GraphStatRecords stat_records = GraphStatRecords::None;

    // ---- The graph screen ---------------------------------------------------------------------

    // After an error box the screen is drawn again (GRAPH_CHANGED) instead of going back.
    bool redraws_after_error = false;
    // V-Window and SETUP are the application's: the keys end the screen for it; after MODIFY
    // and statistical-graph commands it settles its screen and its records itself; the
    // "[EXE]:Show coordinates" prompt is not shown.
    bool own_screen = false;
    // Trace may scroll the view.
    bool trace_scrolls = true;
    // Trace and sketch points may store their coordinates.
    bool stores_coordinates = true;
    GraphCoordRules coord_rules = GraphCoordRules::Any;
    // Trace and the cursor commands draw guide lines (the graph-mode rules still apply).
    bool draws_guides = false;
    // G-Solve draws guide lines to its points, and EXE stores them.
    bool solve_points = true;
    // The recursion graphs are the application's: they are drawn without labels or an origin zone
    // between the scale labels, the engine's trace is refused (web trace instead), table points
    // and the sum table's EXE store nothing, and web mode prompts for EXE in the status bar.
    bool recursion_graphs = false;
    // The graphs are the Conics application's curves, numbered by their form: the forms that take
    // no typed value (5, 6, 7 and 23) refuse the value entry of G-Solve and trace.
    bool conic_forms = false;
    // The functions drawn over statistical graphs: their trace starts from the middle column.
    bool functions_over_stat_graphs = false;
    // A failed circle leaves the screen (GRAPH_EXIT) instead of the usual error answer.
    bool circle_error_leaves = false;
    GraphColourRecord colour_record = GraphColourRecord::Graph;
    // The status-bar indicator word of the graph screens (GRAPH_INDICATORS_ of
    // screen/graph_texts.h; the default is GRAPH_INDICATORS_GRAPH, which graph_texts.cpp checks);
    // 0: the status bar is left as the application keeps it.
    int32_t status_indicators = 119;
    // The SHIFT family that a program's graph screen leaves to its caller after graphs were
    // drawn; 0 keeps the caller's.
    int32_t program_shift_family = 0;
    // The folder whose SETUP screen the graph and table screens open.
    const char* setup_folder = FOLDER_GRAPH;
    // A change made in SETUP from the graph screen also drops the table of the functions
    // ("GRAPHTBL"), which was worked out under the old settings.
    bool setup_change_drops_table = false;
    // SETUP on the graph screen opens it (off on a program's graph screen: nothing happens).
    bool graph_screen_setup = true;
    // A character typed on the table screen edits the x cell (the Table application's table).
    bool table_types_x = false;

    // ---- The program interpreter --------------------------------------------------------------

    // The Program application: the status bar names the running program, a computed string shows
    // nothing at its statement's end.
    bool names_running_program = false;
    // The calculation screen: a line that is one statement shows its notices at its end, and the
    // text screen keeps the function-key bar.
    bool calculation_lines = false;
};

// The profile of an application the engines know nothing about.
inline constexpr GraphProfile kGraphProfileNone{};
