// Record conversion: integer runs reversed, number fields written as or read from ASCII text.
#include "apps/datalogger/model/dlog_codec.h"

#include <cstring>
#include <span>

#include "eval/number_ascii.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/dlog/dlog_byte_order.h"

namespace {

// The most significant digits the ASCII writer gives.
constexpr int kWriterDigits = 10;

// The writer appends, so the text has to be emptied first. The length returned is the uncut one,
// which dlog_number_to_text12 compares with the 12 bytes of the field.
size_t ascii_text(const BcdNumber& number, char (&text)[40]) {
    text[0] = 0;
    text_append_number_ascii(std::span<char>(text), number);
    return std::strlen(text);
}

// Numbers inside a record of bytes, converted in the given direction.
bool convert_numbers(uint8_t* bytes, std::span<const uint16_t> offsets, int direction) {
    bool ok = true;
    for (const uint16_t offset : offsets) {
        uint8_t* field = bytes + offset;
        if (direction == DLOG_TO_STORED) {
            BcdNumber n{};
            // Fields are copied through a local value in both directions, because the record is
            // handled as raw bytes at byte offsets and the result overwrites its own source.
            std::memcpy(n.bytes, field, sizeof n.bytes);
            char text[DLOG_NUMBER_TEXT];
            dlog_number_to_text12(n, text);
            std::memcpy(field, text, sizeof text);
        } else {
            char text[DLOG_NUMBER_TEXT];
            std::memcpy(text, field, sizeof text);
            BcdNumber n{};
            // The conversion stands before "&& ok" so that it still runs after an earlier failure;
            // the other way round, the remaining fields would stay as stored text.
            ok = dlog_number_from_text12(text, n) && ok;
            std::memcpy(field, n.bytes, sizeof n.bytes);
        }
    }
    return ok;
}

template <typename Record>
bool codec(Record& record, std::span<const DlogIntRun> ints, std::span<const uint16_t> numbers,
           int direction) {
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    // The two directions run their steps in mirrored order, so one undoes the other.
    if (direction == DLOG_TO_STORED) {
        convert_numbers(bytes, numbers, direction);
        dlog_record_swap_ints(bytes, sizeof record, ints);
        return true;
    }
    dlog_record_swap_ints(bytes, sizeof record, ints);
    return convert_numbers(bytes, numbers, direction);
}

}  // namespace

void dlog_number_to_text12(const BcdNumber& number, char* out) {
    char text[40];
    size_t length = ascii_text(number, text);
    // Each pass rounds the original number again, not the last result, so rounding errors do not
    // add up. The count passed is one more than the digits kept. 1.234567891E-15 has 15
    // characters; 9 digits give 14, 8 give 13, and 7 give 1.234568E-15, which fits.
    if (length > DLOG_NUMBER_TEXT && std::strchr(text, 'E') != nullptr) {
        // Fewer mantissa digits until the text with its exponent fits.
        for (int digits = kWriterDigits - 1; digits >= 1 && length > DLOG_NUMBER_TEXT; --digits) {
            BcdNumber rounded{};
            number_round_digits_stored(number, digits + 1, rounded);
            length = ascii_text(rounded, text);
        }
    }
    std::memset(out, 0, DLOG_NUMBER_TEXT);
    std::memcpy(out, text, length < DLOG_NUMBER_TEXT ? length : DLOG_NUMBER_TEXT);
}

bool dlog_number_from_text12(const char* text, BcdNumber& out) {
    // One byte more than the field, left zero, ends a text that fills all 12 bytes.
    char buffer[DLOG_NUMBER_TEXT + 1] = {};
    std::memcpy(buffer, text, DLOG_NUMBER_TEXT);
    BcdWorkNumber w{};
    const uint16_t code = number_from_text(buffer, w);
    number_from_work(w, out);
    // Both tests are needed: the parser's code covers text it rejects, the second a result that is
    // itself an error value.
    if (code == 0 && !number_is_error(out)) return true;
    out = BcdNumber{};
    out.bytes[0] = 0xF0;  // error value 3: the readers repair the field
    out.bytes[1] = CALC_ERR_MATH;
    return false;
}

bool dlog_setup_codec(DlogSetupRecord& record, int direction) {
    return codec(record, DLOG_SETUP_INTS, DLOG_SETUP_NUMBERS, direction);
}

bool dlog_header_codec(DlogSampleHeader& header, int direction) {
    return codec(header, DLOG_HEADER_INTS, DLOG_HEADER_NUMBERS, direction);
}

bool dlog_probe_codec(DlogProbeRecord& probe, int direction) {
    return codec(probe, DLOG_PROBE_INTS, DLOG_PROBE_NUMBERS, direction);
}
