// Decimal number forms: the stored 12-byte number, the working form every operation computes
// on, the conversions between them, the shared working-form constants, the calculation error
// codes and the compare codes. Arithmetic lives in core/ (the packed-BCD core).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "working-form exponent words are kept in host order, which is little-endian");

// Stored form: byte 0 holds the sign/exponent-hundreds nibble and the exponent tens nibble
// (or an exact-form mark), byte 1 the exponent units digit and d0, bytes 2-8 d1..d14.
struct BcdNumber {
    uint8_t bytes[12];
};
static_assert(sizeof(BcdNumber) == 12);

// Working form: kind nibble and d0 in byte 0, d1..d14 in bytes 1-7, bytes 8-9 zero,
// exponent word (four BCD digits, exponent + 1000, plus 0x5000 when negative) in bytes 10-11.
struct BcdWorkNumber {
    uint8_t mant[8];
    uint8_t zero[2];
    uint16_t exp;
};
static_assert(sizeof(BcdWorkNumber) == 12);
static_assert(offsetof(BcdWorkNumber, exp) == 10);

// A complex number: real part then imaginary part. In the stored form the complex mark 0x80
// is set in byte 0 of the real part only.
struct CplxPair {
    BcdNumber re;
    BcdNumber im;
};
static_assert(sizeof(CplxPair) == 24);

// Kind nibble (high nibble of byte 0) of a working number.
enum WorkKind : uint8_t {
    WORK_FINITE = 0x00,
    WORK_INFINITY = 0x40,
    WORK_UNDEF = 0x80,
    WORK_TRUE = 0x90,
    WORK_FALSE = 0xA0,
    WORK_ERROR = 0xF0,
};

// Exponent words of the working and extended forms.
constexpr uint16_t BCD_EXP_ONE = 0x1000;        // 10^0, positive
constexpr uint16_t BCD_EXP_NEGATIVE = 0x5000;   // sign offset
constexpr uint16_t BCD_EXP_MINUS_ONE = 0x6000;  // 10^0, negative

// The code inside an error value.
enum CalcErrorCode : uint16_t {
    CALC_OK = 0,
    CALC_ERR_BREAK = 1,
    CALC_ERR_SYNTAX = 2,
    CALC_ERR_MATH = 3,
    CALC_ERR_MEMORY = 4,
    CALC_ERR_GO = 5,       // a program or label that cannot be found
    CALC_ERR_NESTING = 6,  // programs called more than ten deep
    CALC_ERR_STACK = 7,
    CALC_ERR_ARGUMENT = 8,
    CALC_ERR_DIMENSION = 9,
    CALC_ERR_COM = 10,  // no link partner answers
    CALC_ERR_MEMORY_FULL = 13,
    CALC_ERR_OVERFLOW = 15,
    CALC_ERR_DOMAIN = 16,
    CALC_ERR_NON_REAL = 17,
    CALC_ERR_NO_SOLUTION = 18,
    CALC_ERR_MISMATCH = 19,  // a password that does not match
    CALC_ERR_NO_VARIABLE = 20,
    CALC_ERR_NOT_FOUND = 21,
    CALC_ERR_APPLICATION = 22,  // "Application ERROR"
    CALC_ERR_SYSTEM = 23,
    CALC_ERR_ALREADY_EXISTS = 24,
    CALC_ERR_COMPLEX_IN_LIST = 25,
    CALC_ERR_CANT_SOLVE = 27,  // "Can't Solve!", the five-line box
    CALC_ERR_RANGE = 28,
    CALC_ERR_TIME_OUT = 29,
    CALC_ERR_CONDITION = 30,
    CALC_ERR_BOOL_AS_NUMBER = 32,
    CALC_ERR_NO_REAL_ROOTS = 35,
    CALC_ERR_STORAGE_FULL = 42,  // the storage memory is full
    CALC_ERR_DATA = 43,
    CALC_ERR_BAD_NAME = 44,   // "Invalid file name or folder name."
    CALC_ERR_PROTECTED = 45,  // the file is protected
    CALC_ERR_TOO_MUCH_DATA = 46,
    CALC_WARN_MORE_SOLUTIONS = 47,  // shown as a WARNING box
    CALC_ERR_CONVERSION = 48,
    CALC_ERR_CANT_SIMPLIFY = 49,
    CALC_ERR_DATA_SIZE = 50,      // Invalid Data Size
    CALC_WARN_FILE_VERSION = 53,  // shown as a WARNING box
    CALC_ERR_INVALID_TYPE = 62,
    CALC_ERR_NOT_INTEGER = 64,
    CALC_ERR_NOT_MATRIX = 65,
    CALC_ERR_NOT_LIST = 66,
    CALC_ERR_NOT_REAL_NUMBER = 67,
    CALC_ERR_INVALID_POLAR = 68,
    CALC_ERR_INVALID_SETTING = 69,
    CALC_ERR_INFINITE_SOLUTIONS = 70,
    CALC_ERR_NO_ITEM_SELECTED = 71,
    CALC_ERR_NO_FILE = 72,
    CALC_ERR_TOO_MANY_LEVELS = 73,  // "Too many path levels"
    CALC_ERR_OUT_OF_RANGE = 75,
    CALC_ERR_WRONG_ARGUMENT_SIZE = 76,
    CALC_ERR_NO_DATA = 77,
    CALC_ERR_ELEMENT_COUNT = 78,  // Improper Number of Elements
    CALC_ERR_NOT_ENOUGH_ELEMENTS = 79,
    CALC_ERR_UNDERFLOW = 80,
    CALC_ERR_INVALID_GRAPH_TYPE = 85,
    CALC_ERR_DATA_IN_USE = 87,  // " Data is in use": a list chosen twice, or data and results alike
    CALC_ERR_UNDEFINED = 88,    // a value that does not exist (a slope of a vertical step)
    CALC_ERR_COMPLEX_IN_MATRIX = 90,  // Complex Number In Matrix or Vector
    CALC_ERR_BAD_LIST_MATRIX = 91,    // Invalid list, matrix or vector
    CALC_ERR_NOT_MATRIX_OR_VECTOR = 93,
    CALC_ERR_EXAM_MODE = 95,  // refused in examination mode
};

