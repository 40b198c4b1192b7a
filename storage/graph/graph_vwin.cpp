// V-Window records and zoom factors: presets from decimal texts, the angle defaults, the square
// adjustment, single-value changes and the previous and original windows.
#include "storage/graph/graph_vwin.h"

#include <cstring>

#include "base/system_state.h"
#include "number/exact/exact_forms.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_records.h"
#include "storage/mcs_items.h"

namespace {

constexpr const char* FACTOR_NAME = "FACTOR";
constexpr const char* VWIN_NAME = "VWIN";
constexpr const char* VWINR_NAME = "VWINR";
constexpr const char* PREVWIN_NAME = "PREVWIN";
constexpr const char* ORIGVWIN_NAME = "ORIGVWIN";

int write_item(int kind, const char* name, const void* bytes, uint32_t size) {
    return graph_record_put(kind, name, bytes, size);
}

int read_item(int kind, const char* name, void* bytes, uint32_t size) {
    return graph_record_read(kind, name, 0, size, bytes) ? 0 : 4;
}

// A window record as it is read: made whole (graph_vwin_repair).
int read_window(int kind, const char* name, VWindow& out) {
    // The repair works on the caller's copy only. The stored record keeps its bytes until somebody
    // writes the window back.
    const int code = read_item(kind, name, &out, sizeof out);
    if (code == 0) (void)graph_vwin_repair(out);
    return code;
}

bool exists(int kind, const char* name) {
    return graph_record_exists(kind, name);
}

const char* record_name(int which) {
    return which ? VWIN_NAME : VWINR_NAME;
}

// The steps across a full and a half graph area.
constexpr int32_t FULL_STEPS = 378;
constexpr int32_t HALF_STEPS = 186;

// The dot value of index VWIN_XDOT (W / 378) or VWIN_XDOT_HALF (W / 186) of a cleaned width W,
// cleaned.
BcdNumber dot_of(const BcdNumber& width, int index) {
    // The initial X range from -6.3 to 6.3 style of window shows the scale: a width of 12.6 gives
    // 12.6 / 378 = 1/30 for the full area and 12.6 / 186, about 0.0677, for the half area.
    return gnum_clean(gnum_div(width, gnum_int(index == VWIN_XDOT ? FULL_STEPS : HALF_STEPS)));
}

BcdNumber width_of(const VWindow& r) {
    // The width keeps its sign. With XMAX below XMIN it is negative, and so are the dots worked
    // out from it.
    return gnum_clean(gnum_sub(r.value[VWIN_XMAX], r.value[VWIN_XMIN]));
}

// Both dots are derived from the X range, so this must run after a new range is set; otherwise
// drawing steps and range disagree.
void set_dots(VWindow& r) {
    const BcdNumber width = width_of(r);
    r.value[VWIN_XDOT] = dot_of(width, VWIN_XDOT);
    r.value[VWIN_XDOT_HALF] = dot_of(width, VWIN_XDOT_HALF);
}

// ---- Preset table -----------------------------------------------------------------------------

struct Range3 {
    // The bounds stay decimal texts and are converted when a preset is applied, so the stored
    // digits are exactly those written in the table.
    const char* min;
    const char* max;
    const char* scale;
};

// x and y ranges by angle unit (degrees, radians, grads); a unit without its own row (null
// min) takes the degrees row.
struct Preset {
    int id;
    Range3 x[3];
    Range3 y[3];
};

// h is the half turn of the angle unit.
struct ThetaBound {
    const char* value;
    bool times_h;
};

struct PolarPreset {
    int id;
    Range3 x;
    Range3 y;
    ThetaBound low;
    ThetaBound high;
    int pitch_divisor;
};

// Marks a unit without a range of its own. The degrees row of a preset must therefore never be
// SAME, as it is the row that replaces it.
constexpr Range3 SAME{nullptr, nullptr, nullptr};

constexpr Preset PRESETS[] = {
    {304, {{"-6.3", "6.3", "1"}, SAME, SAME}, {{"-3.1", "3.1", "1"}, SAME, SAME}},
    {344, {{"-10", "10", "1"}, SAME, SAME}, {{"-10", "10", "1"}, SAME, SAME}},
    {305,
     {{"-540", "540", "90"},
      {"-9.4247779607694", "9.4247779607694", "1.5707963267949"},
      {"-600", "600", "100"}},
     {{"-1.6", "1.6", "0.5"}, SAME, SAME}},
    {306,
     {{"-270", "450", "90"},
      {"-4.7123889803847", "7.8539816339745", "1.5707963267949"},
      {"-300", "500", "100"}},
     {{"-6", "6", "2"}, SAME, SAME}},
    {307,
     {{"-1.26", "1.26", "0.5"}, SAME, SAME},
     {{"-90", "90", "45"},
      {"-1.5707963267949", "1.5707963267949", "0.78539816339745"},
      {"-100", "100", "50"}}},
    {308,
     {{"-1.26", "1.26", "0.5"}, SAME, SAME},
     {{"-20", "180", "45"},
      {"-0.349065850398866", "3.1415926535898", "0.78539816339745"},
      {"-2.22222222222222", "200", "50"}}},
    {309,
     {{"-6.3", "6.3", "2"}, SAME, SAME},
     {{"-90", "90", "45"},
      {"-1.5707963267949", "1.5707963267949", "0.78539816339745"},
      {"-100", "100", "50"}}},
    {310, {{"-6.3", "6.3", "2"}, SAME, SAME}, {{"-10", "10", "5"}, SAME, SAME}},
    {311, {{"-4.2", "4.2", "1"}, SAME, SAME}, {{"-1", "5", "1"}, SAME, SAME}},
    {312, {{"-3.15", "3.15", "1"}, SAME, SAME}, {{"-1.6", "1.6", "0.5"}, SAME, SAME}},
    {313, {{"-6.3", "6.3", "2"}, SAME, SAME}, {{"-3.5", "3.5", "1"}, SAME, SAME}},
    {314, {{"-1", "11.6", "2"}, SAME, SAME}, {{"-2", "3.5", "1"}, SAME, SAME}},
    {315, {{"-2.1", "2.1", "0.5"}, SAME, SAME}, {{"-2", "2", "0.5"}, SAME, SAME}},
    {316, {{"-1", "11.6", "2"}, SAME, SAME}, {{"-1", "1.48", "0.5"}, SAME, SAME}},
    {317, {{"-2.1", "2.1", "1"}, SAME, SAME}, {{"-1.2", "8.1", "2"}, SAME, SAME}},
    {318, {{"-1.26", "1.26", "0.5"}, SAME, SAME}, {{"-1.2", "8.1", "2"}, SAME, SAME}},
    {319, {{"-12.6", "12.6", "2"}, SAME, SAME}, {{"-5", "40", "5"}, SAME, SAME}},
    {320, {{"-6.3", "6.3", "2"}, SAME, SAME}, {{"-4", "4", "2"}, SAME, SAME}},
    {321, {{"-1", "11.6", "2"}, SAME, SAME}, {{"-1.5", "3", "1"}, SAME, SAME}},
    {322, {{"-1", "11.6", "2"}, SAME, SAME}, {{"-1.5", "4", "1"}, SAME, SAME}},
    {323, {{"-11.6", "11.6", "2"}, SAME, SAME}, {{"-3", "3", "1"}, SAME, SAME}},
    {371, {{"-3.2", "3.2", "1"}, SAME, SAME}, {{"-0.1", "0.45", "0.1"}, SAME, SAME}},
    {372,
     {{"-4.4", "4.4", "1"}, SAME, SAME},
     {{"-0.199471140200717", "0.438836508441576", "0.1"}, SAME, SAME}},
    {373, {{"-3.2", "3.2", "1"}, SAME, SAME}, {{"-0.2", "0.45", "0.1"}, SAME, SAME}},
    {374, {{"-1.5", "11.5", "2"}, SAME, SAME}, {{"-0.25", "0.5", "0.1"}, SAME, SAME}},
    {375, {{"-0.5", "6", "1"}, SAME, SAME}, {{"-0.5", "1.1", "0.2"}, SAME, SAME}},
};

// These ranges hold for all angle units; only bounds marked true follow the unit. Preset 324 in
// degrees runs from 0 to 1 * 180 with a pitch of 180 / 100 = 1.8, and 336 to 3.5 * 180 = 630 with
// a pitch of 630 / 200 = 3.15.
constexpr PolarPreset POLAR_PRESETS[] = {
    {324, {"-1.1", "1.1", "0.5"}, {"-0.2", "1.094", "0.5"}, {"0", false}, {"1", true}, 100},
    {325, {"-0.57", "1.57", "0.5"}, {"-0.7", "0.559", "0.5"}, {"0", false}, {"1", true}, 100},
    {326, {"-3", "3", "1"}, {"-3", "3", "1"}, {"-1", true}, {"1", true}, 100},
    {327, {"-1", "1", "0.5"}, {"-0.5", "1.322", "0.5"}, {"-1", false}, {"1", false}, 100},
    {328, {"-1.5", "3.5", "1"}, {"-3.2", "1", "0.5"}, {"-1", false}, {"1", false}, 100},
    {329, {"-2.72", "2.72", "0.5"}, {"-2", "1.2", "0.5"}, {"-2", true}, {"2", true}, 100},
    {330, {"-13", "13", "5"}, {"-3", "5", "1"}, {"-3.4", false}, {"3.4", false}, 100},
    {331, {"-16", "4.2", "5"}, {"-7", "5", "1"}, {"-3.6", false}, {"3.6", false}, 100},
    {332, {"-2.04", "2.04", "0.5"}, {"-1.4", "1", "1"}, {"-1.5", true}, {"1.5", true}, 100},
    {333, {"-4.08", "4.08", "1"}, {"-3", "1.08", "1"}, {"-7", false}, {"7", false}, 100},
    {334, {"-5.27", "5.27", "1"}, {"-3.1", "3.1", "1"}, {"0", false}, {"3", true}, 100},
    {335, {"-2.12", "2.12", "1"}, {"-0.5", "2", "0.5"}, {"-1", false}, {"1", false}, 100},
    {336, {"-2.04", "2.04", "0.5"}, {"-1.3", "1.1", "0.5"}, {"0", false}, {"3.5", true}, 200},
    {337, {"-5", "5", "1"}, {"-1.8", "6.7", "1"}, {"-2", false}, {"2", false}, 100},
    {338, {"-10", "10", "5"}, {"-10", "50", "10"}, {"-2", false}, {"1.7", false}, 100},
    {339, {"-13", "7.1", "5"}, {"-34", "26", "10"}, {"-5", false}, {"5", false}, 100},
    {340, {"-1.1", "1.1", "0.2"}, {"-0.45", "0.85", "0.2"}, {"-4", true}, {"4", true}, 100},
    {341, {"-4.6", "4.6", "1"}, {"-3.2", "2.2", "1"}, {"0", false}, {"3.5", true}, 200},
    {342, {"-5.27", "5.27", "1"}, {"-3.1", "3.1", "1"}, {"0", false}, {"3", true}, 100},
    {343, {"-4.08", "4.08", "1"}, {"-2.6", "2.2", "1"}, {"-3", true}, {"3", true}, 100},
};

int angle_unit() {
    const uint8_t unit = system_state.angle_unit;
    // The result indexes tables of three rows, so a setup byte above 2 is read as degrees and
    // cannot reach past them.
    return unit <= 2 ? unit : 0;
}

void set_range(VWindow& r, int first, const Range3& range) {
    // Relies on minimum, maximum and scale lying next to each other in the record, for X from
    // VWIN_XMIN and for Y from VWIN_YMIN.
    r.value[first] = gnum_text(range.min);
    r.value[first + 1] = gnum_text(range.max);
    r.value[first + 2] = gnum_text(range.scale);
}

// The half turn of the angle unit: 180, 200, or π: the exact π-multiple while exact results are
// on, else the fourteen-digit decimal (not the full-precision constant).
BcdNumber half_turn() {
    switch (angle_unit()) {
        case 1: {
            if (system_state.exact_results == 0) return gnum_text("3.1415926535898");
            // The constant is made as a work number and then converted, because the window record
            // holds stored numbers.
            BcdWorkNumber w{};
            number_b_pi(w);
            BcdNumber pi{};
            number_from_work(w, pi);
            return pi;
        }
        case 2:
            return gnum_int(200);
        default:
            return gnum_int(180);
    }
}

BcdNumber theta_bound(const ThetaBound& bound) {
    // A bound not marked true is used as it stands in each unit: preset 327 runs from -1 to 1
    // whatever the angle setting.
    const BcdNumber value = gnum_text(bound.value);
    return bound.times_h ? gnum_mul_b(value, half_turn()) : value;
}

}  // namespace

