// What the program drawing files share among themselves (see graph_prog.h). Calculator thread
// only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/graph/prog/graph_prog.h"
#include "number/calc_value.h"

// Graph modes that only program commands leave.
constexpr uint8_t GRAPH_PROG_MODE_INTEGRAL = 15;
constexpr uint8_t GRAPH_PROG_MODE_PROB_FIRST = 16;  // Graph Y=P(
constexpr uint8_t GRAPH_PROG_MODE_PROB_LAST = 18;   // 16..18 Graph Y=P(, Q(, R(
constexpr uint8_t GRAPH_PROG_MODE_DIST_FIRST = 19;
constexpr uint8_t GRAPH_PROG_MODE_DIST_LAST = 22;
constexpr uint8_t GRAPH_PROG_MODE_TANGENT = 23;
constexpr uint8_t GRAPH_PROG_MODE_NORMAL = 24;

// The "TANGENT" record that Tangent and Normal leave: the point's x and y, the line's slope and
// intercept (12 bytes each, from byte 0), and at this byte the low 16 bits of the graph's type
// word, which tell the result display how the point reads (Y=, r= or parametric).
constexpr uint32_t GRAPH_PROG_TANGENT_TYPE_AT = 48;

// The executors' failures: the error goes into result and the command answers 0. After drawing
// began the graph work records go too, so the next display starts from a clean screen; after a
// Graph command was recorded the recorded commands go as well.
int graph_prog_fail(CalcValue& result, int code);
int graph_prog_fail_drawn(CalcValue& result, int code);
int graph_prog_fail_recorded(CalcValue& result, int code);

// How the dispatcher hands a command on.
enum GraphProgCommandKind : int {
    GRAPH_PROG_OTHER = 0,          // not a drawing command: Syntax ERROR
    GRAPH_PROG_GRAPH_COMMAND = 1,  // graph_prog_graph_command
    GRAPH_PROG_TABLE_COMMAND = 2,  // graph_prog_graph_table_command
};
int graph_prog_graph_kind(uint16_t command);

// A zeroed context on the drawing plane with the settings loaded, single graph kind, the table
// cleared.
void graph_prog_context(GraphContext& ctx, GraphFuncTable& table, const GraphProfile& profile);
// The first drawing after the records were discarded: "GRPMODE" 0, "ORIGVWIN" and a fresh
// screen. 0 or the error.
int graph_prog_screen_ready(GraphContext& ctx);
// ClrGraph: "VWIN", "VWINR", "ORIGVWIN" and "PREVWIN" go, so the next view starts from the
// initial window.
void graph_prog_forget_windows();

// Arguments of the drawing statements, the token buffer holding their first token: 0 or the
// error code. An integer 1..bound (64 not an integer, 16 out of range); a real number.
int graph_prog_int_arg(const uint8_t*& cursor, uint8_t* token, int32_t bound, int32_t& out);
int graph_prog_real_arg(const uint8_t*& cursor, uint8_t* token, BcdNumber& out);
// A number (real or complex) as a value.
int graph_prog_value_arg(const uint8_t*& cursor, uint8_t* token, CalcValue& out);
// X and Y := the point (an error value is not stored).
void graph_prog_store_xy(const BcdNumber& x, const BcdNumber& y);
// The graph mode after a sketch that ends plainly (0, 11, 12, 23, 24 become 11; 15..18 become 1).
void graph_prog_plain_end();

// Tangent, Normal and Inverse on the sketch context (sketch colour and style set): colour is the
// colour prefix or GRAPH_PROG_NO_COLOUR (the graph keeps its own colour then). 1, or 0 with the
// error in result.
int graph_prog_tangent_command(uint16_t command, GraphContext& ctx, const uint8_t*& cursor,
                               uint8_t* token, CalcValue& result, uint8_t style, int colour);

// Text row,column,item on the sketch context in the colour. 1, or 0 with the error in result.
// String items are read through string (null: none).
int graph_prog_text_command(GraphContext& ctx, const uint8_t*& cursor, uint8_t* token,
                            CalcValue& result, uint8_t colour, GraphProgStringFn string);

// Circle x,y,r on the sketch context in the colour. 1, or 0 with the error in result.
int graph_prog_circle_command(GraphContext& ctx, const uint8_t*& cursor, uint8_t* token,
                              CalcValue& result, uint8_t colour);

// StoPict n and RclPict n (picture memories 1..20, or a quoted file name read through readers)
// on the sketch context. 1, or 0 with the error in result.
int graph_prog_picture_command(uint16_t command, GraphContext& ctx, const uint8_t*& cursor,
                               uint8_t* token, CalcValue& result, const GraphProgReaders& readers);

// The Graph commands (Graph Y=, the inequalities, r=, (X,Y)=(, X=): colour
// GRAPH_PROG_NO_COLOUR becomes blue, style 0 normal. 1, or 0 with the error in result.
int graph_prog_graph_command(const GraphProfile& profile, uint16_t command, const uint8_t*& cursor,
                             uint8_t* token, uint8_t style, CalcValue& result, int colour);
// The graph of one Graph command: what is recorded in the ring of drawing commands and how its
// one function-table entry draws. A native curve reads its parameters from the table's numbers
// at GRAPH_PROG_PARAM_SLOT (the slots of entry 1, which a one-entry table leaves free).
struct GraphProgGraph {
    const uint8_t* text;  // the recorded text (its first statement is kept); the expression
    uint16_t type;        // the recorded type word
    uint32_t flags;       // the entry's flags word
    uint8_t style;
    uint8_t colour;
    bool fine;                    // sampled in every column
    const GraphProfile* profile;  // the application the program runs in
    GraphNativeCurve native;      // with GRAPH_F_NATIVE: the curve instead of the text
    BcdNumber params[2];          // the native curve's parameters
    BcdNumber bounds[2];          // with GRAPH_F_INTEGRAL: the shaded span, lower then upper
};
constexpr uint32_t GRAPH_PROG_PARAM_SLOT = 2;
// The recorded type of the commands that draw a density curve: replayed as the normal density.
constexpr uint16_t GRAPH_PROG_DENSITY_TYPE = 4356;

