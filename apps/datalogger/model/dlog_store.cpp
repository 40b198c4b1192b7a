// The record store: items of "@T-RAX4" and "@APLWORK" through the item interface, every record
// decoded on the way in and encoded on the way out.
#include "apps/datalogger/model/dlog_store.h"

#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_codec.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_repair.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/dlog/dlog_byte_order.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/status_logger.h"

// Keeps the data logger's setups, probes, sample data and small work numbers as named items.
// Readers of setups, probes and headers copy the bytes, decode them and repair fields out of
// range; writers encode a copy, so the caller's record stays in its memory form. Routines for the
// current setup find their item through the slot in status_logger_device, which must be set first.
// A sample item is a header followed by big-endian samples and, for manual data, by 12-byte
// values, whose place depends on the number of samples.
bool dlog_in_strip = false;

namespace {

constexpr const char* kFolder = FOLDER_TRAX4;
constexpr uint32_t kEntryMemory = 3611;
constexpr uint32_t kUpgradeRoom = 12;
constexpr uint32_t kManualBytes = 1236;
// The 4000 data bytes of a sound plus the same 156 bytes of overhead that other channels are
// charged.
constexpr uint32_t kSoundBytes = 4156;
constexpr uint32_t kSoundData = 4000;
constexpr uint32_t kChannelOverhead = 156;
constexpr uint32_t kFftBytes = 13228;
constexpr uint32_t kPeriodBytesPerSample = 24;
constexpr uint32_t kPeriodOverhead = 72;
// The largest count allowed, itself included: its samples take 20002 bytes.
constexpr int32_t kMaxSamples = 10001;
constexpr int kManualSlot = 8;
constexpr int32_t kNoCountSensor = 121;  // the FFT-only microphone stores no samples
constexpr int32_t kZoomHome = 191;

// The item numbers of the channel positions' current data.
constexpr DlogItemId kPositionItems[DLOG_SENSOR_POSITIONS] = {3901, 3902, 3903, 3904,
                                                              3910, 3912, 3905, 3906};

// These write answers mean that the item could not get the space it needed; room_code gives them a
// code of their own.
bool is_no_room(uint8_t code) {
    return code == MCS_ERR_NO_ROOM_CREATE || code == MCS_ERR_NO_ROOM_GROW ||
           code == MCS_ERR_WRITE_RANGE;
}

int room_code(uint8_t code) {
    // Lack of space is told as Memory Full, whatever else failed as Memory ERROR.
    return is_no_room(code) ? CALC_ERR_MEMORY_FULL : CALC_ERR_MEMORY;
}

void setup_item_name(const char* prefix, int slot, char* name) {
    // A name that does not fit names no item, rather than a cut one.
    if (std::snprintf(name, DLOG_NAME_BUFFER, "%s%d", prefix, slot) >= DLOG_NAME_BUFFER)
        name[0] = 0;
}

// Size and bytes of an item of the folder; false when missing.
bool item_bytes(const char* folder, const char* name, uint32_t& size, const uint8_t*& data) {
    uint32_t position = 0;
    if (mcs_data_in_folder(folder, name, size, position) != MCS_OK) return false;
    // The pointer comes from mcs_at and is no copy, so the upgrade routines copy the bytes out
    // before they delete the item.
    data = mcs_at(position);
    return data != nullptr;
}

bool read_exact(const char* name, void* out, uint32_t size) {
    uint32_t have = 0;
    const uint8_t* data = nullptr;
    // An item of another size counts as unreadable, since its fields could not be placed. On
    // failure out is left untouched.
    if (!item_bytes(kFolder, name, have, data) || have != size) return false;
    std::memcpy(out, data, size);
    return true;
}

// A setup item of its full size, decoded and made whole for slot (0: the entry's own slot, a
// setup-memory entry): a field out of its range, a number text that is no number among them,
// takes its default.
bool read_setup_item(const char* name, int slot, DlogSetupRecord& setup) {
    // The work is done on a local record, so a failed read leaves the caller's setup as it was.
    // Decoding comes before the repair, which checks fields in their memory form.
    DlogSetupRecord record{};
    if (!read_exact(name, &record, DLOG_SETUP_SIZE)) return false;
    (void)dlog_setup_codec(record, DLOG_TO_MEMORY);
    (void)dlog_setup_repair(record, slot != 0 ? slot : dlog_setup_memory_slot(record));
    setup = record;
    return true;
}

// Writes bytes at offset 0 of an item, creating or growing it: the write's answer.
uint8_t write_item(const char* name, const void* bytes, uint32_t size) {
    uint32_t have = 0;
    // A missing item is created with the bytes; an existing one is overwritten from its start.
    if (mcs_find_in_folder(kFolder, name, have) != MCS_OK)
        return mcs_create_in_folder(kFolder, name, size, bytes);
    return mcs_write_in_folder(size, kFolder, name, bytes, 0);
}

void current_setup_name(char* name) {
    setup_item_name(DLOG_CURRENT_SETUP_PREFIX, dlog_current_slot(), name);
}

BcdNumber number_of(int32_t n) {
    BcdWorkNumber w{};
    bcd_from_int32(n, w);
    BcdNumber out{};
    number_from_work(w, out);
    return out;
}

// Cuts a calculator text to at most limit bytes without splitting a two-byte character.
void cut_whole_characters(char* text, size_t limit) {
    size_t i = 0;
    while (text[i] != 0) {
        // A lead byte right before the terminator counts as one byte, so the scan cannot step over
        // the end of the text.
        const size_t width =
            str_is_lead_byte(static_cast<uint8_t>(text[i])) != 0 && text[i + 1] != 0 ? 2 : 1;
        // With a limit of 15 and a two-byte character starting at byte 14, the text is cut to 14
        // bytes and the character is dropped whole.
        if (i + width > limit) break;
        i += width;
    }
    text[i] = 0;
}

// The header of an item in the given bytes: false when the item is damaged.
bool decode_header(const uint8_t* data, uint32_t size, DlogSampleHeader& header) {
    // Even the shorter version 1 header must be there in full before the version field can be
    // looked at.
    if (size < DLOG_HEADER_V1_SIZE) return false;
    DlogSampleHeader h{};
    std::memcpy(&h, data, size < DLOG_HEADER_SIZE ? DLOG_HEADER_V1_SIZE : DLOG_HEADER_SIZE);
    // The version is read from the stored bytes because h has not been decoded yet.
    const uint16_t version = dlog_be16(data + offsetof(DlogSampleHeader, version));
    if (version == DLOG_HEADER_VERSION_1) {
        // In a version 1 item the bytes after the short header are samples. The copy above may
        // have taken some of them for header fields, so that part is cleared.
        std::memset(reinterpret_cast<uint8_t*>(&h) + DLOG_HEADER_V1_SIZE, 0,
                    DLOG_HEADER_SIZE - DLOG_HEADER_V1_SIZE);
    } else if (size < DLOG_HEADER_SIZE) {
        return false;
    }
    (void)dlog_header_codec(h, DLOG_TO_MEMORY);
    if (version == DLOG_HEADER_VERSION_1) {
        // A version 1 header has no such fields. They get fixed values here, after decoding, so
        // that the codec does not work on them.
        h.kind = 3;
        h.kind2 = 0;
        h.slot = 1;
        h.x_unit[0] = 0;
        h.word_128 = 0;
        h.memory_flag = 0;
    }
    // A field out of its range (a number text that is no number among them) takes the value of
    // a new header.
    (void)dlog_header_repair(h);
    // A count the item cannot hold marks a damaged item (manual data: 14 bytes a sample).
    const uint32_t room = size - dlog_data_offset(h);
    // Manual data needs 2 bytes for the sample and 12 for its value. The product is formed in 64
    // bits, since a damaged count such as 0x80000000 times 2 would wrap to 0 in 32 bits and pass.
    const uint64_t per_sample = h.slot == kManualSlot ? 14 : 2;
    if (uint64_t{h.count} * per_sample > room) return false;
    header = h;
    return true;
}

// ---- Work items -----------------------------------------------------------------------------

void work_name(const char* prefix, DlogItemId id, char* name) {
    std::snprintf(name, DLOG_NAME_BUFFER, "%s%d", prefix, static_cast<int>(id));
}

int work_write(const char* name, const void* data, uint32_t size) {
    (void)mcs_delete_by_kind(MCS_KIND_APPL_WORK, name);
    uint32_t have = 0;
    // An item still found after the delete could not be removed, and that is answered as a failure
    // before anything is created.
    if (mcs_find_by_kind(MCS_KIND_APPL_WORK, name, have) == MCS_OK) return CALC_ERR_MEMORY;
    const uint8_t r = mcs_create_by_kind(MCS_KIND_APPL_WORK, name, size, data);
    if (r == MCS_OK) return 0;
    return room_code(r);
}

bool work_read(const char* name, void* out, uint32_t size) {
    uint32_t have = 0;
    uint32_t position = 0;
    if (mcs_data_by_kind(MCS_KIND_APPL_WORK, name, have, position) != MCS_OK) return false;
    // A longer item is accepted and its first size bytes are taken, unlike read_exact, which wants
    // the exact size.
    if (have < size) return false;
    std::memcpy(out, mcs_at(position), size);
    return true;
}

}  // namespace

