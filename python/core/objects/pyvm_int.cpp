// The int type: conversions, text, the constructor, the unary and binary slots over big ints,
// and from_bytes / to_bytes.
#include "python/core/objects/pyvm_int.h"

#include "python/core/objects/pyvm_complex.h"

#include <cmath>
#include <cstring>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/front/pyvm_parsenum.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// Implements Python ints: conversions from and to machine values, floats, text and bytes, and the
// operators of the type. An int is either a small value held in the object word or a record with a
// sign and 16-bit digits, lowest first, so many functions split on pyvm_is_small before anything
// else. Sums and differences of short ints go through a 64-bit word; other int operations turn
// both operands into big numbers, small ones by way of scratch numbers, and write into a fresh
// record. Finished ints are not modified, which lets operations return an operand itself.
constexpr uint32_t FORMAT_LIMIT = 765;

// Rounds down, so dividing a bit count by it never gives too few digits: base 10 gives 3, as 8 <=
// 10 < 16. The base must be at least 2.
uint32_t log2_floor(uint32_t base) {
    uint32_t l = 0;
    while ((2u << l) <= base) ++l;
    return l;
}

// Digits of a machine magnitude with the separator, prefix and sign, backwards from end.
char* machine_text(char* end, uint64_t mag, bool negative, uint32_t base, const char* prefix,
                   char base_char, char comma) {
    char* p = end;
    uint32_t count = 0;
    // The test comes last so that 0 still yields one digit.
    do {
        // Counting starts at the lowest digit: 1234567 writes 7, 6, 5, then a comma, and ends as
        // 1,234,567. The comma waits for a further digit, so 123 gets none.
        if (comma != 0 && count > 0 && count % 3 == 0) *--p = comma;
        auto d = static_cast<uint32_t>(mag % base);
        *--p = static_cast<char>(d < 10 ? '0' + d : base_char + d - 10);
        mag /= base;
        ++count;
    } while (mag != 0);
    // Copied from its last character back, since the text grows towards the front; the sign goes
    // in last and so stands before the prefix, as in -0x1f. No terminator is written.
    for (size_t i = std::strlen(prefix); i-- > 0;) *--p = prefix[i];
    if (negative) *--p = '-';
    return p;
}

void int_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    // Enough for a small int, whose estimate in base 10 is 32 / 3 + 3 = 13. A record with three
    // digits needs 48 / 3 + 3 = 19 and gets a heap buffer, which is freed only after the text has
    // been written out.
    char buf[16];
    void* heap = nullptr;
    uint32_t len;
    const char* text = pyvm_int_formatted(buf, sizeof(buf), &heap, &len, self, 10, "", 'a', 0);
    print->write(print->data, text, len);
    pyvm_gc_free(heap);
}

bool is_zero(PyVmObj x) {
    return pyvm_int_sign(x) == 0;
}

[[noreturn]] void divide_by_zero() {
    pyvm_raise_msg(pyvm_exc.ZeroDivisionError, "division by zero");
}

// Runs op into a new record that starts out empty. The result stays a record even if its value
// would fit a small int.
PyVmObj big_result(void (*op)(PyVmBigNum*, const PyVmBigNum*, const PyVmBigNum*),
                   const PyVmBigNum* a, const PyVmBigNum* b) {
    auto* big = static_cast<PyVmBigInt*>(pyvm_alloc(sizeof(PyVmBigInt)));
    big->type = pyvm_type_int;
    pyvm_bn_init_empty(&big->num);
    PyVmObj r = pyvm_heap_word(big);
    op(pyvm_int_num(r), a, b);
    return r;
}

// Ints whose magnitude has at most WORD_DIGITS digits add and subtract in a machine word,
// without the scratch numbers and the temporary of the big-number routines.
constexpr uint32_t WORD_DIGITS = 3;

