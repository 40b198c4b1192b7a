// The data logger's stored records in folder "@T-RAX4": the setup of a slot (current setups and
// the setup memory), the custom probe, and the header of sample data. Each record has two forms
// of the same size and field offsets: the stored form that lies in the item (integers high byte
// first, every number as 12 bytes of plain ASCII text padded with zero bytes) and the decoded
// form the application works on (host integers, numbers as BcdNumber). Memory files carry the
// stored form as it is, so these items need no conversion of their own there.
//
// This header owns the layouts, the item names and the field lists that the conversion walks
// (dlog_byte_order.h swaps the integers; the application turns the numbers into texts and back,
// since the ASCII number writer lives above storage). It does not read or write items.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"
#include "storage/app_folders.h"

// ---- Sizes and item names -------------------------------------------------------------------

inline constexpr uint32_t DLOG_SETUP_SIZE = 400;
inline constexpr uint32_t DLOG_SETUP_OLD_SIZE = 388;  // "Trax4N<n>" and "SU0<nn>": no last 12 bytes
inline constexpr uint32_t DLOG_PROBE_SIZE = 140;
inline constexpr uint32_t DLOG_HEADER_SIZE = 136;
inline constexpr uint32_t DLOG_HEADER_V1_SIZE = 116;  // version 1 headers
inline constexpr uint32_t DLOG_NUMBER_TEXT = 12;

// Current setup of slot n: "Trax4C" + the slot digit; the older layout "Trax4N" + the digit.
inline constexpr char DLOG_CURRENT_SETUP_PREFIX[] = "Trax4C";
inline constexpr char DLOG_OLD_SETUP_PREFIX[] = "Trax4N";
// The slot of the chosen device, kept between runs (a 32-bit word, 1..8).
inline constexpr char DLOG_SLOT_ITEM[] = "Trax4S";
// Setup memory entries in the oldest layout: "SU0" + two digits.
inline constexpr char DLOG_OLD_MEMORY_PREFIX[] = "SU0";

// ---- Setup slots and codes ------------------------------------------------------------------

inline constexpr int DLOG_SLOTS = 8;
inline constexpr int DLOG_SENSOR_POSITIONS = 8;
// Sensor positions of DlogSetupRecord::sensor.
enum DlogPosition : int {
    DLOG_POS_CH1 = 0,
    DLOG_POS_CH2 = 1,
    DLOG_POS_CH3 = 2,
    DLOG_POS_SONIC = 3,
    DLOG_POS_MIC = 4,
    DLOG_POS_CH12 = 5,
    DLOG_POS_DIGI = 6,
    DLOG_POS_CH6 = 7,
};
// Channel kind codes of sample data and channel names.
enum DlogChannel : int {
    DLOG_CHANNEL_CH1 = 1,
    DLOG_CHANNEL_CH2 = 2,
    DLOG_CHANNEL_CH3 = 3,
    DLOG_CHANNEL_SONIC = 4,
    DLOG_CHANNEL_DIGI = 5,
    DLOG_CHANNEL_6 = 6,
    DLOG_CHANNEL_MIC = 10,
    DLOG_CHANNEL_12 = 12,
    DLOG_CHANNEL_FFT = 15,
    DLOG_CHANNEL_TIME = 20,
};
// Sampling modes (DlogSetupRecord::sample_mode).
enum DlogSampleMode : int32_t {
    DLOG_MODE_NORMAL = 1,
    DLOG_MODE_SHORT = 9,
    DLOG_MODE_PERIOD = 11,
    DLOG_MODE_CLOCK = 12,
    DLOG_MODE_EXTENDED = 13,
    DLOG_MODE_FAST = 14,
    DLOG_MODE_SOUND = 15,
    DLOG_MODE_MANUAL = 19,
};
// Interval units (setup and header interval_unit).
enum DlogIntervalUnit : int32_t {
    DLOG_UNIT_USEC = 1,
    DLOG_UNIT_MSEC = 2,
    DLOG_UNIT_SEC = 3,
    DLOG_UNIT_MIN = 4,
    DLOG_UNIT_HOUR = 5,
    DLOG_UNIT_DAY = 6,
    DLOG_UNIT_DHMS = 7,
    DLOG_UNIT_HZ = 10,
    DLOG_UNIT_NONE = 20,
    DLOG_UNIT_METRE = 21,
    DLOG_UNIT_AUTO = 132,  // the analysis' automatic time unit
};
// Trigger sources (DlogSetupRecord::trigger_source).
enum DlogTriggerSource : int32_t {
    DLOG_TRIGGER_EXE = -1,
    DLOG_TRIGGER_START = 1,
    DLOG_TRIGGER_CH1 = 2,
    DLOG_TRIGGER_CH2 = 3,
    DLOG_TRIGGER_CH3 = 4,
    DLOG_TRIGGER_MIC = 10,
    DLOG_TRIGGER_SONIC = 11,
    DLOG_TRIGGER_SONIC2 = 12,
    DLOG_TRIGGER_COUNTDOWN = 20,
};

