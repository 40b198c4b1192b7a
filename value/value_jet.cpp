// Derivative operands: every operator and function on [value, first derivative, second
// derivative] jets for d/dx( and d^2/dx^2(. The arithmetic inside the rules keeps exact forms
// (form B) unless a function exists only in plain decimal, so X^3 at 2 gives 12 exactly.
#include "value/value_jet.h"

#include <string_view>

#include "number/number_checked.h"
#include "number/number_dispatch.h"
#include "number/number_forms.h"
#include "number/number_units.h"
#include "number/number_utils.h"
#include "value/dist/dist_normal_direct.h"
#include "value/value_prob.h"
#include "value/value_tests.h"

namespace {

// --- Stored-number steps --------------------------------------------------------------------

BcdNumber error_number(uint16_t code) {
    // Errors travel as ordinary numbers, so a slot formula can simply return one and slot_loop
    // detects it with number_is_error. Just the low byte of the code is kept, so a code above 255
    // would lose its upper part.
    BcdNumber e{};
    e.bytes[0] = 0xF0;
    e.bytes[1] = static_cast<uint8_t>(code);
    return e;
}

// The value-initialised number serves as stored 0. Slots left untouched after EvalOperand{}
// therefore already read as a derivative of 0, which constant_jet and slot_loop rely on.
const BcdNumber kZero{};
// Where these calls cannot be evaluated at compile time they run during static initialisation. A
// jet function called from another file's static initialiser could still find the constants
// zeroed.
const BcdNumber kOne = number_stored_small_int(1);
const BcdNumber kTwo = number_stored_small_int(2);
const BcdNumber kThree = number_stored_small_int(3);
const BcdNumber kMinusOne = number_stored_from_text("-1");
const BcdNumber kOnePointEight = number_stored_from_text("1.8");
// ln 10 to the 15 digits a stored number holds.
const BcdNumber kLn10 = number_stored_from_text("2.30258509299405");

bool is_zero(const BcdNumber& x) {
    return number_compare_stored(x, kZero) == CMP_EQUAL;
}
bool is_negative(const BcdNumber& x) {
    return number_sign_stored(x) == CMP_LESS;
}
// number_compare_stored answers 2 when its first operand is the greater.
bool is_greater(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_stored(a, b) == CMP_LESS;
}
// Zero in plain decimal; an error is not zero.
bool is_zero_form_a(const BcdNumber& x) {
    // The number is brought to a plain-decimal work number before the test, so an exact form is
    // judged by its decimal value and not by how it is stored.
    BcdWorkNumber w;
    number_to_work_a(x, w);
    return number_zero_test(w) == CMP_EQUAL;
}

// Form B (exact forms kept).
BcdNumber binop(const BcdNumber& left, NumOp op, const BcdNumber& right) {
    BcdNumber out;
    number_binop_b(left, right, out, op);
    return out;
}
BcdNumber add(const BcdNumber& a, const BcdNumber& b) {
    return binop(a, NUMOP_ADD_ALT, b);
}
BcdNumber sub(const BcdNumber& a, const BcdNumber& b) {
    return binop(a, NUMOP_SUB_ALT, b);
}
BcdNumber mul(const BcdNumber& a, const BcdNumber& b) {
    return binop(a, NUMOP_MUL, b);
}
BcdNumber div(const BcdNumber& a, const BcdNumber& b) {
    return binop(a, NUMOP_DIV, b);
}
BcdNumber unop_b(NumOp op, const BcdNumber& x) {
    BcdNumber out;
    number_unop_b(x, out, op);
    return out;
}
BcdNumber neg(const BcdNumber& x) {
    return unop_b(NUMOP_NEGATE, x);
}
BcdNumber sqrt_b(const BcdNumber& x) {
    return unop_b(NUMOP_SQRT, x);
}

// Plain decimal (form A).
BcdNumber binop_a(const BcdNumber& left, NumOp op, const BcdNumber& right) {
    BcdNumber out;
    // number_binop takes the right operand first and the left one last, the reverse of
    // number_binop_b. Swapping them would go unnoticed for a sum but turn 7 / 2 into 2 / 7.
    number_binop(right, out, op, left);
    return out;
}
BcdNumber unop_a(NumOp op, const BcdNumber& x) {
    BcdNumber out;
    number_unop(out, op, x);
    return out;
}
BcdNumber angle_op(uint8_t unit, NumOp op, const BcdNumber& x) {
    BcdNumber out;
    number_op_int(unit, out, op, x);
    return out;
}

// One radian in the unit.
BcdNumber radian_in_unit(uint8_t unit) {
    // This is the divisor k of the trigonometric derivatives: about 57.2958 in degrees (180/π),
    // about 63.662 in grads (200/π). In radians it is exactly 1, so dividing by it changes
    // nothing.
    return unit == ANGLE_RADIANS ? kOne : angle_op(unit, NUMOP_FROM_RADIANS, kOne);
}
// A result in radians brought to the unit.
BcdNumber radians_to_unit(uint8_t unit, const BcdNumber& x) {
    return unit == ANGLE_RADIANS ? x : angle_op(unit, NUMOP_FROM_RADIANS, x);
}

// --- Slot loops ---------------------------------------------------------------------------------

bool valid_tag(uint8_t tag) {
    // The tag is both the derivative order and the index of the highest slot in use. Loops bounded
    // by it stay inside the slots just because other tags are turned away first.
    return tag == EVAL_TAG_FIRST || tag == EVAL_TAG_SECOND;
}

// The derivative slots stay 0 from the value initialisation. The tag has to match the other
// operand's, because the slot loops run up to the tag of the first operand.
EvalOperand constant_jet(const BcdNumber& c, uint8_t tag) {
    EvalOperand k{};
    k.slot[0] = c;
    k.tag = tag;
    return k;
}

// The offending tag is kept in the result, so a following jet step rejects it again instead of
// treating the error as a usable jet.
EvalOperand tag_error(uint8_t tag) {
    EvalOperand e{};
    e.slot[0] = error_number(CALC_ERR_SYNTAX);
    e.tag = tag;
    return e;
}

// Computes slots 0 up to the tag of `examined` with slot(i, partial result). A failed slot 0
// ends the loop; a failed derivative slot becomes 0 where every operand's derivative of that
// order is 0 (the formula failed at a point where its factor vanishes) and the slot below is
// no error.
template <typename Slot>
void slot_loop(const EvalOperand& examined, const EvalOperand* second, EvalOperand& result,
               Slot slot) {
    // Just the first operand's tag is tested. A second operand is read up to that same order, so
    // both must have been built for the same derivative.
    if (!valid_tag(examined.tag)) {
        result = tag_error(examined.tag);
        return;
    }
    // The result is built in a local and copied out at the end, so the caller may pass the same
    // object as operand and result. The slot formulas hold references into the operands and would
    // otherwise read values already overwritten.
    EvalOperand local{};
    local.tag = examined.tag;
    // Slots are computed in rising order, and each formula receives the partial result. Many
    // second derivatives reuse slot 0 or slot 1, or a captured number set while slot 1 was formed,
    // so the order must not change.
    for (int i = 0; i <= local.tag; ++i) {
        local.slot[i] = slot(i, local);
        if (!number_is_error(local.slot[i])) continue;
        // Without a value there is no derivative: the remaining slots keep their initial 0 and the
        // error in slot 0 speaks for the whole operand.
        if (i == 0) break;
        // Abs at 0 shows the rule. For a constant operand [0, 0, 0] the error of slot 1 becomes 0,
        // and then that of slot 2 does too. For X itself, [0, 1, 0], slot 1 stays an error.
        const bool constant =
            is_zero(examined.slot[i]) && (second == nullptr || is_zero(second->slot[i]));
        // The slot below is checked because a zero second derivative alone does not make an
        // operand constant. For [0, 1, 0] slot 2 of the operand is 0, yet the result must keep its
        // error since slot 1 failed.
        if (constant && !number_is_error(local.slot[i - 1])) local.slot[i] = kZero;
    }
    result = local;
}

template <typename Slot>
void unary_loop(const EvalOperand& x, EvalOperand& result, Slot slot) {
    slot_loop(x, nullptr, result, slot);
}

template <typename Slot>
void binary_loop(const EvalOperand& u, const EvalOperand& v, EvalOperand& result, Slot slot) {
    slot_loop(u, &v, result, slot);
}

// Every slot u op v.
void slotwise(const EvalOperand& u, const EvalOperand& v, EvalOperand& result, NumOp op) {
    // Sums and differences are linear, so the same operation on matching slots gives each
    // derivative order: (u ± v)'' = u'' ± v''. The operands must already be complete jets in X,
    // and no chain step follows.
    binary_loop(u, v, result,
                [&](int i, const EvalOperand&) { return binop(u.slot[i], op, v.slot[i]); });
}

// A plain-decimal operation whose derivative slots are the error `code`.
void no_derivative_binary(const EvalOperand& u, const EvalOperand& v, EvalOperand& result, NumOp op,
                          uint16_t code) {
    // The error is written into the derivative slots unconditionally, but slot_loop replaces it
    // with 0 when both operands are constant. An expression may thus contain such an operation on
    // constants and still be differentiated.
    binary_loop(u, v, result, [&](int i, const EvalOperand&) {
        return i == 0 ? binop_a(u.slot[0], op, v.slot[0]) : error_number(code);
    });
}

// The one-operand counterpart: a constant argument still ends with derivative 0 through slot_loop,
// and a varying one gets the error.
void no_derivative_unary(const EvalOperand& x, EvalOperand& result, NumOp op, uint16_t code) {
    unary_loop(x, result, [&](int i, const EvalOperand&) {
        return i == 0 ? unop_a(op, x.slot[0]) : error_number(code);
    });
}

// Every slot through a one-number conversion.
template <typename Convert>
void every_slot(const EvalOperand& x, EvalOperand& result, Convert convert) {
    unary_loop(x, result, [&](int i, const EvalOperand&) { return convert(x.slot[i]); });
}

// Quotient rule with `op` as the division (3, or 32 for the exact fraction operator).
void quotient(const EvalOperand& u, const EvalOperand& v, EvalOperand& result, NumOp op) {
    // v² is computed while slot 0 is formed and reused by both derivative slots, so it lives
    // outside the lambda.
    BcdNumber vv{};
    binary_loop(u, v, result, [&](int i, const EvalOperand& r) {
        const BcdNumber& u0 = u.slot[0];
        const BcdNumber& v0 = v.slot[0];
        switch (i) {
            case 0:
                vv = mul(v0, v0);
                return binop(u0, op, v0);
            case 1:
                return sub(binop(u.slot[1], op, v0), binop(mul(u0, v.slot[1]), op, vv));
            default: {
                const BcdNumber first =
                    sub(binop(u.slot[2], op, v0), binop(mul(u0, v.slot[2]), op, vv));
                // From u = r·v follows u'' = r''·v + 2r'·v' + r·v'', solved here for r''. The
                // finished slot 1 stands in for r', which avoids a v³ term. For 1/X at 2, r' =
                // -1/4 and the last term gives -(2·(-1/4)·1)/2 = 1/4, the whole of r''.
                return sub(first, binop(mul(mul(kTwo, r.slot[1]), v.slot[1]), op, v0));
            }
        }
    });
}

// x < 0 for the square root and the logarithm: Non-Real in real mode; in complex mode the
// complex result cannot be carried.
BcdNumber negative_argument_error(uint8_t complex_mode) {
    return error_number(complex_mode == 0 ? CALC_ERR_NON_REAL : CALC_ERR_MATH);
}

// The standard normal density at x, from the normal distribution's density numerics.
BcdNumber standard_normal_density(const BcdNumber& x) {
    BcdNumber d{};
    // A nonzero return is an error code. It is turned into an error number so that it passes
    // through the slot like any other failed result.
    const uint16_t code = dist_std_normal_density(x, d);
    return code != 0 ? error_number(code) : d;
}

// P, Q, R: the probability in slot 0, the density d in slot 1 and -(d · x) in slot 2, both
// negated for R (the upper tail falls as x rises).
template <typename Probability>
void normal_probability(const EvalOperand& x, EvalOperand& result, Probability probability,
                        bool negated_density) {
    // The density is kept from slot 1 for slot 2, whose formula comes from the derivative of the
    // normal density, φ'(x) = -x·φ(x). It is stored before the sign for R is applied, so slot 2
    // chooses its own sign.
    BcdNumber d{};
    unary_loop(x, result, [&](int i, const EvalOperand&) {
        const BcdNumber& x0 = x.slot[0];
        switch (i) {
            case 0: {
                // The probability routines work in place, so they get a copy; x itself is still
                // needed for the density.
                BcdNumber p = x0;
                probability(p);
                return p;
            }
            case 1:
                d = standard_normal_density(x0);
                return negated_density ? neg(d) : d;
            default: {
                const BcdNumber dx = mul(d, x0);
                return negated_density ? dx : neg(dx);
            }
        }
    });
}

// Derivative slots of a step function: `jump` says whether x sits on a jump, where the
// derivatives are error 3; elsewhere slot 1 is `slope` and slot 2 is 0.
void step_function(const EvalOperand& x, EvalOperand& result, NumOp op, bool jump,
                   const BcdNumber& slope) {
    unary_loop(x, result, [&](int i, const EvalOperand&) {
        // The value is computed even on a jump; the function is defined there and just its
        // derivatives fail. With a constant argument slot_loop turns those errors back into 0.
        if (i == 0) return unop_a(op, x.slot[0]);
        if (jump) return error_number(CALC_ERR_MATH);
        return i == 1 ? slope : kZero;
    });
}

// An angle mark: the value and 1 converted from the mark's unit `from` into the current unit.
void angle_mark(const EvalOperand& x, EvalOperand& result, uint8_t unit, NumOp op, uint8_t from) {
    // A mark is a pure scaling, so converting 1 gives the slope. A degree mark in radian mode
    // yields x·π/180 with slope π/180; when the units agree the value passes unchanged with slope
    // 1.
    unary_loop(x, result, [&](int i, const EvalOperand&) {
        const BcdNumber& source = i == 0 ? x.slot[0] : kOne;
        if (i == 2) return kZero;
        return unit == from ? source : angle_op(unit, op, source);
    });
}

// σx of the kept one-variable results; No Data when none is kept.
BcdNumber stat_result_sigma_x() {
    BcdNumber sigma{};
    return value_kept_result(STAT_TOKEN_SIGMA_X, sigma) ? sigma : error_number(CALC_ERR_NO_DATA);
}

}  // namespace

