// Element-wise list operations. Two frames do the work: one for a single list operand and one
// for two operands of which at least one is a list. Each finds where the element data lies,
// picks the result block (the operand's own temporary block when out replaces it, else a new
// one), calls the value operation for every element and makes the result reference. The
// workers below only choose the element operation, the storage kind and the result kind.
// The frames themselves are value_element_frame.h's. Not here: the choice by kind
// (value_binary.cpp, the value functions) and the matrix workers.
#include "value/value_list.h"

#include <cstring>

#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "value/list_stats.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_element_frame.h"
#include "value/value_functions.h"

namespace {

using value_frame::fail;
using value_frame::is_error;
using value_frame::NUMBER_BYTES;
using value_frame::ResultKind;
using ListSource = value_frame::Source;

bool is_list(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_LIST;
}

uint16_t list_source(const CalcValue& list, ListSource& src) {
    return value_frame::source_of(list, src);
}

// The index counts stored numbers, not elements, and is not checked against the list's length. It
// equals the element index in real storage only, so both callers rule out complex storage first.
// The data address is fetched from the handle on each call and never kept.
BcdNumber read_number(McsHandle handle, size_t index) {
    BcdNumber n;
    std::memcpy(n.bytes, mcs_handle_data(handle) + index * NUMBER_BYTES, NUMBER_BYTES);
    return n;
}

// The list frames: value_frame's, for lists and without break polls.
template <class ElementOp>
CalcValue& single_frame(const CalcValue& list, CalcValue& out, int kind, ResultKind rk,
                        ElementOp&& op) {
    return value_frame::single_frame(VALUE_MARK_LIST, list, out, kind, rk, false, op);
}

template <class ElementOp>
CalcValue& pair_frame(const CalcValue& left, const CalcValue& right, CalcValue& out, int kind,
                      ResultKind rk, ElementOp&& op) {
    return value_frame::pair_frame(VALUE_MARK_LIST, left, right, out, kind, rk, false, op);
}

// A real result of a number operation as a value.
CalcValue& number_result(const BcdNumber& n, CalcValue& out) {
    // The second half of the value is cleared so that no earlier content of out can pass for an
    // imaginary part. The number's bytes are copied unchanged, including an error that the number
    // operation may have left in them.
    std::memcpy(out.bytes, n.bytes, NUMBER_BYTES);
    std::memset(out.bytes + NUMBER_BYTES, 0, NUMBER_BYTES);
    return out;
}

// The real-domain scan of the workers with a domain test: 0 when every element lies inside,
// 1 when one lies outside, 3 when a comparison fails.
enum class Domain { non_negative, at_least_one, magnitude_one };

// The return value is only 0 or CALC_ERR_MATH; an element outside the domain is reported through
// the flag, with return value 0. The caller must therefore look at both. An empty range leaves the
// flag false.
uint16_t domain_scan(const ListSource& src, Domain domain, bool& outside) {
    outside = false;
    const BcdNumber zero = number_stored_small_int(0);
    const BcdNumber one = number_stored_small_int(1);
    for (size_t i = 0; i < src.count; ++i) {
        const BcdNumber x = read_number(src.handle, i);
        RelationResult below = RELATION_FALSE;
        // The comparison takes its operands in reverse: (zero, x, LT) asks whether x < 0. The
        // limits themselves count as inside: 0 passes non_negative, 1 passes at_least_one, and
        // both 1 and -1 pass magnitude_one, while -2, 0.5 and -1.5 respectively are outside.
        switch (domain) {
            case Domain::non_negative:
                below = number_compare_op(zero, x, NUMOP_LT);
                break;
            case Domain::at_least_one:
                below = number_compare_op(one, x, NUMOP_LT);
                break;
            case Domain::magnitude_one: {
                BcdNumber magnitude;
                number_unop_b(x, magnitude, NUMOP_ABS);
                below = number_compare_op(one, magnitude, NUMOP_GT);
                break;
            }
        }
        // The first element that decides ends the scan, so order matters: an undecidable element
        // behind one that is outside is never reached, and the list then counts as outside rather
        // than as a Math ERROR.
        if (below == RELATION_UNDECIDED) return CALC_ERR_MATH;
        if (below == RELATION_TRUE) {
            outside = true;
            return 0;
        }
    }
    return 0;
}

// The frame of the workers with a domain test: a real list with an element outside the real
// domain is error 17 in real mode and computed with complex storage otherwise.
template <class ElementOp>
CalcValue& domain_frame(const CalcValue& list, CalcValue& out, uint8_t complex_mode, Domain domain,
                        ElementOp&& op) {
    if (is_error(list)) {
        out = CalcValue(list);
        return out;
    }
    if (!is_list(list)) return fail(out, CALC_ERR_INVALID_TYPE);
    ListSource src{};
    const uint16_t code = list_source(list, src);
    if (code != 0) return fail(out, code);
    int kind = 1;
    // Complex storage skips the scan, which could not read it and has nothing to decide, since the
    // real domain limits real arguments only.
    if (!src.complex_storage) {
        bool outside = false;
        const uint16_t scan = domain_scan(src, domain, outside);
        // One element outside refuses the whole list in real mode: the square root of {4, -9}
        // gives no partial result. With complex results allowed it goes on and yields {2, 3i}. A
        // failed comparison is an error in either mode and takes precedence.
        if (scan != 0 || (outside && complex_mode == 0)) {
            // The list that out replaces is gone with the error: release its temporary block.
            if (&list == &out && src.where == MCS_WHERE_BLOCK) mcs_block_free(src.handle);
            return fail(out, scan != 0 ? scan : uint16_t{CALC_ERR_NON_REAL});
        }
        // The storage kind has to be settled before the frame runs, because one result block holds
        // all elements and a single complex result needs room for an imaginary part.
        if (outside) kind = 2;
    }
    return single_frame(list, out, kind, ResultKind::shrink, op);
}

bool any_complex(const CalcValue& a, const CalcValue& b) {
    return value_is_complex(a) != 0 || value_is_complex(b) != 0;
}

// The workers that take real elements only: a complex number or complex storage is error 3.
bool real_only_refused(const CalcValue& v) {
    // The test is on the storage of a list, so complex storage is refused as a whole before any
    // element is looked at. An error value answers false here, which leaves the caller to pass on
    // that error instead of replacing it by a Math ERROR.
    return !is_error(v) && value_is_complex(v) != 0;
}

}  // namespace