// ---- Records ----------------------------------------------------------------------------------

int graph_vwin_read(VWindow& out) {
    return read_window(MCS_KIND_LIST, VWIN_NAME, out);
}
int graph_vwin_write(const VWindow& record) {
    return write_item(MCS_KIND_LIST, VWIN_NAME, &record, sizeof record);
}
int graph_vwinr_read(VWindow& out) {
    return read_window(MCS_KIND_LIST, VWINR_NAME, out);
}
int graph_vwinr_write(const VWindow& record) {
    return write_item(MCS_KIND_LIST, VWINR_NAME, &record, sizeof record);
}
int graph_vwin_read_record(const char* name, VWindow& out) {
    return read_window(MCS_KIND_LIST, name, out);
}
int graph_vwin_read_stored(const char* name, VWindow& out) {
    // Reads without the repair, for a caller that needs the values exactly as stored.
    return read_item(MCS_KIND_LIST, name, &out, sizeof out);
}

// A preset of the first table sets X, Y and the dots and leaves the T values alone, so a caller
// that starts from an empty record must add them. A polar preset fills the T values as well. An
// unknown id changes nothing.
void graph_vwin_preset(VWindow& record, int id) {
    const int unit = angle_unit();
    for (const Preset& p : PRESETS) {
        if (p.id != id) continue;
        // The fallback is chosen for X and Y separately, as a preset may follow the angle unit on
        // one axis only.
        set_range(record, VWIN_XMIN, p.x[unit].min != nullptr ? p.x[unit] : p.x[0]);
        set_range(record, VWIN_YMIN, p.y[unit].min != nullptr ? p.y[unit] : p.y[0]);
        set_dots(record);
        return;
    }
    for (const PolarPreset& p : POLAR_PRESETS) {
        if (p.id != id) continue;
        set_range(record, VWIN_XMIN, p.x);
        set_range(record, VWIN_YMIN, p.y);
        set_dots(record);
        record.value[VWIN_TMIN] = theta_bound(p.low);
        record.value[VWIN_TMAX] = theta_bound(p.high);
        const BcdNumber span = gnum_sub_b(record.value[VWIN_TMAX], record.value[VWIN_TMIN]);
        // The span and the pitch are computed with exact forms kept, so a bound that is an exact
        // multiple of π is not rounded before the division.
        record.value[VWIN_TPITCH] = gnum_div_b(span, gnum_int(p.pitch_divisor));
        return;
    }
}