// --- Chain rule and clearing ---------------------------------------------------------------

void value_jet_chain(const EvalOperand& outer, const EvalOperand& argument, EvalOperand& result) {
    // `outer` holds f, f' and f'' taken with respect to the function's own argument, while
    // `argument` holds g, g' and g'' with respect to X. The one-operand rules give such outer
    // jets, apart from the complete variants at the end.
    if (!valid_tag(outer.tag)) {
        result = tag_error(outer.tag);
        return;
    }
    EvalOperand local{};
    local.tag = outer.tag;
    local.slot[0] = outer.slot[0];
    // For (2X+1)² at X = 1 the outer jet is [9, 6, 2] and the argument [3, 2, 0]. Slot 1 becomes
    // 6·2 = 12 and slot 2 becomes 2²·2 + 0·6 = 8.
    local.slot[1] = mul(outer.slot[1], argument.slot[1]);
    if (local.tag == EVAL_TAG_SECOND) {
        const BcdNumber& g1 = argument.slot[1];
        const BcdNumber curvature = mul(mul(g1, g1), outer.slot[2]);
        local.slot[2] = add(curvature, mul(argument.slot[2], outer.slot[1]));
    }
    // Writing at the end lets the result be the same object as either input, as value_jet_xroot
    // and value_jet_logab use it.
    result = local;
}