// --- Two operands ------------------------------------------------------------------------------

CalcValue& value_frame::binop_elements(uint8_t family, uint8_t code, const CalcValue& left,
                                       const CalcValue& right, CalcValue& out, uint8_t complex_mode,
                                       bool poll) {
    using BinaryFn = CalcValue& (*)(const CalcValue&, const CalcValue&, CalcValue&, uint8_t);
    // The operation is looked up once, ahead of the element loop. Of addition and subtraction only
    // the alternative codes are accepted; the plain ones, like any other code not in the table,
    // end in a Math ERROR.
    BinaryFn fn = nullptr;
    switch (code) {
        case NUMOP_MUL:
            fn = value_mul;
            break;
        case NUMOP_DIV:
            fn = value_div;
            break;
        case NUMOP_FRACTION:
            fn = value_fraction;
            break;
        case NUMOP_ADD_ALT:
            fn = value_add_alt;
            break;
        case NUMOP_SUB_ALT:
            fn = value_sub_alt;
            break;
        default:
            break;
    }
    // The order sets which error the user sees: the left operand's, then the right one's, and only
    // then the Math ERROR for an unknown code.
    if (is_error(left) || is_error(right) || fn == nullptr) {
        if (is_error(left)) return out = CalcValue(left);
        if (is_error(right)) return out = CalcValue(right);
        return fail(out, CALC_ERR_MATH);
    }
    // These operations give real results from real operands, so complex storage is requested only
    // when an operand is complex. The test covers a single number paired with a list as well as
    // the lists.
    const int kind = any_complex(left, right) ? 2 : 1;
    return value_frame::pair_frame(family, left, right, out, kind, ResultKind::shrink, poll,
                                   [&](const CalcValue& l, const CalcValue& r, CalcValue& result) {
                                       fn(l, r, result, complex_mode);
                                   });
}

CalcValue& value_list_binop(uint8_t code, const CalcValue& left, const CalcValue& right,
                            CalcValue& out, uint8_t complex_mode) {
    return value_frame::binop_elements(VALUE_MARK_LIST, code, left, right, out, complex_mode,
                                       false);
}

