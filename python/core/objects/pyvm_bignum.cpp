// The big-number library: magnitude algorithms on 16-bit digit arrays, then the signed
// operations on top of them.
#include "python/core/objects/pyvm_bignum.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_static.h"

namespace {

// Implements signed integers of unlimited size as a sign flag plus a magnitude of 16-bit digits,
// least significant digit first. The mag_ and limb_ functions work on bare digit arrays and know
// no sign; the pyvm_bn_ operations pick one by the operands' signs and lengths. Most signed
// operations build their result in a fresh temporary and hand it to take(), which strips zero top
// digits, moves or copies the digits and sets the sign, so a result may be the same number as an
// operand. Long products share one step counter that decides when to poll for a break.
constexpr uint32_t DIGIT_BITS = 16;
constexpr uint32_t MUL_POLL_STEPS = 500001;

// Digit storage of the two scratch numbers, kept apart from them because pyvm_bn_free clears a
// number's digits field; pyvm_bn_scratch puts it back from here.
PyVmObj scratch_digits[2] = {PYVM_NULL, PYVM_NULL};
PyVmBigNum scratch[2];

// Length without zero top digits; zero has length 0. mag_cmp relies on this form to decide by
// length alone, and mag_divmod needs it for a nonzero top digit in the divisor.
uint32_t normalise(const uint16_t* d, uint32_t n) {
    while (n > 0 && d[n - 1] == 0) --n;
    return n;
}

// Needs both lengths normalised: with a zero top digit a smaller number could have the larger
// length and compare as greater.
int mag_cmp(const uint16_t* a, uint32_t na, const uint16_t* b, uint32_t nb) {
    if (na != nb) return na > nb ? 1 : -1;
    for (uint32_t i = na; i-- > 0;) {
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

// r has room for max(na, nb) + 1 digits.
uint32_t mag_add(uint16_t* r, const uint16_t* a, uint32_t na, const uint16_t* b, uint32_t nb) {
    // With the longer number in a, the second loop only has to carry through a's remaining digits.
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    uint32_t carry = 0, i = 0;
    for (; i < nb; ++i) {
        carry += uint32_t{a[i]} + b[i];
        r[i] = static_cast<uint16_t>(carry);
        carry >>= DIGIT_BITS;
    }
    for (; i < na; ++i) {
        carry += a[i];
        r[i] = static_cast<uint16_t>(carry);
        carry >>= DIGIT_BITS;
    }
    // The extra digit of room is used here: 0xFFFF + 1 leaves digit 0 and carry 1, giving the
    // digits 0, 1.
    if (carry != 0) r[i++] = static_cast<uint16_t>(carry);
    return i;
}

// |a| >= |b|; r has room for na digits.
uint32_t mag_sub(uint16_t* r, const uint16_t* a, uint32_t na, const uint16_t* b, uint32_t nb) {
    int32_t borrow = 0;
    for (uint32_t i = 0; i < na; ++i) {
        // A negative t wraps to the right digit in the cast, and the borrow goes to the next one.
        // For 0x10000 - 1 the low digit is 0 - 1, stored as 0xFFFF, and the top digit is 1 - 0 - 1
        // = 0, which normalise drops.
        int32_t t = int32_t{a[i]} - (i < nb ? b[i] : 0) - borrow;
        borrow = t < 0;
        r[i] = static_cast<uint16_t>(t);
    }
    return normalise(r, na);
}

// Steps of the multiplications since the last break poll: a long product polls in whichever
// of its pieces the count passes MUL_POLL_STEPS.
uint32_t mul_steps = 0;

void count_mul_steps(uint32_t n) {
    mul_steps += n;
    if (mul_steps >= MUL_POLL_STEPS) {
        // Subtracting rather than zeroing keeps the excess for the next poll: a count of 500000
        // plus 10 steps polls and leaves 9.
        mul_steps -= MUL_POLL_STEPS;
        pyvm_break_poll();
    }
}

// r (na + nb digits, distinct from a and b) = a * b by the schoolbook, on 16-bit digits with
// 32-bit sums or on 32-bit limbs with 64-bit sums: a digit product plus two digits never
// overflows the sum.
template <typename Digit, typename Wide>
void school_mul(Digit* r, const Digit* a, uint32_t na, const Digit* b, uint32_t nb) {
    constexpr uint32_t bits = 8 * sizeof(Digit);
    std::memset(r, 0, (na + nb) * sizeof(Digit));
    for (uint32_t i = 0; i < na; ++i) {
        // Counted once per row, so the inner loop stays free of polling.
        count_mul_steps(nb);
        Wide carry = 0;
        // Widened first so that the product is computed in Wide; two uint16_t operands would be
        // promoted to int, which 0xFFFF * 0xFFFF overflows.
        const Wide ai = a[i];
        Digit* ri = r + i;
        for (uint32_t j = 0; j < nb; ++j) {
            // The largest sum just fits: for 16-bit digits 0xFFFF * 0xFFFF + 0xFFFF + 0xFFFF =
            // 0xFFFFFFFF.
            carry += ai * b[j] + ri[j];
            ri[j] = static_cast<Digit>(carry);
            carry >>= bits;
        }
        // Assigned, not added: earlier rows reach only up to the digit below this one.
        ri[nb] = static_cast<Digit>(carry);
    }
}

uint32_t mag_mul(uint16_t* r, const uint16_t* a, uint32_t na, const uint16_t* b, uint32_t nb) {
    school_mul<uint16_t, uint32_t>(r, a, na, b, nb);
    return normalise(r, na + nb);
}

// ---- Long products ------------------------------------------------------------------------------
// Products of long numbers run on 32-bit limbs (two digits each: a quarter of the steps of the
// digit loop) and split balanced operands of KARATSUBA_LIMBS limbs or more by Karatsuba's
// method: three half-size products in place of four.

using Limb = uint32_t;
constexpr uint32_t LIMB_BITS = 32;
// Operands shorter than this (in digits) keep the digit loop: converting costs more than it saves.
constexpr uint32_t LIMB_MUL_DIGITS = 16;
// Has to stay at 4 or more: n limbs recurse on n - n / 2 + 1, which for n = 3 is 3 again, so the
// recursion would not end.
constexpr uint32_t KARATSUBA_LIMBS = 24;

void limb_mul_school(Limb* r, const Limb* a, uint32_t na, const Limb* b, uint32_t nb) {
    school_mul<Limb, uint64_t>(r, a, na, b, nb);
}

// r (nr >= na limbs) += a; the carry out of r's top.
Limb limb_add_into(Limb* r, uint32_t nr, const Limb* a, uint32_t na) {
    uint64_t carry = 0;
    uint32_t i = 0;
    for (; i < na; ++i) {
        carry += uint64_t{r[i]} + a[i];
        r[i] = static_cast<Limb>(carry);
        carry >>= LIMB_BITS;
    }
    // Past a's end only the carry is left to add, so the loop stops as soon as it is used up.
    for (; carry != 0 && i < nr; ++i) {
        carry += r[i];
        r[i] = static_cast<Limb>(carry);
        carry >>= LIMB_BITS;
    }
    return static_cast<Limb>(carry);
}

// r (nr >= na limbs) -= a, where the result is not negative.
void limb_sub_from(Limb* r, uint32_t nr, const Limb* a, uint32_t na) {
    uint64_t borrow = 0;
    uint32_t i = 0;
    for (; i < na; ++i) {
        // The difference is at least -2^32, so after wrapping in 64 bits its top bit is set
        // exactly when it is negative; that bit is the next borrow.
        uint64_t t = uint64_t{r[i]} - a[i] - borrow;
        r[i] = static_cast<Limb>(t);
        borrow = t >> 63;
    }
    for (; borrow != 0 && i < nr; ++i) {
        // The limb is tested before it is decremented: only a limb of 0 wraps to 0xFFFFFFFF and
        // passes the borrow on.
        borrow = r[i] == 0;
        --r[i];
    }
}

// Limbs of scratch the Karatsuba product of two n-limb numbers needs.
uint32_t karatsuba_scratch(uint32_t n) {
    uint32_t need = 0;
    while (n >= KARATSUBA_LIMBS) {
        n = n - n / 2 + 1;
        need += 4 * n;
    }
    return need;
}

// r (2n limbs, distinct from a, b and scratch) = a * b for n-limb a and b.
void limb_mul_balanced(Limb* r, const Limb* a, const Limb* b, uint32_t n, Limb* scratch) {
    if (n < KARATSUBA_LIMBS) {
        limb_mul_school(r, a, n, b, n);
        return;
    }
    // a = a1 B^lo + a0, b = b1 B^lo + b0: the low halves' product goes to r's bottom, the high
    // halves' to its top, and (a0 + a1)(b0 + b1) less both is added in the middle.
    const uint32_t lo = n / 2, hi = n - lo, sum = hi + 1;
    // These two products use the whole scratch area, so they have to be finished before sa, sb and
    // mid are laid out in it. The method in decimal, for 12 * 34: low 2 * 4 = 8, high 1 * 3 = 3,
    // middle (1 + 2) * (3 + 4) - 8 - 3 = 10, together 300 + 100 + 8 = 408.
    limb_mul_balanced(r, a, b, lo, scratch);
    limb_mul_balanced(r + 2 * lo, a + lo, b + lo, hi, scratch);
    Limb* sa = scratch;
    Limb* sb = sa + sum;
    Limb* mid = sb + sum;
    // The sum starts from the high half because for odd n it is one limb longer than the low half,
    // and limb_add_into needs the longer number as its target. The carry becomes the extra top
    // limb.
    std::memcpy(sa, a + lo, hi * sizeof(Limb));
    sa[hi] = limb_add_into(sa, hi, a, lo);
    std::memcpy(sb, b + lo, hi * sizeof(Limb));
    sb[hi] = limb_add_into(sb, hi, b, lo);
    // Unlike the first two products, this one has live data in scratch, so its own scratch begins
    // after mid.
    limb_mul_balanced(mid, sa, sb, sum, mid + 2 * sum);
    // Neither subtraction can go below zero: what remains is a0 * b1 + a1 * b0. Both read r before
    // the middle term is added into it below.
    limb_sub_from(mid, 2 * sum, r, 2 * lo);
    limb_sub_from(mid, 2 * sum, r + 2 * lo, 2 * hi);
    // The middle term is below B^(n + hi): its limbs past r's end are zero.
    const uint32_t room = 2 * n - lo;
    limb_add_into(r + lo, room, mid, 2 * sum < room ? 2 * sum : room);
}

void digits_to_limbs(Limb* out, const uint16_t* d, uint32_t n) {
    for (uint32_t i = 0; i < n / 2; ++i) {
        out[i] = uint32_t{d[2 * i]} | (uint32_t{d[2 * i + 1]} << DIGIT_BITS);
    }
    // An odd last digit fills the low half of the top limb, with zero above it.
    if (n % 2 != 0) out[n / 2] = d[n - 1];
}

// r (na + nb digits, distinct from a and b) = a * b for na >= nb >= LIMB_MUL_DIGITS: a is cut
// into pieces of b's length for the balanced product (a last piece too short for Karatsuba
// goes by the schoolbook, a longer one is padded with zeros).
uint32_t mag_mul_long(uint16_t* r, const uint16_t* a, uint32_t na, const uint16_t* b, uint32_t nb) {
    const uint32_t la = (na + 1) / 2, lb = (nb + 1) / 2, lr = la + lb;
    const bool split = lb >= KARATSUBA_LIMBS;
    // a's and b's limbs, the product's, a padded piece of a and a piece's product, then the
    // balanced product's scratch.
    const uint32_t words = la + lb + lr + (split ? 3 * lb + karatsuba_scratch(lb) : 0);
    auto* block = static_cast<Limb*>(pyvm_alloc(words * sizeof(Limb)));
    Limb* al = block;
    Limb* bl = al + la;
    Limb* rl = bl + lb;
    digits_to_limbs(al, a, na);
    digits_to_limbs(bl, b, nb);
    if (!split) {
        limb_mul_school(rl, al, la, bl, lb);
    } else {
        Limb* piece = rl + lr;
        Limb* product = piece + lb;
        Limb* scratch = product + 2 * lb;
        // The pieces' products are added into rl, so it has to start at zero; limb_mul_school
        // clears its own result in the other case.
        std::memset(rl, 0, lr * sizeof(Limb));
        // With la = 60 and lb = 25 the pieces have 25, 25 and 10 limbs; the last is below
        // KARATSUBA_LIMBS and goes by the schoolbook.
        for (uint32_t at = 0; at < la; at += lb) {
            const uint32_t n = la - at < lb ? la - at : lb;
            const Limb* src = al + at;
            if (n < KARATSUBA_LIMBS) {
                limb_mul_school(product, bl, lb, src, n);
            } else {
                if (n < lb) {
                    std::memcpy(piece, src, n * sizeof(Limb));
                    std::memset(piece + n, 0, (lb - n) * sizeof(Limb));
                    src = piece;
                }
                limb_mul_balanced(product, src, bl, lb, scratch);
            }
            // Only n + lb limbs are added: a padded piece's product has zeros above that, and for
            // the last piece exactly n + lb limbs are left in rl, so adding all 2 * lb would run
            // past its end.
            limb_add_into(rl + at, lr - at, product, n + lb);
        }
    }
    // Each limb gives its low digit for even i and its high digit for odd i. With odd lengths the
    // limbs hold more digits than na + nb; the surplus is zero and is not copied.
    for (uint32_t i = 0; i < na + nb; ++i) {
        r[i] = static_cast<uint16_t>(rl[i / 2] >> (i % 2 * DIGIT_BITS));
    }
    pyvm_gc_free(block);
    return normalise(r, na + nb);
}

// Shifts a (n digits) left by s < 16 bits into r (n + 1 digits).
void shift_digits_left(uint16_t* r, const uint16_t* a, uint32_t n, uint32_t s) {
    uint32_t carry = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t v = (uint32_t{a[i]} << s) | carry;
        r[i] = static_cast<uint16_t>(v);
        carry = v >> DIGIT_BITS;
    }
    r[n] = static_cast<uint16_t>(carry);
}

// Truncated division of magnitudes, na >= nb > 0 and a >= b: q (na - nb + 1 digits) and
// rem (nb digits); work is na + 1 + nb digits of scratch.
void mag_divmod(uint16_t* q, uint16_t* rem, const uint16_t* a, uint32_t na, const uint16_t* b,
                uint32_t nb, uint16_t* work) {
    uint16_t* an = work;           // na + 1 digits
    uint16_t* bn = work + na + 1;  // nb digits
    // Both numbers are scaled by 2^s so that the divisor's top bit is set, which keeps the
    // estimated quotient digits close to the true ones. The quotient does not change. The loop
    // ends only if b's top digit is not zero, hence the need for a normalised b.
    uint32_t s = 0;
    while ((b[nb - 1] << s & 0x8000) == 0) ++s;
    shift_digits_left(an, a, na, s);
    uint32_t carry_b = 0;
    for (uint32_t i = 0; i < nb; ++i) {
        uint32_t v = (uint32_t{b[i]} << s) | carry_b;
        bn[i] = static_cast<uint16_t>(v);
        carry_b = v >> DIGIT_BITS;
    }
    const uint32_t top = bn[nb - 1];
    // Long division from the top: each pass finds one quotient digit and leaves the running
    // remainder in an.
    for (uint32_t j = na - nb + 1; j-- > 0;) {
        // The digit is estimated from the remainder's top two digits and the divisor's top one.
        // For 0x10000 / 2, s is 14 and top 0x8000; the scaled dividend is 0x40000000, so j = 1
        // gives 0 and j = 0 gives 0x40000000 / 0x8000 = 0x8000.
        uint32_t num = (uint32_t{an[j + nb]} << DIGIT_BITS) | an[j + nb - 1];
        uint32_t qhat = num / top, rhat = num % top;
        // The divisor's second digit corrects the estimate, which can only be too large. Once rhat
        // reaches 0x10000 the second test can no longer hold, so the loop stops there.
        while (qhat >= 0x10000 ||
               (nb >= 2 &&
                uint64_t{qhat} * bn[nb - 2] > ((uint64_t{rhat} << DIGIT_BITS) | an[j + nb - 2]))) {
            --qhat;
            rhat += top;
            if (rhat >= 0x10000) break;
        }
        int64_t borrow = 0;
        uint32_t carry = 0;
        for (uint32_t i = 0; i < nb; ++i) {
            // Fits 32 bits because qhat is at most 0xFFFF by now.
            uint32_t p = qhat * bn[i] + carry;
            carry = p >> DIGIT_BITS;
            int64_t t = int64_t{an[i + j]} - (p & 0xFFFF) - borrow;
            an[i + j] = static_cast<uint16_t>(t);
            borrow = t < 0;
        }
        int64_t t = int64_t{an[j + nb]} - carry - borrow;
        an[j + nb] = static_cast<uint16_t>(t);
        // A negative result means the estimate was still one too large, so the divisor is added
        // back once. The carry out of the top digit cancels the borrow and is dropped by the cast.
        if (t < 0) {
            --qhat;
            uint32_t c = 0;
            for (uint32_t i = 0; i < nb; ++i) {
                c += uint32_t{an[i + j]} + bn[i];
                an[i + j] = static_cast<uint16_t>(c);
                c >>= DIGIT_BITS;
            }
            an[j + nb] = static_cast<uint16_t>(an[j + nb] + c);
        }
        q[j] = static_cast<uint16_t>(qhat);
    }
    for (uint32_t i = 0; i < nb; ++i) {
        // The remainder is still scaled by 2^s; shifting right by s, with the low bits of the next
        // digit moved in, undoes that.
        rem[i] =
            static_cast<uint16_t>((uint32_t{an[i]} | (uint32_t{an[i + 1]} << DIGIT_BITS)) >> s);
    }
}

// Moves the digits of t (a fresh number) into r with the sign negative.
void take(PyVmBigNum* r, PyVmBigNum* t, bool negative) {
    // Stripped before the capacity check, so spare zero digits in the temporary do not make a
    // fixed number fail.
    t->len = normalise(pyvm_bn_digits(t), t->len);
    // A fixed number keeps its own storage, so the digits are copied and t is freed; a value too
    // long for it raises an assertion.
    if ((r->flags & PYVM_BN_FIXED) != 0) {
        if (t->len > pyvm_bn_capacity(r)) pyvm_raise_assertion();
        std::memcpy(pyvm_bn_digits(r), pyvm_bn_digits(t), t->len * sizeof(uint16_t));
        r->len = t->len;
        pyvm_bn_free(t);
    } else {
        // Otherwise r takes over t's buffer and capacity, and its old buffer is freed. In both
        // cases t must not be used or freed afterwards, and digit pointers taken from r earlier
        // are stale.
        PyVmObj old = r->digits;
        r->digits = t->digits;
        r->len = t->len;
        r->flags = t->flags & ~PYVM_BN_NEG;
        pyvm_gc_free(old == PYVM_NULL ? nullptr : pyvm_ptr<void>(old));
    }
    // Zero gets no sign. pyvm_bn_cmp depends on this, as it decides by the signs first.
    if (negative && r->len != 0)
        r->flags |= PYVM_BN_NEG;
    else
        r->flags &= ~PYVM_BN_NEG;
}

// Signed add of a and b with b's sign flipped by flip.
void add_signed(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b, bool flip) {
    // Subtraction is addition with b's sign turned. Equal signs add the magnitudes; otherwise the
    // smaller is taken from the larger, whose sign wins: 5 + (-7) gives 7 - 5 = 2 with b's sign,
    // so -2.
    bool na = pyvm_bn_is_neg(a), nb = pyvm_bn_is_neg(b) != flip;
    PyVmBigNum t;
    uint32_t n = (a->len > b->len ? a->len : b->len) + 1;
    pyvm_bn_init(&t, n);
    const uint16_t* ad = pyvm_bn_digits(a);
    const uint16_t* bd = pyvm_bn_digits(b);
    bool negative;
    if (na == nb) {
        t.len = mag_add(pyvm_bn_digits(&t), ad, a->len, bd, b->len);
        negative = na;
    } else if (mag_cmp(ad, a->len, bd, b->len) >= 0) {
        t.len = mag_sub(pyvm_bn_digits(&t), ad, a->len, bd, b->len);
        negative = na;
    } else {
        t.len = mag_sub(pyvm_bn_digits(&t), bd, b->len, ad, a->len);
        negative = nb;
    }
    take(r, &t, negative);
}

// The two's complement digits of a in n digits.
void twos(uint16_t* out, const PyVmBigNum* a, uint32_t n) {
    const uint16_t* d = pyvm_bn_digits(a);
    for (uint32_t i = 0; i < n; ++i) out[i] = i < a->len ? d[i] : 0;
    if (!pyvm_bn_is_neg(a)) return;
    // Negation is inverting all digits and adding 1, with the 1 fed in as the first carry. For -4
    // in two digits this gives 0xFFFC, 0xFFFF.
    uint32_t carry = 1;
    for (uint32_t i = 0; i < n; ++i) {
        carry += static_cast<uint16_t>(~out[i]);
        out[i] = static_cast<uint16_t>(carry);
        carry >>= DIGIT_BITS;
    }
}

enum class BitOp { And, Or, Xor };

void bitwise(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b, BitOp op) {
    bool na = pyvm_bn_is_neg(a), nb = pyvm_bn_is_neg(b);
    // The operation applied to the two sign bits gives the result's sign, as in two's complement
    // with endless sign digits.
    bool negative = op == BitOp::And ? (na && nb) : op == BitOp::Or ? (na || nb) : (na != nb);
    // The extra digit holds pure sign bits, so a magnitude that fills its top digit is not
    // mistaken for a sign. For -4 | 1, the digits 0xFFFC, 0xFFFF become 0xFFFD, 0xFFFF, whose
    // magnitude is 3, so the result is -3.
    uint32_t n = (a->len > b->len ? a->len : b->len) + 1;
    PyVmBigNum t, u;
    pyvm_bn_init(&t, n);
    pyvm_bn_init(&u, n);
    uint16_t* td = pyvm_bn_digits(&t);
    uint16_t* ud = pyvm_bn_digits(&u);
    twos(td, a, n);
    twos(ud, b, n);
    for (uint32_t i = 0; i < n; ++i) {
        td[i] = static_cast<uint16_t>(op == BitOp::And  ? (td[i] & ud[i])
                                      : op == BitOp::Or ? (td[i] | ud[i])
                                                        : (td[i] ^ ud[i]));
    }
    pyvm_bn_free(&u);
    if (negative) {  // back from two's complement: the magnitude is ~x + 1
        uint32_t carry = 1;
        for (uint32_t i = 0; i < n; ++i) {
            carry += static_cast<uint16_t>(~td[i]);
            td[i] = static_cast<uint16_t>(carry);
            carry >>= DIGIT_BITS;
        }
    }
    t.len = n;
    take(r, &t, negative);
}

}  // namespace

void pyvm_bn_init(PyVmBigNum* b, uint32_t capacity) {
    if (capacity < 2) capacity = 2;
    // The capacity sits above the two low flag bits, so a new number is positive and not fixed.
    b->flags = capacity << 2;
    b->len = 0;
    b->digits = pyvm_heap_word(pyvm_alloc(capacity * sizeof(uint16_t)));
}

// A fixed number's storage is left alone. The flags still hold the old capacity, so the number
// needs pyvm_bn_init before it is used again: pyvm_bn_ensure would see enough room and leave
// digits null.
void pyvm_bn_free(PyVmBigNum* b) {
    if ((b->flags & PYVM_BN_FIXED) == 0 && b->digits != PYVM_NULL) {
        pyvm_gc_free(pyvm_ptr<void>(b->digits));
    }
    b->digits = PYVM_NULL;
    b->len = 0;
}

// Grows to exactly n digits and keeps the value, sign and length. The buffer may move, so digit
// pointers have to be fetched again after a call.
void pyvm_bn_ensure(PyVmBigNum* b, uint32_t n) {
    if (n < 2) n = 2;
    if (pyvm_bn_capacity(b) >= n) return;
    if ((b->flags & PYVM_BN_FIXED) != 0) pyvm_raise_assertion();
    void* old = b->digits == PYVM_NULL ? nullptr : pyvm_ptr<void>(b->digits);
    b->digits = pyvm_heap_word(pyvm_realloc(old, n * sizeof(uint16_t)));
    b->flags = (n << 2) | (b->flags & 3);
}

// Gives a shared number for a short-lived operand; the next call with the same index overwrites
// it. It is fixed at 4 digits, enough for any 64-bit value.
PyVmBigNum* pyvm_bn_scratch(uint32_t index, int64_t v) {
    if (scratch_digits[index] == PYVM_NULL) scratch_digits[index] = pyvm_static_alloc(16);
    PyVmBigNum* b = &scratch[index];
    b->flags = (4u << 2) | PYVM_BN_FIXED;
    b->digits = scratch_digits[index];
    pyvm_bn_set_i64(b, v);
    return b;
}

// Writes into r's own buffer instead of going through take(), so it also serves to set up
// temporaries. Zero drops the negative flag.
void pyvm_bn_set_u64(PyVmBigNum* r, uint64_t v, bool negative) {
    pyvm_bn_ensure(r, 4);
    uint16_t* d = pyvm_bn_digits(r);
    uint32_t n = 0;
    while (v != 0) {
        d[n++] = static_cast<uint16_t>(v);
        v >>= DIGIT_BITS;
    }
    r->len = n;
    r->flags = (r->flags & ~PYVM_BN_NEG) | (negative && n != 0 ? PYVM_BN_NEG : 0);
}

void pyvm_bn_set_i64(PyVmBigNum* r, int64_t v) {
    // Negating in unsigned arithmetic also covers the smallest int64_t, whose magnitude 2^63 does
    // not fit the signed type.
    uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    pyvm_bn_set_u64(r, mag, v < 0);
}

// Truncates toward zero. x has to be finite, since frexp gives no defined exponent for infinity or
// NaN.
void pyvm_bn_set_double(PyVmBigNum* r, double x) {
    bool negative = x < 0;
    x = std::fabs(x);
    if (x < 1) {
        pyvm_bn_set_u64(r, 0, false);
        return;
    }
    int exp;
    double m = std::frexp(x, &exp);  // x = m * 2^exp, 0.5 <= m < 1
    // All 53 mantissa bits become an integer, which is then shifted to its place. 6.5 is 0.8125 *
    // 2^3, so the mantissa is shifted right by 50 and leaves 6. The sign is applied last, because
    // pyvm_bn_shr would round a negative number down.
    auto mantissa = static_cast<uint64_t>(std::ldexp(m, 53));
    PyVmBigNum t;
    pyvm_bn_init(&t, 4);
    pyvm_bn_set_u64(&t, mantissa, false);
    if (exp >= 53)
        pyvm_bn_shl(&t, &t, static_cast<uint32_t>(exp - 53));
    else
        pyvm_bn_shr(&t, &t, static_cast<uint32_t>(53 - exp));
    take(r, &t, negative);
}

// Reads digits until the first character that is not one in this base and returns how many it
// used: "12z" in base 10 sets 12 and returns 2. Signs and prefixes are not read here, and with no
// digit at all r becomes 0.
uint32_t pyvm_bn_set_text(PyVmBigNum* r, const char* text, uint32_t len, uint32_t base) {
    PyVmBigNum t;
    pyvm_bn_init(&t, len * 8 / 16 + 1);
    uint32_t used = 0;
    for (; used < len; ++used) {
        char c = text[used];
        uint32_t d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        else
            break;
        if (d >= base) break;
        // t = t * base + d, in place (the capacity suffices for the text's length).
        uint16_t* td = pyvm_bn_digits(&t);
        uint32_t carry = d;
        for (uint32_t i = 0; i < t.len; ++i) {
            carry += uint32_t{td[i]} * base;
            td[i] = static_cast<uint16_t>(carry);
            carry >>= DIGIT_BITS;
        }
        if (carry != 0) {
            pyvm_bn_ensure(&t, t.len + 1);
            pyvm_bn_digits(&t)[t.len++] = static_cast<uint16_t>(carry);
        }
    }
    take(r, &t, false);
    return used;
}

void pyvm_bn_set_bytes(PyVmBigNum* r, const uint8_t* bytes, uint32_t len, bool big_endian) {
    PyVmBigNum t;
    pyvm_bn_init(&t, (len + 1) / 2);
    uint16_t* d = pyvm_bn_digits(&t);
    for (uint32_t i = 0; i < len; ++i) {
        // i counts from the least significant byte, so big-endian input is read from its end.
        uint8_t byte = big_endian ? bytes[len - 1 - i] : bytes[i];
        d[i / 2] = static_cast<uint16_t>(d[i / 2] | (byte << (8 * (i % 2))));
    }
    t.len = (len + 1) / 2;
    take(r, &t, false);
}

void pyvm_bn_copy(PyVmBigNum* r, const PyVmBigNum* a) {
    if (r == a) return;
    PyVmBigNum t;
    pyvm_bn_init(&t, a->len);
    if (a->len != 0) std::memcpy(pyvm_bn_digits(&t), pyvm_bn_digits(a), a->len * sizeof(uint16_t));
    t.len = a->len;
    take(r, &t, pyvm_bn_is_neg(a));
}

void pyvm_bn_neg(PyVmBigNum* r, const PyVmBigNum* a) {
    bool negative = !pyvm_bn_is_neg(a);
    pyvm_bn_copy(r, a);
    if (negative && r->len != 0)
        r->flags |= PYVM_BN_NEG;
    else
        r->flags &= ~PYVM_BN_NEG;
}

void pyvm_bn_abs(PyVmBigNum* r, const PyVmBigNum* a) {
    pyvm_bn_copy(r, a);
    r->flags &= ~PYVM_BN_NEG;
}

int pyvm_bn_cmp(const PyVmBigNum* a, const PyVmBigNum* b) {
    bool na = pyvm_bn_is_neg(a), nb = pyvm_bn_is_neg(b);
    if (na != nb) return na ? -1 : 1;
    int c = mag_cmp(pyvm_bn_digits(a), a->len, pyvm_bn_digits(b), b->len);
    return na ? -c : c;
}

void pyvm_bn_add(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b) {
    add_signed(r, a, b, false);
}
void pyvm_bn_sub(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b) {
    add_signed(r, a, b, true);
}

void pyvm_bn_mul(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b) {
    bool negative = pyvm_bn_is_neg(a) != pyvm_bn_is_neg(b);
    PyVmBigNum t;
    pyvm_bn_init(&t, a->len + b->len);
    // mag_mul_long requires the longer operand first, and the shorter one's length decides whether
    // converting to limbs pays.
    const PyVmBigNum* x = a->len >= b->len ? a : b;
    const PyVmBigNum* y = x == a ? b : a;
    if (y->len == 0) {
        t.len = 0;
    } else if (y->len < LIMB_MUL_DIGITS) {
        t.len = mag_mul(pyvm_bn_digits(&t), pyvm_bn_digits(x), x->len, pyvm_bn_digits(y), y->len);
    } else {
        t.len =
            mag_mul_long(pyvm_bn_digits(&t), pyvm_bn_digits(x), x->len, pyvm_bn_digits(y), y->len);
    }
    take(r, &t, negative);
}

// Floor division: the remainder has b's sign or is zero. Either result may be null if not wanted.
// Both are stored only at the end, so q and m may be the same numbers as a and b.
void pyvm_bn_divmod(PyVmBigNum* q, PyVmBigNum* m, const PyVmBigNum* a, const PyVmBigNum* b) {
    if (b->len == 0) pyvm_raise_assertion();
    bool na = pyvm_bn_is_neg(a), nb = pyvm_bn_is_neg(b);
    PyVmBigNum tq, tr;
    pyvm_bn_init(&tq, a->len + 1);
    pyvm_bn_init(&tr, b->len + 1);
    int c = mag_cmp(pyvm_bn_digits(a), a->len, pyvm_bn_digits(b), b->len);
    // mag_divmod needs |a| >= |b|, so a smaller a is settled here with quotient 0 and a itself as
    // the remainder.
    if (c < 0) {
        if (a->len != 0) std::memcpy(pyvm_bn_digits(&tr), pyvm_bn_digits(a), a->len * 2);
        tr.len = a->len;
    } else if (c == 0) {
        pyvm_bn_digits(&tq)[0] = 1;
        tq.len = 1;
    } else {
        PyVmBigNum work;
        pyvm_bn_init(&work, a->len + 1 + b->len);
        mag_divmod(pyvm_bn_digits(&tq), pyvm_bn_digits(&tr), pyvm_bn_digits(a), a->len,
                   pyvm_bn_digits(b), b->len, pyvm_bn_digits(&work));
        pyvm_bn_free(&work);
        tq.len = normalise(pyvm_bn_digits(&tq), a->len - b->len + 1);
        tr.len = normalise(pyvm_bn_digits(&tr), b->len);
    }
    // Truncated magnitudes; floor them when the signs differ.
    bool q_negative = false, r_negative = na;
    // For 7 and -2 the truncated results are 3 and 1; flooring makes them -(3 + 1) = -4 and -(2 -
    // 1) = -1, and -4 * -2 - 1 = 7. With no remainder only the quotient's sign changes.
    if (na != nb) {
        q_negative = true;
        if (tr.len != 0) {
            PyVmBigNum one;
            pyvm_bn_init(&one, 2);
            pyvm_bn_set_u64(&one, 1, false);
            pyvm_bn_add(&tq, &tq, &one);  // |q| + 1, made negative below
            pyvm_bn_free(&one);
            // remainder = |b| - |r|, with b's sign
            PyVmBigNum absb;
            pyvm_bn_init(&absb, b->len);
            pyvm_bn_abs(&absb, b);
            pyvm_bn_sub(&tr, &absb, &tr);
            pyvm_bn_free(&absb);
            r_negative = nb;
        }
    }
    if (q != nullptr)
        take(q, &tq, q_negative);
    else
        pyvm_bn_free(&tq);
    if (m != nullptr)
        take(m, &tr, r_negative);
    else
        pyvm_bn_free(&tr);
}

// Square and multiply over the bits of n, lowest first: for n = 5 the result takes x, skips x^2
// and takes x^4. An exponent of 0 gives 1, also for a = 0.
void pyvm_bn_pow(PyVmBigNum* r, const PyVmBigNum* a, uint32_t n) {
    PyVmBigNum result, x;
    pyvm_bn_init(&result, 2);
    pyvm_bn_init(&x, a->len);
    pyvm_bn_copy(&x, a);
    if (a->len == 0 && n != 0) {
        pyvm_bn_set_u64(&result, 0, false);
    } else {
        pyvm_bn_set_u64(&result, 1, false);
        while (n != 0) {
            if ((n & 1) != 0) pyvm_bn_mul(&result, &result, &x);
            n >>= 1;
            // Leaves before a last squaring that no bit would use; it would be the largest product
            // of the loop.
            if (n == 0) break;
            pyvm_bn_mul(&x, &x, &x);
        }
    }
    pyvm_bn_free(&x);
    take(r, &result, pyvm_bn_is_neg(&result));
}

// Whole digits are moved and the rest shifted by bits: 1 shifted by 20 gives one zero digit and
// then 1 << 4 = 16. take() strips the spare top digit if it stays zero.
void pyvm_bn_shl(PyVmBigNum* r, const PyVmBigNum* a, uint32_t n) {
    uint32_t whole = n / DIGIT_BITS, bits = n % DIGIT_BITS;
    PyVmBigNum t;
    pyvm_bn_init(&t, a->len + whole + 1);
    uint16_t* td = pyvm_bn_digits(&t);
    std::memset(td, 0, whole * 2);
    if (a->len != 0) shift_digits_left(td + whole, pyvm_bn_digits(a), a->len, bits);
    t.len = a->len == 0 ? 0 : a->len + whole + 1;
    take(r, &t, pyvm_bn_is_neg(a));
}

// Rounds toward minus infinity, as floor division by 2^n does: -5 shifted by 1 has magnitude 2
// with a 1 bit lost, so it becomes -3. A negative number shifted out completely gives -1.
void pyvm_bn_shr(PyVmBigNum* r, const PyVmBigNum* a, uint32_t n) {
    uint32_t whole = n / DIGIT_BITS, bits = n % DIGIT_BITS;
    bool negative = pyvm_bn_is_neg(a);
    const uint16_t* ad = pyvm_bn_digits(a);
    bool lost = false;
    for (uint32_t i = 0; i < whole && i < a->len; ++i) lost |= ad[i] != 0;
    PyVmBigNum t;
    uint32_t len = a->len > whole ? a->len - whole : 0;
    // One digit more than the result, for the carry when rounding up a magnitude of all ones.
    pyvm_bn_init(&t, len + 1);
    uint16_t* td = pyvm_bn_digits(&t);
    if (len != 0) {
        lost |= (ad[whole] & ((1u << bits) - 1)) != 0;
        for (uint32_t i = 0; i < len; ++i) {
            uint32_t hi = i + whole + 1 < a->len ? ad[i + whole + 1] : 0;
            td[i] = static_cast<uint16_t>(((uint32_t{ad[i + whole]} | (hi << DIGIT_BITS)) >> bits));
        }
    }
    t.len = normalise(td, len);
    if (negative && lost) {  // round toward minus infinity: |r| + 1
        uint32_t carry = 1;
        for (uint32_t i = 0; i < t.len && carry != 0; ++i) {
            carry += td[i];
            td[i] = static_cast<uint16_t>(carry);
            carry >>= DIGIT_BITS;
        }
        if (carry != 0) td[t.len++] = static_cast<uint16_t>(carry);
    }
    take(r, &t, negative);
}

void pyvm_bn_and(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b) {
    bitwise(r, a, b, BitOp::And);
}
void pyvm_bn_or(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b) {
    bitwise(r, a, b, BitOp::Or);
}
void pyvm_bn_xor(PyVmBigNum* r, const PyVmBigNum* a, const PyVmBigNum* b) {
    bitwise(r, a, b, BitOp::Xor);
}

// Uses ~a = -(a + 1): 5 gives 6, then -6.
void pyvm_bn_invert(PyVmBigNum* r, const PyVmBigNum* a) {
    PyVmBigNum one;
    pyvm_bn_init(&one, 2);
    pyvm_bn_set_u64(&one, 1, false);
    pyvm_bn_add(r, a, &one);
    pyvm_bn_free(&one);
    pyvm_bn_neg(r, r);
}

int32_t pyvm_bn_hash(const PyVmBigNum* a) {
    uint32_t h = 0;
    const uint16_t* d = pyvm_bn_digits(a);
    // Higher digits are shifted out of the 32 bits, so the hash is the value modulo 2^32: 2^32 + 7
    // hashes to 7.
    for (uint32_t i = a->len; i-- > 0;) h = (h << DIGIT_BITS) + d[i];
    return static_cast<int32_t>(pyvm_bn_is_neg(a) ? 0u - h : h);
}

// Two's complement in exactly len bytes: higher bytes are dropped and missing ones filled with the
// sign. -2 in 2 little-endian bytes is 0xFE, 0xFF. The bytes are made from the lowest up so that
// the carry of the negation can run through them.
void pyvm_bn_as_bytes(const PyVmBigNum* a, bool big_endian, uint32_t len, uint8_t* out) {
    const uint16_t* d = pyvm_bn_digits(a);
    bool negative = pyvm_bn_is_neg(a);
    uint32_t carry = negative ? 1 : 0;
    for (uint32_t i = 0; i < len; ++i) {
        uint32_t digit = i / 2 < a->len ? d[i / 2] : 0;
        uint32_t byte = (digit >> (8 * (i % 2))) & 0xFF;
        if (negative) {
            carry += (~byte) & 0xFF;
            byte = carry & 0xFF;
            carry >>= 8;
        }
        out[big_endian ? len - 1 - i : i] = static_cast<uint8_t>(byte);
    }
}

double pyvm_bn_as_double(const PyVmBigNum* a) {
    long double v = 0;
    const uint16_t* d = pyvm_bn_digits(a);
    // Evaluated from the top digit down in long double and narrowed to double only at the end.
    for (uint32_t i = a->len; i-- > 0;) v = v * 65536.0L + d[i];
    return static_cast<double>(pyvm_bn_is_neg(a) ? -v : v);
}

uint64_t pyvm_bn_magnitude_u64(const PyVmBigNum* a, bool* fits) {
    *fits = a->len <= 4;
    uint64_t v = 0;
    const uint16_t* d = pyvm_bn_digits(a);
    // The sign is ignored. If the number has more than four digits, fits is false and the result
    // is its low 64 bits.
    for (uint32_t i = a->len < 4 ? a->len : 4; i-- > 0;) v = (v << DIGIT_BITS) | d[i];
    return v;
}

char* pyvm_bn_as_text(const PyVmBigNum* a, uint32_t base, const char* prefix, char base_char,
                      char comma, char* out, uint32_t size) {
    if (base < 2 || base > 32) pyvm_raise_assertion();
    // The text is built backwards from the end of out, since division yields the lowest digit
    // first. The returned pointer is its start, it ends at out + size with no terminating zero,
    // and size has to cover digits, commas, prefix and sign.
    char* p = out + size;
    PyVmBigNum t;
    pyvm_bn_init(&t, a->len);
    pyvm_bn_abs(&t, a);
    // Fetched after pyvm_bn_abs, which replaces t's buffer.
    uint16_t* td = pyvm_bn_digits(&t);
    uint32_t count = 0;
    do {
        uint32_t rem = 0;
        // Divides t by base in place, top digit first; the last remainder is the next character's
        // value. The loop around it runs at least once, so zero gives "0".
        for (uint32_t i = t.len; i-- > 0;) {
            uint32_t cur = (rem << DIGIT_BITS) | td[i];
            td[i] = static_cast<uint16_t>(cur / base);
            rem = cur % base;
        }
        t.len = normalise(td, t.len);
        // The comma goes in before every third digit but not before the first, so 1234567 becomes
        // 1,234,567 without a leading comma.
        if (comma != 0 && count > 0 && count % 3 == 0) *--p = comma;
        *--p = static_cast<char>(rem < 10 ? '0' + rem : base_char + rem - 10);
        ++count;
    } while (t.len != 0);
    pyvm_bn_free(&t);
    // The prefix is written before the sign, so the sign ends up in front of it, as in -0x1f.
    for (size_t i = std::strlen(prefix); i-- > 0;) *--p = prefix[i];
    if (pyvm_bn_is_neg(a)) *--p = '-';
    return p;
}
