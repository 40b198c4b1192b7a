// Work records of the graph screens and the colour records.
#include "storage/graph/graph_work.h"

#include <cstdio>
#include <cstring>

#include "base/heap.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_records.h"
#include "storage/graph_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/storage_hooks.h"

// Keeps the working state of the graph screens in small named storage items, so nearly every
// function builds a name and goes through work_read, work_write or work_delete. Program drawing
// commands form a ring: COMGRAPH holds the first slot and the count, the numbered COM items hold
// the commands, and GPROGCMD holds one colour per slot. graph_comgraph_record fills the ring,
// command_slot turns a command number into a slot for the readers, and the clear functions drop it
// again. Colour records fall back to the default tables below while their item is missing. Writers
// mostly answer 0 or an error code.
GraphBackground graph_background;

// Entry n of a colour record sits at index n - 1, so entry 3 defaults to 2 and entry 6 starts the
// pattern again with 1. The tables serve reads while the item is missing and fill it on the first
// write.
const uint8_t graph_gcolor_defaults[GRAPH_GCOLOR_SIZE] = {1, 4, 2, 5, 0, 1, 4, 2, 5, 0,
                                                          1, 4, 2, 5, 0, 1, 4, 2, 5, 0};
const uint8_t graph_grecur_defaults[GRAPH_GRECUR_SIZE] = {1, 4, 2};
const uint8_t graph_gconics_defaults[GRAPH_GCONICS_SIZE] = {
    1, 1, 1, 1, 1, 1, 1,   1,   1,   255, 255, 255, 255, 255, 255, 255,
    1, 1, 1, 1, 1, 1, 1,   1,   1,   1,   1,   1,   1,   1,   1,   255,
    1, 1, 1, 1, 1, 1, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
const uint8_t graph_gprogcmd_defaults[GRAPH_COMMAND_SLOTS] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {

constexpr const char* GRPMODE = "GRPMODE";
constexpr const char* COORDVAL = "COORDVAL";
constexpr const char* PLOT = "PLOT";
constexpr const char* BOXZOOM = "BOXZOOM";
constexpr const char* TANGENT = "TANGENT";
constexpr const char* COMOBCD = "COMOBCD";
constexpr const char* COMCLR = "COMCLR";
constexpr const char* COMGRAPH = "COMGRAPH";
constexpr const char* GPROGCMD = "GPROGCMD";
constexpr const char* MDFYSTEP = "MDFYSTEP";
constexpr const char* GCOLOR = "GCOLOR";

// Two points of GraphPlotPoint come first, the count byte follows at offset 16, and the remaining
// bytes stay zero.
constexpr uint32_t PLOT_SIZE = 20;
constexpr uint32_t PLOT_COUNT_OFFSET = 16;

// Besides reporting the size, a successful find selects the item that mcs_write_current then
// writes to; graph_comgraph_store depends on that.
bool find(int kind, const char* name, uint32_t& size) {
    return mcs_find_by_kind(kind, name, size) == MCS_OK;
}

// The initial bytes describe the whole item, while offset and length pick the part to change, so a
// caller can update one byte and leave its neighbours alone.
int work_write(const char* name, uint32_t size, const void* initial, uint32_t offset,
               uint32_t length, const void* bytes, int kind = MCS_KIND_APPL_WORK) {
    return graph_record_write(kind, name, size, initial, offset, length, bytes);
}

bool work_read(const char* name, uint32_t offset, uint32_t length, void* out,
               int kind = MCS_KIND_APPL_WORK) {
    return graph_record_read(kind, name, offset, length, out);
}

void work_delete(const char* name) {
    // An absent work item is already what is wanted.
    (void)mcs_delete_by_kind(MCS_KIND_APPL_WORK, name);
}

// The buffer must hold 9 bytes: 8 characters of item name and the terminator. The prefix GRPPNT
// therefore leaves room for two digits.
void numbered_name(char* out, const char* prefix, int n) {
    std::snprintf(out, 9, "%s%d", prefix, n);
}

// Walks all numbers from 1 to count whether or not the items exist, so no gap in the numbering can
// leave an item behind.
void delete_numbered(const char* prefix, int count) {
    char name[9];
    for (int n = 1; n <= count; ++n) {
        numbered_name(name, prefix, n);
        work_delete(name);
    }
}

// ---- Command ring ---------------------------------------------------------------------------

struct CommandRing {
    // Slot of the oldest command, counted from 1. It stays 1 until the ring is full and then moves
    // on with each new command.
    uint8_t first;
    uint8_t count;
};

// On failure ring is left as the caller set it; graph_comgraph_record relies on this to start from
// {1, 0}.
bool ring_read(CommandRing& ring) {
    uint8_t bytes[2];
    if (!work_read(COMGRAPH, 0, 2, bytes)) return false;
    ring = {bytes[0], bytes[1]};
    return true;
}

int ring_write(const CommandRing& ring) {
    const uint8_t bytes[4] = {ring.first, ring.count, 0, 0};
    const uint8_t initial[4] = {1, 0, 0, 0};
    return work_write(COMGRAPH, 4, initial, 0, 4, bytes);
}

// The slot of command k (1 the newest, 2..count from the oldest upward), 0 when missing.
int command_slot(int k) {
    CommandRing ring{};
    // The count test also guards k of 0 or below, which would otherwise be treated as the newest
    // command of an empty ring.
    if (!ring_read(ring) || k > ring.count || ring.count == 0) return 0;
    int slot = 0;
    // With 3 commands and first 1, k = 1 gives slot 3, k = 2 gives slot 1 and k = 3 gives slot 2.
    // With 30 slots, all used, and first 5, k = 1 gives 34, which wraps to slot 4, k = 2 gives
    // slot 5, the oldest, and k = 30 gives 33, which wraps to slot 3.
    if (k <= 1) {
        slot = ring.first + ring.count - 1;
    } else if (ring.count < GRAPH_COMMAND_SLOTS) {
        slot = k - 1;
    } else {
        slot = ring.first + k - 2;
    }
    return slot > GRAPH_COMMAND_SLOTS ? slot - GRAPH_COMMAND_SLOTS : slot;
}

// The data of the item of command slot s; null when missing.
const uint8_t* slot_data(int slot, uint32_t& size) {
    char name[9];
    numbered_name(name, "COM", slot);
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_APPL_WORK, name, size, data) != MCS_OK) return nullptr;
    return mcs_at(data);
}

