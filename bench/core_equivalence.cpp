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
//   unit: the 14 bytes of the extended result (argument, got, want);
// - the digit loops of the logarithms and powers on binary integers against the digit-serial
//   ones: the 24 nibbles; and the power and logarithm kernels (ln, log10, e^x, 10^x, 10^x - 1,
//   ln(1 + x), log10(1 + x), x^y) against their form from before those loops ran on binary
//   integers (bench/powlog_reference.cpp): the 14 bytes of the extended result;
// - the arctangent's digit loops on binary integers against the digit-serial ones (the 24
//   nibbles), and the inverse sine, cosine and tangent and the hyperbolic kernels against their
//   frozen form (number/tests/kernel_reference.cpp): the 14 bytes of the extended result.
//
//   core_equivalence [pairs per operation, default 1000000] [seed] [group]
//
// group is one of checked, digits, roots, trig, powlog, inverse, hyper (all of them when left
// out). Prints the
// pairs compared, how many took the fast road, and the first twenty differences; exits with 1
// when any pair differs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/powlog_reference.h"
#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"
#include "number/tests/equivalence_support.h"
#include "number/tests/kernel_equivalence.h"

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

// An extended number's 14 bytes, for the report.
void print_ext(const BcdExtNumber& v) {
    std::printf(" |");
    for (uint8_t b : v.digits) std::printf(" %02X", b);
    std::printf(" e %04X", v.exp);
}

void report_kernel(const char* name, const BcdExtNumber* arguments, int count,
                   const BcdExtNumber& got, const BcdExtNumber& want) {
    if (++differences > 20) return;
    std::printf("%s:", name);
    for (int i = 0; i < count; ++i) print_ext(arguments[i]);
    std::printf(" got");
    print_ext(got);
    std::printf(" want");
    print_ext(want);
    std::printf("\n");
}

// Arguments of the power and logarithm kernels: significands of 15 or 23 digits as the loop
// fields take them, at exponents across each kernel's range and its ends.
class KernelArguments {
  public:
    explicit KernelArguments(uint64_t seed) : digits_(seed) {}

    BcdExtNumber number(bool negative, int exponent) {
        BcdExtNumber x{};
        bcd_ext_set_digits(x, digits_.significand());
        const int m = exponent + 1000 + (negative ? 5000 : 0);
        x.exp = static_cast<uint16_t>(((m / 1000) << 12) | ((m / 100 % 10) << 8) |
                                      ((m / 10 % 10) << 4) | (m % 10));
        return x;
    }

    // Logarithms: positive, mostly within the stored range, some to the working range's ends,
    // many beside 1 (1 + tiny, 0.999...).
    BcdExtNumber logarithm() {
        switch (below(8)) {
            case 0:
                return number(false, static_cast<int>(below(1999)) - 999);
            case 1: {
                BcdExtNumber x = number(false, 0);
                const BcdDigits one = bcd_digits_at(1, 1);
                const BcdDigits tiny =
                    bcd_digits_shr(bcd_ext_digits(x), 1 + static_cast<int>(below(22)));
                bcd_ext_set_digits(x, below(2) == 0 ? bcd_digits_add(one, tiny)
                                                    : bcd_digits_shl(bcd_digits_sub(one, tiny), 1));
                if (bcd_digits_nibble(bcd_ext_digits(x), 1) != 1) x.exp = bcd_word_sub(x.exp, 1);
                return x;
            }
            default:
                return number(false, static_cast<int>(below(199)) - 99);
        }
    }

    // e^x and 10^x: both signs, mostly below 1000 in magnitude, some tiny, some past the
    // overflow.
    BcdExtNumber power(int largest_exponent) {
        const bool negative = below(2) == 0;
        switch (below(8)) {
            case 0:
                return number(negative, -1 - static_cast<int>(below(30)));
            case 1:
                return number(negative, -1 - static_cast<int>(below(998)));
            default:
                return number(negative, static_cast<int>(below(largest_exponent + 3)) - 2);
        }
    }

    // log(1 + x): small of both signs, beside -0.1 and -1, and up to 10 and beyond.
    BcdExtNumber one_plus() {
        switch (below(4)) {
            case 0:
                return number(below(2) == 0, -1 - static_cast<int>(below(40)));
            case 1:
                return number(true, -1 - static_cast<int>(below(2)));
            case 2:
                return number(false, static_cast<int>(below(6)) - 1);
            default:
                return number(below(2) == 0, -2 - static_cast<int>(below(8)));
        }
    }

    // x^y: positive bases mostly near 1 to 10 and exponents of every size; negative bases with
    // whole exponents, or with fractional ones (UNDEF).
    void power_pair(BcdExtNumber& base, BcdExtNumber& exponent) {
        const bool negative_base = below(8) == 0;
        base = number(negative_base, below(4) == 0 ? static_cast<int>(below(41)) - 20
                                                   : static_cast<int>(below(3)) - 1);
        if (negative_base && below(2) == 0) {
            exponent = number(below(2) == 0, 0);
            bcd_int(exponent);  // a whole exponent, odd or even
            return;
        }
        exponent = number(below(2) == 0, below(4) == 0 ? static_cast<int>(below(30)) - 15
                                                       : static_cast<int>(below(3)) - 1);
    }

  private:
    uint64_t below(uint64_t n) { return digits_.below(n); }

    equivalence::LogPowSource digits_;
};