// ---- Application state -------------------------------------------------------------------------

int dlog_current_slot() {
    return status_logger_device;
}

void dlog_set_current_slot(int slot) {
    status_logger_device = static_cast<uint8_t>(slot);
}

void dlog_slot_recall() {
    // A slot already chosen is kept; the stored one is used only while the current slot is 0.
    if (dlog_current_slot() != 0) return;
    uint32_t kept = 0;
    if (!read_exact(DLOG_SLOT_ITEM, &kept, sizeof kept)) return;
    // A stored number outside 1 to DLOG_SLOTS is ignored, and the current slot stays 0.
    if (kept >= 1 && kept <= static_cast<uint32_t>(DLOG_SLOTS)) {
        dlog_set_current_slot(static_cast<int>(kept));
    }
}

void dlog_slot_keep() {
    const auto slot = static_cast<uint32_t>(dlog_current_slot());
    uint32_t kept = 0;
    // Nothing is written when the item already holds this slot.
    if (read_exact(DLOG_SLOT_ITEM, &kept, sizeof kept) && kept == slot) return;
    (void)write_item(DLOG_SLOT_ITEM, &slot, sizeof slot);
}

uint32_t dlog_free_memory() {
    return mcs_free_room();
}

// ---- Setup records -----------------------------------------------------------------------------