// An unknown name gives size 0 along with the null pointer, so the range test in
// graph_colour_record_read rejects every n before the pointer is used.
const uint8_t* defaults_of(const char* name, int& size) {
    struct Record {
        const char* name;
        const uint8_t* defaults;
        int size;
    };
    static const Record records[] = {
        {GCOLOR, graph_gcolor_defaults, GRAPH_GCOLOR_SIZE},
        {"GRECUR", graph_grecur_defaults, GRAPH_GRECUR_SIZE},
        {"GCONICS", graph_gconics_defaults, GRAPH_GCONICS_SIZE},
        {GPROGCMD, graph_gprogcmd_defaults, GRAPH_COMMAND_SLOTS},
    };
    for (const Record& r : records) {
        if (std::strcmp(r.name, name) == 0) {
            size = r.size;
            return r.defaults;
        }
    }
    size = 0;
    return nullptr;
}

}  // namespace

// ---- Resets -----------------------------------------------------------------------------------

void graph_work_reset() {
    graph_background.flags &= ~GRAPH_BG_OWN_VWIN;
    storage_graph_menus_rebuild();
    work_delete(COORDVAL);
    work_delete(GRPMODE);
    work_delete(COMGRAPH);
    work_delete(GPROGCMD);
    delete_numbered("COM", GRAPH_COMMAND_SLOTS);
    work_delete(COMOBCD);
    work_delete(TANGENT);
    graph_grppnt_delete_all();
    graph_background.fade = 0;
}

void graph_coordval_clear() {
    storage_graph_menus_rebuild();
    work_delete(COORDVAL);
}

void graph_work_reset_by_mode() {
    // The mode has to be read first, because the reset deletes GRPMODE and a later read would give
    // 0.
    const uint8_t mode = graph_grpmode_read();
    const bool table_or_recursion =
        mode == GRPMODE_TABLE_PLOT || mode == GRPMODE_TABLE_CONNECT ||
        mode == GRPMODE_RECUR_SUM_FIRST || mode == GRPMODE_RECUR_SUM_LAST || mode == GRPMODE_WEB ||
        mode == GRPMODE_RECUR_TERMS_FIRST || mode == GRPMODE_RECUR_TERMS_LAST;
    if (table_or_recursion || (mode >= GRPMODE_PHASE_FIRST && mode <= GRPMODE_PHASE_LAST)) {
        graph_work_reset();
    }
}