bool as_word(PyVmObj x, int64_t* v) {
    if (pyvm_is_small(x)) {
        *v = pyvm_small_value(x);
        return true;
    }
    const PyVmBigNum* n = pyvm_int_num(x);
    // Three 16-bit digits are at most 48 bits, so the sum or difference of two such values cannot
    // overflow an int64_t. On false, v is left unset and the caller must take the big-number
    // route.
    if (n->len > WORD_DIGITS) return false;
    const uint16_t* d = pyvm_bn_digits(n);
    int64_t m = 0;
    // Digits are stored lowest first, so the loop starts at the top: {1, 2} gives (2 << 16) | 1 =
    // 131073.
    for (uint32_t i = n->len; i-- > 0;) m = (m << 16) | d[i];
    *v = pyvm_bn_is_neg(n) ? -m : m;
    return true;
}

uint32_t shift_count(PyVmObj rhs) {
    // A count beyond a machine word raises OverflowError here, before the sign is looked at.
    int32_t n = pyvm_int_get_checked(rhs);
    if (n < 0) pyvm_raise_msg(pyvm_exc.ValueError, "negative shift count");
    return static_cast<uint32_t>(n);
}

bool is_sequence_for_repeat(PyVmObj o) {
    if (pyvm_is_str_or_bytes(o)) return true;
    PyVmObj t = pyvm_type_of(o);
    return t == pyvm_type_tuple || t == pyvm_type_list;
}

}  // namespace

bool pyvm_is_int(PyVmObj o) {
    // True and False are not ints by this test; the constructor and the binary slot deal with them
    // separately.
    return pyvm_is_small(o) || (pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_int);
}

// Makes the destination for a big-number routine, which writes it through pyvm_int_num. Records
// from int_of_word do not serve for that, as their digits are fixed.
PyVmObj pyvm_int_new_big(uint32_t capacity) {
    auto* b = static_cast<PyVmBigInt*>(pyvm_alloc(sizeof(PyVmBigInt)));
    b->type = pyvm_type_int;
    PyVmObj o = pyvm_heap_word(b);
    PyVmBigNum n;
    pyvm_bn_init(&n, capacity);
    pyvm_ptr<PyVmBigInt>(o)->num = n;
    return o;
}

const PyVmBigNum* pyvm_int_as_num(PyVmObj x, uint32_t scratch_index) {
    // A small operand is only lent a scratch number, so two operands in use together need
    // different indexes; the callers here use 0 for the left and 1 for the right.
    if (pyvm_is_small(x)) return pyvm_bn_scratch(scratch_index, pyvm_small_value(x));
    return pyvm_int_num(x);
}

PyVmObj pyvm_int_from_machine(int32_t v) {
    return pyvm_small_fits(v) ? pyvm_small(v) : pyvm_int_from_ll(v);
}

namespace {

// The digits of a 64-bit magnitude.
constexpr uint32_t WORD64_DIGITS = 4;

// An int of a 64-bit magnitude in one allocation: the record, then its digits right after it.
// The digits are fixed (never freed or grown on their own): no operation writes into an int it
// did not make, and the collector keeps them with the record.
PyVmObj int_of_word(uint64_t magnitude, bool negative) {
    auto* big =
        static_cast<PyVmBigInt*>(pyvm_alloc(sizeof(PyVmBigInt) + WORD64_DIGITS * sizeof(uint16_t)));
    big->type = pyvm_type_int;
    auto* d = reinterpret_cast<uint16_t*>(big + 1);
    uint32_t n = 0;
    // Splits off the lowest digit first and stops at the highest one that is not zero: 0x12345
    // becomes {0x2345, 0x1} with n = 2. A zero magnitude gives no digits at all.
    for (; magnitude != 0; magnitude >>= 16) d[n++] = static_cast<uint16_t>(magnitude);
    // The sign is dropped for zero, so there is no negative zero for comparisons and printing to
    // trip over.
    big->num.flags = (WORD64_DIGITS << 2) | PYVM_BN_FIXED | (negative && n != 0 ? PYVM_BN_NEG : 0u);
    big->num.len = n;
    big->num.digits = pyvm_heap_word(d);
    return pyvm_heap_word(big);
}

}  // namespace

