// The records every graph screen draws with: the graph context (the view, the settings that
// shape drawing, the screen flags, the planes and the counters of one drawing pass), the function
// table with its entries, and the per-graph work samples. A screen keeps one context on its
// stack for its whole life; nothing here is ever stored in main memory, so the context holds host
// pointers to the planes and the table. The entries themselves hold only 32-bit values: their
// texts are offsets into the table's own text store, their points record indexes of the point
// store (graph_points.h), because entries are copied into work records that are.
//
// Not here: filling the context (graph_view.h), building the table (graph_table.h), drawing.
// Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/flist/graph_profile.h"
#include "number/number_forms.h"
#include "storage/graph/graph_plane_store.h"
#include "storage/graph/graph_work.h"

// ---- Graph area -------------------------------------------------------------------------------

// The plane format and GRAPH_TRANSPARENT are storage/graph/graph_plane_store.h.

constexpr int32_t GRAPH_FIRST_COLUMN = 3;
constexpr int32_t GRAPH_LAST_COLUMN = 381;
constexpr int32_t GRAPH_LAST_COLUMN_SPLIT = 189;
constexpr int32_t GRAPH_FIRST_ROW = 3;
constexpr int32_t GRAPH_LAST_ROW = 189;
// Columns of the clipping band: the left one ends at 44, the right one starts at 339.
constexpr int32_t GRAPH_BAND_LEFT_END = 44;
constexpr int32_t GRAPH_BAND_RIGHT_START = 339;
// The right half of a split screen lies this many columns further right in the plane.
constexpr int32_t GRAPH_SPLIT_SHIFT = 192;
// Steps of the area: 378 of Xdot, 186 of XdotHalf in split screen, 186 of Ydot.
constexpr int32_t GRAPH_X_STEPS = 378;
constexpr int32_t GRAPH_X_STEPS_SPLIT = 186;
constexpr int32_t GRAPH_Y_STEPS = 186;

// ---- Screen flags (GraphContext::screen_flags) ------------------------------------------------

constexpr uint32_t GRAPH_SCREEN_X_REVERSED = 0x001;
constexpr uint32_t GRAPH_SCREEN_Y_REVERSED = 0x002;
constexpr uint32_t GRAPH_SCREEN_MEASURING = 0x004;   // extents only, nothing drawn
constexpr uint32_t GRAPH_SCREEN_BAND_RIGHT = 0x008;  // with GRAPH_SCREEN_BAND
constexpr uint32_t GRAPH_SCREEN_BAND = 0x010;        // only columns 3..44 (or 339..381)
constexpr uint32_t GRAPH_SCREEN_NO_DISPLAY = 0x020;  // pixels are not copied to the display
constexpr uint32_t GRAPH_SCREEN_RIGHT_HALF = 0x040;  // with GRAPH_SCREEN_SPLIT
constexpr uint32_t GRAPH_SCREEN_SPLIT = 0x080;       // the area is 189 columns wide
constexpr uint32_t GRAPH_SCREEN_FINE = 0x100;        // Y= sampled in every column
// Measuring and auto-zoom passes record no points for trace.
constexpr uint32_t GRAPH_SCREEN_NO_RECORD = 0x050;

// ---- Mode byte (GraphContext::mode) -----------------------------------------------------------

constexpr uint8_t GRAPH_MODE_ANGLE_MASK = 0x03;
constexpr uint8_t GRAPH_MODE_KIND_MASK = 0x0C;  // graph kind << 2
constexpr int GRAPH_MODE_KIND_SHIFT = 2;
constexpr uint8_t GRAPH_MODE_LABEL_MASK = 0x30;  // label band << 4
constexpr int GRAPH_MODE_LABEL_SHIFT = 4;
constexpr uint8_t GRAPH_MODE_PLOT = 0x40;        // draw type Plot: samples are not joined
constexpr uint8_t GRAPH_MODE_DERIV_COLS = 0x80;  // the table matrix has derivative columns

// Graph kinds.
constexpr int GRAPH_KIND_SINGLE = 0;
constexpr int GRAPH_KIND_DUAL = 1;
constexpr int GRAPH_KIND_GRAPH_TABLE = 2;
constexpr int GRAPH_KIND_TABLE_GRAPH = 3;

// ---- Settings byte (GraphContext::settings) ---------------------------------------------------

constexpr uint8_t GRAPH_SET_DERIVATIVE = 0x01;  // setup byte 27 is not 1
constexpr uint8_t GRAPH_SET_LABEL = 0x04;       // setup byte 30 is 0 (Label On)
constexpr uint8_t GRAPH_SET_SIMUL = 0x08;       // setup byte 35 is 0 (Simul Graph On)
constexpr uint8_t GRAPH_SET_LOCUS = 0x10;       // setup byte 84 is 0
constexpr uint8_t GRAPH_SET_FAST_DYNA = 0x20;   // setup byte 85 is 1

