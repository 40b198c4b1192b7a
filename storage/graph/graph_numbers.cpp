// Stored-number arithmetic of the graph engine over the number dispatchers.
#include "storage/graph/graph_numbers.h"

#include "number/core/bcd_core.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"

namespace {

// The plain dispatcher takes the right operand first and the left one last, so a and b are swapped
// here. For 7 - 2 the call is (2, out, NUMOP_SUB, 7); the order matters for NUMOP_SUB and
// NUMOP_DIV.
BcdNumber binop(const BcdNumber& a, const BcdNumber& b, NumOp op) {
    BcdNumber out{};
    number_binop(b, out, op, a);
    return out;
}

// Unlike number_binop, this dispatcher takes the operands in reading order, with out behind them,
// so the two calls can't be exchanged by name alone.
BcdNumber binop_b(const BcdNumber& a, const BcdNumber& b, NumOp op) {
    BcdNumber out{};
    number_binop_b(a, b, out, op);
    return out;
}

BcdNumber unop(const BcdNumber& x, NumOp op) {
    BcdNumber out{};
    number_unop(out, op, x);
    return out;
}

BcdNumber unop_b(const BcdNumber& x, NumOp op) {
    BcdNumber out{};
    number_unop_b(x, out, op);
    return out;
}

}  // namespace

BcdNumber gnum_text(std::string_view text) {
    return number_stored_from_text(text);
}

BcdNumber gnum_int(int32_t n) {
    return number_stored_from_int(n);
}

// The code is narrowed to one byte: 43 is kept, but 300 would become 44.
BcdNumber gnum_error(uint16_t code) {
    return number_stored_error(static_cast<uint8_t>(code));
}

BcdNumber gnum_add(const BcdNumber& a, const BcdNumber& b) {
    return binop(a, b, NUMOP_ADD);
}
BcdNumber gnum_sub(const BcdNumber& a, const BcdNumber& b) {
    return binop(a, b, NUMOP_SUB);
}
BcdNumber gnum_mul(const BcdNumber& a, const BcdNumber& b) {
    return binop(a, b, NUMOP_MUL);
}
BcdNumber gnum_div(const BcdNumber& a, const BcdNumber& b) {
    return binop(a, b, NUMOP_DIV);
}
BcdNumber gnum_clean(const BcdNumber& x) {
    return unop(x, NUMOP_CLEAN_TAIL);
}
BcdNumber gnum_abs(const BcdNumber& x) {
    return unop(x, NUMOP_ABS);
}
BcdNumber gnum_negate(const BcdNumber& x) {
    return unop(x, NUMOP_NEGATE);
}
BcdNumber gnum_ln(const BcdNumber& x) {
    return unop(x, NUMOP_LN);
}
BcdNumber gnum_exp(const BcdNumber& x) {
    return unop(x, NUMOP_EXP);
}
BcdNumber gnum_sqrt(const BcdNumber& x) {
    return unop(x, NUMOP_SQRT);
}
// Goes through the dispatcher that understands exact forms, although the result is plain decimal.
BcdNumber gnum_decimal(const BcdNumber& x) {
    return unop_b(x, NUMOP_TO_DECIMAL);
}

BcdNumber gnum_add_b(const BcdNumber& a, const BcdNumber& b) {
    return binop_b(a, b, NUMOP_ADD);
}
BcdNumber gnum_sub_b(const BcdNumber& a, const BcdNumber& b) {
    return binop_b(a, b, NUMOP_SUB);
}
BcdNumber gnum_mul_b(const BcdNumber& a, const BcdNumber& b) {
    return binop_b(a, b, NUMOP_MUL);
}
BcdNumber gnum_div_b(const BcdNumber& a, const BcdNumber& b) {
    return binop_b(a, b, NUMOP_DIV);
}
BcdNumber gnum_clean_b(const BcdNumber& x) {
    return unop_b(x, NUMOP_CLEAN_TAIL);
}
BcdNumber gnum_abs_b(const BcdNumber& x) {
    return unop_b(x, NUMOP_ABS);
}

// number_compare_stored: 1 equal, 2 the first greater, 4 the first less, 240 an error.
bool gnum_lt(const BcdNumber& a, const BcdNumber& b) {
    // The compare code describes b as seen from a: for a = 3 and b = 5 it is 4, CMP_GREATER, so
    // "less than" tests for CMP_GREATER.
    return number_compare_stored(a, b) == CMP_GREATER;
}
bool gnum_le(const BcdNumber& a, const BcdNumber& b) {
    // An error code of 240 matches neither test, so gnum_le and gnum_gt are both false then; one
    // is not the negation of the other.
    const CmpCode c = number_compare_stored(a, b);
    return c == CMP_GREATER || c == CMP_EQUAL;
}
bool gnum_gt(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_stored(a, b) == CMP_LESS;
}
bool gnum_ge(const BcdNumber& a, const BcdNumber& b) {
    const CmpCode c = number_compare_stored(a, b);
    return c == CMP_LESS || c == CMP_EQUAL;
}
bool gnum_eq(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_stored(a, b) == CMP_EQUAL;
}

// Here CMP_LESS means that x itself is negative, the opposite sense to the relations above.
CmpCode gnum_sign(const BcdNumber& x) {
    return number_sign_stored(x);
}

int32_t gnum_exponent(const BcdNumber& x) {
    return number_exponent_stored(x);
}

bool gnum_in_range(const BcdNumber& x) {
    // Both limits are converted once, on the first call. They are excluded: 1E98 itself gives
    // false, and so does an error value, because its comparisons fail.
    static const BcdNumber high = gnum_text("1E98");
    static const BcdNumber low = gnum_text("-1E98");
    return gnum_gt(x, low) && gnum_lt(x, high);
}

// Lies outside gnum_in_range, as does gnum_highest, so neither passes as an ordinary coordinate
// there.
BcdNumber gnum_lowest() {
    static const BcdNumber n = gnum_text("-9.99999999999999E99");
    return n;
}

BcdNumber gnum_highest() {
    static const BcdNumber n = gnum_text("9.99999999999999E99");
    return n;
}
