// Evaluation of graph functions at a point: the value of entry n of a context's function table at
// a value of its variable (X for Y= graphs, Y for X= graphs, T or θ for parametric and polar
// graphs), with list elements, parameter lists and native curves; the numeric derivatives of the
// readouts, tables and graph solving; the T/θ domain tests; the points of table-driven graphs.
//
// The input is stored into the graph variable (X, Y, T or θ) and the results into X, Y and r, as
// the calculator's own variables, unless they are error values. An undefined point is a value,
// not a failure: the soft error codes (0, 3, 16, 17, 29, 64, 67, 69, 75, 76, 88) leave the error
// value in the output and return 0, and the drawers skip the point. Any other code (1 Break,
// 2 Syntax, 4 Memory, 25, 62, ...) is returned and ends the drawing.
//
// Calculator thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engines/graph/engine/graph_context.h"
#include "number/calc_value.h"
#include "number/number_forms.h"

// Keeps calculator variables (by their letter codes: 'X', 'Y', 'T', the r and θ codes; six at
// most) for the life of the guard and puts them back when it ends; a kept error value is not
// written back.
class GraphVariablesKept {
  public:
    explicit GraphVariablesKept(std::initializer_list<uint8_t> codes);
    ~GraphVariablesKept();
    GraphVariablesKept(const GraphVariablesKept&) = delete;
    GraphVariablesKept& operator=(const GraphVariablesKept&) = delete;

  private:
    uint8_t codes_[6] = {};
    BcdNumber values_[6] = {};
    int count_ = 0;
};

// X, Y, r and θ kept around a drawing that evaluates with them (the tangent and normal lines).
struct GraphXySaved {
    BcdNumber x;
    BcdNumber y;
    BcdNumber r;
    BcdNumber theta;
};
void graph_xy_save(GraphXySaved& saved);
// Writes the four saved values back into X, Y, r and θ, skipping any saved copy that is an error
// value (that variable keeps what it holds).
void graph_xy_restore(const GraphXySaved& saved);

// Evaluation modes of graph_expr_eval: the high byte selects the variable, low byte 1 allows a
// list result (its element is taken afterwards).
constexpr int GRAPH_EVAL_Y = 0;    // a function of X
constexpr int GRAPH_EVAL_X = 256;  // a function of Y
constexpr int GRAPH_EVAL_POLAR = 512;
constexpr int GRAPH_EVAL_PARAM_1 = 768;   // Xt, may stop at the separator 0xF6
constexpr int GRAPH_EVAL_PARAM_2 = 1024;  // Yt with an implicit opening bracket
constexpr int GRAPH_EVAL_LIST = 1;
constexpr int GRAPH_EVAL_BRACKETED = 2;  // a domain bound or a parameter value, may stop at ']'

// The T/θ range tests' answer for a t outside.
constexpr uint16_t GRAPH_T_OUTSIDE = 0x3000;

// Stores a number into the calculator variable of the letter code ('X', 'Y', 'T', the r and θ
// codes); an error value is not stored.
void graph_var_store(uint8_t code, const BcdNumber& v);

// 1 when the code only marks an undefined point.
bool graph_eval_code_is_soft(uint16_t code);

// Evaluates the expression at cursor (advanced behind the token where evaluation stopped) into
// out: a number, or with GRAPH_EVAL_LIST a list whose element the caller takes
// (graph_list_element). A list where none may stand gives error 62, a matrix or complex list 25,
// a stop at any other token than the end, ',' or the mode's own stop token 2; a complex number
// becomes error value 17 (an undefined point).
[[nodiscard]] int graph_expr_eval(CalcValue& out, const uint8_t*& cursor, int mode);
// Evaluates the expression at the cursor as a function of X and again as a function of Y (the
// cursor and the caller's state word restored in between): non-zero when a value was produced.
int graph_expr_eval_twice(CalcValue& out, const uint8_t*& cursor, uint16_t& state);

// Entry n at x: the full form, and the quick form of the column loops (no parameter lists, no
// second store of X for polar entries).
[[nodiscard]] int graph_func_eval_at(const BcdNumber& x, BcdNumber& out, GraphContext& ctx, int n,
                                     int element);
[[nodiscard]] int graph_func_eval_quick(const BcdNumber& x, BcdNumber& out, GraphContext& ctx,
                                        int n, int element);
// The element (from 1) of a list value, freeing a temporary list; a number is copied. The list
// length, or 0 for a number.
int graph_list_element(BcdNumber& out, int element, const CalcValue& value);

// Parametric or polar entry n at t: x and y (and r for polar). The first form handles
// parameter lists.
[[nodiscard]] int graph_func_eval_t_first(BcdNumber& y, BcdNumber& r, int element,
                                          const BcdNumber& t, BcdNumber& x, GraphContext& ctx,
                                          int n);
[[nodiscard]] int graph_func_eval_t(const BcdNumber& t, BcdNumber& y, GraphContext& ctx,
                                    BcdNumber& x, BcdNumber& r, int n, int element);