void graph_vwin_t_defaults(VWindow& record) {
    static const char* const defaults[3][3] = {
        {"0", "360", "3.6"},
        {"0", "6.28318530717960", "0.0628318530717960"},
        {"0", "400", "4"},
    };
    // The pitch in each row is a hundredth of the full turn: 360 / 100 = 3.6 in degrees.
    const auto& row = defaults[angle_unit()];
    record.value[VWIN_TMIN] = gnum_text(row[0]);
    record.value[VWIN_TMAX] = gnum_text(row[1]);
    record.value[VWIN_TPITCH] = gnum_text(row[2]);
}

int graph_vwin_store_t_default(VWindow& record, int which) {
    // The caller's record is changed too: its T values are replaced before it is stored, even
    // those that a polar preset has just set.
    graph_vwin_t_defaults(record);
    const int result = write_item(MCS_KIND_LIST, record_name(which), &record, sizeof record);
    // The previous window is dropped only once the new one is stored, so a failed write leaves the
    // way back intact.
    if (result == 0) graph_prevwin_delete();
    return result;
}

int graph_vwin_reset(int which) {
    // The record starts empty, and the preset together with the T defaults fills it whole before
    // it is written.
    VWindow record{};
    graph_vwin_preset(record, GRAPH_VWIN_PRESET_INITIAL);
    return graph_vwin_store_t_default(record, which);
}

