// Base-N bit operations on stored numbers. Every step is decimal arithmetic of the number layer:
// the two's-complement pattern comes from adding 2^16 or 2^32 to a negative number and halving,
// so a stored number never passes through a machine integer wider than one bit.
#include "value/value_basen.h"

#include <array>
#include <string_view>

#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"

namespace {

// The range and modulus of one word size, as working numbers.
struct WordBounds {
    int size;
    BcdWorkNumber largest;
    BcdWorkNumber smallest;
    BcdWorkNumber modulus;
};

WordBounds word_bounds(int mode) {
    WordBounds w{};
    w.size = value_bits_word_size(mode);
    if (w.size == 16) {
        bcd_from_int32(32767, w.largest);
        bcd_from_int32(-32768, w.smallest);
        bcd_from_int32(65536, w.modulus);
    } else {
        bcd_from_int32(2147483647, w.largest);
        bcd_from_int32(-2147483647 - 1, w.smallest);
        number_from_text(std::string_view("4294967296"), w.modulus);
    }
    return w;
}

using Bits = std::array<uint8_t, VALUE_BITS_MAX>;

void set_error(BcdNumber& out, uint16_t code) {
    out = BcdNumber{};
    out.bytes[0] = 0xF0;
    out.bytes[1] = static_cast<uint8_t>(code);
}

// The first error operand, a before b, into out; true when there was one.
bool pass_error(const BcdNumber& a, const BcdNumber* b, BcdNumber& out) {
    if (number_is_error(a)) {
        out = a;
        return true;
    }
    if (b != nullptr && number_is_error(*b)) {
        out = *b;
        return true;
    }
    return false;
}

enum class BitOp { And, Or, Xor, Xnor };

uint8_t apply(BitOp op, uint8_t a, uint8_t b) {
    switch (op) {
        case BitOp::And:
            return a & b;
        case BitOp::Or:
            return a | b;
        case BitOp::Xor:
            return a ^ b;
        case BitOp::Xnor:
            return (a ^ b) ^ 1;
    }
    return 0;
}

void bitwise(BitOp op, const BcdNumber& a, const BcdNumber& b, BcdNumber& out) {
    if (pass_error(a, &b, out)) return;
    const int mode = system_state.base_n_mode;
    Bits bits_a{};
    Bits bits_b{};
    if (!value_bits_from_number(a, bits_a, mode) || !value_bits_from_number(b, bits_b, mode)) {
        set_error(out, CALC_ERR_OUT_OF_RANGE);
        return;
    }
    Bits result{};
    for (int i = 0; i < VALUE_BITS_MAX; ++i) result[i] = apply(op, bits_a[i], bits_b[i]);
    value_bits_to_number(result, mode, out);
}

}  // namespace

int value_bits_word_size(int mode) {
    return mode == 1 ? 16 : 32;
}

int value_bits_from_number(const BcdNumber& v, std::span<uint8_t, VALUE_BITS_MAX> bits, int mode) {
    if (number_is_error(v)) return 0;
    const WordBounds w = word_bounds(mode);
    // Exact forms (a fraction such as 11⌟2) are read as their plain decimal value.
    BcdWorkNumber x;
    number_to_work_a(v, x);
    if (bcd_error_code(x) != 0 || bcd_classify(x) != BCD_CLASS_FINITE) return 0;
    if (bcd_compare(x, w.largest) == 4 || bcd_compare(x, w.smallest) == 2) return 0;
    if (bcd_sign_test(x) == 2 && number_add(w.modulus, x) != 0) return 0;

    BcdWorkNumber two;
    bcd_from_int16(2, two);
    for (int i = 0; i < VALUE_BITS_MAX; ++i) bits[i] = 0;
    for (int i = 0; i < w.size; ++i) {
        if (bcd_sign_test(x) != 4) break;  // what is left is 0: the higher bits stay 0
        // half = Int(x / 2); bit = x - 2 * half, whose integer part is 0 or 1 (a fractional
        // part of x only shows in bit 0 and is dropped there).
        BcdWorkNumber half = x;
        BcdWorkNumber rest = x;
        BcdWorkNumber twice;
        int16_t bit = 0;
        if (number_div(two, half) != 0 || number_int(half) != 0) return 0;
        twice = half;
        if (number_mul(two, twice) != 0 || number_sub(twice, rest) != 0) return 0;
        if (number_to_int16(rest, bit) != 0) return 0;
        bits[i] = bit != 0 ? 1 : 0;
        x = half;
    }
    return 1;
}

void value_bits_to_number(std::span<const uint8_t, VALUE_BITS_MAX> bits, int mode, BcdNumber& out) {
    const WordBounds w = word_bounds(mode);
    BcdWorkNumber two;
    bcd_from_int16(2, two);
    BcdWorkNumber x{};
    uint16_t code = 0;
    for (int i = w.size - 1; i >= 0 && code == 0; --i) {
        BcdWorkNumber bit;
        bcd_from_int16(bits[i] != 0 ? 1 : 0, bit);
        code = number_mul(two, x);
        if (code == 0) code = number_add(bit, x);
    }
    if (code == 0 && bcd_compare(x, w.largest) == 4) number_sub(w.modulus, x);
    number_from_work(x, out);
}

void value_bitwise_and(const BcdNumber& a, const BcdNumber& b, BcdNumber& out) {
    bitwise(BitOp::And, a, b, out);
}

void value_bitwise_or(const BcdNumber& a, const BcdNumber& b, BcdNumber& out) {
    bitwise(BitOp::Or, a, b, out);
}

void value_bitwise_xor(const BcdNumber& a, const BcdNumber& b, BcdNumber& out) {
    bitwise(BitOp::Xor, a, b, out);
}

void value_bitwise_xnor(const BcdNumber& a, const BcdNumber& b, BcdNumber& out) {
    bitwise(BitOp::Xnor, a, b, out);
}

void value_bitwise_not(const BcdNumber& a, BcdNumber& out) {
    if (pass_error(a, nullptr, out)) return;
    const int mode = system_state.base_n_mode;
    Bits bits{};
    if (!value_bits_from_number(a, bits, mode)) {
        set_error(out, CALC_ERR_OUT_OF_RANGE);
        return;
    }
    for (auto& bit : bits) bit ^= 1;
    value_bits_to_number(bits, mode, out);
}
