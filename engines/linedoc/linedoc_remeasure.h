// The stored sizes of line documents laid out again: the measuring services that the byte-order
// conversion's measuring context runs (ItemConvMeasure, storage/memfile/item_byte_order.h) for
// the natural-display lines and the results of a document whose sizes were laid out by another
// generation's fonts and screen (a notebook file of an earlier generation). Here because the
// layout belongs to the math editor and the result formatter, above storage.
// Calculator thread only.
#pragma once

#include "storage/memfile/item_byte_order.h"

// measure_text: the token text laid out as an input line (width 377 when it does not fit, at
// least 18 x 24); refresh_result: the result record's value laid out again with the settings
// its display block records, the block's size and form brought up to date.
const ItemConvMeasure& linedoc_measure_services();