int graph_vwin_preset_standard(int which) {
    VWindow record{};
    graph_vwin_preset(record, GRAPH_VWIN_PRESET_STANDARD);
    return graph_vwin_store_t_default(record, which);
}

// Makes one step across as long as one step up. Mode 0 keeps Y and fits X to it, mode 1 keeps X
// and fits Y, and the middle of the changed range stays where it is. Any other mode returns 0 and
// stores nothing.
int graph_vwin_square(int screen, int mode, int right) {
    VWindow r{};
    // The right window is the source only for screen 2 with right set. The result for screen 2
    // goes to VWINR in either case.
    const int read = right != 0 && screen == 2 ? graph_vwinr_read(r) : graph_vwin_read(r);
    if (read != 0) return read;
    if (mode != 0 && mode != 1) return 0;
    const BcdNumber two = gnum_int(2);
    // A divided screen shows 186 steps across instead of 378, so the same heights lead to a
    // narrower X range.
    const BcdNumber n = gnum_int(screen != 0 ? 186 : 378);
    auto& v = r.value;
    // The absolute value makes a reversed range count by its length. The changed range is then
    // rebuilt from the middle outwards, with the minimum below the maximum.
    const BcdNumber height = gnum_clean_b(gnum_abs_b(gnum_sub_b(v[VWIN_YMAX], v[VWIN_YMIN])));
    const BcdNumber width = gnum_clean_b(gnum_abs_b(gnum_sub_b(v[VWIN_XMAX], v[VWIN_XMIN])));
    const BcdNumber ydot = gnum_clean_b(gnum_div_b(height, gnum_int(186)));
    const BcdNumber xd = gnum_clean_b(gnum_div_b(width, n));
    const BcdNumber yc = gnum_clean_b(gnum_div_b(gnum_add_b(v[VWIN_YMAX], v[VWIN_YMIN]), two));
    const BcdNumber xc = gnum_clean_b(gnum_div_b(gnum_add_b(v[VWIN_XMAX], v[VWIN_XMIN]), two));
    if (mode == 0) {
        // With Y from -3.1 to 3.1 on the full screen, ydot is 6.2 / 186 = 1/30 and half is 189 /
        // 30 = 6.3, so X becomes the middle plus and minus 6.3.
        const BcdNumber half = gnum_clean_b(gnum_mul_b(gnum_clean_b(gnum_div_b(n, two)), ydot));
        v[VWIN_XMAX] = gnum_clean_b(gnum_add_b(xc, half));
        v[VWIN_XMIN] = gnum_clean_b(gnum_sub_b(xc, half));
        const BcdNumber w = gnum_clean_b(gnum_abs_b(gnum_sub_b(v[VWIN_XMAX], v[VWIN_XMIN])));
        // Both dots are renewed from the new width whatever the screen, because the record serves
        // the full and the half area alike.
        v[VWIN_XDOT] = gnum_clean_b(gnum_div_b(w, gnum_int(378)));
        v[VWIN_XDOT_HALF] = gnum_clean_b(gnum_div_b(w, gnum_int(186)));
        v[VWIN_XSCL] = v[VWIN_YSCL];
    } else {
        // 93 is half of the 186 steps up. X from -10 to 10 on the full screen has a dot of 20 /
        // 378 and gives a half height of about 4.92. The X range is untouched in this mode, so its
        // dots stay valid.
        const BcdNumber half = gnum_clean_b(gnum_mul_b(gnum_int(93), xd));
        v[VWIN_YMAX] = gnum_clean_b(gnum_add_b(yc, half));
        v[VWIN_YMIN] = gnum_clean_b(gnum_sub_b(yc, half));
        v[VWIN_YSCL] = v[VWIN_XSCL];
    }
    // Checked before the write, so a window that grew out of range is refused and the stored one
    // stays.
    const int check = graph_vwin_check(r);
    if (check != 0) return check;
    return screen == 2 ? graph_vwinr_write(r) : graph_vwin_write(r);
}

