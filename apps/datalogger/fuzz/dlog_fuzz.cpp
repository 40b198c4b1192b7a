/*
 * Turns a fuzz input into one stored data logger item and runs the readers over it. The low bits
 * of the first byte choose the kind of item; the rest is either the whole item or a list of edits
 * to a well-formed one. Templates are built through the store itself, so each wipes the shared
 * calculator memory, and their bytes are copied out before memory is reset again for the item
 * under test. What reads back is then passed to the rules, geometry and value conversions. The
 * seeds cover both forms of input for each kind.
 */
#include "apps/datalogger/fuzz/dlog_fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_codec.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "storage/app_folders.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr DlogItemId kSetupMemory = DLOG_ID_SETUP_MEMORY + 1;
constexpr DlogItemId kProbe = DLOG_ID_PROBE + 1;
constexpr DlogItemId kSampleMemory = DLOG_ID_SAMPLE_MEMORY + 1;
constexpr DlogItemId kCurrentData = 3901;

// Each run and each template starts here, so nothing stored earlier can affect a result. The
// folders are created after the reset because the item helpers work inside FOLDER_TRAX4.
void fresh_memory() {
    mcs_reset();
    int index = 0;
    (void)mcs_folder_create(FOLDER_TRAX4, &index);
    (void)mcs_folder_create(FOLDER_APLWORK, &index);
    dlog_set_current_slot(1);
}

void stored_name(DlogItemId id, char* name) {
    dlog_item_stored_name(id, name);
}

// Returns a copy, which stays valid when fresh_memory later clears the storage it came from. An
// item that isn't found gives an empty vector.
Bytes item_bytes(DlogItemId id) {
    char name[DLOG_NAME_BUFFER];
    stored_name(id, name);
    uint32_t size = 0;
    uint32_t position = 0;
    if (mcs_data_in_folder(FOLDER_TRAX4, name, size, position) != MCS_OK) return {};
    return Bytes(mcs_at(position), mcs_at(position) + size);
}

// Replaces the item rather than adding a second one. Empty bytes leave it absent, so the readers
// then meet a missing item.
void put_item(DlogItemId id, const Bytes& bytes) {
    char name[DLOG_NAME_BUFFER];
    stored_name(id, name);
    (void)mcs_delete_in_folder(FOLDER_TRAX4, name);
    if (bytes.empty()) return;
    (void)mcs_create_in_folder(FOLDER_TRAX4, name, static_cast<uint32_t>(bytes.size()),
                               bytes.data());
}

// The current slot's setup item has no number of its own: it is named by the slot.
void put_current_setup(const Bytes& bytes) {
    char name[DLOG_NAME_BUFFER];
    // The 1 matches the slot that fresh_memory selects; change the two together.
    std::snprintf(name, sizeof name, "%s1", DLOG_CURRENT_SETUP_PREFIX);
    (void)mcs_delete_in_folder(FOLDER_TRAX4, name);
    if (bytes.empty()) return;
    (void)mcs_create_in_folder(FOLDER_TRAX4, name, static_cast<uint32_t>(bytes.size()),
                               bytes.data());
}

// Well-formed items of each kind, made through the store.
Bytes setup_template() {
    fresh_memory();
    DlogSetupRecord s = dlog_setup_default(1);
    s.sensor[DLOG_POS_CH1] = 7;
    // This probe is not in memory when the setup is read back, because fresh_memory runs in
    // between and stores nothing but the setup afterwards.
    s.sensor[DLOG_POS_CH2] = kProbe;
    s.saved_sensor[0] = 7;
    (void)dlog_setup_memory_write(kSetupMemory, s);
    return item_bytes(kSetupMemory);
}

Bytes probe_template() {
    fresh_memory();
    DlogProbeRecord p{};
    std::strcpy(p.name, "Probe");
    std::strcpy(p.unit, "V");
    p.type = 1;
    p.warm_up = 5;
    p.slope = gnum_text("0.5");
    p.intercept = gnum_text("-1");
    p.range_low = gnum_int(0);
    p.range_high = gnum_int(5);
    (void)dlog_probe_write(kProbe, p);
    return item_bytes(kProbe);
}