CalcValue& value_list_pow(const CalcValue& left, const CalcValue& right, CalcValue& out,
                          uint8_t complex_mode) {
    // A power can be complex although both operands are real, as (-4)^0.5 = 2i. Complex storage is
    // therefore requested whenever complex results are allowed, and in real mode only for a
    // complex operand.
    const int kind = (any_complex(left, right) || complex_mode != 0) ? 2 : 1;
    return pair_frame(left, right, out, kind, ResultKind::shrink,
                      [&](const CalcValue& l, const CalcValue& r, CalcValue& result) {
                          value_pow(l, r, result, complex_mode);
                      });
}

CalcValue& value_list_equality(uint8_t code, const CalcValue& left, const CalcValue& right,
                               CalcValue& out) {
    using RelationFn = CalcValue& (*)(CalcValue&, const CalcValue&, const CalcValue&);
    // Complex operands are admitted, as equality needs no ordering, and the result is still real.
    // A null fn gets past the next test only when an operand is an error; the code relies on the
    // frame to answer that error without calling the element operation.
    RelationFn fn = code == NUMOP_EQ ? value_eq : code == NUMOP_NE ? value_ne : nullptr;
    if (fn == nullptr && !is_error(left) && !is_error(right)) return fail(out, CALC_ERR_MATH);
    return pair_frame(
        left, right, out, 1, ResultKind::real,
        [&](const CalcValue& l, const CalcValue& r, CalcValue& result) { fn(result, l, r); });
}

CalcValue& value_list_real_binop(uint8_t code, const CalcValue& left, const CalcValue& right,
                                 CalcValue& out) {
    // The code is checked against this list because it is later cast to NumOp without another
    // test. A new operation has to be added here first, and needs its own branch in the element
    // operation if it has no NumOp code.
    bool known = false;
    switch (code) {
        case NUMOP_LT:
        case NUMOP_GT:
        case NUMOP_LE:
        case NUMOP_GE:
        case NUMOP_NPR:
        case NUMOP_NCR:
        case NUMOP_AND:
        case NUMOP_OR:
        case NUMOP_RMDR:
        case NUMOP_XOR:
        case NUMOP_INT_DIV:
        case VALUE_OP_GCD:
        case VALUE_OP_LCM:
            known = true;
            break;
        default:
            break;
    }
    if (is_error(left)) return out = CalcValue(left);
    if (is_error(right)) return out = CalcValue(right);
    // Both operands are tested, so a complex single number refuses a real list just as complex
    // storage does.
    if (!known || real_only_refused(left) || real_only_refused(right)) {
        return fail(out, CALC_ERR_MATH);
    }
    return pair_frame(left, right, out, 1, ResultKind::real,
                      [&](const CalcValue& l, const CalcValue& r, CalcValue& result) {
                          const BcdNumber a = value_real_part(l);
                          const BcdNumber b = value_real_part(r);
                          BcdNumber n;
                          // Gcd and lcm have value-level codes rather than NumOp codes, so they
                          // must be picked out before the cast below.
                          if (code == VALUE_OP_GCD) {
                              number_gcd_stored(n, a, b);
                          } else if (code == VALUE_OP_LCM) {
                              number_lcm_stored(n, a, b);
                          } else {
                              // The right operand goes first and the left one last. Swapping them
                              // would go unnoticed for And or Or but would spoil the others: {7,
                              // 9} Rmdr 4 has to give {3, 1}, not the remainders of 4 by 7 and by
                              // 9.
                              number_binop(b, n, static_cast<NumOp>(code), a);
                          }
                          number_result(n, result);
                      });
}

// --- One list operand --------------------------------------------------------------------------

CalcValue& value_list_unop(uint8_t code, const CalcValue& list, CalcValue& out,
                           uint8_t complex_mode) {
    using UnaryFn = CalcValue& (*)(const CalcValue&, CalcValue&, uint8_t);
    // The functions in this table are real for every real argument, so they need no domain scan
    // and start from real storage in both modes. A function with a restricted domain belongs with
    // the workers that use domain_frame.
    UnaryFn fn = nullptr;
    switch (code) {
        case NUMOP_EXP:
            fn = value_exp;
            break;
        case NUMOP_SINH:
            fn = value_sinh;
            break;
        case NUMOP_COSH:
            fn = value_cosh;
            break;
        case NUMOP_TANH:
            fn = value_tanh;
            break;
        case NUMOP_ASINH:
            fn = value_asinh;
            break;
        case NUMOP_POW10:
            fn = value_pow10;
            break;
        default:
            break;
    }
    if (fn == nullptr && !is_error(list)) return fail(out, CALC_ERR_MATH);
    return single_frame(list, out, 1, ResultKind::shrink,
                        [&](const CalcValue& e, CalcValue& r) { fn(e, r, complex_mode); });
}

