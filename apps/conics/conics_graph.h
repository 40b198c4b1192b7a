// The Conics graph screen: the chosen form handed to the graph engine as one or two native
// curves, drawn, and the engine's key loop with the form's menus; the analysis commands and
// MODIFY come back to Conics through the engine's hooks while the screen runs.
//
// Not here: the analysis (conics_solve.h). Calculator thread only.
#pragma once

#include "engines/graph/engine/graph_context.h"

// ---- The curves of the forms: the graph engine's native-curve callbacks -----------------------
// Each reads the form code from entry n of the context's table and the coefficients from their
// variables; t is X, Y, θ or T. Every step has its round-off tail removed. They answer 0; a point
// the curve does not have is left as an error value (a gap in the curve).

// Forms 1 and 3: A(t − K)² + H for the X-of-Y entry (1), A(t − H)² + K for the Y-of-X one (3).
int conics_draw_parabola_vertex(const BcdNumber& t, BcdNumber& out, GraphContext& ctx, int n);
// Forms 2 and 4: (t·t)·A + t·B + C.
int conics_draw_parabola_general(const BcdNumber& t, BcdNumber& out, GraphContext& ctx, int n);
// Form 5: X = H − R cos t, Y = K − R sin t.
int conics_draw_circle(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n);
// Form 6: ρ = √((B² + C²) ÷ (4A²) − D ÷ A); X = ρ cos t − B ÷ (2A), Y = ρ sin t − C ÷ (2A).
int conics_draw_circle_general(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext& ctx,
                               int n);
// Form 7: X = H − A cos t, Y = K − B sin t.
int conics_draw_ellipse(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n);
// Form 8: H + w and H − w, form 9: K + w and K − w, w the half width at t.
int conics_draw_hyperbola_x_right(const BcdNumber& t, BcdNumber& out, GraphContext& ctx, int n);
int conics_draw_hyperbola_x_left(const BcdNumber& t, BcdNumber& out, GraphContext& ctx, int n);
int conics_draw_hyperbola_y_upper(const BcdNumber& t, BcdNumber& out, GraphContext& ctx, int n);
int conics_draw_hyperbola_y_lower(const BcdNumber& t, BcdNumber& out, GraphContext& ctx, int n);
// A·√((t − L)² ÷ B² + 1), L the offset letter (K for form 8, H for form 9).
BcdNumber conics_hyperbola_half_width(const BcdNumber& t, char offset_letter);
// Forms 17..20 and 24..31: R = E·P ÷ (1 ∓ E·trig θ), the sign and function by the form code.
int conics_draw_polar_ep(const BcdNumber& t, BcdNumber& out, GraphContext& ctx, int n);
// Forms 21 and 22: R = 2·(A cos θ) and 2·(A sin θ).
int conics_draw_polar_2a(const BcdNumber& t, BcdNumber& out, GraphContext& ctx, int n);
// Form 23: X = B cos C + A cos t, Y = B sin C + A sin t.
int conics_draw_polar_circle(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext& ctx,
                             int n);
// Forms 33..38: X = H + x(t), Y = K + y(t) with (x, y) = (A t², t), (t, A t²), (R cos t, R sin t),
// (A cos t, B sin t), (A ÷ cos t, B tan t), (B tan t, A ÷ cos t).
int conics_draw_parametric(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext& ctx,
                           int n);

// Fills the table with the form's curves (two for forms 8 and 9; none for a free code) and
// ends it; answers the number of entries.
int conics_func_table_fill(int code, GraphFuncTable& table);
// Draws the form (start command 34), starts with MODIFY (30) or shows the graph already drawn
// (35) and runs the graph screen: 0, -1 (QUIT), -2, -6 (the graph on the screen is not this
// form's), -11 (an error box was shown), -13 or -14 as the key loop gives them.
int conics_app_body(int code, int start_command);
// 35 when GRPMODE already names the form; else the form drawn, recorded in GRPMODE and its
// screen run (conics_graph_menus_loop): the drawing's error or the key loop's result.
int conics_graph_draw_form(int code, GraphContext& ctx, int first_key);
// -6 when GRPMODE does not name the form; else the graph shown again and its screen run.
int conics_graph_redraw_form(int code, GraphContext& ctx, int first_key);
// The graph key loop with the form's menus (the SHIFT family of its kind of conic, the OPTN
// family of the background setting): the key loop's result.
int conics_graph_menus_loop(GraphContext& ctx, int code, int first_key);
// MODIFY of the drawn form: its coefficients stepped over the graph, then the graph drawn again.
// -1 for a form without coefficients, the MODIFY loop's -1, -13 or -14, else the drawing's
// result.
int conics_form_prepare(GraphContext& ctx);