void value_jet_clear_derivs(EvalOperand& operand) {
    // Makes the operand a constant while keeping its value and tag. The second bound keeps an
    // invalid larger tag from writing past the last slot.
    for (int i = 1; i <= operand.tag && i <= EVAL_TAG_SECOND; ++i) operand.slot[i] = kZero;
}

// --- Binary variants -------------------------------------------------------------------------

void value_jet_add(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    slotwise(left, right, result, NUMOP_ADD);
}
void value_jet_add_alt(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    slotwise(left, right, result, NUMOP_ADD_ALT);
}
void value_jet_sub(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    slotwise(left, right, result, NUMOP_SUB);
}
void value_jet_sub_alt(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    slotwise(left, right, result, NUMOP_SUB_ALT);
}

void value_jet_mul(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    const EvalOperand& u = left;
    const EvalOperand& v = right;
    // The product rule and its second order u·v'' + 2u'·v' + u''·v, on complete jets. X·X at 3 has
    // both operands [3, 1, 0] and gives 9, then 3 + 3 = 6, then 0 + 2 + 0 = 2.
    binary_loop(u, v, result, [&](int i, const EvalOperand&) {
        switch (i) {
            case 0:
                return mul(u.slot[0], v.slot[0]);
            case 1:
                return add(mul(u.slot[1], v.slot[0]), mul(u.slot[0], v.slot[1]));
            default: {
                const BcdNumber both =
                    add(mul(u.slot[0], v.slot[2]), mul(mul(kTwo, u.slot[1]), v.slot[1]));
                return add(both, mul(u.slot[2], v.slot[0]));
            }
        }
    });
}

