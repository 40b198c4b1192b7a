// Number literals and small-integer arguments. A decimal literal is read token by token
// straight into the digits and exponent of a stored number (no text round trip); a Base-N
// literal is accumulated as an unsigned 32-bit word whose per-base digit limit keeps every
// step inside 32 bits, then given the mode's sign and range by the value layer.
#include "eval/eval_literals.h"

#include <cstring>

#include "eval/token_cursor.h"
#include "number/core/bcd_core.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "value/value_apply_binary.h"
#include "value/value_tests.h"

namespace {

constexpr int MANTISSA_DIGITS = 15;
// Stored exponent with bias 100; a literal starts one below 10^0 and each integer digit adds 1.
constexpr int EXPONENT_START = 99;
constexpr int EXPONENT_BIAS = 100;
constexpr int EXPONENT_MAX = 99;  // as a power of ten
constexpr int SMALL_INT_LIMIT = 10000;

BcdNumber error_number(uint16_t code) {
    BcdNumber x{};
    x.bytes[0] = 0xF0;
    x.bytes[1] = static_cast<uint8_t>(code);
    return x;
}

int fail(BcdNumber& result, uint16_t code) {
    result = error_number(code);
    return 0;
}

int fail_value(CalcValue& value, uint16_t code) {
    value = CalcValue{};
    value_set_error(value, code);
    return 0;
}

// The stored number d0.d1d2... x 10^power from up to 15 mantissa digits (d0 non-zero).
BcdNumber pack_decimal(const uint8_t (&digits)[MANTISSA_DIGITS], int power) {
    const int e = power + EXPONENT_BIAS;  // 1..199
    BcdNumber x{};
    x.bytes[0] = static_cast<uint8_t>((e / 100) << 4 | (e / 10 % 10));
    x.bytes[1] = static_cast<uint8_t>((e % 10) << 4 | digits[0]);
    for (int i = 1; i < MANTISSA_DIGITS; i += 2) {
        x.bytes[1 + (i + 1) / 2] = static_cast<uint8_t>(digits[i] << 4 | digits[i + 1]);
    }
    return x;
}

// The digits behind an exponent mark (the mark was just passed): any run of '+' and minus
// tokens, each minus flipping the sign, then one or two digits. -1 when no digit follows.
int read_exponent(const uint8_t*& cursor, uint8_t* token, int& power) {
    tok_next(cursor, token);
    bool negative = false;
    for (;;) {
        tok_skip_plus(cursor, token);
        if (token[0] != TOK_NEGATE) break;
        negative = !negative;
        tok_next(cursor, token);
    }
    if (tok_is_digit(token) == 0) return -1;
    power = token[0] - '0';
    tok_next(cursor, token);
    if (tok_is_digit(token) != 0) {
        power = power * 10 + (token[0] - '0');
        tok_next(cursor, token);
    }
    if (negative) power = -power;
    return 0;
}

// The value of a Base-N digit token (hexadecimal letters only while Base-N mode is on); -1 for
// any other token.
int basen_digit(const uint8_t* token) {
    if (tok_is_digit(token) != 0) return token[0] - '0';
    if (tok_is_hex_letter(token) != 0) return token[0] - TOK_STRUCT_OPEN + 10;
    return -1;
}

// Digits may be appended while the value so far is below this; every step then stays inside
// 32 bits (16 significant ones in binary).
uint32_t basen_limit(int base) {
    switch (base) {
        case EVAL_BASE_BIN:
            return 0x8000;
        case EVAL_BASE_OCT:
            return 0x20000000;
        case EVAL_BASE_DEC:
            return 0x0CCCCCCD;
        case EVAL_BASE_HEX:
            return 0x10000000;
        default:
            return 0;
    }
}

void set_operand_value(EvalOperand& operand, const CalcValue& value) {
    static_assert(sizeof(CalcValue) == 2 * sizeof(BcdNumber));
    std::memcpy(operand.slot[0].bytes, value.bytes, sizeof(BcdNumber));
    std::memcpy(operand.slot[1].bytes, value.bytes + sizeof(BcdNumber), sizeof(BcdNumber));
}

}  // namespace

int eval_parse_decimal(const uint8_t*& cursor, uint8_t* token, BcdNumber& result) {
    uint8_t digits[MANTISSA_DIGITS] = {};
    int stored = 0;
    int exponent = EXPONENT_START;
    bool any_digit = false;
    bool significant = false;
    bool fraction = false;
    int power = 0;
    for (; tok_is_number_char(token) != 0; tok_next(cursor, token)) {
        if (token[0] == TOK_POINT) {
            if (fraction) return fail(result, CALC_ERR_SYNTAX);
            fraction = true;
            continue;
        }
        if (token[0] == TOK_EXP_MARK) {
            if (!any_digit) {  // the mark alone stands for 1 times ten to the power
                digits[0] = 1;
                stored = 1;
                significant = true;
                exponent = EXPONENT_BIAS;
            }
            if (read_exponent(cursor, token, power) != 0) return fail(result, CALC_ERR_SYNTAX);
            break;
        }
        const auto digit = static_cast<uint8_t>(token[0] - '0');
        any_digit = true;
        if (!significant && digit == 0) {
            if (fraction) --exponent;  // a zero between the point and the first digit
            continue;
        }
        significant = true;
        if (stored < MANTISSA_DIGITS) digits[stored++] = digit;
        if (!fraction && ++exponent - EXPONENT_BIAS > EXPONENT_MAX) {
            return fail(result, CALC_ERR_MATH);
        }
    }
    if (!significant) {
        result = BcdNumber{};
        return 1;
    }
    const int total = exponent - EXPONENT_BIAS + power;
    if (total > EXPONENT_MAX) return fail(result, CALC_ERR_MATH);
    if (total < -EXPONENT_MAX) {
        result = BcdNumber{};
        return 1;
    }
    result = pack_decimal(digits, total);
    return 1;
}

