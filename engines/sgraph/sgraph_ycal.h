// Y-CAL on the statistical-graph screen: the user picks one of the curves drawn (UP and DOWN
// step between them) and enters X values; for each the cursor stands on the curve's point, the
// readout shows X and Y, and X and Y are stored in the variables X and Y. The curves are the
// regression graphs of slots 0..3, then each graph function drawn over the graphs (DefG; each
// element of a list graph), then round again. Also the small services Y-CAL builds on: the X
// entry and the value of a slot's regression model (the characters that start an entry are the
// graph screens' value-entry test, graph_value_entry.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"
#include "number/number_forms.h"

// The input line "   X:" on text row line, started with the key (a character when
// first_is_char; 0 starts empty). The value must lie strictly between -1e98 and 1e98, else the
// "Out of Domain" box and the line again. 0 with the value, or the key that ended it (-2 EXIT,
// -1 QUIT).
int sgraph_x_input(BcdNumber& value, int first_is_char, int32_t key, int32_t line);
// The value of slot's regression model at x (its coefficients from STAT(10s)). 0, the read error
// of a coefficient, 69 for a type without a model, or the error of an undefined value.
int sgraph_regression_value_at(BcdNumber& y, const BcdNumber& x, int slot,
                               const StatGraphListRecord& graph);
// The Y-CAL command. While it runs the bar shows the screen's copy of the SHIFT menu
// (application menu 7; menu 0 in Zurevoz Azod). -30 nothing to do (no curve drawn) or SKETCH
// opened from that menu, -21 EXIT (or after an error box), -22 QUIT, -23 the graph/text switch,
// -27 V-Window or SETUP changed (left unchanged they only redraw the point), 31062 AC, or a code
// that ended the command for the screen to act on.
int32_t sgraph_ycal_command(const StatGraphListRecord* graph, const StatGraphListExt* ext,
                            GraphContext& ctx);