void value_jet_div(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    quotient(left, right, result, NUMOP_DIV);
}
// Same quotient rule as the division, but the fraction operator does the dividing in each slot,
// derivatives included.
void value_jet_fraction(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    quotient(left, right, result, NUMOP_FRACTION);
}

// The comparisons and logic operators have a value in plain decimal but no derivative: a varying
// operand gives a Syntax error in the derivative slots, two constant operands give 0.
void value_jet_eq(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_EQ, CALC_ERR_SYNTAX);
}
void value_jet_ne(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_NE, CALC_ERR_SYNTAX);
}
void value_jet_lt(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_LT, CALC_ERR_SYNTAX);
}
void value_jet_gt(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_GT, CALC_ERR_SYNTAX);
}
void value_jet_le(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_LE, CALC_ERR_SYNTAX);
}
void value_jet_ge(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_GE, CALC_ERR_SYNTAX);
}
void value_jet_and(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_AND, CALC_ERR_SYNTAX);
}
void value_jet_or(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_OR, CALC_ERR_SYNTAX);
}
void value_jet_xor(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_XOR, CALC_ERR_SYNTAX);
}
// Remainder, integer division, permutations and combinations report Math instead of Syntax when an
// operand varies. With constant operands the derivative slots are 0, as in the group above.
void value_jet_rmdr(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_RMDR, CALC_ERR_MATH);
}
void value_jet_int_div(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_INT_DIV, CALC_ERR_MATH);
}
void value_jet_npr(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_NPR, CALC_ERR_MATH);
}
void value_jet_ncr(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) {
    no_derivative_binary(left, right, result, NUMOP_NCR, CALC_ERR_MATH);
}

void value_jet_pow(const EvalOperand& base, const EvalOperand& exponent, EvalOperand& result,
                   uint8_t complex_mode) {
    const EvalOperand& u = base;
    const EvalOperand& v = exponent;
    // The tag must be checked before the loop below, which indexes the exponent's slots up to it
    // and runs ahead of the check in slot_loop.
    if (!valid_tag(u.tag)) {
        result = tag_error(u.tag);
        return;
    }
    bool constant_exponent = true;
    // An exponent is constant when its derivatives up to the requested order vanish. For a first
    // derivative slot 2 is therefore not looked at.
    for (int i = 1; i <= u.tag; ++i)
        constant_exponent = constant_exponent && is_zero_form_a(v.slot[i]);
    if (constant_exponent) {
        // The common powers keep the simpler rules of the square and the reciprocal.
        EvalOperand outer;
        // The general rule would form u^(v-2) for the second derivative, which for X² at 0 is 0^0.
        // The square's own rule gives 2 there without it.
        if (number_compare_stored(v.slot[0], kTwo) == CMP_EQUAL) {
            value_jet_square(u, outer);
            // The square and the reciprocal yield outer derivatives, so they need the chain step
            // here. The general rule below has u' and u'' already worked in and must not be
            // chained again.
            value_jet_chain(outer, u, result);
            return;
        }
        if (number_compare_stored(v.slot[0], kMinusOne) == CMP_EQUAL) {
            value_jet_reciprocal(u, outer);
            value_jet_chain(outer, u, result);
            return;
        }
    }

    // (u^v)' = v·u'·u^(v-1) + u^v·ln u·v', and the second derivative of the same form; the
    // logarithm enters only where v varies, so a negative base with a constant exponent works.
    const BcdNumber& u0 = u.slot[0];
    const BcdNumber& v0 = v.slot[0];
    const BcdNumber v_minus_1 = sub(v0, kOne);
    // Set while slot 1 is formed and read again for slot 2.
    BcdNumber power_v1{};
    BcdNumber ln_u{};
    BcdNumber ln_u_dv{};
    binary_loop(u, v, result, [&](int i, const EvalOperand& r) {
        switch (i) {
            case 0:
                // A negative base with a non-integer exponent has a complex power, which a jet
                // slot cannot hold. In complex mode (-8)^(1/3) therefore ends here, while in real
                // mode the power operation itself decides.
                if (complex_mode != 0 && is_negative(u0) && value_is_integer(v0) == 0)
                    return error_number(CALC_ERR_MATH);
                return binop(u0, NUMOP_POW, v0);
            case 1: {
                power_v1 = binop(u0, NUMOP_POW, v_minus_1);
                // For a negative base this logarithm may be an error. That does no harm with a
                // constant exponent, because it is multiplied in just where v' or the factor `a`
                // below is nonzero.
                ln_u = unop_a(NUMOP_LN, u0);
                ln_u_dv = is_zero(v.slot[1]) ? kZero : mul(ln_u, v.slot[1]);
                // X³ at 2 takes u = [2, 1, 0] and v = [3, 0, 0]: power_v1 is 2² = 4 and the slot
                // is 3·1·4 = 12, with the logarithm term skipped.
                BcdNumber d = mul(mul(v0, u.slot[1]), power_v1);
                if (!is_zero(v.slot[1])) d = add(d, mul(mul(r.slot[0], ln_u), v.slot[1]));
                return d;
            }
            default: {
                BcdNumber a = add(mul(v.slot[1], ln_u_dv), v.slot[2]);
                // Together with the next step this is u^v·ln u·(v'²·ln u + v''). A zero factor
                // must not meet ln u, or a negative base with a constant exponent would fail in
                // the second derivative.
                if (!is_zero(a)) a = mul(a, ln_u);
                const BcdNumber varying_exponent = mul(r.slot[0], a);
                const BcdNumber inner = add(add(mul(mul(kTwo, mul(v0, u.slot[1])), ln_u_dv),
                                                mul(mul(kTwo, u.slot[1]), v.slot[1])),
                                            mul(v0, u.slot[2]));
                const BcdNumber power_v2 = binop(u0, NUMOP_POW, sub(v_minus_1, kOne));
                // The term v·(v-1)·u^(v-2)·u'². For X³ at 2 it is 3·2·2·1 = 12, and as the other
                // two terms are 0 there, it is the whole second derivative.
                const BcdNumber curvature =
                    mul(mul(mul(mul(v0, v_minus_1), power_v2), u.slot[1]), u.slot[1]);
                return add(add(varying_exponent, mul(power_v1, inner)), curvature);
            }
        }
    });
}