CalcValue& value_list_root_log(uint8_t code, const CalcValue& list, CalcValue& out,
                               uint8_t complex_mode) {
    using UnaryFn = CalcValue& (*)(const CalcValue&, CalcValue&, uint8_t);
    // The three functions share one domain test, which lets 0 through. An element 0 is therefore
    // no reason for the non-real error, not even for the logarithms; what ln 0 gives is left to
    // value_ln.
    UnaryFn fn = nullptr;
    switch (code) {
        case NUMOP_SQRT:
            fn = value_sqrt;
            break;
        case NUMOP_LN:
            fn = value_ln;
            break;
        case NUMOP_LOG10:
            fn = value_log10;
            break;
        default:
            break;
    }
    if (fn == nullptr && !is_error(list)) return fail(out, CALC_ERR_MATH);
    return domain_frame(list, out, complex_mode, Domain::non_negative,
                        [&](const CalcValue& e, CalcValue& r) { fn(e, r, complex_mode); });
}

// An element below 1 is outside, so {1, 0.5} is refused in real mode and computed with complex
// storage otherwise, while {1, 2} stays real in both.
CalcValue& value_list_acosh(const CalcValue& list, CalcValue& out, uint8_t complex_mode) {
    return domain_frame(list, out, complex_mode, Domain::at_least_one,
                        [&](const CalcValue& e, CalcValue& r) { value_acosh(e, r, complex_mode); });
}

// The scan refuses only magnitudes above 1. The poles at 1 and -1 pass it and are met by
// value_atanh itself.
CalcValue& value_list_atanh(const CalcValue& list, CalcValue& out, uint8_t complex_mode) {
    return domain_frame(list, out, complex_mode, Domain::magnitude_one,
                        [&](const CalcValue& e, CalcValue& r) { value_atanh(e, r, complex_mode); });
}

CalcValue& value_frame::integer_part_elements(uint8_t family, uint8_t code, const CalcValue& v,
                                              CalcValue& out, uint8_t complex_mode) {
    using UnaryFn = CalcValue& (*)(const CalcValue&, CalcValue&, uint8_t);
    // One table serves lists and the other element families, which differ only in the mark handed
    // to the frame. The three operations turn real elements into real ones, so neither a scan nor
    // complex storage is requested.
    UnaryFn fn = nullptr;
    switch (code) {
        case NUMOP_INTG:
            fn = value_intg;
            break;
        case NUMOP_INT:
            fn = value_int;
            break;
        case NUMOP_FRAC:
            fn = value_frac;
            break;
        default:
            break;
    }
    if (fn == nullptr && !is_error(v)) return fail(out, CALC_ERR_MATH);
    return value_frame::single_frame(
        family, v, out, 1, ResultKind::shrink, false,
        [&](const CalcValue& e, CalcValue& r) { fn(e, r, complex_mode); });
}

CalcValue& value_list_integer_part(uint8_t code, const CalcValue& list, CalcValue& out,
                                   uint8_t complex_mode) {
    return value_frame::integer_part_elements(VALUE_MARK_LIST, code, list, out, complex_mode);
}

CalcValue& value_list_real_unop(uint8_t code, const CalcValue& list, CalcValue& out) {
    // The error is passed on before the code and the storage are tested, so an earlier error is
    // not hidden behind a Math ERROR.
    if (is_error(list)) return out = CalcValue(list);
    if ((code != NUMOP_FACTORIAL && code != NUMOP_NOT) || real_only_refused(list)) {
        return fail(out, CALC_ERR_MATH);
    }
    return single_frame(list, out, 1, ResultKind::real, [&](const CalcValue& e, CalcValue& r) {
        BcdNumber n;
        // The number operation works on the real part alone, which loses nothing because complex
        // operands were refused above.
        number_unop(n, static_cast<NumOp>(code), value_real_part(e));
        number_result(n, r);
    });
}

