// The graph engine's side of program drawing: the drawing statements (Cls, ClrGraph, the sketch
// commands Plot, Line, Vertical, Horizontal, F-Line, Text, PlotOn/Off/Chg, PxlOn/Off/Chg, the
// Graph commands, DrawGraph, DrawStat, the graphs of the table DrawFTG-Con and DrawFTG-Plt, the
// recursion graphs DrawR-Con, DrawR-Plt, DrawRΣ-Con, DrawRΣ-Plt, PlotPhase and DrawWeb, and
// ZoomAuto), PxlTest(, and the graph screen that a program or a calculation line shows at a
// display wait, at its end or on the user's request.
//
// The statements draw into the graph planes without showing the graph screen's keys; what the
// screen must know later is left in the work records of @APLWORK: the graph mode "GRPMODE", the
// plotted points "PLOT" and the recorded Graph commands ("COM"n, "COMGRAPH", "GPROGCMD").
// graph_prog_draw_command rebuilds the function table from them and runs the graph key loop.
//
// Results of the statements: 1 when done, 0 with the error value in result (first byte 0xF0,
// then the CalcErrorCode). A failure after drawing began discards the graph work records, so the
// next display starts from a clean screen. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_context.h"
#include "number/calc_value.h"
#include "storage/files/fls_types.h"

// No colour prefix was given.
constexpr int GRAPH_PROG_NO_COLOUR = -1;

// What the drawing statements read through the interpreter, which owns the string expressions
// and the program's file names; the interpreter passes them with each statement.
// Text's string items: string reads the string expression whose first token is in the buffer (a
// literal, Str n, a string function, joined with '+') into out (256 bytes) and answers 1 with the
// token after it in the buffer, 0 with the error in value, or -1 when the token begins no string
// expression (nothing read). Null: a string item is a Syntax ERROR.
using GraphProgStringFn = int (*)(uint8_t* out, const uint8_t*& cursor, uint8_t* token,
                                  CalcValue& value);
// StoPict and RclPict take a quoted file name: picture_name reads the name whose opening quote is
// in the buffer into path (FLS_PATH_BUFFER characters) and leaves the token after it in the
// buffer; make_folders makes the folders of a path. Both answer 0 or the error code. Null: a
// name is a Syntax ERROR.
using GraphProgPictureNameFn = int (*)(const uint8_t*& cursor, uint8_t* token, FlsChar* path);
using GraphProgMakeFoldersFn = int (*)(const FlsChar* path);
// DrawStat draws the statistical graphs with the statistical-graph engine, which is built on this
// one: its screen (sgraph_screen) runs in mode 0 (draw into the planes) and answers 1 with the
// screen's result in result, or 0 with error = {0xF0, code}; in mode 1 it shows them and runs
// their keys. The screen draws as the application of the profile (the one the program runs in)
// does. Null: DrawStat is a System ERROR, and the planes it left show no screen of their own.
using GraphProgStatScreenFn = int (*)(const GraphProfile& profile, int mode, uint8_t* error,
                                      int32_t& result);
// With them the interpreter passes the profile of the application the program runs in (the
// Program application, the calculation screen, another application's command line): the
// contexts of the statements draw as that application's do. Null: kGraphProfileNone.
struct GraphProgReaders {
    GraphProgStringFn string;
    GraphProgPictureNameFn picture_name;
    GraphProgMakeFoldersFn make_folders;
    const GraphProfile* profile;
    GraphProgStatScreenFn stat_screen;
};
inline const GraphProfile& graph_prog_profile(const GraphProgReaders& readers) {
    return readers.profile != nullptr ? *readers.profile : kGraphProfileNone;
}

// The drawing statement at the cursor: token holds its first token (a line-style prefix or the
// command), the cursor points behind it. colour is a ColorCode from the statement's colour
// prefix or GRAPH_PROG_NO_COLOUR. out receives the screen result of the commands that show a
// screen of their own (0 otherwise). readers are the interpreter's readers of strings and file
// names. On success the token buffer holds the statement end.
int graph_prog_draw_statement(CalcValue& result, const uint8_t*& cursor, uint8_t* token,
                              int32_t& out, int colour, const GraphProgReaders& readers);