void value_jet_xroot(const EvalOperand& index, const EvalOperand& radicand, EvalOperand& result,
                     uint8_t complex_mode) {
    // value_jet_pow examines the radicand's tag and reads the exponent up to it, so the index's
    // own tag has to be tested here.
    if (!valid_tag(index.tag)) {
        result = tag_error(index.tag);
        return;
    }
    EvalOperand reciprocal;
    value_jet_reciprocal(index, reciprocal);
    // The chain step makes the outer derivatives of 1/index a complete jet, which the power rule
    // expects of its exponent. For a cube root of X at 8 it is [1/3, 0, 0], and slot 1 of the
    // result is 1/3·8^(-2/3) = 1/12.
    value_jet_chain(reciprocal, index, reciprocal);
    value_jet_pow(radicand, reciprocal, result, complex_mode);
}

void value_jet_logab(const EvalOperand& base, const EvalOperand& value, EvalOperand& result,
                     uint8_t complex_mode) {
    if (!valid_tag(base.tag)) {
        result = tag_error(base.tag);
        return;
    }
    EvalOperand numerator;
    value_jet_ln(value, numerator, complex_mode);
    // Uses ln(value)/ln(base). Both logarithms are chained with their own argument first, since
    // the quotient rule expects complete jets and allows the base to vary as well as the value.
    value_jet_chain(numerator, value, numerator);
    EvalOperand denominator;
    value_jet_ln(base, denominator, complex_mode);
    value_jet_chain(denominator, base, denominator);
    value_jet_div(numerator, denominator, result);
}

// --- One-operand variants --------------------------------------------------------------------

void value_jet_sqrt(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode) {
    const BcdNumber& x0 = operand.slot[0];
    BcdNumber r{};
    unary_loop(operand, result, [&](int i, const EvalOperand& s) {
        switch (i) {
            case 0:
                return is_negative(x0) ? negative_argument_error(complex_mode) : sqrt_b(x0);
            case 1:
                // Slot 1 is 1/(2√x), built from the root just found and kept in r, and slot 2 is
                // -r/(2x). At 4 the slots are 2, 1/4 and -(1/4/4)/2 = -1/32.
                r = div(div(kOne, s.slot[0]), kTwo);
                return r;
            default:
                return neg(div(div(r, x0), kTwo));
        }
    });
}

void value_jet_exp(const EvalOperand& operand, EvalOperand& result) {
    // The exponential is its own derivative, so one evaluation fills each slot. The argument's
    // derivatives come in through the chain step afterwards.
    const BcdNumber e = unop_a(NUMOP_EXP, operand.slot[0]);
    unary_loop(operand, result, [&](int, const EvalOperand&) { return e; });
}

void value_jet_ln(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode) {
    const BcdNumber& x0 = operand.slot[0];
    unary_loop(operand, result, [&](int i, const EvalOperand& s) {
        switch (i) {
            case 0:
                return is_negative(x0) ? negative_argument_error(complex_mode)
                                       : unop_a(NUMOP_LN, x0);
            case 1:
                // Slot 2 divides this quotient by x once more and negates it: at 2 the derivatives
                // are 1/2 and -1/4.
                return div(kOne, x0);
            default:
                return neg(div(s.slot[1], x0));
        }
    });
}

void value_jet_log10(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode) {
    EvalOperand ln;
    value_jet_ln(operand, ln, complex_mode);
    // Dividing by a constant jet leaves each slot of ln divided by ln 10, since the terms with the
    // divisor's derivatives are 0. The result is still an outer jet and needs the chain step like
    // that of value_jet_ln.
    value_jet_div(ln, constant_jet(kLn10, operand.tag), result);
}

void value_jet_sin(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit) {
    const BcdNumber& x0 = operand.slot[0];
    // Differentiating with respect to an angle in the current unit brings in a factor 1/k per
    // order, where k is one radian in that unit. In degrees the slope of sin at 0 is 1/57.2958,
    // about 0.01745, and slot 2 divides by k twice.
    const BcdNumber k = radian_in_unit(angle_unit);
    unary_loop(operand, result, [&](int i, const EvalOperand&) {
        switch (i) {
            case 0:
                return angle_op(angle_unit, NUMOP_SIN, x0);
            case 1:
                return div(angle_op(angle_unit, NUMOP_COS, x0), k);
            default:
                return div(div(neg(angle_op(angle_unit, NUMOP_SIN, x0)), k), k);
        }
    });
}