CalcValue& value_frame::to_real_elements(uint8_t family, uint8_t code, const CalcValue& v,
                                         CalcValue& out, int32_t angle_unit, uint8_t complex_mode) {
    // The four codes are checked here so that the default branch of the switch below can stand for
    // the imaginary part. A code added here without its own case there would silently return
    // imaginary parts.
    if (code != NUMOP_ABS && code != VALUE_OP_ARG && code != VALUE_OP_REAL_PART &&
        code != VALUE_OP_IMAG_PART && !is_error(v)) {
        return fail(out, CALC_ERR_MATH);
    }
    // The results are real even for complex elements, as with the modulus 5 of 3+4i, so the result
    // is declared real whatever the operand's storage. The angle unit matters only to the
    // argument, and is passed on unchanged for complex elements too.
    return value_frame::single_frame(family, v, out, 1, ResultKind::real, false,
                                     [&](const CalcValue& e, CalcValue& r) {
                                         switch (code) {
                                             case NUMOP_ABS:
                                                 value_abs(e, r, complex_mode);
                                                 break;
                                             case VALUE_OP_ARG:
                                                 value_arg(e, r, angle_unit, complex_mode);
                                                 break;
                                             case VALUE_OP_REAL_PART:
                                                 value_real_part(e, r);
                                                 break;
                                             default:
                                                 value_imag_part(e, r);
                                                 break;
                                         }
                                     });
}

CalcValue& value_list_to_real(uint8_t code, const CalcValue& list, CalcValue& out,
                              int32_t angle_unit, uint8_t complex_mode) {
    return value_frame::to_real_elements(VALUE_MARK_LIST, code, list, out, angle_unit,
                                         complex_mode);
}

CalcValue& value_frame::map_elements(uint8_t family, uint8_t code, const CalcValue& v,
                                     CalcValue& out, uint8_t complex_mode, uint32_t n) {
    // This first switch only admits codes; the second one, inside the element operation, does the
    // work and takes its default branch for VALUE_OP_TO_MIXED. A new code has to be entered in
    // both, or it is either refused or converted to a mixed fraction.
    switch (code) {
        case NUMOP_CLEAN_TAIL:
        case NUMOP_NEGATE:
        case NUMOP_TO_DECIMAL:
        case VALUE_OP_CONJUGATE:
        case VALUE_OP_ROUND_FIX:
        case NUMOP_TO_EXACT:
        case NUMOP_ROOT_PI_TO_DECIMAL:
        case VALUE_OP_TO_MIXED:
            break;
        default:
            if (!is_error(v)) return fail(out, CALC_ERR_MATH);
            break;
    }
    return value_frame::single_frame(family, v, out, 1, ResultKind::keep, false,
                                     [&](const CalcValue& e, CalcValue& r) {
                                         // Only two of the operations use a setting: the rounding
                                         // takes n, and the negation takes the complex mode. For
                                         // the others a caller's n has no effect.
                                         switch (code) {
                                             case NUMOP_CLEAN_TAIL:
                                                 value_clean_tail(e, r);
                                                 break;
                                             case NUMOP_NEGATE:
                                                 value_negate(e, r, complex_mode);
                                                 break;
                                             case NUMOP_TO_DECIMAL:
                                                 value_to_decimal(e, r);
                                                 break;
                                             case VALUE_OP_CONJUGATE:
                                                 value_conjugate(e, r);
                                                 break;
                                             case VALUE_OP_ROUND_FIX:
                                                 value_round_fix(e, n, r);
                                                 break;
                                             case NUMOP_TO_EXACT:
                                                 value_op63(e, r);
                                                 break;
                                             case NUMOP_ROOT_PI_TO_DECIMAL:
                                                 value_root_pi_to_decimal(e, r);
                                                 break;
                                             default:
                                                 value_to_mixed(e, r);
                                                 break;
                                         }
                                     });
}

CalcValue& value_list_map(uint8_t code, const CalcValue& list, CalcValue& out, uint8_t complex_mode,
                          uint32_t n) {
    return value_frame::map_elements(VALUE_MARK_LIST, code, list, out, complex_mode, n);
}

namespace {

using AngleFn = CalcValue& (*)(const CalcValue&, CalcValue&, int32_t, uint8_t);

// Complex storage is computed in radians whatever the angle unit.
int32_t list_angle_unit(const CalcValue& list, int32_t angle_unit) {
    // The choice is made for the whole list, not for each element: with degrees set, a real 90
    // that shares complex storage with i is taken as 90 radians. An error value keeps the given
    // unit and is never asked for its storage.
    return (!is_error(list) && value_is_complex(list) != 0) ? 1 : angle_unit;
}

}  // namespace

