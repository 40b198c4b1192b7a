// The power and logarithm kernels as they were before their digit loops moved to binary integers
// (bench/powlog_reference.cpp): the reference of the long equivalence run, not of the product.
#pragma once

#include "number/core/bcd_core.h"

namespace powlog_reference {

void pow10(BcdExtNumber& x);
void pow10_m1(BcdExtNumber& x);
void exp(BcdExtNumber& x);
void log10(BcdExtNumber& x);
void ln(BcdExtNumber& x);
void log10_1p(BcdExtNumber& x);
void ln1p(BcdExtNumber& x);
void pow(BcdExtNumber& x, const BcdExtNumber& y);

}  // namespace powlog_reference