DlogSetupRecord dlog_setup_default(int slot) {
    DlogSetupRecord s{};
    std::strcpy(s.title, "No Title");
    // The slot number chooses the kind of run: 1 and 4 are time-based, 2, 5 and 7 fast, 3 and 6
    // period, and what is left is manual.
    const bool time_based = slot == 1 || slot == 4;
    const bool fast = slot == 2 || slot == 5 || slot == 7;
    const bool period = slot == 3 || slot == 6;
    // Period and manual slots have no fixed sampling interval, so theirs is 0.
    s.interval = time_based ? number_stored_from_text("0.2")
                 : fast     ? number_stored_from_text("0.00002")
                            : number_of(0);
    s.header_word = 20;
    s.sample_mode = time_based ? DLOG_MODE_NORMAL
                    : fast     ? DLOG_MODE_FAST
                    : period   ? DLOG_MODE_PERIOD
                               : DLOG_MODE_MANUAL;
    s.byte80 = 1;
    s.byte81 = 1;
    s.fft_max_frequency = number_of(0);
    s.fft_range = number_of(0);
    // A period run starts on a CH1 event; the other kinds wait for the EXE key.
    s.trigger_source = period ? DLOG_TRIGGER_CH1 : DLOG_TRIGGER_EXE;
    s.trigger_value = number_of(1);
    s.trigger_value2 = number_of(1);
    s.trigger_edge = 1;
    s.word152 = 1;
    s.interval_unit = fast ? DLOG_UNIT_USEC : slot == kManualSlot ? 0 : DLOG_UNIT_SEC;
    // Counts include the first sample: 101 samples at 0.2 span 100 intervals, 20 seconds, and 5001
    // at 0.00002 span 0.1 second.
    s.sample_count = fast ? 5001 : slot == kManualSlot ? 1 : 101;
    for (int i = 0; i < 4; ++i) {
        s.bytes164[i] = 1;
        s.bytes168[i] = 1;
        s.graph_hidden[i] = 1;
        // Manual data starts with mark kind 0 and its points unconnected; the others start with
        // kind 2 and connected points.
        s.mark_kind[i] = slot == kManualSlot ? 0 : 2;
        s.connect[i] = slot == kManualSlot ? 0 : 1;
    }
    s.fft_off = 1;
    s.word192 = 10;
    s.sound_output_count = 1;
    for (int g = 0; g < 4; ++g) {
        s.zoom[DLOG_ZOOM_XSCALE + g] = 10000;
        s.zoom[DLOG_ZOOM_YSCALE + g] = 10000;
    }
    s.analysis_mode = 1;
    s.real_scroll_off = 1;
    s.graph_colour[0] = 0x14;  // CH1 blue, CH2 red
    s.graph_colour[1] = 0x25;  // CH3 green, SONIC magenta
    s.graph_colour[2] = 0x10;  // MIC blue
    const uint8_t units[7] = {1, 1, 1, 3, 5, 1, 1};
    std::memcpy(s.sensor_unit_choice, units, sizeof units);
    s.config_method = 1;
    s.rate_per_second = 1;
    s.total_in_seconds = 1;
    // The rate of 5 per second and the total of 20 below describe the same run as the time-based
    // interval of 0.2 with 101 samples.
    s.sample_rate = number_of(5);
    s.slot = static_cast<uint8_t>(slot);
    s.config_row = 2;
    s.total_time = number_of(20);
    if (slot == kManualSlot) std::strcpy(s.manual_unit, "mL");
    s.time_limit = 1;
    return s;
}

int dlog_setup_create(int replace, int slot) {
    char name[DLOG_NAME_BUFFER];
    setup_item_name(DLOG_CURRENT_SETUP_PREFIX, slot, name);
    // With replace at 1 the old item goes first, so the defaults take effect. Otherwise an
    // existing setup is left alone, and the answer that it exists counts as success below.
    if (replace == 1) (void)mcs_delete_in_folder(kFolder, name);
    DlogSetupRecord s = dlog_setup_default(slot);
    (void)dlog_setup_codec(s, DLOG_TO_STORED);
    const uint8_t r = mcs_create_in_folder(kFolder, name, DLOG_SETUP_SIZE, &s);
    if (r == MCS_OK || r == MCS_ERR_FOLDER_EXISTS) return 0;
    return room_code(r);
}

bool dlog_setup_drop_lost_probes(DlogSetupRecord& setup) {
    bool changed = false;
    for (int p = DLOG_POS_CH1; p <= DLOG_POS_CH3; ++p) {
        // Only custom probe codes depend on an item that may have been deleted; built-in sensors
        // and empty channels are passed over.
        if (!dlog_is_custom_code(setup.sensor[p])) continue;
        if (dlog_probe_read_id(setup.sensor[p]) != 0) continue;
        setup.sensor[p] = 0;
        // A trigger on CH1 needs a sensor there, so once a probe is dropped and CH1 is empty the
        // run is started by EXE.
        if (setup.sensor[DLOG_POS_CH1] == 0) setup.trigger_source = DLOG_TRIGGER_EXE;
        changed = true;
    }
    // Only the record in memory has changed. The answer tells the caller whether there is
    // something to write back.
    return changed;
}

