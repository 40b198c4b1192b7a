// Conversions between the stored 12-byte number and the working form, with the stored range
// rules (overflow is error 3, underflow is an unsigned zero), and the two comparisons of
// stored numbers that other subsystems call directly. The constants table is in
// number_constants.cpp; arithmetic on working numbers is in number_checked.cpp.
#include "number/number_forms.h"

#include <cstring>

#include "number/exact/exact_forms.h"
#include "number/number_checked.h"
#include "number/number_dispatch.h"

namespace {

constexpr uint8_t STORED_ERROR_NIBBLE = 0xF;

bool is_exact_mark(unsigned nibble) {
    return nibble >= 0xA && nibble <= 0xC;
}

void set_stored_error(BcdNumber& dst, uint8_t code) {
    dst = BcdNumber{};
    dst.bytes[0] = STORED_ERROR_NIBBLE << 4;
    dst.bytes[1] = code;
}

// Both forms are written with one 8-byte and one 4-byte store, so that the next reader of the
// whole mantissa (every operation loads it as one word) takes it straight from the store.
void write_work(uint64_t mant, uint16_t word, BcdWorkNumber& dst) {
    const uint32_t tail = static_cast<uint32_t>(word) << 16;  // bytes 8-9 zero, then the word
    auto* bytes = reinterpret_cast<uint8_t*>(&dst);
    std::memcpy(bytes, &mant, 8);
    std::memcpy(bytes + 8, &tail, 4);
}

void write_stored(uint64_t low, uint32_t high, BcdNumber& dst) {
    std::memcpy(dst.bytes, &low, 8);
    std::memcpy(dst.bytes + 8, &high, 4);
}

// The stored image of a working number that passed the range tests: byte 0 the sign-thousands
// nibble and the tens digit, byte 1 the units digit and d0, bytes 2-8 d1..d14 (the hundreds
// digit is implied by the sign-thousands nibble).
void store_number(const BcdWorkNumber& src, BcdNumber& dst) {
    uint64_t mant;
    std::memcpy(&mant, src.mant, 8);
    const uint64_t w = src.exp;
    const uint64_t head =
        (w >> 8 & 0xF0) | (w >> 4 & 0x0F) | ((w & 0x0F) << 4 | (mant & 0x0F)) << 8;
    write_stored(((mant << 8) & ~uint64_t{0xFFFF}) | head, static_cast<uint32_t>(mant >> 56), dst);
}

// The working form of a stored number that is no error value.
void unpack_number(const BcdNumber& src, BcdWorkNumber& dst) {
    const unsigned lead = src.bytes[0] >> 4;   // exponent hundreds digit, +5 when negative
    const unsigned tens = src.bytes[0] & 0xF;  // or the exact-form mark
    const unsigned units = src.bytes[1] >> 4;
    const uint8_t d0 = src.bytes[1] & 0x0F;
    if (!is_exact_mark(tens) && d0 == 0) {
        write_work(0, 0, dst);  // zero (also F0 00 .., which is no error)
        return;
    }
    // d0 beside the kind nibble 0, then d1..d14: stored bytes 1-8 without the units digit of
    // the exponent (bytes are little-endian in the word: byte 1 is the lowest).
    uint64_t mant;
    std::memcpy(&mant, src.bytes + 1, 8);
    mant &= ~uint64_t{0xF0};
    // Stored E 1..99 becomes M 901..999 and E 100..199 becomes M 1000..1099.
    const unsigned hundreds = (lead == 0 || lead == 5) ? 9 : 0;
    write_work(mant, static_cast<uint16_t>(lead << 12 | hundreds << 8 | tens << 4 | units), dst);
}

}  // namespace

void number_to_work_b(const BcdNumber& src, BcdWorkNumber& dst) {
    if (number_is_error(src)) {
        write_work(WORK_ERROR, src.bytes[1], dst);
        return;
    }
    unpack_number(src, dst);
}

namespace {

// Exact forms, errors and numbers outside the stored range: converted to plain decimal, then
// through the stored form. Kept out of line so that the common path of number_to_work_a needs
// no stack frame.
[[gnu::noinline]] void to_work_a_general(const BcdNumber& src, BcdWorkNumber& dst) {
    BcdWorkNumber w;
    number_to_work_b(src, w);
    if ((w.mant[0] & 0xF0) == WORK_ERROR) {
        dst = w;
        return;
    }
    // Through the stored form again so that the range rules apply to the plain value, and a
    // conversion that failed (a malformed exact form, a lead nibble that is no number) ends as
    // an error value rather than as a number.
    number_to_decimal_form(w);
    BcdNumber plain;
    number_from_work(w, plain);
    number_to_work_b(plain, dst);
}

}  // namespace