Bytes sample_template(DlogItemId id, bool manual, bool first_version) {
    fresh_memory();
    constexpr uint32_t kCount = 6;
    DlogSampleHeader h{};
    h.channel = DLOG_CHANNEL_CH1;
    std::strcpy(h.title, "CH1");
    std::strcpy(h.sensor_name, "Voltage");
    std::strcpy(h.unit, "V");
    h.interval = gnum_text("0.5");
    h.interval_unit = DLOG_UNIT_SEC;
    h.count = kCount;
    h.raw_min = 10;
    h.raw_max = 4000;
    h.version = first_version ? DLOG_HEADER_VERSION_1 : DLOG_HEADER_VERSION;
    h.direction = 1;
    h.slope = gnum_text("0.005");
    h.intercept = gnum_int(-10);
    h.first_index = -1;
    h.kind = 3;
    h.kind2 = 1;
    h.slot = manual ? 8 : 1;
    char text[DLOG_NAME_BUFFER];
    dlog_item_number_text(id, text);
    // For six samples this is 12 bytes, or 12 + 72 + 4 = 88 in the manual form. The extra 4 leave
    // room for aligning the time numbers.
    const uint32_t data = 2 * kCount + (manual ? 12 * kCount + 4 : 0);
    // On failure the empty result passes through safely: the edit loop is skipped and put_item
    // stores nothing.
    if (dlog_sample_create(text, data, h).result != 0) return {};
    uint8_t raw[2 * kCount];
    for (uint32_t i = 0; i < kCount; ++i) {
        // Gives 10, 710, 1410 up to 3510, inside raw_min and raw_max. The high byte goes first, so
        // 710 is stored as 02 C6.
        const uint16_t v = static_cast<uint16_t>(10 + 700 * i);
        raw[2 * i] = static_cast<uint8_t>(v >> 8);
        raw[2 * i + 1] = static_cast<uint8_t>(v);
    }
    (void)dlog_sample_store(raw, id, sizeof raw, 0);
    Bytes bytes = item_bytes(id);
    if (manual) {
        // The time numbers follow the samples at the next 4-byte boundary.
        const size_t start = DLOG_HEADER_SIZE + ((2 * kCount + 3) & ~size_t{3});
        // Only ever grows the copy, so the writes below stay in bounds and no existing byte is cut
        // off.
        bytes.resize(std::max(bytes.size(), start + 12 * kCount));
        for (uint32_t i = 0; i < kCount; ++i) {
            // Times run 1, 4, 7, 10, 13, 16, one every 12 bytes; they are written to the copy, not
            // to the stored item.
            const BcdNumber x = gnum_int(static_cast<int32_t>(3 * i + 1));
            std::memcpy(bytes.data() + start + 12 * i, x.bytes, sizeof x.bytes);
        }
    }
    return bytes;
}

// Reads a setup as the screens do and uses its fields the way the analysis does.
void use_setup(const DlogSetupRecord& s) {
    (void)dlog_time_based_mode(s);
    (void)dlog_interval_sensor_flags(s);
    (void)dlog_setup_warmup(s);
    for (int p = 0; p < 8; ++p) {
        char text[DLOG_TEXT_ROOM] = {};
        (void)dlog_probe_name(s.sensor[p], text, 1);
        (void)dlog_probe_unit(text, s.sensor[p], 1);
    }
    DlogAnalysisState state{};
    // The geometry calls get a copy because s is const. The graph area is set first, since the
    // visible range is worked out from the same state.
    DlogSetupRecord copy = s;
    dlog_graph_area_set(state, copy);
    // A made-up header stands in for a sample, as no sample item is stored during a setup run.
    DlogSampleHeader h{};
    h.count = 50;
    h.slot = 1;
    for (int g = 0; g < DLOG_GRAPHS; ++g) {
        const DlogVisible v = dlog_visible_range(copy, g, h, state);
        (void)v;
        int32_t n = 0;
        dlog_column_index(191, copy, g, n);
    }
}

void use_sample(DlogItemId id) {
    DlogSampleHeader h{};
    if (dlog_sample_header_read(h, id) != 1) return;
    const uint8_t* data = nullptr;
    if (dlog_sample_data(id, &data) != 1) return;
    BcdNumber value{};
    (void)dlog_raw_to_value_checked(h.raw_min, h, value);
    (void)dlog_raw_to_value_checked(h.raw_max, h, value);
    // The count comes from the item's own bytes and may be huge, so the cap keeps a run short: a
    // count of 1,000,000 converts 64 samples.
    const uint32_t shown = h.count < 64 ? h.count : 64;
    for (uint32_t i = 0; i < shown; ++i) {
        (void)dlog_raw_to_value_checked(dlog_raw_sample(data, i), h, value);
    }
    if (dlog_is_slot8(h)) {
        const uint8_t* values = nullptr;
        // The loop is bounded by the number of X values reported here, not by the header's count.
        const uint32_t held = dlog_sample_x_values(id, h, &values);
        for (uint32_t i = 0; i < held && i < 64; ++i) (void)dlog_x_value(values, i);
        BcdNumber low{};
        BcdNumber high{};
        (void)dlog_sample_min_max(low, id, high, h);
        const uint8_t* numbers = nullptr;
        (void)dlog_sample_numbers(&numbers, id, 0);
    }
}