bool dlog_setup_read_quiet(DlogSetupRecord& setup) {
    char name[DLOG_NAME_BUFFER];
    current_setup_name(name);
    return read_setup_item(name, dlog_current_slot(), setup);
}

bool dlog_setup_write(const DlogSetupRecord& setup) {
    char name[DLOG_NAME_BUFFER];
    current_setup_name(name);
    // The codec works in place, so it is given a copy; encoding the caller's record would leave it
    // unusable in memory.
    DlogSetupRecord s = setup;
    (void)dlog_setup_codec(s, DLOG_TO_STORED);
    return mcs_write_ok(write_item(name, &s, DLOG_SETUP_SIZE));
}

bool dlog_setup_item_read(DlogItemId id, DlogSetupRecord& setup) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    // Slot 0 makes the repair use the slot recorded in the entry, since a setup memory is not tied
    // to the current slot.
    return read_setup_item(name, 0, setup);
}

int dlog_setup_memory_write(DlogItemId id, const DlogSetupRecord& setup) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    DlogSetupRecord s = setup;
    (void)dlog_setup_codec(s, DLOG_TO_STORED);
    const uint8_t r = write_item(name, &s, DLOG_SETUP_SIZE);
    return mcs_write_ok(r) ? 0 : room_code(r);
}

// ---- Custom probes -----------------------------------------------------------------------------

int dlog_probe_read(const char* id_text, DlogProbeRecord& probe) {
    char name[DLOG_NAME_BUFFER] = {};
    dlog_text_copy(name, id_text, DLOG_NAME_BUFFER - 1);
    dlog_item_name_swap(name);
    DlogProbeRecord record{};
    // The caller's probe is changed only after a full read; a missing item or one of another size
    // answers 0.
    if (!read_exact(name, &record, DLOG_PROBE_SIZE)) return 0;
    // A field out of its range (a number text that is no number among them) takes its default.
    (void)dlog_probe_codec(record, DLOG_TO_MEMORY);
    (void)dlog_probe_repair(record);
    probe = record;
    return 1;
}

int dlog_probe_read_id(DlogItemId id) {
    char text[DLOG_NAME_BUFFER];
    dlog_item_number_text(id, text);
    // The record is read into a scratch copy and dropped. Callers use the answer as a test of
    // whether the probe exists.
    DlogProbeRecord scratch{};
    return dlog_probe_read(text, scratch);
}

int dlog_probe_write(DlogItemId id, const DlogProbeRecord& probe) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    DlogProbeRecord p = probe;
    (void)dlog_probe_codec(p, DLOG_TO_STORED);
    const uint8_t r = write_item(name, &p, DLOG_PROBE_SIZE);
    return mcs_write_ok(r) ? 0 : room_code(r);
}

int dlog_count_items(char digit) {
    if (mcs_find_first_in_folder(kFolder, nullptr, 1) != MCS_OK) return 0;
    int count = 0;
    // In this loop continue goes on to the step in the condition, so a skipped item still moves
    // the walk forward.
    do {
        char name[DLOG_NAME_BUFFER] = {};
        if (mcs_current_name(name) != MCS_OK) break;
        if (name[0] == 'c') continue;
        dlog_item_name_swap(name);
        // The first digit is compared after the swap, when the name is back in its number form.
        if (name[0] == digit && dlog_item_number(name) > 0) ++count;
    } while (mcs_step_current(1) == MCS_OK);
    return count;
}

int dlog_next_probe_number() {
    // From 99 probes on the answer is 100, one past the last usable number.
    if (dlog_count_items('2') > 98) return 100;
    // The folder keeps its items in name order, so the probes come in number order.
    int expected = 1;
    if (mcs_find_first_in_folder(kFolder, nullptr, 1) != MCS_OK) return expected;
    do {
        char name[DLOG_NAME_BUFFER] = {};
        if (mcs_current_name(name) != MCS_OK) break;
        dlog_item_name_swap(name);
        const DlogItemId id = dlog_item_number(name);
        // Items outside the probe numbers are passed over without disturbing the expected count.
        if (id <= DLOG_ID_PROBE || id > DLOG_ID_PROBE + DLOG_MEMORY_ENTRIES) continue;
        // The first number that is not the expected one marks a gap: with probes 1, 2 and 4 the
        // answer is 3. Without a gap the number after the last probe is returned.
        if (id - DLOG_ID_PROBE != expected) return expected;
        ++expected;
    } while (mcs_step_current(1) == MCS_OK);
    return expected;
}

// ---- Sample data -------------------------------------------------------------------------------

