// Element-wise list operations: the workers that apply a value operation to every element of a
// list (or to pairs of elements of two lists, or of a list and a number), the GCD/LCM
// reductions, and the list-function entries Sum, Prod, Cuml and Percent. Each worker takes its
// operands, the result out (which may be the same value as an operand: then a temporary block
// of that operand is reused in place) and its extra arguments, and returns out. Data of a
// stored item (main memory) is never written or freed here; a result made from it always goes
// into a new block. Not here: the choice by kind (value_binary.h and the value functions), the
// matrix workers, and the probability worker value_list_prob.
#pragma once

#include <cstdint>

#include "value/value.h"

// Element operation codes of the value layer, above the NumOp codes that the workers also take
// (56 to 61 are the probability codes of value_prob.h).
enum ValueElementOp : uint8_t {
    VALUE_OP_ARG = 52,
    VALUE_OP_REAL_PART = 53,
    VALUE_OP_IMAG_PART = 54,
    VALUE_OP_CONJUGATE = 55,
    VALUE_OP_ROUND_FIX = 62,
    VALUE_OP_GCD = 66,
    VALUE_OP_LCM = 67,
    VALUE_OP_TO_MIXED = 71,
};

// --- Two operands: list and list, list and number, number and list -------------------------
// Two lists of different lengths give error 9. A code the worker does not know gives error 3.

// 2 ×, 3 ÷, 32 ⌟, 48 +, 49 −. Complex storage when an operand is complex; shrunk to real when
// no result is complex.
CalcValue& value_list_binop(uint8_t code, const CalcValue& left, const CalcValue& right,
                            CalcValue& out, uint8_t complex_mode);
// value_pow per element. Complex storage also when complex_mode is not 0.
CalcValue& value_list_pow(const CalcValue& left, const CalcValue& right, CalcValue& out,
                          uint8_t complex_mode);
// 5 =, 6 ≠ per element (complex elements allowed): a real list of 1 and 0.
CalcValue& value_list_equality(uint8_t code, const CalcValue& left, const CalcValue& right,
                               CalcValue& out);
// Real elements only (complex: error 3): 7 <, 8 >, 9 ≤, 10 ≥, 36 nPr, 37 nCr, 41 And, 42 Or,
// 45 Rmdr, 68 Xor, 70 Int÷ (left op right), 66 GCD, 67 LCM. A real list.
CalcValue& value_list_real_binop(uint8_t code, const CalcValue& left, const CalcValue& right,
                                 CalcValue& out);

// --- One list operand ------------------------------------------------------------------------
// Angle units: 0 degrees, 1 radians, 2 grads.

// 12 e^, 21 sinh, 22 cosh, 23 tanh, 24 sinh⁻¹, 33 10^.
CalcValue& value_list_unop(uint8_t code, const CalcValue& list, CalcValue& out,
                           uint8_t complex_mode);
// 11 √, 13 ln, 14 log: an element below 0 is error 17 in real mode, else complex storage.
CalcValue& value_list_root_log(uint8_t code, const CalcValue& list, CalcValue& out,
                               uint8_t complex_mode);
// cosh⁻¹: an element below 1 is out of the real domain.
CalcValue& value_list_acosh(const CalcValue& list, CalcValue& out, uint8_t complex_mode);
// tanh⁻¹: an element of absolute value above 1 is out of the real domain.
CalcValue& value_list_atanh(const CalcValue& list, CalcValue& out, uint8_t complex_mode);
// 29 Intg, 30 Int, 31 Frac.
CalcValue& value_list_integer_part(uint8_t code, const CalcValue& list, CalcValue& out,
                                   uint8_t complex_mode);
// Real elements only (complex: error 3): 35 x!, 43 Not.
CalcValue& value_list_real_unop(uint8_t code, const CalcValue& list, CalcValue& out);
// 27 Abs, 52 Arg, 53 ReP, 54 ImP: always a real list.
CalcValue& value_list_to_real(uint8_t code, const CalcValue& list, CalcValue& out,
                              int32_t angle_unit, uint8_t complex_mode);
// 44 tail removal, 50 negation, 51 to decimal, 55 Conjg, 62 Fix rounding to n places, 63,
// 69 root and pi forms to decimal, 71 to mixed fraction. The storage kind stays as it was.
CalcValue& value_list_map(uint8_t code, const CalcValue& list, CalcValue& out, uint8_t complex_mode,
                          uint32_t n);
// 15 sin, 16 cos, 17 tan, 20 tan⁻¹; a list with complex storage is computed in radians.
CalcValue& value_list_trig(uint8_t code, const CalcValue& list, CalcValue& out, int32_t angle_unit,
                           uint8_t complex_mode);
// 18 sin⁻¹, 19 cos⁻¹: an element of absolute value above 1 is out of the real domain.
CalcValue& value_list_asin_acos(uint8_t code, const CalcValue& list, CalcValue& out,
                                int32_t angle_unit, uint8_t complex_mode);
// 38 °, 39 r, 40 g marks with the current angle unit; real elements only (complex: error 3).
CalcValue& value_list_angle_mark(uint8_t code, const CalcValue& list, CalcValue& out,
                                 int32_t angle_unit);
// base ^ e mod modulus for every exponent e of a real list (complex: error 3).
CalcValue& value_list_mod_exp(const CalcValue& base, const CalcValue& exponents,
                              const CalcValue& modulus, CalcValue& out);
// Every element of a real list converted between two unit codes (complex: error 3).
CalcValue& value_list_convert_unit(const CalcValue& list, uint32_t source_unit, uint8_t target_unit,
                                   CalcValue& out);

// --- Reductions and list functions -----------------------------------------------------------

// 66 GCD or 67 LCM of all elements, a number. Complex storage: 25; fewer than two elements: 79.
CalcValue& value_list_reduce_gcd_lcm(uint8_t code, const CalcValue& list, CalcValue& out);
// Sum, Prod, Cuml and Percent of a list; anything else that is no error gives error 66.
// Percent is computed in plain decimal (exact results off for the call).
CalcValue& value_list_sum(const CalcValue& list, CalcValue& out);
CalcValue& value_list_prod(const CalcValue& list, CalcValue& out);
CalcValue& value_list_cuml(const CalcValue& list, CalcValue& out);
CalcValue& value_list_percent(const CalcValue& list, CalcValue& out);