void use_probe() {
    DlogProbeRecord p{};
    char text[DLOG_NAME_BUFFER];
    dlog_item_number_text(kProbe, text);
    // Acts as a gate: the calls below take the probe's id rather than p.
    if (dlog_probe_read(text, p) != 1) return;
    char name[DLOG_TEXT_ROOM] = {};
    (void)dlog_probe_name(kProbe, name, 1);
    (void)dlog_probe_unit(name, kProbe, 1);
    BcdNumber a{};
    BcdNumber b{};
    (void)dlog_probe_range(a, b, kProbe);
    (void)dlog_probe_calibration(a, kProbe, b);
    (void)dlog_probe_warmup(kProbe);
}

// Kinds 0 and 1 are setups, 2 a probe, 3 and 5 sample memories, and 4, 6 and 7 current data. For
// kind 1 the id serves only to build the template, since the item is stored under the slot's name.
DlogItemId item_of(int kind) {
    return kind == 2                ? kProbe
           : kind <= 1              ? kSetupMemory
           : kind == 3 || kind == 5 ? kSampleMemory
                                    : kCurrentData;
}

// The well-formed item of the kind of the first input byte.
Bytes template_of(int kind) {
    // Kinds 5 and 6 are manual samples, and kind 7 has the first header version.
    return kind <= 1   ? setup_template()
           : kind == 2 ? probe_template()
                       : sample_template(item_of(kind), kind == 5 || kind == 6, kind == 7);
}

// The bit just above the three kind bits: 0x0A is a whole probe, 0x02 edits to one. Higher bits
// are ignored.
constexpr uint8_t kWhole = 8;

}  // namespace

// Clears calculator memory as a side effect, so call it before storing anything that must last.
std::vector<uint8_t> fuzz_dlog_sample_memory_item(int number, bool manual) {
    return sample_template(static_cast<DlogItemId>(DLOG_ID_SAMPLE_MEMORY + number), manual, false);
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_dlog_seeds() {
    // The index is the kind number, so the order must follow item_of and template_of.
    static constexpr const char* kNames[] = {"setup_memory",   "current_setup", "probe",
                                             "sample_memory",  "current_data",  "manual_memory",
                                             "manual_current", "first_version"};
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    for (int kind = 0; kind < static_cast<int>(std::size(kNames)); ++kind) {
        Bytes whole{static_cast<uint8_t>(kind | kWhole)};
        const Bytes item = template_of(kind);
        whole.insert(whole.end(), item.begin(), item.end());
        seeds.emplace_back(std::string(kNames[kind]), whole);
        // One edit: offset 0 of the template becomes 0x7F.
        seeds.emplace_back(std::string(kNames[kind]) + "_edited",
                           Bytes{static_cast<uint8_t>(kind), 0, 0, 0x7F});
    }
    return seeds;
}

void fuzz_dlog_items(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const int kind = data[0] & 7;
    const bool whole = (data[0] & kWhole) != 0;
    const DlogItemId id = item_of(kind);
    Bytes bytes;
    if (whole) {
        fresh_memory();
        bytes.assign(data + 1, data + size);
    } else {
        bytes = template_of(kind);
        // Edits come in threes, two offset bytes and a new value; one or two bytes left over are
        // ignored.
        for (size_t i = 1; i + 2 < size && !bytes.empty(); i += 3) {
            // The remainder keeps every edit inside the item: 01 05 is 261, which lands on byte 61
            // of a 100-byte item. The length never changes.
            const size_t at = ((size_t{data[i]} << 8) | data[i + 1]) % bytes.size();
            bytes[at] = data[i + 2];
        }
        // Building the template left its own item in memory, so it is cleared before the edited
        // one goes in.
        fresh_memory();
    }
    // Handled apart because this setup is found through the current slot, not through an item id.
    if (kind == 1) {
        put_current_setup(bytes);
        DlogSetupRecord s{};
        if (dlog_setup_read_quiet(s)) use_setup(s);
        return;
    }
    put_item(id, bytes);
    if (kind == 0) {
        DlogSetupRecord s{};
        if (dlog_setup_item_read(kSetupMemory, s)) use_setup(s);
        (void)dlog_count_items('1');
    } else if (kind == 2) {
        use_probe();
        (void)dlog_next_probe_number();
    } else {
        use_sample(id);
        (void)dlog_channel_data_size(0);
    }
}