int dlog_sample_header_read(DlogSampleHeader& header, DlogItemId id) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    if (!item_bytes(kFolder, name, size, data)) return 0;
    if (!decode_header(data, size, header)) return 0;
    // The flag follows from the item's number and not from its stored bytes, so data copied into a
    // sample memory is marked on reading.
    if (id > DLOG_ID_SAMPLE_MEMORY && id <= DLOG_ID_SAMPLE_MEMORY + DLOG_MEMORY_ENTRIES)
        header.memory_flag = 1;
    return 1;
}

void dlog_sample_delete(DlogItemId id) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_number_text(id, name);
    (void)dlog_item_delete(name, kFolder);
}

DlogDone dlog_sample_bytes(DlogItemId id, const uint8_t** data_pointer) {
    DlogSampleHeader header{};
    // An unreadable header fails without a message code, while an item that cannot be found
    // afterwards is a Memory ERROR.
    if (dlog_sample_header_read(header, id) == 0) return DlogDone{false, CALC_OK};
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    if (!item_bytes(kFolder, name, size, data)) return DlogDone{false, CALC_ERR_MEMORY};
    *data_pointer = data + dlog_data_offset(header);
    return DLOG_DONE;
}

uint16_t dlog_raw_sample(const uint8_t* data, uint32_t index) {
    // Samples are stored high byte first whatever the processor's own order. A null pointer reads
    // as 0.
    return data == nullptr ? 0 : dlog_be16(data + 2 * size_t{index});
}

int dlog_sample_header_write(const DlogSampleHeader& header, DlogItemId id) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    DlogSampleHeader h = header;
    (void)dlog_header_codec(h, DLOG_TO_STORED);
    // Write answers below 3 are successes, and this routine turns them into 1. The header is
    // always written at its full current size.
    return mcs_write_in_folder(DLOG_HEADER_SIZE, kFolder, name, &h, 0) < 3 ? 1 : 0;
}

int dlog_sample_store(const void* data, DlogItemId id, uint16_t length, uint16_t data_offset) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    // The bytes go in as they are, so the caller must already have put them in big-endian order.
    // The offset counts from the end of the header.
    return mcs_write_in_folder(length, kFolder, name, data, DLOG_HEADER_SIZE + data_offset) < 3 ? 1
                                                                                                : 0;
}

DlogCreateResult dlog_sample_create(const char* id_text, uint32_t data_size,
                                    const DlogSampleHeader& header) {
    char name[DLOG_NAME_BUFFER] = {};
    dlog_text_copy(name, id_text, DLOG_NAME_BUFFER - 1);
    dlog_item_name_swap(name);
    // An older item of the name (the last run's data, a sample memory saved over) goes only
    // when the new one fits in its place.
    const uint8_t r = mcs_replace_in_folder(kFolder, name, DLOG_HEADER_SIZE + data_size, nullptr);
    if (r != MCS_OK) return {room_code(r), data_size};
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    if (!item_bytes(kFolder, name, size, data)) return {CALC_ERR_MEMORY, data_size};
    DlogSampleHeader h = header;
    (void)dlog_header_codec(h, DLOG_TO_STORED);
    if (mcs_write_in_folder(DLOG_HEADER_SIZE, kFolder, name, &h, 0) >= 3)
        return {CALC_ERR_MEMORY, data_size};
    return {0, data_size};
}