// ---- Graph mode -------------------------------------------------------------------------------

int graph_grpmode_write(uint8_t mode) {
    const uint8_t initial[4] = {mode, 0, 0, 0};
    return work_write(GRPMODE, 4, initial, 0, 1, &mode);
}

int graph_grpmode_write_sub(uint8_t value) {
    const uint8_t initial[4] = {0, value, 0, 0};
    return work_write(GRPMODE, 4, initial, 1, 1, &value);
}

int graph_grpmode_ensure() {
    uint32_t size = 0;
    if (find(MCS_KIND_APPL_WORK, GRPMODE, size)) return 0;
    return mcs_create_by_kind(MCS_KIND_APPL_WORK, GRPMODE, 4, nullptr) == MCS_OK ? 0 : 4;
}

// Answers 0 for a missing or empty item as well as for a stored 0, so callers cannot tell these
// apart.
uint8_t graph_grpmode_read() {
    // Programs read the mode after every list store: the find is kept while nothing moves.
    static McsKeptFind kept;
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind_kept(MCS_KIND_APPL_WORK, GRPMODE, size, data, kept) != MCS_OK || size < 1)
        return 0;
    return *mcs_at(data);
}

uint8_t graph_grpmode_read_sub() {
    uint8_t sub = 0;
    return work_read(GRPMODE, 1, 1, &sub) ? sub : 0;
}

void graph_grpmode_delete() {
    work_delete(GRPMODE);
}

// ---- Plotted points ---------------------------------------------------------------------------

int graph_plot_push(const GraphPlotPoint& point) {
    uint8_t record[PLOT_SIZE] = {};
    uint32_t size = 0;
    if (!find(MCS_KIND_APPL_WORK, PLOT, size)) {
        std::memcpy(record, &point, sizeof point);
        record[PLOT_COUNT_OFFSET] = 1;
        return mcs_create_by_kind(MCS_KIND_APPL_WORK, PLOT, PLOT_SIZE, record) == MCS_OK ? 0 : 4;
    }
    if (!work_read(PLOT, 0, PLOT_SIZE, record)) return 4;
    std::memmove(record + sizeof point, record, sizeof point);
    std::memcpy(record, &point, sizeof point);
    record[PLOT_COUNT_OFFSET] = 2;
    return work_write(PLOT, PLOT_SIZE, nullptr, 0, PLOT_SIZE, record);
}

// Removes the newest point. With two stored, the older one moves to the front and the second place
// becomes {-1, -1}; with one stored, the whole item goes, so a later read answers 0 points.
int graph_plot_pop() {
    uint8_t record[PLOT_SIZE] = {};
    if (!work_read(PLOT, 0, PLOT_SIZE, record)) return 4;
    if (record[PLOT_COUNT_OFFSET] != 2) {
        work_delete(PLOT);
        return 0;
    }
    std::memmove(record, record + sizeof(GraphPlotPoint), sizeof(GraphPlotPoint));
    const GraphPlotPoint none{-1, -1};
    std::memcpy(record + sizeof none, &none, sizeof none);
    record[PLOT_COUNT_OFFSET] = 1;
    return work_write(PLOT, PLOT_SIZE, nullptr, 0, PLOT_SIZE, record);
}

// The return value is the number of valid points, not an error code. Both places of out are filled
// even when the count is 1, and out stays untouched when the item is missing.
int graph_plot_read(GraphPlotPoint out[2]) {
    uint8_t record[PLOT_SIZE] = {};
    if (!work_read(PLOT, 0, PLOT_SIZE, record)) return 0;
    std::memcpy(out, record, 2 * sizeof(GraphPlotPoint));
    return record[PLOT_COUNT_OFFSET];
}

void graph_plot_delete() {
    work_delete(PLOT);
}

int graph_boxzoom_write(const int32_t box[4]) {
    return work_write(BOXZOOM, 16, nullptr, 0, 16, box);
}

int graph_boxzoom_read(int32_t box[4]) {
    return work_read(BOXZOOM, 0, 16, box) ? 0 : 4;
}

// The corner points collected in PLOT go together with the box, so the next box starts without old
// points.
void graph_boxzoom_delete() {
    work_delete(BOXZOOM);
    work_delete(PLOT);
}

