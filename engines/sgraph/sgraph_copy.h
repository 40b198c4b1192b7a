// COPY of a regression result page: the kept regression's formula with its coefficients, as
// calculator tokens, stored into a graph function that the user picks in the function list of
// the graph applications (the graph engine's gfunc_pick_function). Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/flist/graph_profile.h"

// The formula of the kept regression of calc_type (9-18, 25, 26) as a linear token text ended by
// 0 into out (room bytes): the coefficients a..e (result variables 17-21) written as their display
// texts, joined with the variable X and the operators of the model (aX+b, aX²+bX+c, ..., a+b·lnX,
// a·e^(bX), a·X^b, a·sin(bX+c)+d, c÷(1+a·e^(-bX)), a+bX, a·b^X). 0; 69 for another type; 4 when a
// coefficient is not kept; 50 when the text does not fit.
int sgraph_regression_formula(int calc_type, uint8_t* out, size_t room);

// The function list of the graph applications in which COPY stores the formula of calc_type
// (the select bit and line style of the profile's application; the error box of a formula that
// cannot be stored): -2 after storing or EXIT, -1 QUIT.
int32_t gfunc_copy_regression_list(const GraphProfile& profile, int calc_type);
// COPY: the function list of gfunc_copy_regression_list; -2 or -1 as the list answers.
int32_t sgraph_regression_copy(const GraphProfile& profile, int calc_type);