DlogDone dlog_channel_data_make(const DlogSetupRecord& setup, int channel) {
    DlogSampleHeader h{};
    h.channel = static_cast<uint8_t>(channel);
    const char* title = "Undef";
    switch (channel) {
        case DLOG_CHANNEL_CH1:
            title = "CH1";
            break;
        case DLOG_CHANNEL_CH2:
            title = "CH2";
            break;
        case DLOG_CHANNEL_CH3:
            title = "CH3";
            break;
        case DLOG_CHANNEL_SONIC:
            title = "SONIC";
            break;
        case DLOG_CHANNEL_DIGI:
            title = "DIG I";
            break;
        case DLOG_CHANNEL_MIC:
            title = "MIC";
            break;
        default:
            break;
    }
    std::strcpy(h.title, title);
    int32_t code = 0;
    if (channel >= DLOG_CHANNEL_CH1 && channel <= DLOG_CHANNEL_CH3) {
        // Channels 1 to 3 take their code from saved_sensor, counted from 0, while SONIC and the
        // microphone use the sensor positions of the setup.
        code = setup.saved_sensor[channel - 1];
    } else if (channel == DLOG_CHANNEL_SONIC) {
        code = setup.sensor[DLOG_POS_SONIC];
    } else if (channel == DLOG_CHANNEL_MIC) {
        code = setup.sensor[DLOG_POS_MIC];
    }
    // The microphone's code only chooses its scale; its data names no sensor.
    h.sensor = static_cast<uint16_t>(channel == DLOG_CHANNEL_MIC ? 0 : code);
    h.interval = setup.interval;
    h.interval_unit = static_cast<uint8_t>(setup.interval_unit);
    h.count = 0;
    // The extremes start reversed, smallest at 32767 and largest at 0, so that the first samples
    // taken can replace them.
    h.raw_min = 32767;
    h.raw_max = 0;
    if (channel >= DLOG_CHANNEL_CH1 && channel <= DLOG_CHANNEL_CH3) {
        char name[DLOG_TEXT_ROOM] = {};
        char unit[DLOG_TEXT_ROOM] = {};
        (void)dlog_probe_name(code, name, 1);
        (void)dlog_probe_unit(unit, code, 1);
        // A name and unit of more than 23 bytes together are too long, so the name gives way and
        // is cut to 15.
        if (std::strlen(name) + std::strlen(unit) > 23) cut_whole_characters(name, 15);
        // Both texts are cut to their fields, less the terminator, which is what lets the copies
        // below fit.
        cut_whole_characters(name, sizeof h.sensor_name - 1);
        cut_whole_characters(unit, sizeof h.unit - 1);
        std::strcpy(h.sensor_name, name);
        std::strcpy(h.unit, unit);
    } else if (channel == DLOG_CHANNEL_SONIC) {
        std::strcpy(h.sensor_name, "Motion Sensor");
        std::strcpy(h.unit, code == 103 ? "Feet" : "Meters");
    } else if (channel == DLOG_CHANNEL_MIC) {
        std::strcpy(h.sensor_name, "Microphone");
        std::strcpy(h.unit, "Sound");
    } else {
        // Channels without a case here, DIGI among them, get no item, although a title has been
        // chosen.
        return DlogDone{false, CALC_ERR_MEMORY};
    }
    h.version = DLOG_HEADER_VERSION;
    dlog_raw_scale(h.intercept, h.slope, channel, code);
    h.direction = 1;
    // Falling sensors are kept with a positive slope; the direction of -1 records that the raw
    // values have to be mirrored to fit it.
    if (number_sign_stored(h.slope) == CMP_LESS) {
        // |slope| x (4096 - raw) + the new intercept equals slope x raw + intercept.
        h.direction = -1;
        BcdNumber magnitude{};
        number_unop(magnitude, NUMOP_ABS, h.slope);
        BcdNumber span{};
        number_binop(magnitude, span, NUMOP_MUL, number_of(4096));
        BcdNumber intercept{};
        number_binop(span, intercept, NUMOP_SUB, h.intercept);
        h.slope = magnitude;
        h.intercept = intercept;
    }
    h.first_index = -1;
    h.kind = 3;
    h.kind2 = 1;
    h.slot = setup.slot;
    std::memcpy(h.x_unit, setup.manual_unit, sizeof h.x_unit);
    // The copied unit may fill the field, so its last byte is forced to end the text.
    h.x_unit[sizeof h.x_unit - 1] = 0;
    // Sound data has a fixed size, 2000 samples of two bytes, whatever the setup's sample count.
    uint32_t data_size = kSoundData;
    if (setup.sample_mode != DLOG_MODE_SOUND) {
        // The count is checked before it is made unsigned, since a negative one would turn into a
        // huge size.
        if (setup.sample_count > kMaxSamples || setup.sample_count < 0)
            return DlogDone{false, CALC_ERR_MEMORY};
        const auto count = static_cast<uint32_t>(setup.sample_count);
        data_size = 2u * count;
        // Manual data keeps an even number of sample places before its entered values.
        if (setup.slot == kManualSlot) data_size = 2u * (count + count % 2) + 12u * count;
    }
    char id[DLOG_NAME_BUFFER];
    dlog_item_number_text(DLOG_ID_CURRENT + channel, id);
    const DlogCreateResult r = dlog_sample_create(id, data_size, h);
    if (r.result != 0) return DlogDone{false, r.result};
    return DLOG_DONE;
}

int dlog_sample_insert_gap(DlogItemId id, uint32_t count) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    // The offset is the header plus the samples, rounded up to a multiple of four, which is where
    // the values start. For count 2 it is (4 + 139) / 4 * 4 = 140, for count 4 it is 144.
    const uint32_t offset = (2 * count + 139) / 4 * 4;
    const uint8_t zeros[4] = {};
    const uint8_t r = mcs_insert_in_folder(zeros, offset, kFolder, name, 4);
    return r == MCS_OK ? 0 : room_code(r);
}

int dlog_sample_append_number(DlogItemId id, const BcdNumber& number) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    uint32_t size = 0;
    if (mcs_find_in_folder(kFolder, name, size) != MCS_OK) return 0;
    // Writing at the current size makes the item grow by one number, so values keep the order in
    // which they were entered.
    const uint8_t r = mcs_write_in_folder(sizeof number.bytes, kFolder, name, number.bytes, size);
    return mcs_write_ok(r) ? 0 : room_code(r);
}

int dlog_sample_numbers(const uint8_t** pointer, DlogItemId id, int full) {
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    if (!item_bytes(kFolder, name, size, data) || size < DLOG_HEADER_SIZE) return 0;
    // The count is worked out from the item's size: each manual sample takes 14 bytes, and up to 4
    // bytes of padding or gap vanish in the division.
    uint32_t n = (size - DLOG_HEADER_SIZE) / 14;
    // While a run goes on, a gap follows each even count, so the values start one step later. Two
    // values then make 168 bytes: n is 2, becomes 3, and the values start at 144. With full set
    // there is no gap and they start at 140.
    if (full == 0 && n % 2 == 0) n += 1;
    const uint32_t offset = DLOG_HEADER_SIZE + (2 * n + 3) / 4 * 4;
    // An item too short to reach its values answers 0, and the pointer is left unset.
    if (offset > size) return 0;
    *pointer = data + offset;
    return 1;
}