PyVmObj pyvm_int_from_ll(int64_t v) {
    // The magnitude is formed in unsigned arithmetic because negating the lowest int64_t would
    // overflow; 0 - v there gives 2^63. The result is a record whatever its size;
    // pyvm_int_from_i64_fit is the one that prefers a small int.
    return int_of_word(v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), v < 0);
}

PyVmObj pyvm_int_from_ull(uint64_t v) {
    return int_of_word(v, false);
}

PyVmObj pyvm_int_from_i64_fit(int64_t v) {
    return pyvm_small_fits(v) ? pyvm_small(static_cast<int32_t>(v)) : pyvm_int_from_ll(v);
}

PyVmObj pyvm_int_from_float(double x) {
    // Infinity and NaN have no integer value and must be turned away before the cast, which is
    // undefined for them.
    if (std::isinf(x)) pyvm_raise_msg(pyvm_exc.OverflowError, "can't convert inf to int");
    if (std::isnan(x)) pyvm_raise_msg(pyvm_exc.ValueError, "can't convert NaN to int");
    // The bounds are -2^30 and 2^30, the small-int range, with the upper one excluded. The cast
    // drops the fraction towards zero, so -2.7 gives -2.
    if (x >= -1073741824.0 && x < 1073741824.0) return pyvm_small(static_cast<int32_t>(x));
    PyVmObj o = pyvm_int_new_big(4);
    pyvm_bn_set_double(pyvm_int_num(o), x);
    return o;
}

namespace {

uint32_t accumulate(const PyVmBigNum* n, bool check) {
    uint32_t v = 0;
    const uint16_t* d = pyvm_bn_digits(n);
    for (uint32_t i = n->len; i-- > 0;) {
        // Tested before the shift: once v exceeds 0x7FFF, moving it up 16 bits would reach bit 31
        // or beyond. Without check the high bits fall off and v is the magnitude modulo 2^32.
        if (check && v > 0x7FFF) {
            pyvm_raise_msg(pyvm_exc.OverflowError, "overflow converting long int to machine word");
        }
        v = (v << 16) | d[i];
    }
    return v;
}

}  // namespace

// The limit applies to the magnitude, so the accepted range is symmetric: -2147483647 passes,
// while -2147483648 raises OverflowError like 2147483648.
int32_t pyvm_int_get_checked(PyVmObj x) {
    if (pyvm_is_small(x)) return pyvm_small_value(x);
    const PyVmBigNum* n = pyvm_int_num(x);
    uint32_t v = accumulate(n, true);
    if (v > 0x7FFFFFFF) {
        pyvm_raise_msg(pyvm_exc.OverflowError, "overflow converting long int to machine word");
    }
    return pyvm_bn_is_neg(n) ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
}

int32_t pyvm_int_get_truncated(PyVmObj x) {
    if (pyvm_is_small(x)) return pyvm_small_value(x);
    const PyVmBigNum* n = pyvm_int_num(x);
    uint32_t v = accumulate(n, false);
    // Negating as unsigned gives the low 32 bits in two's complement: for -(2^32 + 5), v is 5 and
    // the result -5.
    return static_cast<int32_t>(pyvm_bn_is_neg(n) ? 0u - v : v);
}

double pyvm_int_as_float(PyVmObj x) {
    if (pyvm_is_small(x)) return pyvm_small_value(x);
    return pyvm_bn_as_double(pyvm_int_num(x));
}

int pyvm_int_sign(PyVmObj x) {
    if (pyvm_is_small(x)) {
        int32_t v = pyvm_small_value(x);
        return (v > 0) - (v < 0);
    }
    const PyVmBigNum* n = pyvm_int_num(x);
    // Zero is recognised by having no digits, so the sign flag is read only for other values.
    return n->len == 0 ? 0 : pyvm_bn_is_neg(n) ? -1 : 1;
}