// Shifts both bounds of an axis by the same amount, so the widths, the dots and the scales need no
// update. With an XDOT of 1/30, 30 columns move X by 1; negative counts move the other way.
int graph_vwin_move(int32_t columns, int32_t rows) {
    VWindow w{};
    int code = graph_vwin_read(w);
    if (code != 0) return code;
    BcdNumber* v = w.value;
    // The record has no Y dot, so it is worked out from the Y range over its 186 steps.
    const BcdNumber ydot =
        gnum_clean(gnum_div(gnum_sub(v[VWIN_YMAX], v[VWIN_YMIN]), gnum_int(186)));
    const BcdNumber dx = gnum_clean(gnum_mul(gnum_int(columns), v[VWIN_XDOT]));
    const BcdNumber dy = gnum_clean(gnum_mul(gnum_int(rows), ydot));
    v[VWIN_XMIN] = gnum_clean(gnum_add(v[VWIN_XMIN], dx));
    v[VWIN_XMAX] = gnum_clean(gnum_add(v[VWIN_XMAX], dx));
    v[VWIN_YMIN] = gnum_clean(gnum_add(v[VWIN_YMIN], dy));
    v[VWIN_YMAX] = gnum_clean(gnum_add(v[VWIN_YMAX], dy));
    code = graph_vwin_check(w);
    if (code != 0) return code;
    return graph_vwin_write(w);
}

