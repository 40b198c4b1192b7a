// The financial graphs behind the GRAPH key of the result screens: cash-flow bars of Simple
// Interest, Compound Interest and Cash Flow, the interest of each amortization payment, the
// bond's cash flows and the residual values of a depreciation schedule. Each sets the V-Window
// "VWIN" from the values, draws through the graph engine's planes, and runs a small key loop:
// TRACE (F1) steps through the diagram's points with a readout, FORMAT chooses the graph colour
// (SystemState byte 90) and draws again, the picture commands of OPTN (brightness, open, store
// in picture memory, save as a file, the examination box) run as on the other graphs, F6, EXIT
// and QUIT leave.
//
// Answers 0 or an error code for the result screen's box; state.key holds KEY_CTRL_QUIT when
// the graph was left with QUIT. The amortization graph shows the error of its payment pass (a
// point outside the view, a break) itself, over the graph drawn so far, and answers 0.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/finance/fin_screen.h"
#include "engines/graph/engine/graph_context.h"
#include "storage/fin_mem.h"

[[nodiscard]] int fin_simple_graph(const FinMem& record, FinScreenState& state);
[[nodiscard]] int fin_cmpd_graph(const FinMem& record, FinScreenState& state);
[[nodiscard]] int fin_cash_graph(const FinMem& record, FinScreenState& state);
[[nodiscard]] int fin_amort_graph(FinScreenState& state);
[[nodiscard]] int fin_bond_graph(const FinMem& record, FinScreenState& state);
[[nodiscard]] int fin_depr_graph(FinScreenState& state);

// A picture file command of the graph's OPTN menu (31083 open, 31084 open from the picture folder,
// 31086 save as): before a picture is opened the calculation's status-bar indicator (kind as
// fin_status_indicator: 1 Simple, 2 Compound Interest, 3 Amortization, 5 Bond, 0 none) is put
// back over the browser's. The command shows its own errors and redraws the graph; answers 1 when
// command was one of the three, else 0 and nothing done.
int fin_graph_picture_action(int indicator, GraphContext& ctx, int32_t command);
// Writes "VWIN" with the ranges, no scales and the dots (Xmax - Xmin)/378, (Ymax - Ymin)/186.
// 0, 4 (no V-Window) or 28 (a degenerate or out-of-range window).
[[nodiscard]] int fin_graph_set_window(const BcdNumber& xmin, const BcdNumber& xmax,
                                       const BcdNumber& ymin, const BcdNumber& ymax);
// The count, largest and smallest flow of List n: 0, 1 (Break), 25 or 77.
[[nodiscard]] int fin_cash_list_range(int32_t& count, BcdNumber& largest, BcdNumber& smallest,
                                      int32_t list_number);
