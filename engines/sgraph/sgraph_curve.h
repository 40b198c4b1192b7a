// The curves of the statistical graphs: the regression graphs (types 9 to 18, 25, 26) and the
// normal distribution curve (N-Dist, type 7), drawn as y = f(x) across the whole graph area
// from the coefficients the preparation left in the slot's list STAT(10s) (sgraph_data.h). The
// model also gives the preparation the peak of the N-Dist curve. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_records.h"
#include "number/number_forms.h"

// The coefficients a, b, ... that the curve of the type reads (0 for a type without a curve).
int sgraph_model_coefficient_count(int type);
// y of the model of the type at x with the coefficients a..e in coefficients (every product,
// sum and power with its round-off tail removed; sin in the angle unit of the setup). An
// undefined value is an error value in y; a type without a curve leaves y as it was.
void sgraph_model_eval(BcdNumber& y, const BcdNumber* coefficients, int type, const BcdNumber& x);
// The pixel row of the model at a pixel column, y its value: -1 above the area or for an
// error, 191 below it.
int32_t sgraph_model_row_at_column(const GraphContext& ctx, BcdNumber& y, int32_t column, int type,
                                   const BcdNumber* coefficients);
// Draws the curve of the graph in slot across the area in the graph's colour, thin, broken
// where the model is undefined. 0, the data check's error for a regression graph, a read error
// of a coefficient, or 1 (Break); what was drawn stays.
int sgraph_curve_draw(GraphContext& ctx, int slot, const StatGraphListRecord& graph,
                      const StatGraphListExt& ext);
