// The linear-system solver that the Equation application and the statistics regressions share: a
// square system A·x = b over real or
// complex values. Orders 1 to 3 go through the closed-form inverses, order 4 and more through
// Crout's factorization with partial pivoting; a singular system is classified once more as
// No Solution or Infinitely Many Solutions. Exact forms are kept where the exact-result flag
// allows. equa_simul_solve runs it over the Simultaneous mode's matrix items. Not here: the
// screens. Calculator thread.
#pragma once

#include <cstdint>

#include "value/value.h"

// Solves A·x = b (A n × n, b n × 1 with a real right-hand side from order 4 on; neither is
// changed or freed). 0 with the n × 1 solution in result (a new temporary block the caller
// owns), else the code: A's own error, 9 A not square, 4 no block, 1 Break, 18 No Solution,
// 70 Infinitely Many Solutions (result then holds the reduced matrix [A | b]), 3 or an
// element operation's error.
uint16_t equa_solve_linear(CalcValue& result, int n, const CalcValue& a, const CalcValue& b);
// The same; 1 on success, 0 on failure with any block in result freed and result the error
// value of the code.
[[nodiscard]] int equa_solve_linear_checked(CalcValue& result, int n, const CalcValue& a,
                                            const CalcValue& b);

// The Simultaneous mode's solve: sets the exact-result flag from the input mode, deletes
// SIMLRSLT, reads the n × (n + 1) SIMLCOEF (constants in the last column), turns complex
// constants real, solves, and writes SIMLRSLT: the n × 1 solution (columns 1), or the reduced
// [A | b] after 18 and 70 (columns n + 1). 0, 18 or 70; any other code leaves SIMLRSLT absent
// (4 for an unreadable coefficient or a failed write, 1 Break).
[[nodiscard]] uint16_t equa_simul_solve(int n, int& columns);
