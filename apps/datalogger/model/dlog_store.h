// The record store of the data logger: every read and write of its items in folder "@T-RAX4"
// (current setups, the setup memory, custom probes, sample data) and of its work items in
// "@APLWORK" (the x ranges "UID<n>", the zoom columns "ZMC<n>" and the zoom number "ZMN"), the
// free-memory checks before sampling, and the one-time conversion of records of older layouts.
// Items named by a DlogItemId are reached through the name translation of
// storage/dlog/dlog_item_names.h.
//
// Every reader checks the item before it trusts it: a setup or probe of the wrong size, a
// header shorter than its version says, a sample count the item cannot hold, or a number text
// that is no number is a damaged item and reads as missing.
//
// Results: the 0/1 operations show nothing unless said; the 0/4/13 ones leave the message to
// their caller. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_done.h"
#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

// ---- Application state the store reads -------------------------------------------------------

// The current setup slot, 1..8; 0 while no device has been chosen. It is the status bar's
// data-logger byte, so the bar's picture follows it.
int dlog_current_slot();
void dlog_set_current_slot(int slot);
// The chosen device is a one-time choice that survives restarts: the current slot is kept with
// main memory, as the item DLOG_SLOT_ITEM of the folder (one 32-bit word). dlog_slot_recall
// makes a kept slot 1..8 current while none is (at the application's start); dlog_slot_keep
// writes the current slot when the kept one differs (a full main memory keeps the old one).
void dlog_slot_recall();
void dlog_slot_keep();
// True while the application runs as a strip of a notebook document; 6144 bytes of main memory
// are then held back by the memory checks.
extern bool dlog_in_strip;
inline constexpr uint32_t DLOG_STRIP_RESERVE = 6144;
// Free bytes of main memory.
uint32_t dlog_free_memory();

// ---- Setup records ---------------------------------------------------------------------------

// The default setup of a slot (the defaults of a fresh setup), decoded.
DlogSetupRecord dlog_setup_default(int slot);
// Makes "Trax4C<slot>" with the default setup. replace 1 deletes an existing item first;
// replace 0 leaves it and answers 0. 13 without room, 4 on another failure.
[[nodiscard]] int dlog_setup_create(int replace, int slot);
// Reads the current slot's setup into setup: whether it could be read (the screens' loading
// with its error box and probe clearing is dlog_setup_load, screens/dlog_boxes.h).
[[nodiscard]] bool dlog_setup_read_quiet(DlogSetupRecord& setup);
// Clears custom probes of CH1..CH3 that no longer exist (and the trigger source with CH1's):
// whether anything changed, so that the setup is to be saved.
[[nodiscard]] bool dlog_setup_drop_lost_probes(DlogSetupRecord& setup);
// Writes setup as the current slot's setup: whether it was written.
[[nodiscard]] bool dlog_setup_write(const DlogSetupRecord& setup);
// Reads setup-memory entry id (1001..1099): whether it could be read.
[[nodiscard]] bool dlog_setup_item_read(DlogItemId id, DlogSetupRecord& setup);
// Writes setup as setup-memory entry id, creating it: 0, 13 without room, 4.
[[nodiscard]] int dlog_setup_memory_write(DlogItemId id, const DlogSetupRecord& setup);

// ---- Custom probes ---------------------------------------------------------------------------

// Reads the custom probe named by its decimal text ("2001".."2099"): 1, or 0 when missing or
// damaged; nothing is shown.
[[nodiscard]] int dlog_probe_read(const char* id_text, DlogProbeRecord& probe);
// Whether custom probe id exists (read into a scratch record).
[[nodiscard]] int dlog_probe_read_id(DlogItemId id);
// Writes custom probe id, creating or replacing it: 0, 13 without room, 4.
[[nodiscard]] int dlog_probe_write(DlogItemId id, const DlogProbeRecord& probe);
// 100 when more than 98 custom probes exist; else the first n (from 1) whose probe is missing.
int dlog_next_probe_number();
// The number of items of the folder whose number form begins with the digit (kind digit '1'
// setups, '2' probes, '3' sample data).
int dlog_count_items(char digit);

// ---- Sample data -----------------------------------------------------------------------------