void value_jet_cos(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit) {
    const BcdNumber& x0 = operand.slot[0];
    const BcdNumber k = radian_in_unit(angle_unit);
    unary_loop(operand, result, [&](int i, const EvalOperand&) {
        switch (i) {
            case 0:
                return angle_op(angle_unit, NUMOP_COS, x0);
            case 1:
                return div(neg(angle_op(angle_unit, NUMOP_SIN, x0)), k);
            default:
                return div(div(neg(angle_op(angle_unit, NUMOP_COS, x0)), k), k);
        }
    });
}

void value_jet_tan(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit) {
    const BcdNumber& x0 = operand.slot[0];
    const BcdNumber k = radian_in_unit(angle_unit);
    unary_loop(operand, result, [&](int i, const EvalOperand& s) {
        switch (i) {
            case 0:
                return angle_op(angle_unit, NUMOP_TAN, x0);
            case 1: {
                // The cosine is taken of the same angle rewritten in radians, x/k. At 45 degrees
                // c² = 0.5, so slot 1 is 2/57.2958, about 0.0349.
                const BcdNumber c = angle_op(ANGLE_RADIANS, NUMOP_COS, div(x0, k));
                return div(div(kOne, mul(c, c)), k);
            }
            default:
                // Slot 1 already holds one factor 1/k, so the second derivative 2·tan·slot 1 needs
                // just one more division.
                return div(mul(mul(s.slot[0], s.slot[1]), kTwo), k);
        }
    });
}

namespace {

// asin and acos share t = 1 / (1 - x^2) and the second slot t · slot 1 · x.
void inverse_sine_cosine(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit,
                         NumOp op, bool negated) {
    const BcdNumber& x0 = operand.slot[0];
    BcdNumber t{};
    unary_loop(operand, result, [&](int i, const EvalOperand& s) {
        switch (i) {
            case 0:
                return angle_op(angle_unit, op, x0);
            case 1: {
                // The factor t is kept in plain form for slot 2. The unit and the sign for acos
                // reach slot 2 through slot 1, so applying either again there would count it
                // twice. For asin at 0.6 in radians t = 1/0.64 = 1.5625, slot 1 = 1.25 and slot 2
                // = 1.171875.
                t = div(kOne, sub(kOne, mul(x0, x0)));
                const BcdNumber root = sqrt_b(t);
                return radians_to_unit(angle_unit, negated ? neg(root) : root);
            }
            default:
                return mul(mul(t, s.slot[1]), x0);
        }
    });
}

// asinh (sign +1) and acosh (sign -1): slot 1 = 1 / sqrt(x^2 ± 1) and slot 2 =
// -(x · f · slot 1) with f = 1 / (x^2 ± 1). Above |x| = 1 both are formed from 1/|x|, so that
// x^2 cannot overflow where the derivatives are still representable.
void inverse_hyperbolic(const EvalOperand& operand, EvalOperand& result, NumOp op, bool plus) {
    const BcdNumber& x0 = operand.slot[0];
    BcdNumber f{};
    unary_loop(operand, result, [&](int i, const EvalOperand& s) {
        switch (i) {
            case 0:
                return unop_a(op, x0);
            case 1: {
                const BcdNumber abs_x = unop_b(NUMOP_ABS, x0);
                if (is_greater(abs_x, kOne)) {
                    // With r = 1/|x|, x² ± 1 equals x²·(1 ± r²), so q stays near 1 for a large x.
                    // Dividing by |x| in two separate steps avoids forming x². For asinh at 2, q =
                    // 1.25 and f = 1/1.25/2/2 = 0.2 = 1/(4 + 1).
                    const BcdNumber r = div(kOne, abs_x);
                    const BcdNumber rr = mul(r, r);
                    const BcdNumber q = plus ? add(kOne, rr) : sub(kOne, rr);
                    f = div(div(div(kOne, q), abs_x), abs_x);
                    return div(div(kOne, sqrt_b(q)), abs_x);
                }
                const BcdNumber xx = mul(abs_x, abs_x);
                const BcdNumber q = plus ? add(kOne, xx) : sub(xx, kOne);
                // Both branches must set f, as slot 2 reads it whichever one ran.
                f = div(kOne, q);
                return div(kOne, sqrt_b(q));
            }
            default:
                return neg(mul(mul(x0, f), s.slot[1]));
        }
    });
}

}  // namespace

void value_jet_asin(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit) {
    inverse_sine_cosine(operand, result, angle_unit, NUMOP_ASIN, false);
}

void value_jet_acos(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit) {
    inverse_sine_cosine(operand, result, angle_unit, NUMOP_ACOS, true);
}

void value_jet_atan(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit) {
    const BcdNumber& x0 = operand.slot[0];
    BcdNumber q{};
    unary_loop(operand, result, [&](int i, const EvalOperand&) {
        switch (i) {
            case 0:
                return angle_op(angle_unit, NUMOP_ATAN, x0);
            case 1: {
                // Beyond |x| = 1 the form 1/(1/x^2 + 1)/x^2 keeps 1 + x^2 from swallowing a
                // tiny quotient.
                const BcdNumber xx = mul(x0, x0);
                // At x = 2, xx = 4 and the first form gives 1/(0.25 + 1)/4 = 0.2, the same as 1/(1
                // + 4). q stays in radian terms; each derivative slot converts its own result to
                // the unit.
                q = is_greater(xx, kOne) ? div(div(kOne, add(div(kOne, xx), kOne)), xx)
                                         : div(kOne, add(kOne, xx));
                return radians_to_unit(angle_unit, q);
            }
            default:
                // The second derivative -2x/(1 + x²)² written with q: at 2 it is -(0.04·2·2) =
                // -0.16 per radian. The conversion is applied once, because q itself was never
                // converted.
                return radians_to_unit(angle_unit, neg(mul(mul(mul(q, q), x0), kTwo)));
        }
    });
}