// ---- Range rules and single values ------------------------------------------------------------

int graph_range_check(const BcdNumber& x) {
    return gnum_in_range(x) ? 0 : 16;
}

int graph_vwin_check(const VWindow& record) {
    for (const BcdNumber& v : record.value) {
        // An error value fails the range test as well, so no separate test for it is needed.
        if (!gnum_in_range(v)) return 28;
    }
    // Equal X bounds are caught through their dots of 0. A pitch of 0 would never get from TMIN to
    // TMAX.
    if (gnum_is_zero(record.value[VWIN_XDOT]) || gnum_is_zero(record.value[VWIN_XDOT_HALF]) ||
        gnum_is_zero(record.value[VWIN_TPITCH])) {
        return 28;
    }
    return 0;
}

namespace {

// The limits are 186 / 2 = 93 and 378 * 2 = 756 steps.
constexpr int32_t FEWEST_DOT_STEPS = HALF_STEPS / 2;
constexpr int32_t MOST_DOT_STEPS = FULL_STEPS * 2;

// Whether a dot describes the X range over a graph area: the range holds between half of the
// half area's 186 steps and twice the full area's 378 of them (the panes of a picture in Zurevoz
// Azod keep one dot for both widths), with the range's sign. A range of 0 has dots of 0.
bool dot_fits(const BcdNumber& width, const BcdNumber& dot) {
    // Decided before the division, which has no useful result for a range of 0.
    if (gnum_is_zero(width)) return gnum_is_zero(dot);
    // For a width of 12.6 a dot of 1/30 gives 378 steps and fits, while a dot of 1 gives 12.6 and
    // does not. A dot with the wrong sign gives a negative count and fails the lower limit.
    const BcdNumber steps = gnum_div(width, dot);
    return !number_is_error(steps) && gnum_ge(steps, gnum_int(FEWEST_DOT_STEPS)) &&
           gnum_le(steps, gnum_int(MOST_DOT_STEPS));
}

}  // namespace

// Repairs in two passes: first single values out of range, then the dots against the X range. The
// order matters, since the dots have to be judged by the bounds that finally stand in the record.
bool graph_vwin_repair(VWindow& record) {
    BcdNumber* v = record.value;
    bool changed = false;
    bool x_changed = false;
    VWindow initial{};
    for (int i = 0; i <= VWIN_XDOT_HALF; ++i) {
        // A T pitch of 0 is in range as a number but useless as a step, so it is replaced too.
        // Zero is a normal value for the bounds.
        if (gnum_in_range(v[i]) && !(i == VWIN_TPITCH && gnum_is_zero(v[i]))) continue;
        // The replacement window is built at the first bad value only, so reading a good record
        // does not pay for it. The flag changed also tells that it is ready.
        if (!changed) {
            graph_vwin_preset(initial, GRAPH_VWIN_PRESET_INITIAL);
            graph_vwin_t_defaults(initial);
        }
        v[i] = initial.value[i];
        changed = true;
        // A replaced X bound makes the stored dots meaningless even if they happen to fit, so both
        // are worked out again below.
        x_changed = x_changed || i == VWIN_XMIN || i == VWIN_XMAX;
    }
    // A dot that does not fit the range is worked out from it again, as the screen does when an
    // X bound is typed.
    const BcdNumber width = width_of(record);
    for (const int dot : {VWIN_XDOT, VWIN_XDOT_HALF}) {
        if (!x_changed && dot_fits(width, v[dot])) continue;
        const BcdNumber worked = dot_of(width, dot);
        // Compares the bytes, so a recalculation that gives the same dot is not reported as a
        // change.
        changed = changed || std::memcmp(&v[dot], &worked, sizeof worked) != 0;
        v[dot] = worked;
    }
    return changed;
}