void number_to_work_a(const BcdNumber& src, BcdWorkNumber& dst) {
    // A plain number with a sign nibble (0, 1, 5 or 6: the bits of 0x63) and an exponent of
    // 1E-99 or more is already decimal and inside the stored range: the round trip below would
    // give it back unchanged.
    const unsigned lead = src.bytes[0] >> 4;
    const unsigned tens = src.bytes[0] & 0xF;
    const unsigned units = src.bytes[1] >> 4;
    const bool e_zero = ((0x21u >> lead) & 1) != 0 && tens == 0 && units == 0;  // 0 or 5, E 0
    if (((0x63u >> lead) & 1) != 0 && tens <= 9 && !e_zero) {
        unpack_number(src, dst);
        return;
    }
    to_work_a_general(src, dst);
}

namespace {

// Storing with every rule: errors, other kinds, zero, the range tests and the exact forms.
[[gnu::noinline]] void from_work_general(const BcdWorkNumber& src, BcdNumber& dst) {
    const uint8_t kind = src.mant[0] & 0xF0;
    if (kind == WORK_ERROR) {
        // An error code whose low byte is 0 would read back as the number zero.
        const auto code = static_cast<uint8_t>(src.exp & 0xFF);
        set_stored_error(dst, code != 0 ? code : static_cast<uint8_t>(CALC_ERR_MATH));
        return;
    }
    if (kind != WORK_FINITE) {
        set_stored_error(dst, CALC_ERR_MATH);
        return;
    }
    const unsigned low = src.exp & 0xFF;
    if (low == 0 && src.mant[0] == 0) {
        dst = BcdNumber{};  // zero
        return;
    }
    const unsigned thousands = src.exp >> 12;
    const unsigned hundreds = (src.exp >> 8) & 0xF;
    const unsigned tens = (src.exp >> 4) & 0xF;
    const bool root_or_pi = tens == 0xB || tens == 0xC;
    switch (thousands) {
        case 1:
        case 6:  // M 1000..1999: only 1000..1099 fit
            if (hundreds != 0) {
                set_stored_error(dst, CALC_ERR_MATH);
                return;
            }
            break;
        case 0:
        case 5:  // M below 1000: below 901 is an underflow to zero, without its sign
            if (!root_or_pi && (hundreds != 9 || low == 0)) {
                dst = BcdNumber{};
                return;
            }
            break;
        default:
            // No sign nibble; stored as it stands, an exact form would carry a list mark.
            set_stored_error(dst, CALC_ERR_MATH);
            return;
    }
    store_number(src, dst);
}

}  // namespace

void number_from_work(const BcdWorkNumber& src, BcdNumber& dst) {
    // A finite non-zero number inside the stored range: sign-thousands 1 or 6 with hundreds 0,
    // or 0 or 5 with hundreds 9 and a non-zero exponent below them.
    const uint16_t w = src.exp;
    const unsigned key = w >> 8;
    const unsigned low = w & 0xFF;
    const bool in_range = key == 0x10 || key == 0x60 || ((key == 0x09 || key == 0x59) && low != 0);
    if ((src.mant[0] & 0xF0) == WORK_FINITE && in_range && (low | src.mant[0]) != 0) {
        store_number(src, dst);
        return;
    }
    from_work_general(src, dst);
}

CmpCode number_compare_stored(const BcdNumber& a, const BcdNumber& b) {
    if (number_is_error(a) || number_is_error(b)) return CMP_NOT_COMPARABLE;
    BcdWorkNumber wa;
    BcdWorkNumber wb;
    number_to_work_a(a, wa);
    number_to_work_a(b, wb);
    // The code of b against a is 2 when b < a: "a is the greater".
    return number_cmp_finite(wa, wb);
}

OrderResult number_sort_compare(const BcdNumber& a, const BcdNumber& b) {
    if (number_compare_op(b, a, NUMOP_EQ) == RELATION_TRUE) return ORDER_EQUAL;
    if (number_compare_op(b, a, NUMOP_LT) == RELATION_TRUE) return ORDER_LESS;
    return ORDER_GREATER;
}