CalcValue& value_list_trig(uint8_t code, const CalcValue& list, CalcValue& out, int32_t angle_unit,
                           uint8_t complex_mode) {
    // These four need no domain test, since sine, cosine and arc tangent are real for every real
    // argument and the tangent fails only at its poles, which are left to value_tan. Arc sine and
    // arc cosine are handled apart because theirs is limited.
    AngleFn fn = nullptr;
    switch (code) {
        case NUMOP_SIN:
            fn = value_sin;
            break;
        case NUMOP_COS:
            fn = value_cos;
            break;
        case NUMOP_TAN:
            fn = value_tan;
            break;
        case NUMOP_ATAN:
            fn = value_atan;
            break;
        default:
            break;
    }
    if (fn == nullptr && !is_error(list)) return fail(out, CALC_ERR_MATH);
    // Taken before the frame starts, because out may be the list itself and its storage could no
    // longer be asked for afterwards.
    const int32_t unit = list_angle_unit(list, angle_unit);
    return single_frame(list, out, 1, ResultKind::shrink,
                        [&](const CalcValue& e, CalcValue& r) { fn(e, r, unit, complex_mode); });
}

CalcValue& value_list_asin_acos(uint8_t code, const CalcValue& list, CalcValue& out,
                                int32_t angle_unit, uint8_t complex_mode) {
    AngleFn fn = code == NUMOP_ASIN ? value_asin : code == NUMOP_ACOS ? value_acos : nullptr;
    if (fn == nullptr && !is_error(list)) return fail(out, CALC_ERR_MATH);
    // The unit follows the operand's storage, not the result's. A real list such as {0.5, 2} keeps
    // the user's angle unit even when the 2 makes domain_frame switch to complex storage.
    const int32_t unit = list_angle_unit(list, angle_unit);
    return domain_frame(list, out, complex_mode, Domain::magnitude_one,
                        [&](const CalcValue& e, CalcValue& r) { fn(e, r, unit, complex_mode); });
}

CalcValue& value_list_angle_mark(uint8_t code, const CalcValue& list, CalcValue& out,
                                 int32_t angle_unit) {
    if (is_error(list)) return out = CalcValue(list);
    // The code names the unit the elements are written in and angle_unit the one they are
    // converted to: {100} marked as grads becomes {90} when degrees are set.
    if ((code != NUMOP_FROM_DEGREES && code != NUMOP_FROM_RADIANS && code != NUMOP_FROM_GRADS) ||
        real_only_refused(list)) {
        return fail(out, CALC_ERR_MATH);
    }
    return single_frame(list, out, 1, ResultKind::real, [&](const CalcValue& e, CalcValue& r) {
        BcdNumber n;
        // The target unit is the first argument, ahead of the output, and the mark's code selects
        // the unit to convert from.
        number_op_int(angle_unit, n, static_cast<NumOp>(code), value_real_part(e));
        number_result(n, r);
    });
}

CalcValue& value_list_mod_exp(const CalcValue& base, const CalcValue& exponents,
                              const CalcValue& modulus, CalcValue& out) {
    // Only the exponents form the list, so only they are tested here for an error or complex
    // storage.
    if (is_error(exponents)) return out = CalcValue(exponents);
    if (real_only_refused(exponents)) return fail(out, CALC_ERR_MATH);
    // out may be the base or the modulus: keep both before the frame writes out.
    const BcdNumber b = value_real_part(base);
    const BcdNumber m = value_real_part(modulus);
    // Base and modulus stay the same for all elements: base 2 and modulus 5 with the exponents {3,
    // 4} give {3, 1}, from 8 and 16.
    return single_frame(exponents, out, 1, ResultKind::real, [&](const CalcValue& e, CalcValue& r) {
        BcdNumber n;
        number_mod_exp_stored(n, b, value_real_part(e), m);
        number_result(n, r);
    });
}

CalcValue& value_list_convert_unit(const CalcValue& list, uint32_t source_unit, uint8_t target_unit,
                                   CalcValue& out) {
    if (is_error(list)) return out = CalcValue(list);
    if (real_only_refused(list)) return fail(out, CALC_ERR_MATH);
    // The unit codes are not examined here. They go to the number operation as they are, and
    // whatever it stores for a pair of codes becomes the element.
    return single_frame(list, out, 1, ResultKind::real, [&](const CalcValue& e, CalcValue& r) {
        BcdNumber n;
        number_unit_convert_stored(n, value_real_part(e), source_unit, target_unit);
        number_result(n, r);
    });
}