// Writes the text against the end of the buffer, so the result usually starts past buf; it is
// delimited by len, not by a terminator. If buf is too small, the text lies in *heap_buf, which
// the caller must free once done with it; otherwise that is null.
const char* pyvm_int_formatted(char* buf, uint32_t size, void** heap_buf, uint32_t* len, PyVmObj x,
                               uint32_t base, const char* prefix, char base_char, char comma) {
    if (base < 2 || base > 16) pyvm_raise_assertion();
    uint32_t bits = pyvm_is_small(x) ? 32 : 16 * pyvm_int_num(x)->len;
    // An upper estimate: the bits divided by the rounded-down bits per digit, plus 3 for the
    // rounding and the sign. A small int in base 10 gets 13, while the longest, -1073741824, takes
    // 11.
    uint32_t digits = bits / log2_floor(base) + 3;
    uint32_t need =
        digits + (comma != 0 ? digits / 3 : 0) + static_cast<uint32_t>(std::strlen(prefix));
    *heap_buf = nullptr;
    char* out = buf;
    if (need > size) {
        // Only records can hit the limit. In base 10 without commas or prefix, 143 digits of 16
        // bits need 2288 / 3 + 3 = 765 and pass; 144 need 771 and raise MemoryError.
        if (!pyvm_is_small(x) && need > FORMAT_LIMIT) pyvm_raise_msg(pyvm_exc.MemoryError, nullptr);
        *heap_buf = pyvm_alloc(need);
        out = static_cast<char*>(*heap_buf);
        size = need;
    }
    char* end = out + size;
    char* p;
    if (pyvm_is_small(x)) {
        int32_t v = pyvm_small_value(x);
        uint64_t mag =
            v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
        p = machine_text(end, mag, v < 0, base, prefix, base_char, comma);
    } else {
        p = pyvm_bn_as_text(pyvm_int_num(x), base, prefix, base_char, comma, out, size);
    }
    *len = static_cast<uint32_t>(end - p);
    return p;
}

PyVmObj pyvm_int_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    if (n_kw != 0) pyvm_raise_msg(pyvm_exc.TypeError, "function does not take keyword arguments");
    if (n_args > 2) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "function expected at most %d arguments, got %d", 2,
                       n_args);
    }
    if (n_args == 0) return pyvm_small(0);
    PyVmObj x = args[0];
    if (n_args == 1) {
        // An int is handed back as the same object, which is fine because ints do not change.
        if (pyvm_is_int(x)) return x;
        if (pyvm_is_float(x)) return pyvm_int_from_float(pyvm_float_value(x));
        if (pyvm_is_str_or_bytes(x)) {
            uint32_t len;
            const uint8_t* data = pyvm_str_get_data(x, &len);
            // With no base argument the parser is given 0, not 10.
            return pyvm_parse_int(reinterpret_cast<const char*>(data), len, 0, nullptr);
        }
        return pyvm_small(pyvm_get_int(x));
    }
    uint32_t len;
    const uint8_t* data = pyvm_str_get_data(x, &len);
    int32_t base = pyvm_get_int(args[1]);
    return pyvm_parse_int(reinterpret_cast<const char*>(data), len, static_cast<uint32_t>(base),
                          nullptr);
}