int graph_tangent_write(const uint8_t state[GRAPH_TANGENT_BYTES]) {
    return work_write(TANGENT, GRAPH_TANGENT_BYTES, nullptr, 0, GRAPH_TANGENT_BYTES, state);
}

int graph_tangent_read(uint8_t state[GRAPH_TANGENT_BYTES]) {
    return work_read(TANGENT, 0, GRAPH_TANGENT_BYTES, state) ? 0 : 4;
}

void graph_tangent_delete() {
    work_delete(TANGENT);
}

int graph_comobcd_write(const BcdNumber& value, int slot) {
    if (slot < 0 || slot >= GRAPH_COMOBCD_SLOTS) return 4;
    // Slots that were not written yet carry the memory error value, so reading one gives an error
    // number instead of a plausible result.
    BcdNumber initial[GRAPH_COMOBCD_SLOTS];
    for (BcdNumber& n : initial) n = gnum_error(CALC_ERR_MEMORY);
    return work_write(COMOBCD, sizeof initial, initial, static_cast<uint32_t>(slot) * sizeof value,
                      sizeof value, &value);
}

int graph_comobcd_read(int slot, BcdNumber& out) {
    if (slot < 0 || slot >= GRAPH_COMOBCD_SLOTS) return 4;
    return work_read(COMOBCD, static_cast<uint32_t>(slot) * sizeof out, sizeof out, &out) ? 0 : 4;
}

void graph_comobcd_delete() {
    work_delete(COMOBCD);
}

// ---- Point runs -------------------------------------------------------------------------------

int graph_grppnt_write(int n, const GraphPointRun& run) {
    if (n < 0 || n >= GRAPH_POINT_RUN_RECORDS) return CALC_ERR_RANGE;
    char name[9];
    numbered_name(name, "GRPPNT", n + 1);
    return work_write(name, sizeof run, nullptr, 0, sizeof run, &run);
}

GraphPointRun graph_grppnt_read(int n) {
    GraphPointRun run{};
    if (n < 1 || n > GRAPH_POINT_RUN_RECORDS) return run;
    char name[9];
    numbered_name(name, "GRPPNT", n);
    // A failed read may have touched run, so it is set back to the empty run that callers get for
    // a missing record.
    if (!work_read(name, 0, sizeof run, &run)) run = GraphPointRun{};
    return run;
}

void graph_grppnt_delete_all() {
    delete_numbered("GRPPNT", GRAPH_POINT_RUN_RECORDS);
}

// ---- Program drawing commands -----------------------------------------------------------------

int graph_comclr_write(uint8_t value) {
    return work_write(COMCLR, 4, nullptr, 0, 1, &value);
}

// Answers 1 when a value was read and 0 when there is none, the opposite sense of the readers that
// return 0 or 4. graph_mdfystep_read does the same.
int graph_comclr_read(uint8_t& out) {
    return work_read(COMCLR, 0, 1, &out) ? 1 : 0;
}

void graph_comclr_delete() {
    work_delete(COMCLR);
}

