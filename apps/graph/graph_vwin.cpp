// V-Window records and zoom factors: presets from decimal texts, the angle defaults, reads that
// create a missing record first.
#include "apps/graph/graph_vwin.h"

#include <cstring>
#include <string_view>

#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/mcs_items.h"
#include "sysui/base/system_state.h"

namespace {

// Keeps the View Window records, the window memories and the zoom factors as named items in
// storage, with values in decimal form. Reads of a window or of the factors first create a missing
// item from defaults and then read it back, while window memories are never created by a read.
// Writes replace the whole item. Changing one window value reads the record, recomputes the values
// that depend on it and writes it once at the end, so a refused value never reaches storage.
constexpr const char* FACTOR_NAME = "FACTOR";
constexpr const char* VWIN_NAME = "VWIN";
constexpr const char* VWINR_NAME = "VWINR";

BcdNumber from_text(std::string_view text) {
    BcdWorkNumber w{};
    number_from_text(text, w);
    BcdNumber n{};
    number_from_work(w, n);
    return n;
}

bool write_ok(uint8_t code) {
    return code == MCS_OK || code == MCS_WRITE_AT_END || code == MCS_WRITE_GREW;
}

// Overwrites the whole named item of folder main, creating it when missing. 0, or 4.
int write_item(const char* name, const void* bytes, uint32_t size) {
    uint32_t old_size = 0;
    // The find also selects the item: the write below takes no name and acts on the item found
    // last. Nothing that looks up another item may come between the two calls.
    if (mcs_find_by_kind(MCS_KIND_LIST, name, old_size) != MCS_OK) {
        return mcs_create_by_kind(MCS_KIND_LIST, name, size, bytes) == MCS_OK ? 0 : 4;
    }
    return write_ok(mcs_write_current(size, bytes, 0)) ? 0 : 4;
}

// Reads size bytes of the named item of folder main. 0, or 4 when missing or too short.
int read_item(const char* name, void* bytes, uint32_t size) {
    uint32_t item_size = 0;
    // An item longer than asked for is accepted, and only its first size bytes are read. A shorter
    // one counts as missing, so out is not filled from a partial record.
    if (mcs_find_by_kind(MCS_KIND_LIST, name, item_size) != MCS_OK || item_size < size) {
        return 4;
    }
    return mcs_read_current(1, size, bytes) == MCS_OK ? 0 : 4;
}

BcdNumber cleaned(const BcdNumber& x) {
    BcdNumber out{};
    number_unop(out, NUMOP_CLEAN_TAIL, x);
    return out;
}

// Xdot = range / 378 and XdotHalf = range / 186, each cleaned, from the cleaned range.
void set_dots(VWindow& r) {
    BcdNumber range{};
    // number_binop() takes the right operand first and the left one last, so this is X max minus X
    // min, and the divisions below are range / 378 and range / 186. With X from -6.3 to 6.3 the
    // range is 12.6 and Xdot is 0.0333...
    number_binop(r.value[VWIN_XMIN], range, NUMOP_SUB, r.value[VWIN_XMAX]);
    range = cleaned(range);
    BcdNumber dot{};
    number_binop(from_text("378"), dot, NUMOP_DIV, range);
    r.value[VWIN_XDOT] = cleaned(dot);
    number_binop(from_text("186"), dot, NUMOP_DIV, range);
    r.value[VWIN_XDOT_HALF] = cleaned(dot);
}

}  // namespace

void graph_vwin_preset(VWindow& record, int id) {
    const char* const* texts = nullptr;
    static const char* const initial[6] = {"-6.3", "6.3", "1", "-3.1", "3.1", "1"};
    static const char* const standard[6] = {"-10", "10", "1", "-10", "10", "1"};
    if (id == GRAPH_VWIN_PRESET_INITIAL) {
        texts = initial;
    } else if (id == GRAPH_VWIN_PRESET_STANDARD) {
        texts = standard;
    } else {
        return;
    }
    static constexpr int fields[6] = {VWIN_XMIN, VWIN_XMAX, VWIN_XSCL,
                                      VWIN_YMIN, VWIN_YMAX, VWIN_YSCL};
    for (int i = 0; i < 6; ++i) {
        record.value[fields[i]] = from_text(texts[i]);
    }
    set_dots(record);
}

int graph_vwin_store_t_default(VWindow& record, int which) {
    static const char* const defaults[3][3] = {
        {"0", "360", "3.6"},
        {"0", "6.28318530717960", "0.0628318530717960"},
        {"0", "400", "4"},
    };
    const uint8_t unit = system_state.angle_unit;
    // Each row holds min, max and pitch for one angle unit, the pitch being a hundredth of the
    // max: 360 and 3.6, or 400 and 4. A unit above 2 uses the first row, so the index stays inside
    // the table.
    const auto& row = defaults[unit <= 2 ? unit : 0];
    record.value[VWIN_TMIN] = from_text(row[0]);
    record.value[VWIN_TMAX] = from_text(row[1]);
    record.value[VWIN_TPITCH] = from_text(row[2]);
    const int result = write_item(which ? VWIN_NAME : VWINR_NAME, &record, sizeof record);
    if (result == 0) {
        mcs_delete_in_folder("@APLWORK", "PREVWIN");
    }
    return result;
}