// ---- DlogItemId -----------------------------------------------------------------------------

// Four-digit item numbers; dlog_item_name_swap (dlog_item_names.h) turns their decimal text into
// the stored name and back.
using DlogItemId = int32_t;
inline constexpr DlogItemId DLOG_ID_SETUP_MEMORY = 1000;   // + nn: "SC0nn"
inline constexpr DlogItemId DLOG_ID_PROBE = 2000;          // + nn: "CP0nn"
inline constexpr DlogItemId DLOG_ID_SAMPLE_MEMORY = 3000;  // + nn: "SD0nn"
inline constexpr DlogItemId DLOG_ID_CURRENT = 3900;        // + channel code
inline constexpr DlogItemId DLOG_ID_FFT = 3915;
inline constexpr DlogItemId DLOG_ID_TIME = 3920;
inline constexpr DlogItemId DLOG_ID_SOUND_FORM = 3800;  // derived forms of Gph1
inline constexpr DlogItemId DLOG_ID_DERIVATIVE = 3801;
inline constexpr DlogItemId DLOG_ID_SECOND_DERIVATIVE = 3802;
inline constexpr int DLOG_MEMORY_ENTRIES = 99;

// ---- DlogSetupRecord (400 bytes) ------------------------------------------------------------

// DlogZoomBlock: 18 words inside the setup.
inline constexpr int DLOG_ZOOM_WORDS = 18;
inline constexpr int DLOG_ZOOM_XSCALE = 0;
inline constexpr int DLOG_ZOOM_YSCALE = 4;
inline constexpr int DLOG_ZOOM_XOFFSET = 8;
inline constexpr int DLOG_ZOOM_YOFFSET = 12;
inline constexpr int DLOG_ZOOM_XSHIFT = 16;
inline constexpr int DLOG_ZOOM_YSHIFT = 17;
// A zoom word of this size or more marks a damaged setup: the zoom steps never come near it,
// and sums of an offset and shifts stay inside 32 bits below it.
inline constexpr int32_t DLOG_ZOOM_LIMIT = 100000000;

