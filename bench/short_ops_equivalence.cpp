// The long run of the randomized equivalence check (not a test: run it by hand after changing
// the short add, subtract, multiply or divide). For each operation it draws random working
// operand pairs (number/tests/short_ops_reference.h), computes each pair once through the
// checked operation and once through the general road of the digit-serial core routines, and
// compares the twelve bytes and the returned code.
//
//   short_ops_equivalence [pairs per operation, default 1000000] [seed]
//
// Prints the pairs compared, how many took the short road, and every difference (the first
// twenty); exits with 1 when any pair differs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "number/core/bcd_core.h"
#include "number/tests/short_ops_reference.h"

namespace {

void print_bytes(const char* label, const BcdWorkNumber& x) {
    uint8_t bytes[12];
    std::memcpy(bytes, &x, 12);
    std::printf(" %s", label);
    for (uint8_t b : bytes) std::printf(" %02X", b);
}

}  // namespace

int main(int argc, char** argv) {
    const long pairs = argc > 1 ? std::atol(argv[1]) : 1000000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 0x5EED0038ULL;
    shortops::PairSource source(seed);
    long differences = 0;
    for (shortops::Op op : shortops::kAllOps) {
        long taken = 0;
        for (long i = 0; i < pairs; ++i) {
            BcdWorkNumber s;
            BcdWorkNumber acc;
            source.next(op, s, acc);
            BcdWorkNumber want = acc;
            const uint16_t want_code = shortops::general(op, s, want);
            BcdWorkNumber got = acc;
            const uint16_t got_code = shortops::checked(op, s, got);
            BcdWorkNumber direct = acc;
            const bool took = shortops::short_road(op, s, direct);
            if (took) ++taken;
            const bool same = got_code == want_code && std::memcmp(&got, &want, 12) == 0 &&
                              (!took || std::memcmp(&direct, &want, 12) == 0);
            if (!same && ++differences <= 20) {
                std::printf("%s:", shortops::op_name(op));
                print_bytes("acc", acc);
                print_bytes("s", s);
                print_bytes("got", got);
                print_bytes("want", want);
                std::printf("\n");
            }
        }
        std::printf("%-8s %ld pairs, %ld on the short road\n", shortops::op_name(op), pairs, taken);
    }
    std::printf("%ld differences\n", differences);
    return differences == 0 ? 0 : 1;
}