int graph_vwin_read_record(const char* name, VWindow& out) {
    return read_item(name, &out, sizeof out);
}

int graph_named_vwin_read(const char* name, BcdNumber& out, int index, int which) {
    if (index < 0 || index > VWIN_XDOT_HALF ||
        (std::strcmp(name, VWIN_NAME) != 0 && std::strcmp(name, VWINR_NAME) != 0)) {
        return 16;
    }
    VWindow record{};
    if (graph_vwin_read_record(name, record) != 0) {
        // The preset fills only the X and Y values and the dots; the store that follows adds the
        // T/θ defaults before writing, so a complete record is created.
        graph_vwin_preset(record, GRAPH_VWIN_PRESET_INITIAL);
        if (graph_vwin_store_t_default(record, which) != 0) {
            return 4;
        }
        // which names the record written; the one asked for is read again.
        if (graph_vwin_read_record(name, record) != 0) {
            return 4;
        }
    }
    out = record.value[index];
    return 0;
}

int graph_factor_reset() {
    BcdNumber factors[2] = {from_text("2"), from_text("2")};
    return write_item(FACTOR_NAME, factors, sizeof factors);
}

void graph_factor_read(int which, BcdNumber& out) {
    BcdNumber factors[2]{};
    if (read_item(FACTOR_NAME, factors, sizeof factors) != 0) {
        if (graph_factor_reset() != 0 || read_item(FACTOR_NAME, factors, sizeof factors) != 0) {
            out = BcdNumber{};
            // The function returns nothing, so failure is passed on inside the number itself: the
            // marker byte 0xF0 followed by the error code. Callers must check for it before
            // calculating with the factor.
            out.bytes[0] = 0xF0;
            out.bytes[1] = CALC_ERR_MEMORY;
            return;
        }
    }
    out = factors[which == 0 ? 0 : 1];
}

int graph_vwin_write(const char* name, const VWindow& record) {
    return write_item(name, &record, sizeof record);
}

namespace {

bool within_range(const BcdNumber& x) {
    BcdNumber limit{};
    // The limit is 1 scaled by 98 powers of ten. The magnitude is compared, so one test covers
    // both ends, and exactly 1e98 or -1e98 is still accepted.
    number_scale10_stored(limit, from_text("1"), 98);
    BcdNumber magnitude{};
    number_unop(magnitude, NUMOP_ABS, x);
    return number_le_cb(magnitude, limit) != 0;
}

void vmem_name(int n, char* name) {
    std::memcpy(name, "VMEM", 4);
    // The last character is the raw byte n, not a digit: memory 3 ends in byte 3, not in '3'. The
    // name takes six bytes with its end, and n must not be 0, which would cut it short; both
    // callers check 1..6 first.
    name[4] = static_cast<char>(n);
    name[5] = 0;
}

}  // namespace

int graph_vwin_set_value(int field, const BcdNumber& value, int which) {
    if (field < VWIN_XMIN || field > VWIN_XDOT_HALF || !within_range(value)) return 16;
    const CmpCode sign = number_sign_stored(value);
    const bool dot = field == VWIN_XDOT || field == VWIN_XDOT_HALF;
    if (dot && (sign & CMP_GREATER) == 0) return 16;
    if (field == VWIN_TPITCH && (sign & CMP_EQUAL) != 0) return 16;
    const char* name = which ? VWIN_NAME : VWINR_NAME;
    VWindow record{};
    BcdNumber unused{};
    // Called only to create a missing record; the value read is not used. The name comes from the
    // same which, so the record created is the one read next.
    if (graph_named_vwin_read(name, unused, 0, which) != 0) return 4;
    if (graph_vwin_read_record(name, record) != 0) return 4;
    record.value[field] = value;
    if (dot) {
        // X max = X min + dot x the dots across the screen.
        BcdNumber width{};
        // For example, with X min -6.3 an Xdot of 0.1 gives a width of 37.8 and an X max of 31.5.
        // set_dots() then derives both dots from the new range, which keeps the other dot in step
        // as well.
        number_binop(from_text(field == VWIN_XDOT ? "378" : "186"), width, NUMOP_MUL, value);
        BcdNumber xmax{};
        number_binop(width, xmax, NUMOP_ADD, record.value[VWIN_XMIN]);
        if (!within_range(xmax)) return 28;
        record.value[VWIN_XMAX] = cleaned(xmax);
        set_dots(record);
    } else if (field == VWIN_XMIN || field == VWIN_XMAX) {
        set_dots(record);
    }
    return write_item(name, &record, sizeof record);
}

int graph_vmem_write(int n, const VWindow& record) {
    if (n < 1 || n > 6) return 16;
    char name[8];
    vmem_name(n, name);
    return write_item(name, &record, sizeof record);
}

int graph_vmem_read(int n, VWindow& out) {
    if (n < 1 || n > 6) return 16;
    char name[8];
    vmem_name(n, name);
    return read_item(name, &out, sizeof out);
}
