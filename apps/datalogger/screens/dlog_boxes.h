// The boxes of what the data logger's model answers: the model computes and answers codes
// (model/dlog_done.h), and the screens that call it show the error box here. The setup and
// sample routines below keep the names the screens call them by; each shows its box and answers
// 1 or 0 as before. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_done.h"
#include "storage/dlog/dlog_records.h"

// Shows the error box of a routine that was not done (none for CALC_OK; the exam-mode box for
// its code): 1 when it was done, else 0.
int dlog_done(DlogDone done);
// Shows " Memory ERROR " when ok is false; answers ok.
bool dlog_memory_ok(bool ok);
// Shows " Memory ERROR " count times (a box for each graph or setup that failed).
void dlog_memory_errors(int count);

// Reads the current slot's setup into setup: 1, or 0 after error box 4 (missing or damaged).
// Custom probes of CH1..CH3 that no longer exist are cleared (and the trigger source with CH1's)
// and the setup saved at once.
[[nodiscard]] int dlog_setup_load(DlogSetupRecord& setup);
// Writes setup as the current slot's setup: 1, or 0 after error box 4.
[[nodiscard]] int dlog_setup_save(const DlogSetupRecord& setup);
// Reads setup-memory entry id (1001..1099): 1, or 0 after error box 4.
[[nodiscard]] int dlog_setup_memory_read(DlogItemId id, DlogSetupRecord& setup);
// The first raw sample of id in main memory (valid until main memory changes): 1, or 0 (after
// error box 4 when the header was read but the data cannot be reached).
[[nodiscard]] int dlog_sample_data(DlogItemId id, const uint8_t** data_pointer);
// Makes the current data item (3900 + channel) of a channel for a sampling run: 1, or 0 after
// its error box.
[[nodiscard]] int dlog_channel_data_create(const DlogSetupRecord& setup, int channel);
// At entry: returns at once when more than 3611 bytes are free; otherwise shows "Memory Full"
// again and again until the MENU key leaves the application.
void dlog_check_entry_memory();
// 1 when a sampling run of setup fits into main memory, else 0 after error box 13.
[[nodiscard]] int dlog_check_sampling_memory(const DlogSetupRecord& setup);