// The byte offset of the first raw sample behind a header of this version.
inline uint32_t dlog_data_offset(const DlogSampleHeader& header) {
    return header.version == DLOG_HEADER_VERSION_1 ? DLOG_HEADER_V1_SIZE : DLOG_HEADER_SIZE;
}
// Reads and decodes the header of id: 1, or 0 when missing or damaged. A version-1 header takes
// its first 116 bytes and the defaults of the rest; memory_flag is set for 3001..3099.
[[nodiscard]] int dlog_sample_header_read(DlogSampleHeader& header, DlogItemId id);
void dlog_sample_delete(DlogItemId id);
// The first raw sample of id in main memory (valid until main memory changes): done, or not
// done (error 4 when the header was read but the data cannot be reached, none otherwise).
[[nodiscard]] DlogDone dlog_sample_bytes(DlogItemId id, const uint8_t** data_pointer);
// Raw sample index of a sample item, high byte first; 0 past the item's end.
uint16_t dlog_raw_sample(const uint8_t* data, uint32_t index);
// Encodes and writes the header at offset 0: 1, or 0 on a failed write.
[[nodiscard]] int dlog_sample_header_write(const DlogSampleHeader& header, DlogItemId id);
// Writes length bytes at data offset data_offset behind the 136-byte header: 1 or 0.
[[nodiscard]] int dlog_sample_store(const void* data, DlogItemId id, uint16_t length,
                                    uint16_t data_offset);
struct DlogCreateResult {
    int result;  // 0, 13 without room, 4
    uint32_t data_size;
};
// Makes id_text's item anew with the header and data_size zero bytes, in place of an older one
// that goes only when the new one fits (without room: 13, the older item kept as it was).
[[nodiscard]] DlogCreateResult dlog_sample_create(const char* id_text, uint32_t data_size,
                                                  const DlogSampleHeader& header);
// Makes the current data item (3900 + channel) of a channel for a sampling run (the screens
// call it with its box: dlog_channel_data_create, screens/dlog_boxes.h).
[[nodiscard]] DlogDone dlog_channel_data_make(const DlogSetupRecord& setup, int channel);
// Inserts 4 zero bytes into id at the 4-byte boundary at or after count raw values: 0, 13, 4.
[[nodiscard]] int dlog_sample_insert_gap(DlogItemId id, uint32_t count);
// Appends a 12-byte number to id: 0 (also when id does not exist), 13, 4.
[[nodiscard]] int dlog_sample_append_number(DlogItemId id, const BcdNumber& number);
// The first entered value of a manual-sampling item: 1 with the pointer, 0 when missing.
[[nodiscard]] int dlog_sample_numbers(const uint8_t** pointer, DlogItemId id, int full);
// Size of the current data item of channel position 0..7; 0 when missing or out of range.
uint32_t dlog_channel_data_size(int position);
// The item id of a channel position's current data (3901.. for 0..7), 0 out of range.
DlogItemId dlog_position_item(int position);

// ---- Free memory -----------------------------------------------------------------------------

// At entry: true when 3611 bytes or fewer are free (the application then cannot start).
[[nodiscard]] bool dlog_entry_memory_low();
// Whether a sampling run of setup fits into main memory (else error 13 for the caller).
[[nodiscard]] bool dlog_sampling_memory_fits(const DlogSetupRecord& setup);
// The bytes a sampling run of setup needs (the rule of the check above).
uint32_t dlog_sampling_bytes_needed(const DlogSetupRecord& setup, uint32_t* counted_free);

// ---- Work items in "@APLWORK" ----------------------------------------------------------------

// The x range of item id: 1 with its lower and upper value, equal 1 when they are the same;
// 0 when missing.
[[nodiscard]] int dlog_range_read(int& equal_flag, BcdNumber& first, DlogItemId id,
                                  BcdNumber& second);
[[nodiscard]] int dlog_range_write(DlogItemId id, const BcdNumber (&pair)[2]);
[[nodiscard]] int dlog_range_write_pair(const BcdNumber& upper, DlogItemId id,
                                        const BcdNumber& lower);
[[nodiscard]] int dlog_zoom_column_write(DlogItemId id, const BcdNumber& number);
// The number held by "ZMC<id>": true when it exists.
[[nodiscard]] bool dlog_zoom_column_read(DlogItemId id, BcdNumber& number);
[[nodiscard]] int dlog_zoom_columns_reset(const DlogSetupRecord& setup);
[[nodiscard]] int dlog_zoom_number_reset();
int32_t dlog_zoom_number_read();
[[nodiscard]] int dlog_zoom_number_write(int32_t value);

// ---- Older layouts ---------------------------------------------------------------------------

// Answers how many upgraded setups could not be written (each a memory error box for the
// caller to show).
[[nodiscard]] int dlog_records_upgrade();
void dlog_old_records_upgrade();