// Stores the item first, then its colour, and only then the ring, so a failure before that point
// does not count a new slot. A full ring reuses the slot of the oldest command.
int graph_comgraph_record(const uint8_t* text, uint16_t type, uint8_t style, uint8_t colour) {
    if (text == nullptr || text[0] == 0) return CALC_ERR_SYNTAX;
    CommandRing ring{1, 0};
    if (!ring_read(ring) && ring_write(ring) != 0) return 4;
    int slot = 0;
    const bool was_full = ring.count >= GRAPH_COMMAND_SLOTS;
    if (!was_full) {
        ring.count = static_cast<uint8_t>(ring.count + 1);
        slot = ring.count;
    } else {
        slot = ring.first;
    }
    char name[9];
    numbered_name(name, "COM", slot);
    if (gfunc_text_item_write(text, MCS_KIND_APPL_WORK, name, 0) != 0) return 4;
    // The text item has to exist before this, since style and type are patched into its 4-byte
    // head.
    if (work_write(name, 4, nullptr, 3, 1, &style) != 0 ||
        work_write(name, 4, nullptr, 0, sizeof type, &type) != 0) {
        return 4;
    }
    if (graph_colour_record_write(GRAPH_COMMAND_SLOTS, slot, MCS_KIND_APPL_WORK, GPROGCMD,
                                  graph_gprogcmd_defaults, colour) != 0) {
        return 4;
    }
    if (!was_full) {
        ring.first = 1;
    } else {
        // The slot just overwritten was the oldest, so its successor becomes the first. With 30
        // slots and first 30, the new command lands in slot 30 and first becomes 1;
        // command_slot(1) then gives 1 + 30 - 1 = 30, the new command.
        ring.first = static_cast<uint8_t>(ring.first == GRAPH_COMMAND_SLOTS ? 1 : ring.first + 1);
    }
    if (ring_write(ring) != 0) return 4;
    // Both bits must be set; a type with just one of them skips this step.
    if ((type & 0x401) == 0x401) {
        // A parametric command keeps its two parts ended by the separator.
        uint32_t size = 0;
        const uint8_t* data = slot_data(slot, size);
        // The text is copied out because the same item is rewritten below, and its data must not
        // be the source of that write. The two extra bytes leave room for the terminator at full
        // length.
        uint8_t copy[GFUNC_TEXT_MAX + 2] = {};
        uint32_t length = 0;
        if (data != nullptr && size > 4) {
            while (4 + length < size && length < GFUNC_TEXT_MAX && data[4 + length] != 0) ++length;
            std::memcpy(copy, data + 4, length);
        }
        // A closing comma is replaced and the length stays the same; otherwise the separator is
        // appended, provided the text is still below GFUNC_TEXT_MAX.
        if (length > 0 && copy[length - 1] == ',') {
            copy[length - 1] = GFUNC_PARAM_SEPARATOR;
        } else if (length < GFUNC_TEXT_MAX) {
            copy[length++] = GFUNC_PARAM_SEPARATOR;
        }
        copy[length] = 0;
        if (gfunc_text_item_write(copy, MCS_KIND_APPL_WORK, name, 1) != 0) {
            // The ring already counts this command, so a failed rewrite drops all commands instead
            // of leaving one without its separator.
            graph_comgraph_clear_commands();
            return 4;
        }
    }
    return 0;
}

int graph_comgraph_store(const uint8_t* text) {
    const int slot = command_slot(1);
    if (slot == 0) return 4;
    char name[9];
    numbered_name(name, "COM", slot);
    uint32_t size = 0;
    if (!find(MCS_KIND_APPL_WORK, name, size)) return 4;
    // Rounds the text with its terminator up to a multiple of 4: 5 characters give (5 + 1 + 3) &
    // ~3 = 8 bytes, 3 characters give 4. The padding bytes are zero.
    const uint32_t length =
        (static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text))) + 1 + 3) & ~3u;
    uint8_t padded[GFUNC_TEXT_MAX + 4] = {};
    if (length > sizeof padded) return 4;
    std::memcpy(padded, text, std::strlen(reinterpret_cast<const char*>(text)));
    // Writes behind the 4-byte head of the item found above, so no other item may be looked up in
    // between. Any result other than MCS_WRITE_AT_END counts as a failure.
    return mcs_write_current(length, padded, 4) == MCS_WRITE_AT_END ? 0 : 4;
}

uint8_t graph_comgraph_count() {
    CommandRing ring{};
    return ring_read(ring) ? ring.count : 0;
}

const uint8_t* graph_comgraph_read(int k) {
    const int slot = command_slot(k);
    if (slot == 0) return nullptr;
    uint32_t size = 0;
    const uint8_t* data = slot_data(slot, size);
    return data != nullptr && size > 4 ? data + 4 : nullptr;
}

// out needs room for GFUNC_TEXT_MAX bytes, terminator included; longer text is cut. A missing
// command gives the empty string.
void graph_record_text_read(uint8_t* out, int k) {
    out[0] = 0;
    const int slot = command_slot(k);
    if (slot == 0) return;
    uint32_t size = 0;
    const uint8_t* data = slot_data(slot, size);
    if (data == nullptr || size <= 4) return;
    uint32_t length = 0;
    while (4 + length < size && length < GFUNC_TEXT_MAX - 1 && data[4 + length] != 0) ++length;
    std::memcpy(out, data + 4, length);
    out[length] = 0;
}

int graph_comgraph_slot_name(char* out, int k, int direct) {
    CommandRing ring{};
    if (!ring_read(ring) || k > ring.count) return 1;
    // With direct set, a non-zero k is taken as the slot number itself; otherwise it is a command
    // number and goes through command_slot. In both cases k may not exceed the count.
    const int slot = direct != 0 && k != 0 ? k : command_slot(k);
    numbered_name(out, "COM", slot);
    return 0;
}