struct DlogSetupRecord {
    char title[21];  // at most 20 bytes of text and its terminator
    BcdNumber interval;
    uint8_t reserved33[3];
    uint32_t header_word;
    int32_t sensor[DLOG_SENSOR_POSITIONS];
    int32_t sample_mode;
    int32_t word76;
    uint8_t byte80;
    uint8_t byte81;
    uint8_t reserved82[2];
    int32_t sonic_option;  // 0 or 10
    int32_t fft_points;
    BcdNumber fft_max_frequency;
    BcdNumber fft_range;
    int32_t trigger_source;
    int32_t word120;
    BcdNumber trigger_value;
    BcdNumber trigger_value2;
    int32_t trigger_edge;
    int32_t word152;
    int32_t interval_unit;
    int32_t sample_count;
    uint8_t bytes164[4];
    uint8_t bytes168[4];
    int32_t warm_up;  // 0 Auto, -1 None, n seconds
    int32_t fft_off;
    uint16_t sound_output_busy;
    uint8_t reserved182[2];
    int32_t word184;
    int32_t word188;
    int32_t word192;
    int32_t sound_output_count;
    uint8_t graph_hidden[4];
    uint8_t mark_kind[4];
    uint8_t connect[4];
    uint16_t graph_source[4];
    int32_t zoom[DLOG_ZOOM_WORDS];
    uint8_t analysis_mode;
    uint8_t compare_flag;
    uint8_t graph_func_off;
    uint8_t coord_off;
    uint8_t axes_off;
    uint8_t real_scroll_off;
    uint8_t pending_autoscale;
    uint8_t graph_colour[3];  // CH1|CH2, CH3|SONIC, MIC|reserved (high nibble first)
    uint8_t sensor_unit_choice[7];
    uint8_t selection_kind[5];
    uint8_t bytes314[3];
    uint8_t config_method;
    uint8_t rate_per_second;
    uint8_t total_in_seconds;
    BcdNumber sample_rate;
    uint8_t slot;
    uint8_t reserved333[3];
    int32_t config_row;
    BcdNumber total_time;
    int32_t saved_sensor[8];
    char manual_unit[9];
    uint8_t time_limit;
    uint8_t reserved394[6];
};
static_assert(sizeof(DlogSetupRecord) == DLOG_SETUP_SIZE);
static_assert(offsetof(DlogSetupRecord, interval) == 21);
static_assert(offsetof(DlogSetupRecord, header_word) == 36);
static_assert(offsetof(DlogSetupRecord, sensor) == 40);
static_assert(offsetof(DlogSetupRecord, sample_mode) == 72);
static_assert(offsetof(DlogSetupRecord, sonic_option) == 84);
static_assert(offsetof(DlogSetupRecord, fft_max_frequency) == 92);
static_assert(offsetof(DlogSetupRecord, trigger_source) == 116);
static_assert(offsetof(DlogSetupRecord, trigger_value) == 124);
static_assert(offsetof(DlogSetupRecord, trigger_edge) == 148);
static_assert(offsetof(DlogSetupRecord, interval_unit) == 156);
static_assert(offsetof(DlogSetupRecord, warm_up) == 172);
static_assert(offsetof(DlogSetupRecord, sound_output_busy) == 180);
static_assert(offsetof(DlogSetupRecord, sound_output_count) == 196);
static_assert(offsetof(DlogSetupRecord, graph_hidden) == 200);
static_assert(offsetof(DlogSetupRecord, graph_source) == 212);
static_assert(offsetof(DlogSetupRecord, zoom) == 220);
static_assert(offsetof(DlogSetupRecord, analysis_mode) == 292);
static_assert(offsetof(DlogSetupRecord, graph_colour) == 299);
static_assert(offsetof(DlogSetupRecord, sensor_unit_choice) == 302);
static_assert(offsetof(DlogSetupRecord, selection_kind) == 309);
static_assert(offsetof(DlogSetupRecord, config_method) == 317);
static_assert(offsetof(DlogSetupRecord, sample_rate) == 320);
static_assert(offsetof(DlogSetupRecord, slot) == 332);
static_assert(offsetof(DlogSetupRecord, config_row) == 336);
static_assert(offsetof(DlogSetupRecord, total_time) == 340);
static_assert(offsetof(DlogSetupRecord, saved_sensor) == 352);
static_assert(offsetof(DlogSetupRecord, manual_unit) == 384);
static_assert(offsetof(DlogSetupRecord, time_limit) == 393);

// ---- DlogProbeRecord (140 bytes) ------------------------------------------------------------