// Result of a comparison, a bit set (callers test with AND). Which operand counts as "less"
// is stated by each comparison.
enum CmpCode : uint8_t {
    CMP_EQUAL = 1,
    CMP_LESS = 2,
    CMP_GREATER = 4,
    CMP_NOT_EQUAL = 6,
    CMP_NOT_COMPARABLE = 240,
};

// Indexes into number_constants.
enum NumberConstant : int {
    NCONST_ZERO = 0,
    NCONST_ONE = 1,
    NCONST_TWO = 2,
    NCONST_THREE = 3,
    NCONST_FOUR = 4,
    NCONST_FIVE = 5,
    NCONST_NINE = 6,
    NCONST_PI = 7,  // pi rounded to 14 digits: 3.1415926535898
};

// Read-only table of shared working-form constants, referenced by index.
extern const BcdWorkNumber number_constants[];
extern const int number_constants_count;

// True when the stored number is an error value: high nibble of byte 0 is 0xF and byte 1 is
// not 0. The other bytes are not looked at.
inline bool number_is_error(const BcdNumber& x) {
    return (x.bytes[0] & 0xF0) == 0xF0 && x.bytes[1] != 0;
}

// The error value of a code: byte 0 0xF0, byte 1 the code, every other byte zero.
inline BcdNumber number_stored_error(uint8_t code) {
    BcdNumber x{};
    x.bytes[0] = 0xF0;
    x.bytes[1] = code;
    return x;
}

// True when the stored number is a plain finite non-zero decimal in its canonical image: sign
// nibble 0, 1, 5 or 6, decimal exponent digits inside the stored range, d0 not 0 and bytes 9-11
// zero. Either working form and back gives such a number back byte for byte, and the
// conversions of exact forms (root and pi forms, fractions) leave it alone: readers may skip
// them.
inline bool number_is_plain_canonical(const BcdNumber& x) {
    const unsigned lead = x.bytes[0] >> 4;
    const unsigned tens = x.bytes[0] & 0xF;
    const unsigned units = x.bytes[1] >> 4;
    const unsigned d0 = x.bytes[1] & 0xF;
    if (((0x63u >> lead) & 1) == 0 || tens > 9 || units > 9 || d0 == 0) return false;
    if ((lead == 0 || lead == 5) && tens == 0 && units == 0) return false;  // below 1E-99
    return x.bytes[9] == 0 && x.bytes[10] == 0 && x.bytes[11] == 0;
}

// Stored form to working form B (exact-form marks kept).
void number_to_work_b(const BcdNumber& src, BcdWorkNumber& dst);
// Stored form to working form A (exact forms converted to plain decimal first).
inline void number_to_work_a(const BcdNumber& src, BcdWorkNumber& dst);
// Working form (A or B) to stored form, with the stored range rules: overflow is error 3,
// underflow is zero.
inline void number_from_work(const BcdWorkNumber& src, BcdNumber& dst);