// Records the command (the ring is cleared first unless the planes hold Graph commands, modes
// 1 and 15..22), sets up the screen when nothing was drawn and draws the graph. 0, or the error
// code after the records and the recorded commands were discarded.
int graph_prog_graph_draw(const GraphProgGraph& graph);
// "VWIN" := the V-Window preset (set up first when missing); the work records go. 0 or the error.
int graph_prog_apply_preset(int preset);

// Graph ∫ f,a,b[,tol] behind its token: the shaded integral, its value and bounds in "COMOBCD"
// 0..2, graph mode 15. 1, or 0 with the error in result.
int graph_prog_integral_command(const GraphProfile& profile, const uint8_t*& cursor, uint8_t* token,
                                uint8_t style, uint8_t colour, CalcValue& result);
// Graph Y= whose whole text is P(t), Q(t) or R(t): the normal density with the probability's area
// shaded, the probability in "COMOBCD" 0, graph modes 16..18. -1 (nothing read) when the text is
// not of that form, else 1, or 0 with the error in result.
int graph_prog_probability_command(const GraphProfile& profile, const uint8_t*& cursor,
                                   uint8_t* token, uint8_t style, uint8_t colour,
                                   CalcValue& result);
// DrawDistNorm (kind 0), DrawDistT (1), DrawDistChi (2), DrawDistF (3) behind the token. 1, or
// 0 with the error in result.
int graph_prog_dist_command(const GraphProfile& profile, int kind, const uint8_t*& cursor,
                            uint8_t* token, uint8_t style, uint8_t colour, CalcValue& result);

// DrawGraph and DispF-Tbl. 1, or 0 with the error in result.
int graph_prog_graph_table_command(const GraphProfile& profile, uint16_t command,
                                   const uint8_t*& cursor, uint8_t* token, CalcValue& result);
// The graphs of the table drawn over what the planes hold (a fresh screen when nothing was drawn
// yet); the planes then hold the graph mode. 1, or 0 with the error in result.
int graph_prog_draw_with_mode(GraphContext& ctx, uint8_t mode, CalcValue& result);
// DrawFTG-Con, DrawFTG-Plt and ZoomAuto, which graph_prog_graph_table_command hands on.
bool graph_prog_is_table_graph_command(uint16_t command);
// 1, or 0 with the error in result.
int graph_prog_table_graph_command(const GraphProfile& profile, uint16_t command,
                                   const uint8_t*& cursor, uint8_t* token, CalcValue& result);

// The recursion statements DrawR-Con, DrawR-Plt, DrawRΣ-Con, DrawRΣ-Plt, PlotPhase, DrawWeb and
// DispR-Tbl, which graph_prog_graph_table_command hands on.
bool graph_prog_is_recur_command(uint16_t command);
// 1, or 0 with the error in result.
int graph_prog_recur_command(const GraphProfile& profile, uint16_t command, const uint8_t*& cursor,
                             uint8_t* token, CalcValue& result);
// The step count of DrawWeb: 0 or an integer 1..255 into count and 0, else the error code (64
// not an integer, 16 out of range).
int graph_prog_count_arg(CalcValue& value, int& count);
// The context reads the recursion table, with its sum columns when they are shown.
void graph_prog_recur_context(GraphContext& ctx);
// The recursion graph code of a graph mode the recursion statements leave (8, 9, 13, 14,
// 25..62), else 0.
int graph_prog_recur_code(uint8_t mode);
// The context's table filled with the entries of recursion graph code `code`: the number of
// entries.
int graph_prog_recur_entries(GraphContext& ctx, int code);

// DrawStat behind its token (nothing may follow; no prefix): the statistical graphs drawn by
// stat_screen (the interpreter's, graph_prog.h), graph mode 4; out receives the screen's result.
// 1, or 0 with the error in result.
int graph_prog_stat_command(const GraphProfile& profile, GraphProgStatScreenFn stat_screen,
                            const uint8_t*& cursor, uint8_t* token, CalcValue& result,
                            int32_t& out);
// The screen of the statistical graphs that DrawStat left in the planes, its first key given:
// the screen's result (-2 EXIT, -12 EXE, -13 AC, -1 QUIT, -11 graph/text, -14 the V-Window
// changed); -2 after the error box of a failed screen, and at once without a screen.
int graph_prog_stat_screen(const GraphProfile& profile, GraphProgStatScreenFn stat_screen,
                           int32_t first_key);

// The sketch executor of the drawing statements (Plot, Line, StoPict, RclPict, Tangent, Normal,
// Inverse, Vertical, Horizontal, Text, Circle, F-Line, PlotOn/Off/Chg, PxlOn/Off/Chg): command
// is the statement's token, style 0 the setup's sketch style, colour the colour to draw in (the
// program default when none was given) and prefix the colour prefix as written
// (GRAPH_PROG_NO_COLOUR: none); readers as for graph_prog_draw_statement. 1 when carried out, 0
// with the error in result.
int graph_prog_sketch_command(uint16_t command, CalcValue& result, const uint8_t*& cursor,
                              uint8_t* token, uint8_t style, uint8_t colour, int prefix,
                              const GraphProgReaders& readers);
