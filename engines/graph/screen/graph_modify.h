// MODIFY: the coefficients of a drawn graph changed on the graph screen, the graph redrawn at
// once. An expression such as A·X²+B·X+C gets one line per coefficient letter at the left of the
// screen and a step line; UP and DOWN select a line, LEFT and RIGHT step the selected coefficient
// by the step, a typed value (or EXE) asks for a new one. The previous shape stays as a thin
// yellow trace under the new one. The coefficients live in their variables A..Z, so they stay
// changed afterwards; the step stays in "MDFYSTEP".
//
// Not here: the key loop that starts it (graph_screen.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "base/key_queue.h"
#include "engines/graph/engine/graph_context.h"
#include "number/number_forms.h"

constexpr int GRAPH_MODIFY_LETTERS = 5;

// The MODIFY command of the graph key loop: the graph found, its letters collected and the loop
// run; afterwards the screen is drawn again (QUIT, AC and a changed setting discard the graph
// work records instead). In Zurevoz Azod, which settles its own screen and
// records by the answer, neither. The loop's result; -11 after an error box.
int graph_modify_command(GraphContext& ctx);
// The graph to modify: 0 with its index (its entry gets GRAPH_F_SINGLE); 85 when an entry is an
// inequality, table-driven, a list element, has a domain part or several parts; 54 when the
// graph has more than five letters; 83 when no graph or more than one has coefficient letters.
int graph_modify_target_find(GraphContext& ctx, int& index);
// The distinct one-byte letters A..Z other than T, X and Y of a token text, in order of first
// appearance (two-byte tokens skipped whole): their count, or -1 at a sixth one.
int graph_modify_letters_scan(const uint8_t* text, uint8_t letters[GRAPH_MODIFY_LETTERS]);
// The MODIFY screen over the graph at index with its letters. -1 QUIT, -6 EXIT (or a failed step
// write), -11 G<->T, -13 AC, -14 the V-Window or SETUP changed, or a redraw's error.
int graph_modify_loop(int count, GraphContext& ctx, int index, const uint8_t* letters);
// The "Enter Value" popup: letter 0 asks for the step. first_key 0 starts with an empty line.
// 0 with the value; -6 when the first key cannot start a value; -13 AC; -2 EXIT or another
// ending key.
int graph_modify_value_input(KeyCode first_key, uint8_t letter, BcdNumber& value);
// One coefficient line: the letter, "=" and the value (a 6-character cell) on the row.
void graph_modify_coef_draw(uint8_t letter, const BcdNumber& value, int32_t row, uint8_t colour);
// The graph drawn with the old value as a thin yellow trace, then with the new value over it
// (both branches of a Conics hyperbola). 0 or the drawing's error. A Conics curve whose form
// refuses the new coefficients is not drawn: the graph work records are discarded, the Out of
// Domain box shown and -2 answered; else GRPMODE names its form before it is drawn.
int graph_modify_redraw(GraphContext& ctx, int index, uint8_t letter, const BcdNumber& new_value,
                        const BcdNumber& old_value);
// The value into the letter's variable (an error value is not stored) after the function table
// is refreshed and prepared. 0 or the preparation's error.
int graph_modify_value_store(GraphContext& ctx, uint8_t letter, const BcdNumber& value);
// MODIFY of a Conics curve (a native entry whose number is its form code) checks each new
// coefficient with the Conics form check of the context's conic handlers (none: no check). A
// refused value gives the Invalid Setting box and the coefficient keeps its value.
