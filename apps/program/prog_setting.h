// Setting commands in programs (statements of kind 1) and Rnd (kind 55): the SETUP bytes that
// Deg, Fix, GridOn, a+bi and the other setting tokens write, the number base of a Base-N
// program, the display format, recursion types, graph line styles, colours and selections,
// list choices and the background picture; and what a changed setting makes the graph
// applications forget. A command writes its setting only after its arguments were accepted.
//
// The V-Window, zoom-factor and graph-memory commands and the statistics setting commands enter
// through the same statement kind; they belong to the graph and statistics commands
// (prog_exec_graph_setting of prog_graph_window.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_run.h"

// The statement of kind 1, run by the interpreter's statement loop: the command token is at the
// cursor.
// 1 with the statement end in token, or 0 with the error in value.
int prog_exec_setting(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& screen);
// The Rnd statement: Ans rounded by the display format (Norm, Fix n, Sci n).
int prog_exec_rnd(const uint8_t*& cursor, CalcValue& value, uint8_t* token);

// Discards what the graph applications keep for drawn graphs: with full 0 every graph work
// record; otherwise, when the graph mode is set, graph mode 11 (plain). Then the statistical
// graph data and the lists DCLIST0..77.
void prog_graph_invalidate(int full);
// Sets (on) or clears a select bit of graph function n (1..20); the dynamic-graph bit only for
// functions of the types Y=, r= and parametric. 0, or 4 when the item cannot be written.
[[nodiscard]] int prog_gfunc_select(uint8_t bit, int n, int on);
// Sets (on) or clears bit in the flag byte of graph function n, after putting the graph mode
// back to the plain one when another is recorded; 0, or Memory ERROR's code.
[[nodiscard]] int prog_gfunc_flag_write(int n, int on, uint8_t bit);