// ---- Function-table entries -------------------------------------------------------------------

// Flags word of an entry: the low 11 bits are the function's type code (storage/graph_items.h),
// the rest are added when the table is built and prepared.
constexpr uint32_t GRAPH_F_PARAM_T = 0x001;      // the variable is T (else θ)
constexpr uint32_t GRAPH_F_POLAR = 0x002;        // the value is r
constexpr uint32_t GRAPH_F_BRACKET_2ND = 0x004;  // second parametric part with an open bracket
// In the type word of a recorded drawing command (the Graph commands of programs, a pasted
// graph) the same bit marks the entry's text as the command's, not a graph function's.
constexpr uint32_t GRAPH_F_RECORDED = GRAPH_F_BRACKET_2ND;
constexpr uint32_t GRAPH_F_PLAIN = 0x008;
constexpr uint32_t GRAPH_F_GREATER = 0x010;  // inequality: shade above or right; table data
constexpr uint32_t GRAPH_F_OR_EQUAL = 0x020;
constexpr uint32_t GRAPH_F_INTEGRAL = 0x040;  // integral shading between two bounds
constexpr uint32_t GRAPH_F_INEQUALITY = 0x080;
constexpr uint32_t GRAPH_F_OF_X = 0x100;
constexpr uint32_t GRAPH_F_OF_Y = 0x200;
constexpr uint32_t GRAPH_F_OF_T = 0x400;
constexpr uint32_t GRAPH_F_TABLE = 0x800;
constexpr uint32_t GRAPH_F_NATIVE = 0x1000;
constexpr uint32_t GRAPH_F_LIST = 0x2000;
constexpr uint32_t GRAPH_F_DOMAIN = 0x4000;
constexpr uint32_t GRAPH_F_MULTI = 0x8000;     // a parameter list: one graph per value
constexpr uint32_t GRAPH_F_BETWEEN = 0x10000;  // integral between two curves
constexpr uint32_t GRAPH_F_SINGLE = 0x20000;   // the graph chosen for single-graph drawing
constexpr uint32_t GRAPH_F_EXPANDED = 0xE000;  // list, domain and parameter-list bits

// Forms (GraphFuncEntry::form); bit GRAPH_FORM_TEMPORARY marks an entry not recorded for trace.
constexpr uint8_t GRAPH_FORM_Y = 1;
constexpr uint8_t GRAPH_FORM_X = 2;
constexpr uint8_t GRAPH_FORM_PARAM = 3;
constexpr uint8_t GRAPH_FORM_POLAR = 4;
constexpr uint8_t GRAPH_FORM_COMMAND = 5;
// A conic of the Conics application: its own label, and trace never scrolls the view under it.
constexpr uint8_t GRAPH_FORM_CONIC = 12;
// A graph named by its label text alone (nothing drawn without one), as the regression that an
// application draws over its own data.
constexpr uint8_t GRAPH_FORM_LABELLED = 13;
constexpr uint8_t GRAPH_FORM_TEMPORARY = 0x40;

// Variable kinds (GraphFuncEntry::var_kind).
constexpr uint8_t GRAPH_VAR_XY = 1;
constexpr uint8_t GRAPH_VAR_THETA = 2;
constexpr uint8_t GRAPH_VAR_T = 3;
// The conics' variable kinds, also their readout kinds: a point with the slope "m=" over it,
// read as X and Y (4), as r and θ of a polar curve (5), as r and θ of the point of a parametric
// curve (6), or as X and Y of a parametric curve (7).
constexpr uint8_t GRAPH_VAR_CONIC_XY = 4;
constexpr uint8_t GRAPH_VAR_CONIC_POLAR = 5;
constexpr uint8_t GRAPH_VAR_CONIC_AS_POLAR = 6;
constexpr uint8_t GRAPH_VAR_CONIC_PARAM = 7;

