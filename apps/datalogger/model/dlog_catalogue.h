// The probe catalogue: the 165 constant records of every sensor the two device models take,
// grouped into the vendor lists, and the lookups by probe code that the whole application uses
// (name, unit, title, warm-up, calibration, range, the description record). Codes that the
// catalogue does not hold are looked up as custom probes (dlog_probe_read, dlog_store.h).
//
// Texts are calculator texts ("°" 0x9C; "²" E5 C2, "±" E5 BE, "₂" E5 CF, "µ" E6 4B). Lookups
// append to or fill caller buffers of at least DLOG_TEXT_ROOM bytes. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

inline constexpr int DLOG_TEXT_ROOM = 48;

// Probe codes with a meaning outside the catalogue.
inline constexpr int32_t DLOG_CODE_NONE = 0;
inline constexpr int32_t DLOG_CODE_VOLTAGE_6PIN = 10;
inline constexpr int32_t DLOG_CODE_CUSTOM_FIRST = 2001;
inline constexpr int32_t DLOG_CODE_CUSTOM_LAST = 2099;
inline bool dlog_is_custom_code(int32_t code) {
    return code >= DLOG_CODE_CUSTOM_FIRST && code <= DLOG_CODE_CUSTOM_LAST;
}

// Flags of a record.
enum : uint32_t {
    DLOG_PROBE_HEAD = 0x1,
    DLOG_PROBE_SINGLE = 0x2,
    DLOG_PROBE_MEMBER = 0x4,
    DLOG_PROBE_TIME_BASED = 0x10,
    DLOG_PROBE_FAST = 0x20,
    DLOG_PROBE_PERIOD = 0x40,
    DLOG_PROBE_SOUND = 0x80,
    DLOG_PROBE_SONIC = 0x100,
    DLOG_PROBE_MIC_SPEAKER = 0x200,
    DLOG_PROBE_MANUAL = 0x400,
    DLOG_PROBE_AXIS_X = 0x1000,
    DLOG_PROBE_AXIS_Y = 0x2000,
    DLOG_PROBE_AXIS_Z = 0x4000,
    DLOG_PROBE_AXES = 0x7000,
};

struct DlogProbeEntry {
    const char* name;  // list text; empty for records labelled by a message
    const char* unit;
    uint32_t flags;
    uint16_t code;  // 0 for group heads
    int16_t warm_up;
    int32_t slope;      // K1 x 10^4 (x 10^6 for the codes of dlog_probe_fine_scale)
    int32_t intercept;  // K0, same scale
    int32_t low;        // range x 100
    int32_t high;
    const char* kind;  // the probe's title when not empty
    int32_t label_message;
    int32_t title_message;
};

inline constexpr int DLOG_CATALOGUE_SIZE = 165;
inline constexpr int DLOG_CATALOGUE_SEARCHED = 155;  // records 0..154 are searched by code
const DlogProbeEntry& dlog_probe_entry(int index);
// The first record 0..154 of the code; -1 when none.
int dlog_probe_find(int32_t code);
// True for the codes whose slope and intercept are scaled by 10^-6.
bool dlog_probe_fine_scale(int32_t code);

// The vendor lists.
struct DlogProbeList {
    int first;
    int count;
    int32_t title_message;  // 0 none
};
// Lists 1..9; an unknown kind gives {0, 0, 0}.
DlogProbeList dlog_probe_list(int kind);

// Appends the probe's name (a member's group head's name; code 10 "Voltage(6pin)"; a custom
// probe's name, as display text with as_display): 1, or 0 with "None" appended.
int dlog_probe_name(int32_t code, char* text, int as_display);
// Appends the unit (code 10 "V"; a custom probe's, cut to 8 display columns with cut): 1, or 0
// with "None" appended.
int dlog_probe_unit(char* text, int32_t code, int cut);
// The catalogue warm-up of the code into out; out unchanged when the code is not there.
void dlog_probe_warmup_table(int32_t code, int32_t& out);
// Warm-up seconds: custom probes their own (0 when missing), others the catalogue's (0).
int32_t dlog_probe_warmup(int32_t code);
// The largest warm-up of the CH1..CH3 codes of a setup.
int32_t dlog_setup_warmup(const DlogSetupRecord& setup);
// 1 slope and intercept written; 2 no calibration (code 10 and unfound custom codes give slope 1
// and intercept 0, a catalogue record without slope leaves them); 0 unknown code below 2000.
int dlog_probe_calibration(BcdNumber& intercept_out, int32_t code, BcdNumber& slope_out);
// out = slope x raw + intercept rounded to 7 digits when calibrated, else raw.
void dlog_calibrate_value(const BcdNumber& raw, int32_t code, BcdNumber& out);
// The measuring range; answers the error code carried by the ends (0 normally).
int dlog_probe_range(BcdNumber& high_out, BcdNumber& low_out, int32_t code);
// The input kind (1, 2) of custom probe code; -1 when it does not exist.
int dlog_custom_input_kind(int32_t code);
// Fills a description record for code: 1, or 0 when a custom probe does not exist.
int dlog_probe_record_fill(DlogProbeRecord& record, int32_t code, int32_t smoothing);
// The probe's title (kind text, else title message, else name; "-Smooth" for motion with
// smoothing 10) into text: 1, or 0 for a missing custom probe.
int dlog_probe_title(char* text, int32_t code, int32_t smoothing);
// The title of the group head of the member that carries code: 1, or 0.
int dlog_probe_group_title(int32_t code, char* text);
// The probes of the -10 to +10 V input (300, 301, 322, 323, 348, 355).
bool dlog_is_wide_input(int32_t code);
// Input kind of the codes made from +-10 V inputs (2), else 1.
int32_t dlog_probe_input_type(int32_t code);