// Looks up one value and makes the window when it is missing, so a first read can write to main
// memory. A wrong index or a name other than VWIN and VWINR is refused with 16 before anything is
// touched.
int graph_named_vwin_read(const char* name, BcdNumber& out, int index, int which) {
    if (index < 0 || index > VWIN_XDOT_HALF ||
        (std::strcmp(name, VWIN_NAME) != 0 && std::strcmp(name, VWINR_NAME) != 0)) {
        return 16;
    }
    VWindow record{};
    if (graph_vwin_read_record(name, record) != 0) {
        graph_vwin_preset(record, GRAPH_VWIN_PRESET_INITIAL);
        if (graph_vwin_store_t_default(record, which) != 0) return 4;
        // which names the record written; the one asked for is read again.
        if (graph_vwin_read_record(name, record) != 0) return 4;
    }
    out = record.value[index];
    return 0;
}

int graph_named_vwin_write(const char* name, const BcdNumber& value, int index, int which) {
    BcdNumber ignored{};
    // The read is made for its side effects: it checks the name and the index and makes sure the
    // record exists, which the partial write below needs.
    const int made = graph_named_vwin_read(name, ignored, index, which);
    if (made != 0) return made;
    // Only this one number is overwritten, at index times the size of a number. Dependent values
    // are the caller's concern, as in graph_vwin_set_value.
    const uint8_t code = mcs_write_by_kind(sizeof value, MCS_KIND_LIST, name, &value,
                                           static_cast<uint32_t>(index) * sizeof value);
    return mcs_write_ok(code) ? 0 : 4;
}

// Writes one typed value together with those that depend on it, so that XMIN, XMAX and the two
// dots keep agreeing. Everything is worked out and checked before the first value is written.
int graph_vwin_set_value(int index, const char* name, int which, const BcdNumber& value) {
    if (graph_range_check(value) != 0) return 16;
    // A dot must be above 0, since XMAX is worked out as XMIN plus a number of such steps.
    if ((index == VWIN_XDOT || index == VWIN_XDOT_HALF) && !gnum_gt(value, BcdNumber{})) {
        return 16;
    }
    if (index == VWIN_TPITCH && gnum_is_zero(value)) return 16;

    auto stored = [&](int i, BcdNumber& out) { return graph_named_vwin_read(name, out, i, which); };
    // The values to write, in order: index and value pairs.
    int indexes[3] = {index, -1, -1};
    BcdNumber values[3] = {value, {}, {}};
    if (index == VWIN_XMIN || index == VWIN_XMAX) {
        // Both bounds start as the typed value, and the read then replaces the one that was not
        // typed.
        BcdNumber xmin = value;
        BcdNumber xmax = value;
        const int read = index == VWIN_XMIN ? stored(VWIN_XMAX, xmax) : stored(VWIN_XMIN, xmin);
        if (read != 0) return read;
        const BcdNumber width = gnum_clean(gnum_sub(xmax, xmin));
        values[1] = dot_of(width, VWIN_XDOT);
        values[2] = dot_of(width, VWIN_XDOT_HALF);
        indexes[1] = VWIN_XDOT;
        indexes[2] = VWIN_XDOT_HALF;
    } else if (index == VWIN_XDOT || index == VWIN_XDOT_HALF) {
        // XMIN is the fixed end when a dot is typed, and XMAX moves. A full dot of 0.1 gives a
        // width of 37.8, so XMAX becomes XMIN + 37.8 and the half dot 37.8 / 186, about 0.2032.
        BcdNumber xmin{};
        const int read = stored(VWIN_XMIN, xmin);
        if (read != 0) return read;
        const bool full = index == VWIN_XDOT;
        const BcdNumber steps = gnum_int(full ? 378 : 186);
        const BcdNumber other = gnum_int(full ? 186 : 378);
        const BcdNumber width = gnum_clean(gnum_mul(value, steps));
        values[1] = gnum_clean(gnum_add(xmin, width));
        values[2] = gnum_clean(gnum_div(width, other));
        indexes[1] = VWIN_XMAX;
        indexes[2] = full ? VWIN_XDOT_HALF : VWIN_XDOT;
    } else if (index == VWIN_XSCL || index == VWIN_YSCL) {
        // A negative scale is accepted and stored without its sign.
        values[0] = gnum_abs(value);
    }
    // Starts at 1 because the typed value has passed its own check. The codes differ: 16 for a bad
    // typed value, 28 for a good one that leads to a window out of range.
    for (int i = 1; i < 3; ++i) {
        if (indexes[i] >= 0 && graph_range_check(values[i]) != 0) return 28;
    }
    // Done after the last check, so a refused value leaves the previous window available.
    graph_prevwin_delete();
    // Goes backwards so that the dependent values are written first and the typed one last. If one
    // of them fails, the typed value is not stored.
    for (int i = 2; i >= 0; --i) {
        if (indexes[i] < 0) continue;
        const int written = graph_named_vwin_write(name, values[i], indexes[i], which);
        if (written != 0) return written;
    }
    return 0;
}

