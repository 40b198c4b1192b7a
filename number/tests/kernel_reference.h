// The inverse trigonometric and hyperbolic kernels exactly as they were before the arctangent
// moved to binary integers and the hyperbolic functions to fewer passes: the reference the
// equivalence checks compare today's kernels with, argument for argument. Test code only.
#pragma once

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace kernel_reference {

// The digit loops of the arctangent on packed nibbles, as bcd_vector_binary forms their sum.
BcdDigits vector_serial(BcdDigits t, int k0);

// Results in grads, as bcd_asin, bcd_acos and bcd_atan.
void asin(BcdExtNumber& x);
void acos(BcdExtNumber& x);
void atan(BcdExtNumber& x);

void sinh(BcdExtNumber& x);
void cosh(BcdExtNumber& x);
void tanh(BcdExtNumber& x);
void asinh(BcdExtNumber& x);
void acosh(BcdExtNumber& x);
void atanh(BcdExtNumber& x);

}  // namespace kernel_reference
