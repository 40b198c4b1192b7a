// The argument checks of the intervals and tests, and the reduction of a data list (with an
// optional frequency list) to its mean, sample standard deviation and count: for lists named by
// number (the STAT screens' records) and for list values (the test commands of programs).
// The probability check lives with the distribution checks (value/dist/dist_checks.h).
//
// A check answers 0 or a CalcErrorCode and never changes its argument: an error value answers
// its own code first; then the range test (16), then the integer test (64). A comparison that
// fails counts as a failed test. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "value/dist/dist_checks.h"
#include "value/value.h"

[[nodiscard]] uint16_t stest_check_positive_int(const BcdNumber& v);  // v > 0, an integer
[[nodiscard]] uint16_t stest_check_nonneg_int(const BcdNumber& v);    // v >= 0, an integer
[[nodiscard]] uint16_t stest_check_nonneg(const BcdNumber& v);        // v >= 0
[[nodiscard]] uint16_t stest_check_positive(const BcdNumber& v);      // v > 0
[[nodiscard]] uint16_t stest_check_level(const BcdNumber& v);         // 0 <= v < 1

// The data list (list number) and its frequency list (0: none) reduced to mean, sx (divisor
// n - 1) and n (the count, or Σf). 0, or: 77 for an empty data list, 9 for a frequency list of
// another size, 4 without a work block, 16 or 64 for a negative or fractional frequency, the
// element reads' 23, 25 and 77, the statistics routine's codes (1 on Break). A count of 1 or
// less answers 79 after mean and n were written (sx then holds error 79).
[[nodiscard]] uint16_t stest_list_stats(BcdNumber& mean, BcdNumber& sx, BcdNumber& n, int32_t list,
                                        int32_t freq);

// The same over an evaluated list value; freq counts only when it is a list. 1 with mean, sx and
// n written (a count of 1 or less leaves error 79 in sx); 0 with status set to the error value
// whose code the caller answers.
int stest_operand_stats(BcdNumber& sx, BcdNumber& n, BcdNumber& status, const CalcValue& data,
                        const CalcValue& freq, BcdNumber& mean);
