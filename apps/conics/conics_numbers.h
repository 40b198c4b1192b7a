// The arithmetic of the Conics computations on stored numbers: each result has its round-off
// tail removed before it is used again, and the coefficients are read from their variables.
#pragma once

#include "number/number_dispatch.h"
#include "number/number_forms.h"

namespace conics_num {

using N = BcdNumber;

// The real part of the coefficient's variable (an error value stays as it is; 0 for none).
N coef(char letter);
N add(const N& a, const N& b);
N sub(const N& a, const N& b);
N mul(const N& a, const N& b);
N div(const N& a, const N& b);
N sq(const N& a);
N neg(const N& a);
N root(const N& x);
// A trigonometric operation (sin, cos, tan) in the current angle unit.
N trig(NumOp op, const N& t);

}  // namespace conics_num