// The common cases of the two conversions are inline, so that an operation on stored numbers
// makes no calls for them; the others are in number_forms.cpp.
namespace number_forms_detail {

// Both forms are written with one 8-byte and one 4-byte store, so that the next reader of the
// whole mantissa (every operation loads it as one word) takes it straight from the store.
inline void write_work(uint64_t mant, uint16_t word, BcdWorkNumber& dst) {
    const uint32_t tail = static_cast<uint32_t>(word) << 16;  // bytes 8-9 zero, then the word
    auto* bytes = reinterpret_cast<uint8_t*>(&dst);
    std::memcpy(bytes, &mant, 8);
    std::memcpy(bytes + 8, &tail, 4);
}

// The working form of a stored number that is no error value.
inline void unpack_number(const BcdNumber& src, BcdWorkNumber& dst) {
    const unsigned lead = src.bytes[0] >> 4;   // exponent hundreds digit, +5 when negative
    const unsigned tens = src.bytes[0] & 0xF;  // or the exact-form mark
    const unsigned units = src.bytes[1] >> 4;
    const uint8_t d0 = src.bytes[1] & 0x0F;
    if (!(tens >= 0xA && tens <= 0xC) && d0 == 0) {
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

// The stored image of a working number that passed the range tests: byte 0 the sign-thousands
// nibble and the tens digit, byte 1 the units digit and d0, bytes 2-8 d1..d14 (the hundreds
// digit is implied by the sign-thousands nibble).
inline void store_number(const BcdWorkNumber& src, BcdNumber& dst) {
    uint64_t mant;
    std::memcpy(&mant, src.mant, 8);
    const uint64_t w = src.exp;
    const uint64_t head =
        (w >> 8 & 0xF0) | (w >> 4 & 0x0F) | ((w & 0x0F) << 4 | (mant & 0x0F)) << 8;
    const uint64_t low = ((mant << 8) & ~uint64_t{0xFFFF}) | head;
    const auto high = static_cast<uint32_t>(mant >> 56);
    std::memcpy(dst.bytes, &low, 8);
    std::memcpy(dst.bytes + 8, &high, 4);
}

// Exact forms, errors and numbers outside the stored range.
void to_work_a_general(const BcdNumber& src, BcdWorkNumber& dst);

// The working exponent word of a plain stored number from its byte 0 and its units digit: a
// sign nibble 0, 1, 5 or 6 (the bits of 0x63), the tens digit and the units digit, the hundreds
// digit 9 for the exponents below 0 (stored E 1..99 becomes M 901..999, E 100..199 M
// 1000..1099). NOT_PLAIN for the others, and for the exponent E 0 of 1E-100 and below.
constexpr uint16_t NOT_PLAIN = 0xFFFF;
struct PlainWords {
    uint16_t word[4096];
};
constexpr PlainWords make_plain_words() {
    PlainWords t{};
    for (unsigned key = 0; key < 4096; ++key) {
        const unsigned lead = key >> 8;
        const unsigned tens = key >> 4 & 0xF;
        const unsigned units = key & 0xF;
        const bool below_zero = lead == 0 || lead == 5;
        const bool plain =
            ((0x63u >> lead) & 1) != 0 && tens <= 9 && !(below_zero && tens == 0 && units == 0);
        const unsigned hundreds = below_zero ? 9 : 0;
        t.word[key] = plain ? static_cast<uint16_t>(lead << 12 | hundreds << 8 | tens << 4 | units)
                            : NOT_PLAIN;
    }
    return t;
}
inline constexpr PlainWords PLAIN_WORDS = make_plain_words();
// Storing with every rule: errors, other kinds, zero, the range tests and the exact forms.
void from_work_general(const BcdWorkNumber& src, BcdNumber& dst);

}  // namespace number_forms_detail

inline void number_to_work_a(const BcdNumber& src, BcdWorkNumber& dst) {
    // A plain number with a sign nibble and an exponent of 1E-99 or more is already decimal and
    // inside the stored range: the round trip through plain decimal would give it back
    // unchanged. Its exponent word comes from a table on byte 0 and the units digit.
    const unsigned key = static_cast<unsigned>(src.bytes[0]) << 4 | src.bytes[1] >> 4;
    const uint16_t word = number_forms_detail::PLAIN_WORDS.word[key];
    if (word == number_forms_detail::NOT_PLAIN) {
        number_forms_detail::to_work_a_general(src, dst);
        return;
    }
    // d0 beside the kind nibble 0, then d1..d14: stored bytes 1-8 without the units digit of
    // the exponent (bytes are little-endian in the word: byte 1 is the lowest).
    uint64_t mant;
    std::memcpy(&mant, src.bytes + 1, 8);
    mant &= ~uint64_t{0xF0};
    const bool zero = (mant & 0x0F) == 0;  // d0 of 0 is the number zero
    number_forms_detail::write_work(zero ? 0 : mant, zero ? 0 : word, dst);
}

inline void number_from_work(const BcdWorkNumber& src, BcdNumber& dst) {
    // A finite non-zero number inside the stored range: sign-thousands 1 or 6 with hundreds 0,
    // or 0 or 5 with hundreds 9 and a non-zero exponent below them.
    const uint16_t w = src.exp;
    const unsigned key = w >> 8;
    const unsigned low = w & 0xFF;
    const bool in_range = key == 0x10 || key == 0x60 || ((key == 0x09 || key == 0x59) && low != 0);
    if ((src.mant[0] & 0xF0) == WORK_FINITE && in_range && (low | src.mant[0]) != 0) {
        number_forms_detail::store_number(src, dst);
        return;
    }
    number_forms_detail::from_work_general(src, dst);
}

// 1 when a = b, 2 when a > b, 4 when a < b, 240 when either is an error. Note the direction:
// 2 means the first operand is the greater.
CmpCode number_compare_stored(const BcdNumber& a, const BcdNumber& b);
// The answer of a three-way comparison.
enum OrderResult : int {
    ORDER_LESS = -1,
    ORDER_EQUAL = 0,
    ORDER_GREATER = 1,
};

// Sorting comparator: 0 when a = b, -1 when a < b, +1 when a > b or not comparable.
OrderResult number_sort_compare(const BcdNumber& a, const BcdNumber& b);
