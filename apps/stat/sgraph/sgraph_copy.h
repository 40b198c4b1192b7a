// COPY of a regression result page: the kept regression's formula with its coefficients, as
// calculator tokens, stored into a graph function that the user picks in the function list of
// the graph applications. The list belongs to the application above this engine, so the page
// reaches it through a hook that the application manager installs. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// The formula of the kept regression of calc_type (9-18, 25, 26) as a linear token text ended by
// 0 into out (room bytes): the coefficients a..e (result variables 17-21) written as their display
// texts, joined with the variable X and the operators of the model (aX+b, aX²+bX+c, ..., a+b·lnX,
// a·e^(bX), a·X^b, a·sin(bX+c)+d, c÷(1+a·e^(-bX)), a+bX, a·b^X). 0; 69 for another type; 4 when a
// coefficient is not kept; 50 when the text does not fit.
int sgraph_regression_formula(int calc_type, uint8_t* out, size_t room);

// The function list in which COPY stores the formula of calc_type: -2 after storing or EXIT,
// -1 QUIT.
using SgraphCopyListFn = int32_t (*)(int calc_type);
void sgraph_set_copy_list_hook(SgraphCopyListFn hook);

// COPY: the function list of the hook (-2 at once without one). -2 or -1 as the list answers.
int32_t sgraph_regression_copy(int calc_type);