// Line styles of graph functions and entries, and the patterns of the plane plotter.
constexpr uint8_t GRAPH_STYLE_END = 0;   // ends the table; as a line style it counts as Normal
constexpr uint8_t GRAPH_STYLE_NONE = 1;  // points that are not joined
constexpr uint8_t GRAPH_STYLE_NORMAL = 2;
constexpr uint8_t GRAPH_STYLE_THICK = 3;
constexpr uint8_t GRAPH_STYLE_BROKEN = 5;
constexpr uint8_t GRAPH_STYLE_DOT = 8;
constexpr uint8_t GRAPH_STYLE_DYNA = 11;
constexpr uint8_t GRAPH_STYLE_UNION = 12;  // union shading: 12 + k for the k-th inequality
constexpr uint8_t GRAPH_STYLE_DOT_CONSTANT = 17;
constexpr uint8_t GRAPH_STYLE_THIN = 18;
constexpr uint8_t GRAPH_STYLE_NOTHING = 19;
constexpr uint8_t GRAPH_STYLE_MASKED_CHECKER = 20;         // by the background picture
constexpr uint8_t GRAPH_STYLE_MASKED_CHECKER_SECOND = 21;  // by the picture in the second plane
constexpr uint8_t GRAPH_STYLE_SOLID_FIRST = 32;            // one pixel into the first plane
constexpr uint8_t GRAPH_STYLE_CHECKER = 64;                // checker into the second plane
constexpr uint8_t GRAPH_STYLE_ERASE_BOTH = 0xC0;

// One graph of the function table. 44 bytes of 32-bit fields: the table is a work record, and
// an entry never holds a host pointer.
struct GraphFuncEntry {
    // Offset of the expression text in GraphFuncTable::text; with GRAPH_F_NATIVE the index of
    // the entry's slot in GraphFuncTable::native.
    uint32_t expr;
    // Table-driven graphs: the rows of the table matrix. Integral shading and sketched circles:
    // the index in GraphFuncTable::numbers of their bounds or radius.
    uint32_t aux;
    int32_t number;          // function number 1..20, or the position of a recorded command
    uint32_t element_count;  // list elements or parameter values (0 for a plain entry)
    uint8_t shade_state;     // integral-shading state
    uint8_t domain_state;    // domain tracking, or the variable of a parameter list
    uint8_t plot_only;       // table graphs: points not joined
    uint8_t mark;            // table graphs: the point-mark kind
    uint32_t flags;          // type code and the GRAPH_F_ bits
    uint8_t style;           // line style; GRAPH_STYLE_END ends the table
    uint8_t form;            // GRAPH_FORM_ and GRAPH_FORM_TEMPORARY
    uint8_t var_kind;        // GRAPH_VAR_
    uint8_t colour;          // ColorCode
    GraphPointRun run;       // point records of this graph (points and run markers)
    // Index in GraphFuncTable::numbers of the domain's two bounds (start, end), set by the
    // preparation of an entry with GRAPH_F_DOMAIN.
    uint32_t bounds;
    // Offset in GraphFuncTable::text of a label text (label entries of other applications);
    // GRAPH_NO_TEXT when none.
    uint32_t label;
};
static_assert(sizeof(GraphFuncEntry) == 44);
static_assert(offsetof(GraphFuncEntry, flags) == 20);
static_assert(offsetof(GraphFuncEntry, run) == 28);

constexpr uint32_t GRAPH_NO_TEXT = 0xFFFFFFFF;

// Entries of a table before list expansion: 31 graphs and the end entry.
constexpr int GRAPH_TABLE_ENTRIES = 32;
// Graphs after list expansion, at most.
constexpr int GRAPH_MAX_GRAPHS = 255;
// Room of one entry's text in the text store: 256 bytes of text and a second terminator.
constexpr uint32_t GRAPH_TEXT_SLOT = 260;
// Bound numbers: two per entry.
constexpr int GRAPH_TABLE_NUMBERS = 2 * GRAPH_TABLE_ENTRIES;

struct GraphContext;

// A curve computed by code instead of an expression (the statistical-graph density curves, a
// sketched circle). Functions of X get (x, out, ctx, n); parametric ones fill x and y from t.
struct GraphNativeCurve {
    int (*of_x)(const BcdNumber& x, BcdNumber& out, GraphContext& ctx, int n);
    int (*of_t)(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n);
};

// The function table with the texts and numbers its entries refer to.
struct GraphFuncTable {
    GraphFuncEntry entries[GRAPH_TABLE_ENTRIES];
    uint8_t text[GRAPH_TABLE_ENTRIES * GRAPH_TEXT_SLOT];
    BcdNumber numbers[GRAPH_TABLE_NUMBERS];
    GraphNativeCurve native[GRAPH_TABLE_ENTRIES];
};

// One sample of a graph in the work array: pixel column and row, the range flags of the wide and
// the narrow conversions, and a spare word (the style counter where a drawer keeps one).
struct GraphSample {
    int16_t column;
    int16_t row;
    uint16_t wide;
    uint16_t spare;
    uint16_t narrow;
};
static_assert(sizeof(GraphSample) == 10);

// ---- The context ------------------------------------------------------------------------------