PyVmObj pyvm_int_unary(uint32_t op, PyVmObj x) {
    // x must be a record: its number is read at once, without the small-int test found in the
    // binary slot. An operator not handled here gives null.
    const PyVmBigNum* n = pyvm_int_num(x);
    switch (op) {
        case PYVM_UNARY_POSITIVE:
            return x;
        case PYVM_UNARY_NEGATIVE: {
            PyVmObj r = pyvm_int_new_big(2);
            pyvm_bn_neg(pyvm_int_num(r), pyvm_int_num(x));
            return r;
        }
        case PYVM_UNARY_INVERT: {
            PyVmObj r = pyvm_int_new_big(2);
            pyvm_bn_invert(pyvm_int_num(r), pyvm_int_num(x));
            return r;
        }
        case PYVM_UNARY_BOOL:
            return pyvm_bool(n->len != 0);
        case PYVM_UNARY_HASH:  // wraps to the small range; equal to a small int's own hash
            return pyvm_small(pyvm_bn_hash(n));
        case PYVM_UNARY_ABS: {
            // A value that is not negative is its own absolute value, so no copy is made.
            if (!pyvm_bn_is_neg(n)) return x;
            PyVmObj r = pyvm_int_new_big(2);
            pyvm_bn_abs(pyvm_int_num(r), pyvm_int_num(x));
            return r;
        }
        default:
            return PYVM_NULL;
    }
}