int graph_comgraph_ordinal(int k) {
    return command_slot(k);
}

uint8_t graph_comgraph_byte(int k) {
    const int slot = command_slot(k);
    return slot == 0 ? 0 : graph_comgraph_slot_style_read(slot);
}

uint16_t graph_comgraph_type(int k) {
    const int slot = command_slot(k);
    if (slot == 0) return 0;
    uint32_t size = 0;
    const uint8_t* data = slot_data(slot, size);
    if (data == nullptr || size < 2) return 0;
    // The low byte comes first, matching the memory order in which graph_comgraph_record stores
    // the type.
    return static_cast<uint16_t>(data[0] | data[1] << 8);
}

uint8_t graph_comgraph_slot_style_read(int slot) {
    uint32_t size = 0;
    const uint8_t* data = slot_data(slot, size);
    return data != nullptr && size >= 4 ? data[3] : 0;
}

int graph_comgraph_slot_style_write(int slot, uint8_t style) {
    char name[9];
    numbered_name(name, "COM", slot);
    return work_write(name, 4, nullptr, 3, 1, &style);
}

void graph_comgraph_clear() {
    graph_comgraph_clear_commands();
    work_delete(GPROGCMD);
    work_delete(COMOBCD);
    work_delete(TANGENT);
}

// Leaves the colours in GPROGCMD alone, unlike graph_comgraph_clear.
void graph_comgraph_clear_commands() {
    work_delete(COMGRAPH);
    delete_numbered("COM", GRAPH_COMMAND_SLOTS);
}

// ---- MODIFY step ------------------------------------------------------------------------------

int graph_mdfystep_write(const BcdNumber& step) {
    const BcdNumber one = gnum_int(1);
    // This item belongs to the list kind, so work_delete, which deletes in the application work
    // kind, does not reach it.
    return work_write(MDFYSTEP, sizeof step, &one, 0, sizeof step, &step, MCS_KIND_LIST);
}

int graph_mdfystep_read(BcdNumber& out) {
    return work_read(MDFYSTEP, 0, sizeof out, &out, MCS_KIND_LIST) ? 1 : 0;
}

int graph_mdfystep_reset() {
    return graph_mdfystep_write(gnum_int(1));
}

// ---- Colour records ---------------------------------------------------------------------------

uint8_t graph_colour_record_read(int n, int kind, const char* name) {
    int size = 0;
    const uint8_t* defaults = defaults_of(name, size);
    // n counts from 1, and the limit comes from the table found by name.
    if (n < 1 || n > size) return GRAPH_COLOUR_NONE;
    uint8_t colour = 0;
    if (work_read(name, static_cast<uint32_t>(n - 1), 1, &colour, kind)) return colour;
    return defaults[n - 1];
}

int graph_colour_record_write(int size, int n, int kind, const char* name, const uint8_t* defaults,
                              uint8_t colour) {
    if (n < 1 || n > size) return 4;
    auto* buffer = static_cast<uint8_t*>(heap_alloc(static_cast<size_t>(size)));
    if (buffer == nullptr) return 4;
    std::memset(buffer, 0, static_cast<size_t>(size));
    // The whole record is rewritten, not just one byte: when the item is missing, the other
    // entries must get their defaults, or they would read as 0 from then on. Setting entry 2 of a
    // missing GCOLOR to 3 stores 1, 3, 2, 5, 0 and so on.
    if (!work_read(name, 0, static_cast<uint32_t>(size), buffer, kind)) {
        std::memcpy(buffer, defaults, static_cast<size_t>(size));
    }
    buffer[n - 1] = colour;
    const int result = work_write(name, static_cast<uint32_t>(size), nullptr, 0,
                                  static_cast<uint32_t>(size), buffer, kind);
    heap_free(buffer);
    return result;
}

uint8_t graph_func_colour(int n) {
    return graph_colour_record_read(n, MCS_KIND_GRAPH_FUNC, GCOLOR);
}

int graph_func_colour_write(int n, uint8_t colour) {
    return graph_colour_record_write(GRAPH_GCOLOR_SIZE, n, MCS_KIND_GRAPH_FUNC, GCOLOR,
                                     graph_gcolor_defaults, colour);
}