void value_jet_sinh(const EvalOperand& operand, EvalOperand& result) {
    const BcdNumber& x0 = operand.slot[0];
    unary_loop(operand, result, [&](int i, const EvalOperand& s) {
        if (i == 0) return unop_a(NUMOP_SINH, x0);
        // The second derivative of sinh is sinh again, so slot 0 is reused instead of being
        // computed twice; cosh below works the same way.
        return i == 1 ? unop_a(NUMOP_COSH, x0) : s.slot[0];
    });
}

void value_jet_cosh(const EvalOperand& operand, EvalOperand& result) {
    const BcdNumber& x0 = operand.slot[0];
    unary_loop(operand, result, [&](int i, const EvalOperand& s) {
        if (i == 0) return unop_a(NUMOP_COSH, x0);
        return i == 1 ? unop_a(NUMOP_SINH, x0) : s.slot[0];
    });
}

void value_jet_tanh(const EvalOperand& operand, EvalOperand& result) {
    const BcdNumber& x0 = operand.slot[0];
    unary_loop(operand, result, [&](int i, const EvalOperand& s) {
        switch (i) {
            case 0:
                return unop_a(NUMOP_TANH, x0);
            case 1: {
                const BcdNumber c = unop_a(NUMOP_COSH, x0);
                // tanh' = 1/cosh², and slot 2 follows from it as -2·tanh·tanh', so it needs no
                // further function call.
                return div(kOne, mul(c, c));
            }
            default:
                return neg(mul(mul(s.slot[0], s.slot[1]), kTwo));
        }
    });
}

void value_jet_asinh(const EvalOperand& operand, EvalOperand& result) {
    inverse_hyperbolic(operand, result, NUMOP_ASINH, true);
}

void value_jet_acosh(const EvalOperand& operand, EvalOperand& result) {
    inverse_hyperbolic(operand, result, NUMOP_ACOSH, false);
}

void value_jet_atanh(const EvalOperand& operand, EvalOperand& result) {
    const BcdNumber& x0 = operand.slot[0];
    unary_loop(operand, result, [&](int i, const EvalOperand& s) {
        switch (i) {
            case 0:
                return unop_a(NUMOP_ATANH, x0);
            case 1:
                return div(kOne, sub(kOne, mul(x0, x0)));
            default:
                // The second derivative is 2x/(1 - x²)², with slot 1 squared as the divisor part.
                // At 0.5 slot 1 is 4/3 and slot 2 is 16/9.
                return mul(mul(mul(s.slot[1], s.slot[1]), x0), kTwo);
        }
    });
}

void value_jet_abs(const EvalOperand& operand, EvalOperand& result) {
    const BcdNumber& x0 = operand.slot[0];
    unary_loop(operand, result, [&](int i, const EvalOperand&) {
        if (i == 0) return unop_b(NUMOP_ABS, x0);
        // This test stands before the one for slot 2, so both derivatives fail at the corner. The
        // error becomes 0 in slot_loop if the argument is constant.
        if (is_zero(x0)) return error_number(CALC_ERR_MATH);
        if (i == 2) return kZero;
        return is_negative(x0) ? kMinusOne : kOne;
    });
}

void value_jet_intg(const EvalOperand& operand, EvalOperand& result) {
    // Here 0 counts as a jump like any other integer: the greatest-integer function steps from -1
    // to 0 there.
    step_function(operand, result, NUMOP_INTG, value_is_integer(operand.slot[0]) != 0, kZero);
}

void value_jet_int(const EvalOperand& operand, EvalOperand& result) {
    const BcdNumber& x0 = operand.slot[0];
    // Cutting toward zero gives 0 on both sides of 0, so 0 is left out of the jumps and has
    // derivative 0, while 2 or -2 gives an error.
    step_function(operand, result, NUMOP_INT, value_is_integer(x0) != 0 && !is_zero(x0), kZero);
}

void value_jet_frac(const EvalOperand& operand, EvalOperand& result) {
    const BcdNumber& x0 = operand.slot[0];
    // The fractional part equals x close to 0, so there is no jump there either. Between jumps it
    // rises with x, hence slope 1.
    step_function(operand, result, NUMOP_FRAC, value_is_integer(x0) != 0 && !is_zero(x0), kOne);
}

void value_jet_negate(const EvalOperand& operand, EvalOperand& result) {
    unary_loop(operand, result, [&](int i, const EvalOperand&) {
        if (i == 0) return neg(operand.slot[0]);
        return i == 1 ? kMinusOne : kZero;
    });
}

void value_jet_square(const EvalOperand& operand, EvalOperand& result) {
    const BcdNumber& x0 = operand.slot[0];
    unary_loop(operand, result, [&](int i, const EvalOperand&) {
        if (i == 0) return mul(x0, x0);
        return i == 1 ? mul(x0, kTwo) : kTwo;
    });
}