PyVmObj pyvm_int_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    // plain selects the case in this function, but the calls that hand the work to another type
    // pass op on unchanged.
    uint32_t plain = pyvm_binary_plain(op);
    // First the commonest: a sum or difference of ints that fit a machine word (an int is
    // neither a float, a complex, a bool nor a sequence, the cases below).
    if ((plain == PYVM_BINARY_ADD || plain == PYVM_BINARY_SUBTRACT) && pyvm_is_int(rhs)) {
        int64_t x = 0, y = 0;
        if (as_word(lhs, &x) && as_word(rhs, &y)) {
            // The result is a record even for small values: 2^40 - 2^40 gives one with no digits.
            return pyvm_int_from_ll(plain == PYVM_BINARY_ADD ? x + y : x - y);
        }
    }
    // The int becomes a double first, so digits beyond a double's precision are lost before the
    // operation.
    if (pyvm_is_float(rhs) || pyvm_is_complex(rhs)) {
        return pyvm_float_binary_op(op, pyvm_int_as_float(lhs), rhs);
    }
    if (rhs == pyvm_false || rhs == pyvm_true) {
        // The bool is replaced by 1 or 0 and the operation dispatched afresh, so 2**40 + True is
        // worked out as 2**40 + 1.
        return pyvm_binary_op(op, lhs, pyvm_small(rhs == pyvm_true ? 1 : 0));
    }
    if (plain == PYVM_BINARY_MULTIPLY && is_sequence_for_repeat(rhs)) {
        // The operands are swapped because repetition belongs to the sequence: 3 * "ab" is done as
        // "ab" * 3.
        return pyvm_binary_op(op, rhs, lhs);
    }
    // Must stay below the float, complex, bool and sequence cases, whose right operands are not
    // ints either. Null tells the caller that this pair is not supported.
    if (!pyvm_is_int(rhs)) return PYVM_NULL;
    const PyVmBigNum* a = pyvm_int_as_num(lhs, 0);
    const PyVmBigNum* b = pyvm_int_as_num(rhs, 1);
    switch (plain) {
        case PYVM_BINARY_LESS:
            return pyvm_bool(pyvm_bn_cmp(a, b) < 0);
        case PYVM_BINARY_MORE:
            return pyvm_bool(pyvm_bn_cmp(a, b) > 0);
        case PYVM_BINARY_EQUAL:
            return pyvm_bool(pyvm_bn_cmp(a, b) == 0);
        case PYVM_BINARY_LESS_EQUAL:
            return pyvm_bool(pyvm_bn_cmp(a, b) <= 0);
        case PYVM_BINARY_MORE_EQUAL:
            return pyvm_bool(pyvm_bn_cmp(a, b) >= 0);
        case PYVM_BINARY_OR:
            return big_result(pyvm_bn_or, a, b);
        case PYVM_BINARY_XOR:
            return big_result(pyvm_bn_xor, a, b);
        case PYVM_BINARY_AND:
            return big_result(pyvm_bn_and, a, b);
        case PYVM_BINARY_ADD:
            return big_result(pyvm_bn_add, a, b);
        case PYVM_BINARY_SUBTRACT:
            return big_result(pyvm_bn_sub, a, b);
        case PYVM_BINARY_MULTIPLY:
            return big_result(pyvm_bn_mul, a, b);
        case PYVM_BINARY_TRUE_DIVIDE:
            // Tested up front, since dividing doubles by zero would give infinity or NaN, not an
            // error.
            if (is_zero(rhs)) divide_by_zero();
            return pyvm_float_new(pyvm_int_as_float(lhs) / pyvm_int_as_float(rhs));
        case PYVM_BINARY_FLOOR_DIVIDE:
        case PYVM_BINARY_MODULO: {
            if (is_zero(rhs)) divide_by_zero();
            PyVmObj r = pyvm_int_new_big(2);
            a = pyvm_int_as_num(lhs, 0);
            b = pyvm_int_as_num(rhs, 1);
            // One routine serves both operators; the part that is not wanted is passed as null.
            if (plain == PYVM_BINARY_FLOOR_DIVIDE)
                pyvm_bn_divmod(pyvm_int_num(r), nullptr, a, b);
            else
                pyvm_bn_divmod(nullptr, pyvm_int_num(r), a, b);
            return r;
        }
        case PYVM_BINARY_DIVMOD: {
            if (is_zero(rhs)) divide_by_zero();
            PyVmObj q = pyvm_int_new_big(2);
            PyVmObj m = pyvm_int_new_big(2);
            pyvm_bn_divmod(pyvm_int_num(q), pyvm_int_num(m), pyvm_int_as_num(lhs, 0),
                           pyvm_int_as_num(rhs, 1));
            // The tuple order is quotient, then remainder, as divmod() promises.
            PyVmObj items[2] = {q, m};
            return pyvm_tuple_new(2, items);
        }
        case PYVM_BINARY_POWER: {
            // A negative exponent gives a fraction, so the float operator takes over: 2 ** -1 is
            // 0.5.
            if (pyvm_int_sign(rhs) < 0) {
                return pyvm_float_binary_op(op, pyvm_int_as_float(lhs), rhs);
            }
            // The sign has been dealt with, so the cast keeps the value; an exponent beyond
            // 2147483647 raises OverflowError.
            auto n = static_cast<uint32_t>(pyvm_int_get_checked(rhs));
            PyVmObj r = pyvm_int_new_big(2);
            pyvm_bn_pow(pyvm_int_num(r), pyvm_int_as_num(lhs, 0), n);
            return r;
        }
        case PYVM_BINARY_LSHIFT:
        case PYVM_BINARY_RSHIFT: {
            // Read before the result is allocated, so a bad count raises without leaving an unused
            // record behind.
            uint32_t n = shift_count(rhs);
            PyVmObj r = pyvm_int_new_big(2);
            a = pyvm_int_as_num(lhs, 0);
            if (plain == PYVM_BINARY_LSHIFT)
                pyvm_bn_shl(pyvm_int_num(r), a, n);
            else
                pyvm_bn_shr(pyvm_int_num(r), a, n);
            return r;
        }
        default:
            return PYVM_NULL;
    }
}

