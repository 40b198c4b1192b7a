// The long run of the randomized equivalence checks (not a test: run it by hand after changing
// a fast road of the core). For each operation it draws random operand pairs
// (number/tests/equivalence_support.h) and compares the fast road with the slow one it must
// match digit for digit:
// - the checked add, subtract, multiply and divide (short operands take the one-pass road)
//   against the general road of the digit-serial core routines with one rounding: twelve
//   bytes and the returned code; the one-pass square root likewise;
// - the 24-digit multiplication, division and square root and the rotation of the sine,
//   cosine and tangent on binary integers against the digit-serial ones: the 24 nibbles (both
//   coordinates of a rotation);
// - the sine, cosine and tangent kernels against the stepwise ones, on arguments in every angle
//   unit: the 14 bytes of the extended result (argument, got, want).
//
//   core_equivalence [pairs per operation, default 1000000] [seed]
//
// Prints the pairs compared, how many took the fast road, and the first twenty differences;
// exits with 1 when any pair differs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"
#include "number/tests/equivalence_support.h"

namespace {

long differences = 0;

void print_bytes(const char* label, const void* data) {
    uint8_t bytes[12];
    std::memcpy(bytes, data, 12);
    std::printf(" %s", label);
    for (uint8_t b : bytes) std::printf(" %02X", b);
}

void report(const char* name, const void* x, const void* y, const void* got, const void* want) {
    if (++differences > 20) return;
    std::printf("%s:", name);
    print_bytes("x", x);
    print_bytes("y", y);
    print_bytes("got", got);
    print_bytes("want", want);
    std::printf("\n");
}

// The 24 nibbles as the extended form keeps them, for the report.
struct Field {
    uint8_t bytes[12];
    explicit Field(BcdDigits v) { bcd_digits_store(v, bytes); }
};

void check_checked_ops(long pairs, uint64_t seed) {
    equivalence::PairSource source(seed);
    for (equivalence::Op op : equivalence::kAllOps) {
        const long taken = equivalence::run_checked(
            op, source, pairs,
            [op](const BcdWorkNumber& s, const BcdWorkNumber& acc,
                 const equivalence::CheckedOutcome& o) {
                report(equivalence::op_name(op), &acc, &s, &o.got, &o.want);
            });
        std::printf("%-8s %ld pairs, %ld on the short road\n", equivalence::op_name(op), pairs,
                    taken);
    }
}

void check_digit_routines(long pairs, uint64_t seed) {
    equivalence::DigitSource source(seed);
    for (equivalence::DigitOp op : {equivalence::DigitOp::Mul, equivalence::DigitOp::Div}) {
        const char* name = op == equivalence::DigitOp::Mul ? "mul24" : "div24";
        const long taken = equivalence::run_digits(
            op, source, pairs, [name](BcdDigits x, BcdDigits y, BcdDigits got, BcdDigits want) {
                report(name, Field(x).bytes, Field(y).bytes, Field(got).bytes, Field(want).bytes);
            });
        std::printf("%-8s %ld pairs, %ld on the binary road\n", name, pairs, taken);
    }
}

void check_short_sqrt(long count, uint64_t seed) {
    equivalence::PairSource source(seed);
    const long taken = equivalence::run_short_sqrt(
        source, count,
        [](const BcdWorkNumber& x, const BcdWorkNumber& got, const BcdWorkNumber& want) {
            report("sqrt", &x, &x, &got, &want);
        });
    std::printf("%-8s %ld numbers, %ld on the short road\n", "sqrt", count, taken);
}

void check_root_and_rotation(long count, uint64_t seed) {
    equivalence::DigitSource source(seed);
    const long roots = equivalence::run_sqrt(
        source, count, [](BcdDigits digits, bool odd, BcdDigits got, BcdDigits want) {
            const BcdDigits parity = odd ? 1 : 0;
            report(odd ? "sqrt odd" : "sqrt even", Field(digits).bytes, Field(parity).bytes,
                   Field(got).bytes, Field(want).bytes);
        });
    std::printf("%-8s %ld fields, %ld on the binary road\n", "sqrt24", count, roots);
    const long turns = equivalence::run_rotate(
        source, count, [](BcdDigits theta, int k0, BcdRotation got, BcdRotation want) {
            const BcdDigits scale = static_cast<unsigned>(k0);
            report("rotate x", Field(theta).bytes, Field(scale).bytes, Field(got.x).bytes,
                   Field(want.x).bytes);
            report("rotate y", Field(theta).bytes, Field(scale).bytes, Field(got.y).bytes,
                   Field(want.y).bytes);
        });
    std::printf("%-8s %ld angles, %ld on the binary road\n", "rotate", count, turns);
}

void check_trig(long count, uint64_t seed) {
    equivalence::TrigSource source(seed);
    for (equivalence::TrigFn fn : equivalence::kAllTrigFns) {
        const char* name = equivalence::trig_name(fn);
        const long compared =
            equivalence::run_trig(fn, source, count,
                                  [name](int unit, const BcdExtNumber& x, const BcdExtNumber& got,
                                         const BcdExtNumber& want) {
                                      if (++differences > 20) return;
                                      std::printf("%s: unit %d", name, unit);
                                      for (const BcdExtNumber* v : {&x, &got, &want}) {
                                          std::printf(" |");
                                          for (uint8_t b : v->digits) std::printf(" %02X", b);
                                          std::printf(" e %04X", v->exp);
                                      }
                                      std::printf("\n");
                                  });
        std::printf("%-8s %ld arguments\n", name, compared);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long pairs = argc > 1 ? std::atol(argv[1]) : 1000000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 0x5EED0038ULL;
    check_checked_ops(pairs, seed);
    check_digit_routines(pairs, seed + 1);
    check_root_and_rotation(pairs, seed + 2);
    check_short_sqrt(pairs, seed + 3);
    check_trig(pairs, seed + 4);
    std::printf("%ld differences\n", differences);
    return differences == 0 ? 0 : 1;
}
