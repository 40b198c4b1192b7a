// The repair of the data logger's records as they are read from their items: a field whose value
// lies outside its range, or a number field whose text reads as no number, takes its default, as
// every application does with its stored settings. The record store (dlog_store.h) calls these
// after decoding; the item keeps its bytes until it is written again.
//
// The ranges are those of the records' fields and of the screens that set them (the defaults of a
// new setup of the slot, the interval bounds and sample counts of each sampling mode, the probe
// editor's limits). Fields that the application only copies (reserved bytes, the words it keeps
// for the device) are taken as they are. Pure rules over decoded records; calculator thread only.
#pragma once

#include "storage/dlog/dlog_records.h"

// Makes the decoded setup whole for slot (1..8): the slot field becomes slot, and each field out
// of its range takes the value of slot's new setup (dlog_setup_default). The interval and the
// sample count must fit the sampling mode, as its popups and the sound output set them (a default
// that does not fit gives the lower end of the mode's range); sensor codes are 0, a custom probe
// 2001..2099 or a code of the catalogue (others become 0); the zoom words lie inside
// ±DLOG_ZOOM_LIMIT. true when something was changed.
bool dlog_setup_repair(DlogSetupRecord& setup, int slot);
// The slot a setup-memory entry is read for: its own slot field when that is 1..8, else the
// current slot (slot 1 while none is chosen).
int dlog_setup_memory_slot(const DlogSetupRecord& setup);

// Makes a decoded custom probe whole: texts end inside their fields, the input range is 1 or 2
// (default by the sensor it was made from), the warm-up 0..999 s (default the sensor's), K1 and K0
// numbers (defaults 1 and 0), the sensor it was made from a code of the catalogue or 10 (default
// 10), and its measuring range two numbers, the lower not above the upper (default the sensor's
// range). true when something was changed.
bool dlog_probe_repair(DlogProbeRecord& probe);

// Makes a decoded sample header whole as a new header has it: texts end inside their fields, the
// sensor is 0 or a sensor code, the interval a number of 0 or more (default 0), the interval unit
// one of the unit codes (default seconds), the direction 1 or -1 (default 1), slope and intercept
// numbers (defaults 1 and 0), the first index from -1 to the count (default -1), the
// slot 1..8 (default 1). The channel, the count and the raw bounds describe the data and are
// checked by the store against the item. true when something was changed.
bool dlog_header_repair(DlogSampleHeader& header);
