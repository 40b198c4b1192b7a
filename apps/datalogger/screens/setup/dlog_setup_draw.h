// The pictures of the setup menu, one per kind of slot (channel lines with their sensors, the
// period list, the Mic & Speaker summary) and the information popup of a saved setup. They only
// draw; the keys belong to the setup menu and the setup-memory screen. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/dlog/dlog_records.h"

// The highlighted channel of the setup menu: its position, its text row and the first row shown.
struct DlogChannelCursor {
    int32_t channel = 0;
    int32_t row = 2;
    int32_t top = 2;
};

// Sensor descriptions of the eight positions (name, unit, code), filled before drawing.
struct DlogDescriptions {
    DlogProbeRecord record[DLOG_SENSOR_POSITIONS];
};

int dlog_draw_setup_menu(const DlogChannelCursor& cursor, const DlogDescriptions& descriptions,
                         const DlogSetupRecord (&setups)[DLOG_SLOTS]);
void dlog_draw_channel_list(const DlogDescriptions& descriptions, int top, int row, int scrolled,
                            int slot, const uint8_t* selection_kinds);
void dlog_draw_period_list(int top, int row, const uint8_t* selection_kinds,
                           const DlogDescriptions& descriptions);
void dlog_draw_mic_summary(int mode);
// Blanks so that text ends at column 11 (two-byte characters count once), then text.
char* dlog_right_align11(char* buffer, const char* text);
void dlog_draw_lock_mark(int line);
// Opens the information popup of a saved setup and draws it; the caller closes it
// (dlog_popup_close) when its key has come. false when the popup could not be opened.
bool dlog_setup_info_popup(const DlogSetupRecord& setup);
// The title message of a slot's sampling kind.
int32_t dlog_slot_title(int slot);
// "QENT" or "KQ-300".
const char* dlog_device_name(int slot);