// A graph function number as a command argument (the 1 of Y1 after the graph token of Tangent,
// the argument of G SelOn, NormalG or SetG-Color): the buffer holds the argument's first token
// and the cursor points behind it; the number 1..20 is evaluated into number and the token after
// it left in the buffer. 0, or the argument's error code (Out of Domain outside 1..20, Not Integer
// for a fraction, the code of an argument that evaluated to an error value).
int graph_eval_arg_error(uint8_t* token, const uint8_t*& cursor, int32_t& number);
// Two arguments x,y into pair: 0, the error code of an argument, or 2 (Syntax ERROR) when the
// comma is missing. The token buffer holds the token after the second argument.
int graph_eval_xy_args(const uint8_t*& cursor, uint8_t* token, BcdNumber pair[2]);
// Program pixel arguments row,column (row 1..187, column 1..379; 64 for a non-integer, 16 out of
// range, 2 without the comma): out[0] := column + 2, out[1] := row + 2 (plane pixels). 0 or the
// error code.
int graph_prog_pixel_args(const uint8_t*& cursor, uint8_t* token, int32_t out[2]);

// Shows the graph screen of programs and calculation lines and runs its keys until the user
// leaves. key: in, 0 (draw what the work records name and wait) or a first key (30039 leaves at
// once after the screen is set up, 30201 opens the zoom-factor popup, other commands of the
// SHIFT menus run as typed); out, the key for the program runner: 30004 EXE, 30002 EXIT, 30015
// AC, 30029 QUIT, 30039 the graph-text switch; unchanged for other results. wait: non-zero when
// the program goes on afterwards. profile: the application the program or line runs in;
// stat_screen: the screen of the statistical graphs that DrawStat left in the planes (the
// statistical-graph engine's sgraph_prog_draw_command passes it). Returns 0, or the error code of
// the work records or the view.
int graph_prog_draw_command(const GraphProfile& profile, int32_t& key, int wait,
                            GraphProgStatScreenFn stat_screen);

// The graph key loop of the program's graph screen with the menus that fit the graph mode (the
// result display first for key 376); afterwards the caller's menus and key mask come back, its
// SHIFT menus following what the planes now hold. The key loop's result.
int graph_prog_key_loop(GraphContext& ctx, int32_t key);

// The function table that DispF-Tbl computed, shown at a display wait with the table's keys;
// key as for graph_prog_draw_command (EXE on the table counts as EXE). 0, 71 when no function is
// selected for the table, 77 when the table has no rows.
int graph_prog_table_display(const GraphProfile& profile, int32_t& key);

// The recursion table that DispR-Tbl computed, shown at a display wait with the table's keys;
// key as for graph_prog_table_display. 0, 71 when no recursion formula is selected, 77 when the
// table has no rows.
int recur_prog_table_display(const GraphProfile& profile, int32_t& key);

// Fills the table from the recorded Graph commands (1 the newest, then the oldest upward):
// answers the number of entries.
int graph_comgraph_entries_build(GraphFuncTable& table);

// The standard normal density y = e^(-x²/2) / √(2π): the native curve of the density commands
// (a GraphNativeCurve's of_x; ctx and n are not read). 0, or the error code held in y.
int graph_normal_pdf_point(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n);

// The result of the last Graph command that has one (graph modes 15..22: Graph ∫, Graph Y=P(,
// Q(, R(, the DrawDist commands; 23 and 24: the point and the line's equation of Tangent and
// Normal) shown over the redrawn graph screen, from "COMOBCD". Waits for the
// key that ends the display and answers it: the exit, EXE, AC, QUIT, V-Window, SETUP, G<>T and
// picture keys, the commands of the menus (from 30200) and the other control keys below 30000; the
// arrow keys too, except over a distribution graph (modes 19..22).
int32_t graph_prog_result_display(GraphContext& ctx);