void value_jet_reciprocal(const EvalOperand& operand, EvalOperand& result) {
    unary_loop(operand, result, [&](int i, const EvalOperand& s) {
        const BcdNumber& r = s.slot[0];
        // With r = 1/x the derivatives are -r² and 2r³, so x is divided by just once. At 2 the
        // slots are 1/2, -1/4 and 1/4.
        if (i == 0) return div(kOne, operand.slot[0]);
        return i == 1 ? neg(mul(r, r)) : mul(mul(mul(r, r), r), kTwo);
    });
}

void value_jet_from_degrees(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit) {
    angle_mark(operand, result, angle_unit, NUMOP_FROM_DEGREES, ANGLE_DEGREES);
}

void value_jet_from_radians(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit) {
    angle_mark(operand, result, angle_unit, NUMOP_FROM_RADIANS, ANGLE_RADIANS);
}

void value_jet_from_grads(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit) {
    angle_mark(operand, result, angle_unit, NUMOP_FROM_GRADS, ANGLE_GRADS);
}

void value_jet_not(const EvalOperand& operand, EvalOperand& result) {
    no_derivative_unary(operand, result, NUMOP_NOT, CALC_ERR_SYNTAX);
}

void value_jet_factorial(const EvalOperand& operand, EvalOperand& result) {
    no_derivative_unary(operand, result, NUMOP_FACTORIAL, CALC_ERR_MATH);
}

void value_jet_prob_p(const EvalOperand& operand, EvalOperand& result) {
    normal_probability(operand, result, number_prob_p, false);
}

void value_jet_prob_q(const EvalOperand& operand, EvalOperand& result) {
    normal_probability(operand, result, number_prob_q, false);
}

void value_jet_prob_r(const EvalOperand& operand, EvalOperand& result) {
    // The upper tail has the density with the opposite sign, which the last argument selects: slot
    // 1 is -d and slot 2 is d·x.
    normal_probability(operand, result, number_prob_r, true);
}

void value_jet_prob_t(const EvalOperand& operand, EvalOperand& result) {
    unary_loop(operand, result, [&](int i, const EvalOperand&) {
        switch (i) {
            case 0: {
                BcdNumber t = operand.slot[0];
                number_prob_t(t);
                return t;
            }
            case 1:
                // The standardised value is linear in x with slope 1/σx, so slot 2 is 0. Without
                // kept statistics the No Data error number enters the division as its divisor.
                return div(kOne, stat_result_sigma_x());
            default:
                return kZero;
        }
    });
}

void value_jet_unit_convert(const EvalOperand& operand, EvalOperand& result, uint8_t from,
                            uint8_t to) {
    unary_loop(operand, result, [&](int i, const EvalOperand&) {
        if (i == 2) return kZero;
        if (i == 0) {
            BcdNumber out;
            number_unit_convert_stored(out, operand.slot[0], from, to);
            return out;
        }
        // Converting 1 would give the wrong slope for temperatures, because the scale offset would
        // be added in: 1 °C is 33.8 °F, but the slope is 1.8.
        if (number_unit_kind(from) == UNIT_KIND_TEMPERATURE) {
            // The scales' offsets do not enter a derivative: only the degree sizes differ.
            BcdNumber factor = kOne;
            // The source divides and the target multiplies, so two scales with the same degree
            // size cancel. Fahrenheit to Celsius gives 1/1.8, Celsius to Fahrenheit 1.8, and
            // Fahrenheit to Rankine 1.
            if (from == UNIT_CODE_FAHRENHEIT || from == UNIT_CODE_RANKINE)
                factor = div(factor, kOnePointEight);
            if (to == UNIT_CODE_FAHRENHEIT || to == UNIT_CODE_RANKINE)
                factor = mul(factor, kOnePointEight);
            return factor;
        }
        BcdNumber factor;
        // Other units are treated as pure scalings, so converting 1 yields the factor, which is
        // the derivative.
        number_unit_convert_stored(factor, kOne, from, to);
        return factor;
    });
}

// --- Complete variants -------------------------------------------------------------------------

void value_jet_cbrt(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode) {
    // The exponent is made with the fraction operator, not as a rounded decimal. As it is
    // constant, value_jet_pow leaves the logarithm out, and its result needs no chain step.
    const BcdNumber third = binop(kOne, NUMOP_FRACTION, kThree);
    value_jet_pow(operand, constant_jet(third, operand.tag), result, complex_mode);
}

void value_jet_pow10(const EvalOperand& operand, EvalOperand& result) {
    EvalOperand q;
    // 10^x is taken as e^(x·ln 10). q is already a complete jet in X, so the chain step uses q and
    // not the operand as the argument. At X = 2 each slot of e is about 100, slot 1 is about
    // 230.26 and slot 2 about 530.19.
    value_jet_mul(operand, constant_jet(kLn10, operand.tag), q);
    EvalOperand e;
    value_jet_exp(q, e);
    value_jet_chain(e, q, result);
}

void value_jet_clean_tail(const EvalOperand& operand, EvalOperand& result) {
    // These conversions change how a number is held, not the function being differentiated, so
    // each slot is converted on its own. The derivatives pass through as they are, and a chain
    // step afterwards would multiply the argument's derivative in a second time.
    every_slot(operand, result, [](const BcdNumber& x) { return unop_b(NUMOP_CLEAN_TAIL, x); });
}

void value_jet_to_decimal(const EvalOperand& operand, EvalOperand& result) {
    every_slot(operand, result, [](const BcdNumber& x) { return unop_b(NUMOP_TO_DECIMAL, x); });
}

void value_jet_to_mixed(const EvalOperand& operand, EvalOperand& result) {
    every_slot(operand, result, [](const BcdNumber& x) {
        BcdNumber out;
        value_to_mixed_stored(x, out);
        return out;
    });
}