// r of polar entry n at θ, without converting.
[[nodiscard]] int graph_func_eval_polar_r(const BcdNumber& theta, int n, GraphContext& ctx,
                                          BcdNumber& r, int element);
// x := r cos θ, y := r sin θ in the angle unit (0 degrees, 1 radians, 2 grads).
void graph_polar_to_rect(BcdNumber& x, BcdNumber& y, const BcdNumber& r, const BcdNumber& theta,
                         int unit);

// 0 when t lies in the entry's T/θ range (its domain, or the view's T/θ range), else
// GRAPH_T_OUTSIDE. The domain form widens a domain by half a pitch on each side.
uint16_t graph_t_in_range(const GraphContext& ctx, const BcdNumber& t, int n);
uint16_t graph_t_in_domain(const BcdNumber& t, GraphContext& ctx, int n);

// The point of row `row` of table-driven entry n from the table matrix; X and Y receive it.
void graph_table_point_read(BcdNumber& y, int n, int row, BcdNumber& x, GraphContext& ctx);

// The readout record of point k of table-driven entry `index` (the entry's number among the
// table's graphs is its index): the point from graph_table_point_read into *record.px and
// *record.py. For a graph of a parametric or polar table the table's variable (column 1) goes to
// *record.pt and to the variable T or θ (not when it is an error value); a polar table also puts
// r into *record.pr and the variable r. With the derivative columns of the context's mode the
// record's derivatives come from them: d1 from column 2i+3 of a Y= table; d2, d1 from columns
// 3i+3, 3i+4 of a polar one (r in 3i+2); d2, d3, d1 from columns 5i+4..5i+6 of a parametric one.
// Without them a polar table reads r from column i+2 and a Y= table nothing more. The record's
// pointers must be set.
struct GraphReadout;
void graph_table_point_values(int index, GraphContext& ctx, GraphReadout& record, int32_t k);

// 1 when the token text holds one of the three codes (one byte, or lead << 8 | trail).
int graph_text_has_token(const uint8_t* text, uint16_t a, uint16_t b, uint16_t c);

// ---- Derivatives ----------------------------------------------------------------------------

// The readout record of a cursor: its point and the derivatives computed there.
struct GraphReadout {
    BcdNumber d1;   // dY/dX (the slope)
    BcdNumber d2;   // dr/dθ, or dX/dT
    BcdNumber d3;   // dY/dT
    uint16_t type;  // low 16 bits of the entry's flags
    uint8_t kind;   // readout kind
    uint8_t deriv;  // 1: derivatives shown
    BcdNumber* px;
    BcdNumber* py;
    BcdNumber* pt;
    BcdNumber* pr;
    int32_t command;
};

// Two graphs for graph_deriv_xy: entry i element ei minus entry j element ej (j -1: none).
struct GraphDerivPair {
    int i;
    int element_i;
    int j;
    int element_j;
};

// d/dx of (f_i - f_j) at x.
[[nodiscard]] int graph_deriv_xy(const BcdNumber& x, GraphContext& ctx, BcdNumber& out,
                                 const GraphDerivPair& pair);
// dr/dθ of polar entry n at *rec.pt into rec.d2.
[[nodiscard]] int graph_deriv_polar(GraphReadout& rec, GraphContext& ctx, int n, int element);
// dy/dx of entry n at *rec.px (dx/dy at *rec.py for an X= entry) into rec.d1.
[[nodiscard]] int graph_deriv_y(GraphReadout& rec, GraphContext& ctx, int n, int element);
// For a parametric or polar entry at *rec.pt: dX/dT into rec.d2 (or dY/dT into rec.d3), and
// dY/dX into rec.d1.
[[nodiscard]] int graph_deriv_param_xt(GraphContext& ctx, GraphReadout& rec, int n, int element);
[[nodiscard]] int graph_deriv_param_yt(GraphContext& ctx, GraphReadout& rec, int n, int element);
// The derivatives of the readout's point by the readout's type: Y= and X= graphs dY/dX (dX/dY)
// into d1; parametric graphs dX/dT into d2, dY/dT into d3 and dY/dX into d1; polar graphs dY/dX
// into d1 and dr/dθ into d2. On element `element` of entry `index`. 0 or the evaluation's error.
[[nodiscard]] int graph_deriv_readout(GraphReadout& readout, GraphContext& ctx, int element,
                                      int index);
// The same on a temporary entry made from the function item of entry `index` (its text, number,
// style and type), element 1: the derivative of the graph as stored, whatever the table holds.
[[nodiscard]] int graph_deriv_readout_item(int index, GraphReadout& readout, GraphContext& ctx);
// The step of the central difference: 10^(e - digits), e the decimal exponent of x (10^-digits
// at 0); error value 3 below the number range.
void graph_deriv_step(const BcdNumber& x, int digits, BcdNumber& out);
// 1 when the text holds an integral or a financial function: its derivative uses a coarse step.
int graph_expr_is_rough(const uint8_t* text);