// The view part of the context, in this order: the conversions take a pointer to it.
struct GraphView {
    BcdNumber xmin, xmax, xscl, xdot, xdot_half;
    BcdNumber ymin, ymax, yscl, ydot;
    BcdNumber tmin, tmax, tpitch;
    BcdNumber tmin_dom, tmax_dom;  // the T/θ range narrowed by a domain
    // Extents of a measuring pass (error value 3 until a value is seen).
    BcdNumber ext_xmin, ext_xmax, ext_ymin, ext_ymax;
};

// What the Conics application does on its own graph screen, which lies above the engine: the
// Conics application's graph screen puts its handlers into the context it draws with (null
// everywhere else). Each is used only for a Conics curve (a native entry whose number is its
// form code) while Conics runs.
struct GraphConicHandlers {
    // The analysis commands of the conic menus (30248..30258); answers as the other command
    // handlers do.
    int (*solve)(GraphContext& ctx, int32_t command);
    // The label of a curve, the form's equation (code, colour, 0 and 0 for the graph screen's
    // layout). Answers 0.
    int (*label)(int code, int colour, int in_list, int row);
    // MODIFY (30259) steps the form's coefficients instead of the engine's MODIFY of a graph
    // function; answers as the key loop's handlers do.
    int (*modify)(GraphContext& ctx);
    // The form check of MODIFY's new coefficients: 0 drawable, 1 not (Invalid Setting, and the
    // coefficient keeps its value).
    int (*check)(int code);
};

struct GraphContext {
    uint8_t* plane;  // the first graph plane; the second follows it
    GraphView view;
    GraphSample* work;      // the per-graph work array of a drawing pass
    GraphFuncTable* funcs;  // the function table
    uint8_t ineq_count;     // inequality counter of the drawing pass
    uint8_t mode;           // GRAPH_MODE_ bits
    uint8_t settings;       // GRAPH_SET_ bits
    uint8_t sketch_style;
    uint8_t sketch_colour;  // 1..7, 0 the default colour
    uint8_t table_matrix;   // code of the table matrix item (35 GRAPHTBL)
    // Set for one call on a graph of values against time (Zurevoz Azod's graph screen's
    // right pane): GRAPH_TIME_AXIS_Y or _X names the readouts "T=" and "Y=" or "X="; 0 elsewhere.
    uint8_t time_axis;
    // Set while a distribution graph (a density curve of the statistical results or of a
    // program's DrawDist commands) is drawn: its y axis has no name. (The settings loader sets
    // the first four screen_state words to 1, and the others have their uses.)
    uint8_t dist_graph;
    uint32_t screen_flags;  // GRAPH_SCREEN_ bits
    uint32_t screen_state[8];
    // The owner's own composition of the screen under the planes (an application that keeps a
    // picture and its marks outside the planes), which graph_redraw calls in place of the planes
    // over white or the setup's background; null for that usual composition. Set by the
    // application that owns the context, for as long as its screens run.
    void (*compose)(GraphContext& ctx);
    const GraphConicHandlers* conic;  // the Conics application's graph screen; null elsewhere
    // The application that draws with the context (engines/flist/graph_profile.h), set by
    // whoever fills the context, before graph_settings_load; null: kGraphProfileNone.
    const GraphProfile* profile;
};

constexpr uint8_t GRAPH_TIME_AXIS_Y = 1;
constexpr uint8_t GRAPH_TIME_AXIS_X = 2;

// The screen_state word that trace sets when it scrolled the view: the graphs' point records
// then cover what was drawn before, and the graph selection draws the graphs again first.
constexpr int GRAPH_STATE_VIEW_CHANGED = 7;
// The two switch words of single-graph drawing: the screen was entered for MODIFY, and MODIFY's
// pass that draws the old shape of its graph runs. With both set a drawing pass draws only the
// first entry marked GRAPH_F_SINGLE.
constexpr int GRAPH_STATE_MODIFY = 5;
constexpr int GRAPH_STATE_MODIFY_TRACE = 6;

// Matrix code of the Graph and Table applications' table ("GRAPHTBL").
constexpr uint8_t GRAPH_TABLE_MATRIX_CODE = 35;

// The profile of the application that draws with the context.
inline const GraphProfile& graph_profile(const GraphContext& ctx) {
    return ctx.profile != nullptr ? *ctx.profile : kGraphProfileNone;
}

// The graph kind of the mode byte.
inline int graph_context_kind(const GraphContext& ctx) {
    return (ctx.mode & GRAPH_MODE_KIND_MASK) >> GRAPH_MODE_KIND_SHIFT;
}
// Entry n of the context's table.
inline GraphFuncEntry& graph_entry(GraphContext& ctx, int n) {
    return ctx.funcs->entries[n];
}
// The text of entry n (two zero bytes end it).
inline const uint8_t* graph_entry_text(const GraphContext& ctx, int n) {
    return ctx.funcs->text + ctx.funcs->entries[n].expr;
}