// --- Reductions and list functions -------------------------------------------------------------

CalcValue& value_list_reduce_gcd_lcm(uint8_t code, const CalcValue& list, CalcValue& out) {
    if (is_error(list)) return out = CalcValue(list);
    if (!is_list(list)) return fail(out, CALC_ERR_INVALID_TYPE);
    ListSource src{};
    uint16_t error = list_source(list, src);
    // The answer is built apart from out, which may be the list still being read.
    CalcValue result{};
    if (error == 0) {
        // The order of the tests decides the report: a list with complex storage is refused as
        // such even if it is also too short, and the operation code is looked at last. A fold
        // needs two elements, so a single number is not returned as its own gcd.
        if (src.complex_storage) {
            error = CALC_ERR_COMPLEX_IN_LIST;
        } else if (src.count < 2) {
            error = CALC_ERR_NOT_ENOUGH_ELEMENTS;
        } else if (code != VALUE_OP_GCD && code != VALUE_OP_LCM) {
            error = CALC_ERR_MATH;
        }
    }
    if (error == 0) {
        // The running value is both input and output of each step: {12, 18, 8} goes 12, 6, 2 for
        // the gcd and 12, 36, 72 for the lcm. The loop stops as soon as a step fails, and that
        // error becomes the answer.
        BcdNumber acc = read_number(src.handle, 0);
        for (size_t i = 1; i < src.count && !number_is_error(acc); ++i) {
            const BcdNumber x = read_number(src.handle, i);
            if (code == VALUE_OP_GCD) {
                number_gcd_stored(acc, acc, x);
            } else {
                number_lcm_stored(acc, acc, x);
            }
        }
        number_result(acc, result);
    } else {
        value_set_error(result, error);
    }
    // The list that out replaces is no longer reachable: release its temporary block.
    if (&list == &out && src.where == MCS_WHERE_BLOCK) mcs_block_free(src.handle);
    out = result;
    return out;
}

namespace {

template <class Entry>
CalcValue& list_function(const CalcValue& list, CalcValue& out, Entry&& entry) {
    // An error comes back unchanged, and a value that is no list gives CALC_ERR_NOT_LIST, whereas
    // the gcd and lcm reduction answers CALC_ERR_INVALID_TYPE in that case.
    if (is_error(list)) return out = CalcValue(list);
    if (!is_list(list)) return fail(out, CALC_ERR_NOT_LIST);
    // The copy keeps the list's reference at hand, and the result goes into a separate value, so
    // entry can read the elements while it writes its answer. The block may be released only after
    // entry has returned. When out is a different value, the list is left untouched for its owner.
    const CalcValue argument = list;
    CalcValue result{};
    entry(argument, result);
    // A temporary list that the result replaces is no longer reachable once out is written.
    const McsHandle handle = value_ref(argument).handle;
    if (&list == &out && mcs_pointer_where(handle) == MCS_WHERE_BLOCK) mcs_block_free(handle);
    out = result;
    return out;
}

}  // namespace

// The folds of the list statistics (list_stats.h).
CalcValue& value_list_sum(const CalcValue& list, CalcValue& out) {
    // The argument order differs among the statistics functions: this one takes the list first,
    // while the product and the cumulation below take the result first. Each lambda maps the
    // common order of list and result to the function it calls.
    return list_function(list, out, [](const CalcValue& l, CalcValue& r) { lstat_list_sum(l, r); });
}

CalcValue& value_list_prod(const CalcValue& list, CalcValue& out) {
    return list_function(list, out,
                         [](const CalcValue& l, CalcValue& r) { lstat_list_prod(r, l); });
}

CalcValue& value_list_cuml(const CalcValue& list, CalcValue& out) {
    return list_function(list, out,
                         [](const CalcValue& l, CalcValue& r) { lstat_list_cuml(r, l); });
}

CalcValue& value_list_percent(const CalcValue& list, CalcValue& out) {
    return list_function(list, out, [](const CalcValue& l, CalcValue& r) {
        // Shares are plain decimals: exact results are off for the call.
        const SetupOverride exact_off(&SystemState::exact_results, 0);
        // The function also delivers a sum, which is dropped here; only the list of shares is
        // handed on. The override above has to be a named local, since an unnamed temporary would
        // end before the call it is meant to cover.
        CalcValue sum{};
        lstat_list_percent(l, sum, r);
    });
}