int eval_parse_basen(const uint8_t*& cursor, uint8_t* token, CalcValue& result, int base) {
    const uint32_t limit = basen_limit(base);
    int digit = basen_digit(token);
    if (limit == 0 || digit < 0 || digit > base) return fail_value(result, CALC_ERR_SYNTAX);
    uint32_t word = 0;
    for (;;) {
        word = word * static_cast<uint32_t>(base + 1) + static_cast<uint32_t>(digit);
        tok_next(cursor, token);
        digit = basen_digit(token);
        if (digit < 0) break;
        if (digit > base) return fail_value(result, CALC_ERR_SYNTAX);
        if (word >= limit) return fail_value(result, CALC_ERR_DOMAIN);
    }
    if (tok_needs_implied_mul(token, cursor) == 0) return fail_value(result, CALC_ERR_SYNTAX);
    if (base == EVAL_BASE_DEC && word >= 0x80000000u) return fail_value(result, CALC_ERR_DOMAIN);
    if (base == EVAL_BASE_BIN && (word & 0x8000u) != 0) word |= 0xFFFF0000u;  // 16-bit sign
    CalcValue integer{};
    BcdNumber number;
    eval_int_to_number(number, static_cast<int32_t>(word));
    std::memcpy(integer.bytes, number.bytes, sizeof number);
    value_basen_wrap(integer, result, tok_basen_mode());
    return value_error_code(result) == 0 ? 1 : 0;
}

int eval_op_number(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token) {
    const uint8_t mode = tok_basen_mode();
    if (mode != 0) {
        CalcValue value{};
        const int ok = eval_parse_basen(cursor, token, value, mode);
        set_operand_value(operand, value);
        return ok;
    }
    BcdNumber x;
    operand.slot[1] = BcdNumber{};
    if (eval_parse_decimal(cursor, token, x) == 0) {
        operand.slot[0] = x;
        return 0;
    }
    number_unop_b(x, operand.slot[0], NUMOP_CLEAN_TAIL);
    return number_is_error(operand.slot[0]) ? 0 : 1;
}

int eval_op_basen_prefix(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token) {
    int base = 0;
    switch (token[0]) {
        case TOK_PREFIX_BIN:
            base = EVAL_BASE_BIN;
            break;
        case TOK_PREFIX_OCT:
            base = EVAL_BASE_OCT;
            break;
        case TOK_PREFIX_DEC:
            base = EVAL_BASE_DEC;
            break;
        case TOK_PREFIX_HEX:
            base = EVAL_BASE_HEX;
            break;
        default:
            operand.slot[0] = error_number(CALC_ERR_SYNTAX);
            return 0;
    }
    tok_next(cursor, token);
    const int first = basen_digit(token);
    uint16_t error = CALC_OK;
    if (first < 0) {
        error = CALC_ERR_SYNTAX;
    } else if (first > base) {
        // An octal literal that starts with 8 or 9 is out of the base's range; any other
        // misfit is a token that cannot start the literal.
        error = (base == EVAL_BASE_OCT && first <= 9) ? CALC_ERR_DOMAIN : CALC_ERR_SYNTAX;
    }
    if (error != CALC_OK) {
        operand.slot[0] = error_number(error);
        return 0;
    }
    CalcValue value{};
    const int ok = eval_parse_basen(cursor, token, value, base);
    set_operand_value(operand, value);
    return ok;
}

int eval_arg_small_int(int32_t& result, CalcValue& value, int32_t bound) {
    if (value_error_code(value) != 0) return 0;
    if (value_kind(value) != VALUE_KIND_NUMBER || (value.bytes[0] & VALUE_MARK_COMPLEX) != 0) {
        value_free(value);
        return fail_value(value, CALC_ERR_NOT_INTEGER);
    }
    const BcdNumber x = value_real_part(value);
    if (value_is_integer(x) == 0) return fail_value(value, CALC_ERR_NOT_INTEGER);
    BcdWorkNumber w;
    number_to_work_a(x, w);
    int32_t n = 0;
    if (number_to_int32(w, n) != 0 || n < 1 || n >= SMALL_INT_LIMIT || n > bound) {
        return fail_value(value, CALC_ERR_DOMAIN);
    }
    result = n;
    return 1;
}

int eval_number_class(const CalcValue& value) {
    if (value_error_code(value) != 0 || value_kind(value) != VALUE_KIND_NUMBER ||
        (value.bytes[0] & VALUE_MARK_COMPLEX) != 0) {
        return 0;
    }
    const BcdNumber x = value_real_part(value);
    if (value_is_integer(x) != 0) return 3;
    if (value_is_fraction(x) != 0) return 5;
    return 0;
}

void eval_int_to_number(BcdNumber& value, int32_t integer) {
    value = number_stored_from_int(integer);
}