DlogItemId dlog_position_item(int position) {
    // A position outside the table answers 0, which dlog_channel_data_size takes as no item.
    if (position < 0 || position >= DLOG_SENSOR_POSITIONS) return 0;
    return kPositionItems[position];
}

uint32_t dlog_channel_data_size(int position) {
    const DlogItemId id = dlog_position_item(position);
    if (id == 0) return 0;
    char name[DLOG_NAME_BUFFER];
    dlog_item_stored_name(id, name);
    uint32_t size = 0;
    // A channel without data yet has size 0, so it adds nothing to the room counted as free.
    return mcs_find_in_folder(kFolder, name, size) == MCS_OK ? size : 0;
}

// ---- Free memory -------------------------------------------------------------------------------

bool dlog_entry_memory_low() {
    return dlog_free_memory() <= kEntryMemory;
}

uint32_t dlog_sampling_bytes_needed(const DlogSetupRecord& setup, uint32_t* counted_free) {
    uint32_t free_counted = 0;
    uint32_t needed = 0;
    // A negative count is taken as 0, so the unsigned sums below cannot blow up.
    const uint32_t count = setup.sample_count > 0 ? static_cast<uint32_t>(setup.sample_count) : 0;
    if (setup.sample_mode == DLOG_MODE_PERIOD || setup.sample_mode == DLOG_MODE_CLOCK) {
        // For 100 samples this gives 2400 + 72 = 2472 bytes.
        needed = kPeriodBytesPerSample * count + kPeriodOverhead;
        const int32_t ch1 = setup.sensor[DLOG_POS_CH1];
        const int32_t sonic = setup.sensor[DLOG_POS_SONIC];
        // A pulley on CH1 or SONIC doubles the need, here to 4944 for the 100 samples.
        if (ch1 == 89 || ch1 == 344 || sonic == 89 || sonic == 344) needed *= 2;
    } else if (setup.sample_mode == DLOG_MODE_MANUAL) {
        needed = kManualBytes;
    } else {
        for (int p = DLOG_POS_CH1; p <= DLOG_POS_MIC; ++p) {
            const int32_t code = setup.sensor[p];
            // Empty positions and the microphone that serves the FFT alone take no sample item.
            if (code == 0 || code == kNoCountSensor) continue;
            // An ordinary channel of 101 samples needs 202 + 156 = 358 bytes.
            needed +=
                setup.sample_mode == DLOG_MODE_SOUND ? kSoundBytes : 2 * count + kChannelOverhead;
            // The channel's present item is replaced by the new one, so its size is handed back as
            // room that will become free.
            free_counted += dlog_channel_data_size(p);
        }
        // A Fast run with its spectrum turned on (fft_off is 0) needs one spectrum item more,
        // whatever the number of channels.
        if (setup.sample_mode == DLOG_MODE_FAST && setup.fft_off == 0) needed += kFftBytes;
    }
    if (counted_free != nullptr) *counted_free = free_counted;
    return needed;
}

bool dlog_sampling_memory_fits(const DlogSetupRecord& setup) {
    uint32_t free_room = dlog_free_memory();
    if (dlog_in_strip) {
        // The reserve is compared before it is subtracted, since the unsigned difference would
        // otherwise wrap to a huge room.
        if (free_room <= DLOG_STRIP_RESERVE) return false;
        free_room -= DLOG_STRIP_RESERVE;
    }
    uint32_t counted = 0;
    const uint32_t needed = dlog_sampling_bytes_needed(setup, &counted);
    // The sum is taken in 64 bits so that two large sizes cannot wrap.
    return uint64_t{free_room} + counted >= needed;
}

// ---- Work items --------------------------------------------------------------------------------

int dlog_range_read(int& equal_flag, BcdNumber& first, DlogItemId id, BcdNumber& second) {
    char name[DLOG_NAME_BUFFER];
    work_name("UID", id, name);
    BcdNumber pair[2]{};
    if (!work_read(name, pair, sizeof pair)) return 0;
    // The pair is stored lower value first, so first receives the lower end and second the upper
    // one.
    first = pair[0];
    second = pair[1];
    equal_flag = gnum_eq(pair[0], pair[1]) ? 1 : 0;
    return 1;
}

int dlog_range_write(DlogItemId id, const BcdNumber (&pair)[2]) {
    char name[DLOG_NAME_BUFFER];
    work_name("UID", id, name);
    return work_write(name, pair, sizeof pair);
}

int dlog_range_write_pair(const BcdNumber& upper, DlogItemId id, const BcdNumber& lower) {
    // The upper value comes first in the arguments but second in the item, in the order
    // dlog_range_read expects.
    const BcdNumber pair[2] = {lower, upper};
    return dlog_range_write(id, pair);
}

int dlog_zoom_column_write(DlogItemId id, const BcdNumber& number) {
    char name[DLOG_NAME_BUFFER];
    work_name("ZMC", id, name);
    return work_write(name, number.bytes, sizeof number.bytes);
}

