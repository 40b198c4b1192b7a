// Stored numbers from damaged files formatted for display: digit nibbles above 9 and exponent
// digits out of range, as real numbers and as either part of a complex one, in every display mode
// (Norm 1, Norm 2, Fix, Sci, Eng, a+bi, r∠θ). Each gives a text ended inside its buffer; the
// sanitizers of the test build report any read or write outside. Then the fuzz target's seed
// corpus and random edits of it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "eval/fuzz/number_format_entry.h"
#include "testsupport/fuzz_corpus.h"

namespace {

using Bytes = std::array<uint8_t, 12>;

struct Display {
    const char* name;
    uint8_t display;  // byte 0 of the fuzz entry's input
    uint8_t digits;   // byte 1
};

constexpr uint8_t RECT = 0x10;
constexpr uint8_t POLAR = 0x20;
constexpr uint8_t ENG = 0x08;

const Display DISPLAYS[] = {
    {"Norm 1", 0x00, 0x00},
    {"Norm 2", 0x01, 0x00},
    {"Fix 3", 0x02, 0x03},
    {"Sci 4", 0x03, 0x04},
    {"Eng", 0x00 | ENG, 0x00},
    {"full precision", 0x04, 0x00},
    {"a+bi", RECT, 0x00},
    {"r∠θ", POLAR, 0x00},
    {"r∠θ in degrees, Fix 9", POLAR | 0x40 | 0x02, 0x09},
    {"r∠θ forced", 0x00, 0x20},
    {"a+bi Eng Sci 9", RECT | ENG | 0x03, 0x09},
};

struct Damaged {
    const char* name;
    Bytes bytes;
};

const Damaged DAMAGED[] = {
    {"every digit 0xF", {0x10, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"digits 0xA to 0xF", {0x10, 0x0A, 0xBC, 0xDE, 0xFA, 0xBC, 0xDE, 0xFA, 0xBC}},
    {"first digit 0xB", {0x10, 0x0B, 0x23, 0x45}},
    {"exponent digits 0xF", {0x1F, 0xF1, 0x23, 0x45}},
    {"negative, exponent tens 0xC", {0x6C, 0x31, 0x41, 0x59}},
    {"sign nibble 0x3", {0x30, 0x21, 0x00}},
    {"bytes 9-11 set", {0x10, 0x01, 0x50, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}},
    {"all bytes 0xFF but no error",
     {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"fraction mark with digits 0xF", {0x0A, 0xFF, 0xAF, 0xFF}},
};

const Bytes ONE_POINT_FIVE = {0x10, 0x01, 0x50};

std::vector<uint8_t> input(const Display& d, const Bytes& real, const Bytes& imag) {
    std::vector<uint8_t> in = {d.display, d.digits};
    in.insert(in.end(), real.begin(), real.end());
    in.insert(in.end(), imag.begin(), imag.end());
    in[FUZZ_NUMBER_FORMAT_HEAD] |= 0x80;  // a complex pair
    return in;
}

TEST(FormatDamagedNumbers, EveryDisplayModeStaysInsideItsBuffers) {
    for (const Display& d : DISPLAYS) {
        for (const Damaged& n : DAMAGED) {
            SCOPED_TRACE(std::string(d.name) + ", " + n.name);
            // The damaged number as the real part, as the imaginary part, and as both; the
            // entry formats each half alone as a real number too.
            for (const auto& [real, imag] :
                 {std::pair{n.bytes, ONE_POINT_FIVE}, std::pair{ONE_POINT_FIVE, n.bytes},
                  std::pair{n.bytes, n.bytes}}) {
                const std::vector<uint8_t> in = input(d, real, imag);
                fuzz_number_format(in.data(), in.size());
            }
        }
    }
}

TEST(FormatDamagedNumbers, SeedCorpusAndItsEdits) {
    fuzz_corpus_run(QEL_NUMBER_FORMAT_CORPUS, fuzz_number_format, 200);
}

}  // namespace