PyVmObj pyvm_int_from_bytes(uint32_t n_args, const PyVmObj* args) {
    if (n_args < 2) pyvm_raise_assertion();
    PyVmBufferInfo info;
    if (!pyvm_get_buffer(args[0], &info)) {
        pyvm_raise_msg(pyvm_exc.TypeError, "object with buffer protocol required");
    }
    // Only the interned word for little selects that order; any other argument means big-endian.
    bool big_endian = args[1] != pyvm_istr_word(PYQ_little);
    uint32_t v = 0, i = 0;
    // While v is at most 0x3FFFFF, one more byte keeps it within 0x3FFFFFFF, the largest small
    // int. The bytes 01 02 03 give 66051 big-endian and 197121 little-endian, where they are read
    // from the end. Empty input gives 0.
    for (; i < info.len && v <= 0x3FFFFF; ++i) {
        v = (v << 8) | info.data[big_endian ? i : info.len - 1 - i];
    }
    // Bytes left over mean the value may not fit, as with FF FF FF FF, where the loop stops after
    // three. The partial v is then dropped and the big number built from all the bytes.
    if (i == info.len) return pyvm_int_from_i64_fit(v);
    PyVmObj o = pyvm_int_new_big(2);
    pyvm_bn_set_bytes(pyvm_int_num(o), info.data, info.len, big_endian);
    return o;
}

PyVmObj pyvm_int_to_bytes(uint32_t n_args, const PyVmObj* args) {
    if (n_args < 3) pyvm_raise_assertion();
    int32_t len = pyvm_get_int(args[1]);
    if (len < 0) pyvm_raise_msg(pyvm_exc.ValueError, nullptr);
    bool big_endian = args[2] != pyvm_istr_word(PYQ_little);
    PyVmObj out = pyvm_str_new_copy(pyvm_type_bytes, nullptr, static_cast<uint32_t>(len));
    uint8_t* data = pyvm_str_bytes_mut(out);
    // The small-int loop below writes four bytes at most, so in a longer result the others depend
    // on this clearing.
    std::memset(data, 0, static_cast<uint32_t>(len));
    PyVmObj x = args[0];
    if (pyvm_is_small(x)) {
        auto v = static_cast<uint32_t>(pyvm_small_value(x));
        uint32_t n = len < 4 ? static_cast<uint32_t>(len) : 4;
        for (uint32_t k = 0; k < n; ++k) {
            auto byte = static_cast<uint8_t>(v >> (8 * k));
            // k counts from the lowest byte: 258 in four bytes puts 02 at index 3 and 01 at index
            // 2 for big-endian, and at 0 and 1 for little-endian.
            data[big_endian ? static_cast<uint32_t>(len) - 1 - k : k] = byte;
        }
    } else {
        pyvm_bn_as_bytes(pyvm_int_num(x), big_endian, static_cast<uint32_t>(len), data);
    }
    return out;
}

namespace {

// int.from_bytes is a class method: the class comes first.
PyVmObj m_from_bytes(uint32_t n_args, const PyVmObj* args) {
    // The signature demands at least three arguments, so two or more are left after the class is
    // dropped, as pyvm_int_from_bytes asserts.
    return pyvm_int_from_bytes(n_args - 1, args + 1);
}

}  // namespace

void pyvm_int_methods_build() {
    // Both signatures count the object in front: the class for from_bytes, the int for to_bytes.
    // Each method thus takes two further arguments and an optional third.
    const PyVmMapElem methods[] = {
        {pyvm_istr_word(PYQ_from_bytes),
         pyvm_classmethod_static(pyvm_builtin_var_static(
             pyvm_sig(3, 4, false), reinterpret_cast<PyVmAnyFn>(m_from_bytes)))},
        {pyvm_istr_word(PYQ_to_bytes),
         pyvm_builtin_var_static(pyvm_sig(3, 4, false),
                                 reinterpret_cast<PyVmAnyFn>(pyvm_int_to_bytes))},
    };
    pyvm_ptr<PyVmType>(pyvm_type_int)->locals =
        pyvm_static_locals(methods, sizeof(methods) / sizeof(methods[0]));
}

void pyvm_int_type_build() {
    // The type record must already exist, as only its slots are filled in here; the methods table
    // is attached separately by pyvm_int_methods_build.
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_int);
    t->print = pyvm_fn(int_print);
    t->construct = pyvm_fn(pyvm_int_construct);
    t->unary = pyvm_fn(pyvm_int_unary);
    t->binary = pyvm_fn(pyvm_int_binary);
}
