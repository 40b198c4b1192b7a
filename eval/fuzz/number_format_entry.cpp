// Stored number bytes formatted in every display mode (see number_format_entry.h).
#include "eval/fuzz/number_format_entry.h"

#include <array>
#include <cstring>

#include "base/system_state.h"
#include "eval/format_number.h"
#include "eval/number_writers.h"
#include "number/calc_value.h"
#include "storage/block_slots.h"
#include "testsupport/calc_state.h"

namespace {

// Splits one input into display settings and a value record, then runs the formatter on the record
// and on rearrangements of its halves. The settings go into the shared system_state, so they must
// be in place before the first formatting call. One check after each call traps if the text has no
// terminator, and the blocks are freed at the end so that none carry over to the next input.
constexpr int OPTIONS[] = {FMT_OPTION_PLAIN,       FMT_OPTION_RECT,          FMT_OPTION_POLAR,
                           FMT_OPTION_POLAR_EXACT, FMT_OPTION_POLAR_DECIMAL, FMT_OPTION_DMS};
constexpr uint8_t KIND_COUNT = 5;
constexpr uint8_t ENG_BIT = 0x80;
constexpr uint8_t COMPLEX_MARK = 0x80;
constexpr uint8_t HALF = 12;
constexpr uint8_t COMPLEX_MODES[] = {0, 1, 2};

void prepare(uint8_t display, uint8_t digits) {
    // The full reset runs once per process; the system state is reset for each input, so a result
    // doesn't depend on the modes of the one before.
    static bool started = false;
    if (!started) {
        reset_calculator_state();
        started = true;
    }
    system_state_reset();
    // For display 0x0A and digits 0x13, kind is 2 and places is 3, and with the Eng bit
    // display_format becomes 0xA3. Kind stays at or below 4, so its shifted bits never reach the
    // Eng bit.
    const auto kind = static_cast<uint8_t>((display & 0x07) % KIND_COUNT);
    const auto places = static_cast<uint8_t>((digits & 0x0F) % 10);
    system_state.display_format =
        static_cast<uint8_t>(kind << 4 | places | ((display & 0x08) != 0 ? ENG_BIT : 0));
    system_state.complex_mode = COMPLEX_MODES[((display >> 4) & 0x03) % 3];
    system_state.angle_unit = static_cast<uint8_t>(((display >> 6) & 0x03) % 3);
}

// The text of value must end inside its buffer; anything else is a finding.
void format(const CalcValue& value, int option) {
    // The buffer starts as zeros, so the search fails only when the formatter has overwritten them
    // all.
    std::array<char, FMT_TEXT_SIZE> out{};
    uint8_t form_class = 0;
    fmt_value_text_mode(form_class, out, value, option);
    if (std::memchr(out.data(), 0, out.size()) == nullptr) __builtin_trap();
}

}  // namespace

void fuzz_number_format(const uint8_t* data, size_t size) {
    if (size < FUZZ_NUMBER_FORMAT_HEAD) return;
    prepare(data[0], data[1]);
    const int option = OPTIONS[(data[1] >> 4) % (sizeof OPTIONS / sizeof OPTIONS[0])];
    CalcValue value{};
    std::memcpy(value.bytes, data + FUZZ_NUMBER_FORMAT_HEAD,
                std::min(size - FUZZ_NUMBER_FORMAT_HEAD, sizeof value.bytes));
    format(value, option);
    for (int half = 0; half < 2; ++half) {
        CalcValue part{};
        std::memcpy(part.bytes, value.bytes + half * HALF, HALF);
        // Arbitrary input may already carry the mark, so it is cleared for the real pass and set
        // again for the complex one.
        part.bytes[0] &= static_cast<uint8_t>(~COMPLEX_MARK);
        format(part, option);
        part.bytes[0] |= COMPLEX_MARK;
        // The other half becomes the second part: with half 1, bytes 12-23 come first and bytes
        // 0-11 follow.
        std::memcpy(part.bytes + HALF, value.bytes + (1 - half) * HALF, HALF);
        format(part, option);
    }
    mcs_block_free_all();
}