bool dlog_zoom_column_read(DlogItemId id, BcdNumber& number) {
    char name[DLOG_NAME_BUFFER];
    work_name("ZMC", id, name);
    return work_read(name, number.bytes, sizeof number.bytes);
}

int dlog_zoom_columns_reset(const DlogSetupRecord& setup) {
    for (const uint16_t source : setup.graph_source) {
        // Unused graph slots have source 0 and no item to reset. The first failed write ends the
        // loop with its code.
        if (source == 0) continue;
        const int r = dlog_zoom_column_write(source, number_of(kZoomHome));
        if (r != 0) return r;
    }
    return 0;
}

int dlog_zoom_number_reset() {
    return dlog_zoom_number_write(0);
}

int32_t dlog_zoom_number_read() {
    BcdNumber n{};
    // A missing item reads as zoom number 0, the same value the reset writes, and so does one that
    // does not convert to an integer.
    if (!work_read("ZMN", n.bytes, sizeof n.bytes)) return 0;
    BcdWorkNumber w{};
    number_to_work_a(n, w);
    int32_t value = 0;
    return number_to_int32(w, value) == 0 ? value : 0;
}

int dlog_zoom_number_write(int32_t value) {
    const BcdNumber n = number_of(value);
    return work_write("ZMN", n.bytes, sizeof n.bytes);
}

// ---- Older layouts -----------------------------------------------------------------------------

int dlog_records_upgrade() {
    int unwritten = 0;
    const int kept = dlog_current_slot();
    for (int n = 1; n <= DLOG_SLOTS; ++n) {
        // dlog_setup_write finds its item through the current slot, so the slot is moved along
        // with the loop and put back at the end.
        dlog_set_current_slot(n);
        char current[DLOG_NAME_BUFFER];
        char old[DLOG_NAME_BUFFER];
        setup_item_name(DLOG_CURRENT_SETUP_PREFIX, n, current);
        setup_item_name(DLOG_OLD_SETUP_PREFIX, n, old);
        uint32_t size = 0;
        const bool has_current = mcs_find_in_folder(kFolder, current, size) == MCS_OK;
        const uint8_t* data = nullptr;
        const bool has_old = item_bytes(kFolder, old, size, data);
        // A setup in the present layout wins, and an old one beside it is simply removed. Without
        // an old item there is nothing to convert.
        if (has_current || !has_old) {
            if (has_old) (void)mcs_delete_in_folder(kFolder, old);
            continue;
        }
        if (size != DLOG_SETUP_OLD_SIZE) continue;  // a failed read leaves the slot as it is
        // The record starts as zeros because the old layout is shorter and fills only its first
        // part.
        DlogSetupRecord s{};
        std::memcpy(&s, data, DLOG_SETUP_OLD_SIZE);
        if (!dlog_setup_codec(s, DLOG_TO_MEMORY)) continue;
        s.manual_unit[0] = 0;
        s.time_limit = 0;
        // Room is checked before the old item is deleted; when memory is short, the old setup
        // stays for a later try.
        if (dlog_free_memory() < kUpgradeRoom) continue;
        (void)mcs_delete_in_folder(kFolder, old);
        // A default setup is created first to give the item its full size, then the converted one
        // is written over it. The count covers slots where the creation worked and this write did
        // not.
        if (dlog_setup_create(1, n) == 0 && !dlog_setup_write(s)) ++unwritten;
    }
    dlog_set_current_slot(kept);
    return unwritten;
}

void dlog_old_records_upgrade() {
    for (int nn = 1; nn <= DLOG_MEMORY_ENTRIES; ++nn) {
        char current[DLOG_NAME_BUFFER];
        char old[DLOG_NAME_BUFFER];
        // Entry 7 becomes SC007; two digits are always written, so the names sort in number order.
        std::snprintf(current, sizeof current, "SC0%02d", nn);
        std::snprintf(old, sizeof old, "%s%02d", DLOG_OLD_MEMORY_PREFIX, nn);
        uint32_t size = 0;
        const bool has_current = mcs_find_in_folder(kFolder, current, size) == MCS_OK;
        const uint8_t* data = nullptr;
        const bool has_old = item_bytes(kFolder, old, size, data);
        // As with the current setups, an entry already in the present layout is kept and its old
        // form dropped.
        if (has_current || !has_old) {
            if (has_old) (void)mcs_delete_in_folder(kFolder, old);
            continue;
        }
        if (size != DLOG_SETUP_OLD_SIZE) continue;
        // Memory entries belong to no current slot, so the converted record is encoded here and
        // created under its own name, not passed through dlog_setup_write.
        DlogSetupRecord s{};
        std::memcpy(&s, data, DLOG_SETUP_OLD_SIZE);
        if (!dlog_setup_codec(s, DLOG_TO_MEMORY)) continue;
        s.manual_unit[0] = 0;
        s.time_limit = 0;
        (void)dlog_setup_codec(s, DLOG_TO_STORED);
        if (dlog_free_memory() < kUpgradeRoom) continue;
        (void)mcs_delete_in_folder(kFolder, old);
        (void)mcs_create_in_folder(kFolder, current, DLOG_SETUP_SIZE, &s);
    }
}
