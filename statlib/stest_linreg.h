// The linear regression t test: the least-squares line y = a + b·x of paired data (with optional
// frequencies), its standard error, the correlation and the p-value of the slope against 0.
// The STAT test screen calls it with lists named by number (mode 0); the LinRegTTest command
// calls the _plain form with list values in the record's slots (any other mode). Answers 0 or
// the first error code met; results written before a failure stay (in list-value mode the slots
// may already hold results). Calculator thread; the sums poll the break key (error 1).
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "statlib/stest_records.h"
#include "value/value.h"

[[nodiscard]] uint16_t stest_linreg_t(LinRegTTestRec& rec, int32_t mode);
// The same with the exact-results flag cleared during the call.
[[nodiscard]] uint16_t stest_linreg_t_plain(LinRegTTestRec& rec, int32_t mode);

// Σ f·(x - x̄)·(y - ȳ) over lists named by number (freq 0: f = 1). 0; 9 when the X and Y sizes
// differ; an element read's code; 16 or 64 for a bad frequency; 1 on Break; the code of an
// error value in the sum.
[[nodiscard]] uint16_t stest_list_sxy(BcdNumber& sxy, int32_t x_list, int32_t y_list, int32_t freq,
                                      const BcdNumber& x_mean, const BcdNumber& y_mean);
// The same over list values; frequencies when freq is a list.
[[nodiscard]] uint16_t stest_operand_sxy(BcdNumber& sxy, const CalcValue& freq, const CalcValue& x,
                                         const CalcValue& y, BcdNumber x_mean, BcdNumber y_mean);

// A value kept in a 12-byte record slot (a list reference or a number) as a value, and back.
CalcValue stest_slot_value(const BcdNumber& slot);
BcdNumber stest_value_slot(const CalcValue& value);
