// Raw counts and values: the gain and offset that turn a channel's 16-bit raw counts into values
// in its probe's unit, and the conversion itself, as every sample header keeps them.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

// The gain and offset of a channel code (DlogChannel) with probe code.
void dlog_raw_scale(BcdNumber& offset_out, BcdNumber& gain_out, int channel, int32_t code);
// out = raw x slope + intercept of the header, rounded to 7 significant digits; raw signed.
void dlog_raw_to_value(int32_t raw, const DlogSampleHeader& header, BcdNumber& out);
// The same for an unsigned 16-bit count; answers the error code of the result (0 normally).
int dlog_raw_to_value_checked(uint16_t raw, const DlogSampleHeader& header, BcdNumber& out);
// Rounds in place to 7 significant digits (the precision of every value the logger shows).
BcdNumber dlog_round7(const BcdNumber& x);
