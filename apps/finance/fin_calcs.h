// The calculation screens of the Financial application, one entry each, as the menu pages start
// them after fin_mem_init: input screen, result screens and graphs. Each returns when the user
// leaves it. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "number/number_forms.h"

// Compound Interest returns this when the user asked for Amortization, and Amortization
// FIN_CHAIN_CMPD when the user asked for Compound Interest; the page starts the other at once.
constexpr int FIN_CHAIN_AMORT = 40;
constexpr int FIN_CHAIN_CMPD = 20;

void fin_simple_main();
int fin_cmpd_main();
void fin_cashflow_main();
int fin_amort_main();
void fin_conversion_main();
void fin_cost_margin_main();
void fin_days_main();
void fin_depreciation_main();
void fin_bond_main();

// The depreciation table's headings on line 2 for a method (FIN_DEPR_ code): "j", the method's
// name in red and "RDV" in the graph colour, each underlined.
void fin_depreciation_table_header(int32_t method);
// The table cursor of R rows with four visible rows and three columns: UP, DOWN, LEFT, RIGHT
// move it, scrolling the top row; other keys change nothing.
void fin_table_cursor_move(int32_t rows, int32_t& top, int32_t& row, int32_t& column,
                           KeyCode direction);
// The bond's memo diagram over the content area: the time line from d1 to d2 with the
// quantities PRD, N, A, B and D marked in the colours of their labels.
void fin_bond_memo_picture();

// ---- The screens shown alone ----------------------------------------------------------------
// The input screens of the calculations as they first open (the cursor on line 2, nothing
// scrolled), drawn from the working values without waiting, and the title bars: what the
// developers' message viewer shows to put the screens' texts in place. mode is the screen's
// variant of the viewer's rows and changes nothing here.
void fin_simple_interest_screen(int mode);
void fin_cashflow_screen(int mode);
void fin_conversion_screen(int mode);
void fin_cost_margin_screen(int mode);
// The Days Calculation input screen (d1, d2, D).
void fin_days_result(int mode);
void fin_depreciation_screen(int mode);
// The Bond Calculation input screen with the dates d1 and d2.
void fin_bond_date_screen(int mode);
void fin_amortization_title();
void fin_bond_title();
void fin_days_title();
void fin_depreciation_title();
// The depreciation table's headings of a method code: 81 SL, 82 FP, 83 SYD, 84 DB.
void fin_depreciation_line(int32_t method_code);
// The application's picture of the bond memo (fin_bond_memo_picture).
void fin_draw_icon();
// One readout line of the financial graphs: the label right-aligned to x 60 in the mini font and
// the value behind it, at content row y.
void fin_graph_readout(int32_t label, const BcdNumber& value, int32_t y);