void check_powlog(long count, uint64_t seed) {
    equivalence::LogPowSource fields(seed);
    const long logs = equivalence::run_log_ratio(
        fields, count, [](BcdDigits y, BcdDigits r, int k0, BcdDigits got, BcdDigits want) {
            const BcdDigits scale = static_cast<unsigned>(k0);
            report("log loop", Field(y).bytes, Field(r).bytes, Field(got).bytes, Field(want).bytes);
            report("log loop", Field(scale).bytes, Field(scale).bytes, Field(got).bytes,
                   Field(want).bytes);
        });
    std::printf("%-8s %ld fields, %ld on the binary road\n", "logloop", count, logs);
    const long powers = equivalence::run_pow10_minus_one(
        fields, count, [](BcdDigits f, int k0, BcdDigits got, BcdDigits want) {
            const BcdDigits scale = static_cast<unsigned>(k0);
            report("pow loop", Field(f).bytes, Field(scale).bytes, Field(got).bytes,
                   Field(want).bytes);
        });
    std::printf("%-8s %ld fields, %ld on the binary road\n", "powloop", count, powers);

    KernelArguments arguments(seed + 1);
    using Kernel = void (*)(BcdExtNumber&);
    struct Unary {
        const char* name;
        Kernel now;
        Kernel before;
    };
    const Unary unary[] = {
        {"ln", bcd_ln, powlog_reference::ln},
        {"log10", bcd_log10, powlog_reference::log10},
        {"exp", bcd_exp, powlog_reference::exp},
        {"pow10", bcd_pow10, powlog_reference::pow10},
        {"pow10m1", bcd_pow10_m1, powlog_reference::pow10_m1},
        {"ln1p", bcd_ln1p, powlog_reference::ln1p},
        {"log10_1p", bcd_log10_1p, powlog_reference::log10_1p},
    };
    for (const Unary& fn : unary) {
        const std::string name = fn.name;
        for (long i = 0; i < count; ++i) {
            BcdExtNumber x;
            if (name == "ln" || name == "log10") {
                x = arguments.logarithm();
            } else if (name == "exp") {
                x = arguments.power(3);
            } else if (name == "pow10" || name == "pow10m1") {
                x = arguments.power(3);
            } else {
                x = arguments.one_plus();
            }
            BcdExtNumber got = x;
            BcdExtNumber want = x;
            fn.now(got);
            fn.before(want);
            if (std::memcmp(&got, &want, sizeof got) != 0) report_kernel(fn.name, &x, 1, got, want);
        }
        std::printf("%-8s %ld arguments\n", fn.name, count);
    }
    for (long i = 0; i < count; ++i) {
        BcdExtNumber pair[2];
        arguments.power_pair(pair[0], pair[1]);
        BcdExtNumber got = pair[0];
        BcdExtNumber want = pair[0];
        bcd_pow(got, pair[1]);
        powlog_reference::pow(want, pair[1]);
        if (std::memcmp(&got, &want, sizeof got) != 0) report_kernel("pow", pair, 2, got, want);
    }
    std::printf("%-8s %ld pairs\n", "pow", count);
}

// The kernels of one group against their frozen form; the inverse group also runs the
// arctangent's digit loops.
void check_kernels(long count, uint64_t seed, bool inverse) {
    kernel_equivalence::ArgumentSource source(seed);
    if (inverse) {
        kernel_equivalence::run_vector(source, count,
                                       [](BcdDigits t, int k0, BcdDigits got, BcdDigits want) {
                                           const BcdDigits scale = static_cast<unsigned>(k0);
                                           report("atan loop", Field(t).bytes, Field(scale).bytes,
                                                  Field(got).bytes, Field(want).bytes);
                                       });
        std::printf("%-8s %ld fields\n", "atanloop", count);
    }
    for (kernel_equivalence::Kernel k : kernel_equivalence::kAllKernels) {
        const bool is_inverse = k == kernel_equivalence::Kernel::Asin ||
                                k == kernel_equivalence::Kernel::Acos ||
                                k == kernel_equivalence::Kernel::Atan;
        if (is_inverse != inverse) continue;
        const char* name = kernel_equivalence::kernel_pair(k).name;
        kernel_equivalence::run_kernel(
            k, source, count,
            [name](const BcdExtNumber& x, const BcdExtNumber& got, const BcdExtNumber& want) {
                report_kernel(name, &x, 1, got, want);
            });
        std::printf("%-8s %ld arguments\n", name, count);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long pairs = argc > 1 ? std::atol(argv[1]) : 1000000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 0x5EED0038ULL;
    const std::string group = argc > 3 ? argv[3] : "";
    const auto wanted = [&group](const char* name) { return group.empty() || group == name; };
    if (wanted("checked")) check_checked_ops(pairs, seed);
    if (wanted("digits")) check_digit_routines(pairs, seed + 1);
    if (wanted("roots")) {
        check_root_and_rotation(pairs, seed + 2);
        check_short_sqrt(pairs, seed + 3);
    }
    if (wanted("trig")) check_trig(pairs, seed + 4);
    if (wanted("powlog")) check_powlog(pairs, seed + 5);
    if (wanted("inverse")) check_kernels(pairs, seed + 6, true);
    if (wanted("hyper")) check_kernels(pairs, seed + 7, false);
    std::printf("%ld differences\n", differences);
    return differences == 0 ? 0 : 1;
}