// A custom probe (value = K1 x reading + K0), and the sensor description of the setup menu.
struct DlogProbeRecord {
    char name[21];
    char unit[9];  // at most 8 bytes of text
    uint8_t reserved30[2];
    int32_t type;  // 1: 0 to 5 V, 2: +-10 V
    int32_t warm_up;
    BcdNumber slope;
    BcdNumber intercept;
    int32_t base_sensor;
    BcdNumber range_low;
    BcdNumber range_high;
    uint8_t tail[48];  // copied unchanged; zero in a new probe
};
static_assert(sizeof(DlogProbeRecord) == DLOG_PROBE_SIZE);
static_assert(offsetof(DlogProbeRecord, type) == 32);
static_assert(offsetof(DlogProbeRecord, slope) == 40);
static_assert(offsetof(DlogProbeRecord, base_sensor) == 64);
static_assert(offsetof(DlogProbeRecord, range_low) == 68);
static_assert(offsetof(DlogProbeRecord, tail) == 92);

// ---- DlogSampleHeader (136 bytes) -----------------------------------------------------------

inline constexpr uint16_t DLOG_HEADER_VERSION = 2;
inline constexpr uint16_t DLOG_HEADER_VERSION_1 = 1;

struct DlogSampleHeader {
    uint8_t channel;
    char title[21];
    uint16_t sensor;
    BcdNumber interval;
    uint8_t interval_unit;
    uint8_t reserved37[3];
    uint32_t count;
    uint16_t raw_min;
    uint16_t raw_max;
    char sensor_name[21];
    char unit[9];
    uint16_t version;
    int16_t direction;
    BcdNumber slope;
    BcdNumber intercept;
    uint8_t reserved106[2];
    int32_t first_index;
    uint32_t word_112;
    uint8_t kind;
    uint8_t kind2;
    uint8_t slot;
    char x_unit[9];
    uint32_t word_128;
    uint8_t memory_flag;
    uint8_t reserved133[3];
};
static_assert(sizeof(DlogSampleHeader) == DLOG_HEADER_SIZE);
static_assert(offsetof(DlogSampleHeader, sensor) == 22);
static_assert(offsetof(DlogSampleHeader, interval) == 24);
static_assert(offsetof(DlogSampleHeader, count) == 40);
static_assert(offsetof(DlogSampleHeader, sensor_name) == 48);
static_assert(offsetof(DlogSampleHeader, unit) == 69);
static_assert(offsetof(DlogSampleHeader, version) == 78);
static_assert(offsetof(DlogSampleHeader, slope) == 82);
static_assert(offsetof(DlogSampleHeader, first_index) == 108);
static_assert(offsetof(DlogSampleHeader, kind) == 116);
static_assert(offsetof(DlogSampleHeader, x_unit) == 119);
static_assert(offsetof(DlogSampleHeader, word_128) == 128);
static_assert(offsetof(DlogSampleHeader, memory_flag) == 132);

// ---- Field lists of the conversion ----------------------------------------------------------

// A run of count integers of width bytes (2 or 4) at offset.
struct DlogIntRun {
    uint16_t offset;
    uint8_t width;
    uint8_t count;
};
// The integers and number fields of each record, in offset order.
inline constexpr DlogIntRun DLOG_SETUP_INTS[] = {
    {36, 4, 1},  {40, 4, 8},  {72, 4, 2},  {84, 4, 2},   {116, 4, 2}, {148, 4, 4}, {172, 4, 2},
    {180, 2, 1}, {184, 4, 4}, {212, 2, 4}, {220, 4, 18}, {336, 4, 1}, {352, 4, 8},
};
inline constexpr uint16_t DLOG_SETUP_NUMBERS[] = {21, 92, 104, 124, 136, 320, 340};
inline constexpr DlogIntRun DLOG_PROBE_INTS[] = {{32, 4, 2}, {64, 4, 1}};
inline constexpr uint16_t DLOG_PROBE_NUMBERS[] = {40, 52, 68, 80};
inline constexpr DlogIntRun DLOG_HEADER_INTS[] = {{22, 2, 1}, {40, 4, 1},  {44, 2, 2},
                                                  {78, 2, 2}, {108, 4, 2}, {128, 4, 1}};
inline constexpr uint16_t DLOG_HEADER_NUMBERS[] = {24, 82, 94};
