// The stored byte form of the data logger's records (storage/dlog/dlog_records.h): each codec
// converts a record in place between the decoded form the application works on and the stored
// form of the item (direction DLOG_TO_STORED or DLOG_TO_MEMORY). Integers are reversed by
// storage/dlog/dlog_byte_order.h; numbers become 12 bytes of plain ASCII text and back.
//
// Calculator thread (the number writer's working state is set aside for each number).
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

enum DlogCodecDirection : int {
    DLOG_TO_MEMORY = 0,  // stored form to decoded form
    DLOG_TO_STORED = 1,  // decoded form to stored form
};

// The 12-byte stored text of a number: its plain ASCII text (exponent "E", minus "-") padded
// with zero bytes; a text of 12 characters has no terminator. A text longer than 12 characters
// is cut at 12; one that carries an exponent keeps the exponent whole and gives up mantissa
// digits instead (rounded), so the value never reads back a power of ten away.
void dlog_number_to_text12(const BcdNumber& number, char* out);
// The number of a 12-byte stored text (up to its first zero byte); false when the text is no
// number (out then holds error value 3).
[[nodiscard]] bool dlog_number_from_text12(const char* text, BcdNumber& out);

// In place; record is the record's bytes (400, 136 or 140). Answers false when, converting to
// the decoded form, a number text is not a number (that number then holds error value 3; the
// readers of the store repair it, dlog_repair.h). Converting to the stored form always succeeds.
[[nodiscard]] bool dlog_setup_codec(DlogSetupRecord& record, int direction);
[[nodiscard]] bool dlog_header_codec(DlogSampleHeader& header, int direction);
[[nodiscard]] bool dlog_probe_codec(DlogProbeRecord& probe, int direction);
