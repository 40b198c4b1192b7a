// Interest conversion and cost, sell and margin. The conversion turns a nominal annual rate I%
// with n compoundings a year into the effective rate and back, through log10(1 + x) and
// 10^x - 1 so that small rates keep their digits; any error value becomes error 69. Cost,
// selling price and margin (in percent of the selling price) each follow from the other two;
// the routines also write their result into its slot of the record. Stateless; calculator
// thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/fin_mem.h"

// EFF = 100·((1 + I%/(100 n))^n - 1) and APR = 100 n·((1 + I%/100)^(1/n) - 1), from the record's
// n and I% (the I% slot holds the effective rate for APR). 0 or 69 (out the error value).
[[nodiscard]] uint16_t fin_conv_eff(const FinMem& record, BcdNumber& out);
[[nodiscard]] uint16_t fin_conv_apr(const FinMem& record, BcdNumber& out);

// Cst = Sel·(1 - Mrg/100), Sel = Cst / (1 - Mrg/100), Mrg = (1 - Cst/Sel)·100 (69 when Sel is
// 0). Each answers 0 or the code of the error value in out; a result that is no error is also
// written into the record's slot.
[[nodiscard]] uint16_t fin_cost_from_sell(FinMem& record, BcdNumber& out);
[[nodiscard]] uint16_t fin_sell_from_cost(FinMem& record, BcdNumber& out);
[[nodiscard]] uint16_t fin_margin_from_cost_sell(FinMem& record, BcdNumber& out);