// ---- Previous and original windows --------------------------------------------------------

int graph_prevwin_store(int right) {
    VWindow record{};
    // The right window is saved only if a PREVWIN exists already; without one the main window is
    // taken even when right is set.
    const bool from_right = right != 0 && exists(MCS_KIND_APPL_WORK, PREVWIN_NAME);
    const int read = from_right ? graph_vwinr_read(record) : graph_vwin_read(record);
    if (read != 0) return 4;
    return write_item(MCS_KIND_APPL_WORK, PREVWIN_NAME, &record, sizeof record);
}

int graph_prevwin_read(VWindow& out) {
    return read_window(MCS_KIND_APPL_WORK, PREVWIN_NAME, out);
}

void graph_prevwin_delete() {
    // An absent item is already what is wanted.
    (void)mcs_delete_by_kind(MCS_KIND_APPL_WORK, PREVWIN_NAME);
}

int graph_origvwin_store() {
    // When VWIN is missing, the initial window is built in the local record and saved as the
    // original one. VWIN itself is not created.
    VWindow record{};
    if (graph_vwin_read(record) != 0) {
        graph_vwin_preset(record, GRAPH_VWIN_PRESET_INITIAL);
        graph_vwin_t_defaults(record);
    }
    return write_item(MCS_KIND_APPL_WORK, ORIGVWIN_NAME, &record, sizeof record);
}

int graph_origvwin_read(VWindow& out) {
    // Any failure becomes -1, unlike graph_prevwin_read, which passes on the 4.
    return read_window(MCS_KIND_APPL_WORK, ORIGVWIN_NAME, out) == 0 ? 0 : -1;
}

void graph_origvwin_delete() {
    // An absent item is already what is wanted.
    (void)mcs_delete_by_kind(MCS_KIND_APPL_WORK, ORIGVWIN_NAME);
}

// ---- Zoom factors -------------------------------------------------------------------------

int graph_factor_reset() {
    // Two numbers stored one behind the other; which 0 means the first and any other value the
    // second.
    const BcdNumber factors[2] = {gnum_int(2), gnum_int(2)};
    return write_item(MCS_KIND_LIST, FACTOR_NAME, factors, sizeof factors);
}

int graph_factor_write(const BcdNumber& value, int which) {
    // A factor must be above 0 and below 1E98. An error value fails the first comparison and is
    // refused as well.
    if (!gnum_gt(value, BcdNumber{}) || !gnum_in_range(value)) return 16;
    // The write below covers one factor only, so the pair has to exist first; the other factor
    // then starts as 2.
    if (!exists(MCS_KIND_LIST, FACTOR_NAME) && graph_factor_reset() != 0) return 4;
    const uint8_t code = mcs_write_by_kind(sizeof value, MCS_KIND_LIST, FACTOR_NAME, &value,
                                           which == 0 ? 0 : sizeof value);
    return mcs_write_ok(code) ? 0 : 4;
}

void graph_factor_read(int which, BcdNumber& out) {
    BcdNumber factors[2]{};
    // A missing or short item is reset to 2 and 2 and read once more. If that fails too, out
    // carries error 4, since the function has no return code.
    if (read_item(MCS_KIND_LIST, FACTOR_NAME, factors, sizeof factors) != 0) {
        if (graph_factor_reset() != 0 ||
            read_item(MCS_KIND_LIST, FACTOR_NAME, factors, sizeof factors) != 0) {
            out = gnum_error(4);
            return;
        }
    }
    out = factors[which == 0 ? 0 : 1];
}

// Brings the T values back to the defaults of the current angle unit and keeps the X and Y ranges.
// The window is written back as repaired, and the previous window is dropped when that write
// succeeds.
void graph_vwin_refresh_cb() {
    VWindow record{};
    if (graph_vwin_read(record) != 0) graph_vwin_preset(record, GRAPH_VWIN_PRESET_INITIAL);
    (void)graph_vwin_store_t_default(record, 1);
}
