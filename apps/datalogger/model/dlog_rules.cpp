// The setup rules, each as a table of codes.
#include "apps/datalogger/model/dlog_rules.h"

#include <algorithm>
#include <initializer_list>

#include "number/number_utils.h"
#include "storage/graph/graph_numbers.h"

namespace {

bool in(int32_t code, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// 369 lies between the two runs and is no axis. dlog_code_class splits these same codes into
// classes 2, 3 and 4, so the two must change together.
bool is_axis(int32_t code) {
    return (code >= 364 && code <= 368) || (code >= 370 && code <= 373);
}

// A code here sets bit 1 in dlog_interval_sensor_flags and gets the lower bound of 0.02 in
// dlog_interval_limit.
bool is_motion(int32_t code) {
    return code == 102 || code == 103 || code == 307;
}

// The sensors that refuse minutes and cap the interval at 299 s.
bool is_slow(int32_t code) {
    return (code >= 15 && code <= 20) || in(code, {26, 31, 41, 43, 79, 84, 85, 316, 317});
}

// Positions CH1..SONIC.
template <typename F>
bool any_of_channels(const DlogSetupRecord& setup, F f) {
    // Stops at the first code f accepts. An empty position hands 0 to f, so f must reject 0
    // itself.
    for (int p = DLOG_POS_CH1; p <= DLOG_POS_SONIC; ++p) {
        if (f(setup.sensor[p])) return true;
    }
    return false;
}

// The six graph orders as the image of graphs 1, 2, 3.
enum Order { A, B, E, F, G, H, NONE };
// The row is the Order value and the column graph - 1, so the rows must keep the sequence of the
// enum: E with graph 1 gives 3. NONE has no row and must be caught before indexing.
constexpr int kOrders[6][3] = {{1, 2, 3}, {1, 3, 2}, {3, 2, 1}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}};

// Takes the classes of dlog_code_class. An axis class that occurs twice gives NONE, since no order
// can be told from it.
Order order_of(int c0, int c1, int c2) {
    const bool plain0 = c0 == 0 || c0 == 1;
    const bool plain1 = c1 == 0 || c1 == 1;
    if (plain0 && plain1) return c2 <= 4 ? A : NONE;
    // Classes 0, 2, 1 give B, which swaps graphs 2 and 3; classes 0, 2, 0 give A, which leaves the
    // graphs as they are.
    if (plain0 && c1 == 2) return c2 == 1 ? B : (c2 == 0 || c2 == 3 || c2 == 4) ? A : NONE;
    if (plain0 && c1 == 3) return (c2 == 1 || c2 == 2) ? B : (c2 == 0 || c2 == 4) ? A : NONE;
    if (plain0 && c1 == 4) return c2 == 0 ? A : (c2 >= 1 && c2 <= 3) ? B : NONE;
    struct Row {
        int c0, c1;
        int8_t by_c2[5];
    };
    // Used once the first class is an axis; from here on an empty second channel (0) and an
    // ordinary sensor (1) differ. Classes 2, 0, 1 give E, but 2, 1, 1 give G. by_c2 is indexed by
    // the third class.
    constexpr Row kRows[] = {
        {2, 0, {A, E, NONE, A, A}},    {2, 1, {F, G, NONE, F, F}},    {2, 3, {A, H, NONE, NONE, A}},
        {2, 4, {A, H, NONE, B, NONE}}, {3, 0, {A, E, E, NONE, A}},    {3, 1, {F, G, G, NONE, F}},
        {3, 2, {F, E, NONE, NONE, F}}, {3, 4, {A, H, H, NONE, NONE}}, {4, 0, {A, E, E, E, NONE}},
        {4, 1, {F, G, G, G, NONE}},    {4, 2, {F, E, NONE, G, NONE}}, {4, 3, {F, E, E, NONE, NONE}},
    };
    for (const Row& r : kRows) {
        if (r.c0 == c0 && r.c1 == c1)
            return c2 >= 0 && c2 <= 4 ? static_cast<Order>(r.by_c2[c2]) : NONE;
    }
    return NONE;
}

// Unit groups: the codes of options 1..6.
constexpr int32_t kUnitGroups[DLOG_UNIT_GROUPS][6] = {
    {302, 303, 0, 0, 0, 0},   {304, 305, 0, 0, 0, 0}, {7, 8, 0, 0, 0, 0},   {14, 13, 53, 52, 0, 0},
    {61, 59, 62, 58, 60, 63}, {93, 29, 0, 0, 0, 0},   {92, 28, 0, 0, 0, 0},
};

}  // namespace

// The axis ranges come first because their codes would also pass the last test. 369 and codes
// above 373 are class 1, negative codes class 0.
int dlog_code_class(int32_t code) {
    if (code >= 364 && code <= 366) return 2;
    if (code == 367 || code == 368 || code == 370) return 3;
    if (code >= 371 && code <= 373) return 4;
    return code >= 1 ? 1 : 0;
}

// A position outside the sensor array reads as code 0, so it answers class 0 with axis 0 instead
// of reading past the end.
int dlog_sensor_class(const DlogSetupRecord& setup, int position, int& axis) {
    const int32_t code =
        position >= 0 && position < DLOG_SENSOR_POSITIONS ? setup.sensor[position] : 0;
    const int c = dlog_code_class(code);
    axis = c >= 2 ? 1 : 0;
    return c;
}

int dlog_has_accelerometer(const DlogSetupRecord& setup) {
    // SONIC is left out here, while dlog_minutes_allowed and dlog_interval_sensor_flags also look
    // for an axis there.
    for (int p = DLOG_POS_CH1; p <= DLOG_POS_CH3; ++p) {
        if (is_axis(setup.sensor[p])) return 1;
    }
    return 0;
}

// Works by exclusion: a code not named here answers 1, and so does 0. A caller that must skip an
// empty position has to test for it separately.
int dlog_code_calibratable(int32_t code) {
    if (in(code, {2, 7, 8, 9, 30, 89, 102, 103, 111, 112, 113, 121, 122, 307})) return 0;
    if ((code >= 302 && code <= 305) || is_axis(code)) return 0;
    return 1;
}

int dlog_sensor_calibratable(int position, const DlogSetupRecord& setup) {
    if (setup.slot == 6 && position == 1) position = DLOG_POS_SONIC;
    if (position < 0 || position >= DLOG_SENSOR_POSITIONS) return 0;
    return dlog_code_calibratable(setup.sensor[position]);
}

int dlog_minutes_allowed(const DlogSetupRecord& setup) {
    // 341 refuses minutes without being capped by dlog_interval_limit; 324 is the reverse, capped
    // there but not refusing minutes here.
    const bool refused =
        any_of_channels(setup, [](int32_t c) { return is_slow(c) || c == 341 || is_axis(c); });
    return refused ? 0 : 1;
}

// Both bits can be set at once: 364 on CH1 with 307 on SONIC gives 3.
int dlog_interval_sensor_flags(const DlogSetupRecord& setup) {
    int flags = 0;
    if (any_of_channels(setup, [](int32_t c) { return is_motion(c); })) flags |= 1;
    if (any_of_channels(setup, [](int32_t c) { return is_axis(c); })) flags |= 2;
    return flags;
}

int dlog_has_gate_sensor(int slot, const DlogSetupRecord& setup) {
    if (slot != 3 && slot != 6) return 0;
    return any_of_channels(setup, [](int32_t c) { return dlog_is_photogate(c); }) ? 1 : 0;
}

// The first position with a limited code decides alone, and later ones are not looked at. With 102
// on CH1 and 26 on CH2 an interval of 400 stays, because 102 sets only a lower bound.
void dlog_interval_limit(DlogSetupRecord& setup) {
    for (int p = DLOG_POS_CH1; p <= DLOG_POS_MIC; ++p) {
        const int32_t code = setup.sensor[p];
        const char* bound = nullptr;
        bool upper = false;
        if (is_slow(code) || code == 324) {
            bound = "299";
            upper = true;
        } else if (is_motion(code)) {
            bound = "0.02";
        } else if (is_axis(code)) {
            bound = "0.0025";
        } else {
            continue;
        }
        const BcdNumber limit = gnum_text(bound);
        // An interval equal to the limit is kept. With code 26, 600 becomes 299; with an axis
        // code, 0.001 becomes 0.0025.
        if (upper ? gnum_gt(setup.interval, limit) : gnum_lt(setup.interval, limit))
            setup.interval = limit;
        return;
    }
}

int dlog_sensor_not_allowed(int slot, int32_t code) {
    switch (slot) {
        case 1:
        case 4:
            return code == 83 ? 1 : 0;
        case 2:
        case 5:
            return code == 307 ? 1 : 0;
        case 3:
        case 6:
            return (code == 83 || (code >= 302 && code <= 305) || code == 307) ? 1 : 0;
        default:
            return 0;
    }
}

int dlog_any_sensor_not_allowed(int slot, const DlogSetupRecord& setup) {
    for (const int32_t code : setup.sensor) {
        if (dlog_sensor_not_allowed(slot, code) != 0) return 1;
    }
    return 0;
}

// new_graph is left alone when no order applies, so the caller must give it a value first. As
// graph is passed by value, one variable may serve for both, as in dlog_acquire_channels.
void dlog_graph_order(int graph, int& new_graph, const DlogSetupRecord& setup) {
    if (graph >= 4) {
        new_graph = graph;
        return;
    }
    const int c0 = dlog_code_class(setup.saved_sensor[0]);
    const int c1 = dlog_code_class(setup.saved_sensor[1]);
    const int c2 = dlog_code_class(setup.saved_sensor[2]);
    // Saved codes 370, 0, 102 have the classes 3, 0, 1, which give E: graph 1 becomes 3 and graph
    // 3 becomes 1.
    const Order order = order_of(c0, c1, c2);
    if (order == NONE || graph < 1) return;
    new_graph = kOrders[order][graph - 1];
}

bool dlog_is_photogate(int32_t code) {
    return in(code, {30, 89, 343, 344});
}

bool dlog_has_pulley(const DlogSetupRecord& setup) {
    const int32_t a = setup.sensor[DLOG_POS_CH1];
    const int32_t b = setup.sensor[DLOG_POS_SONIC];
    return a == 89 || a == 344 || b == 89 || b == 344;
}

int32_t dlog_unit_group_code(int group, int option) {
    // Options beyond a shorter group's codes pass this test and read the 0 that pads the row:
    // group 0 with option 3 returns 0.
    if (group < 0 || group >= DLOG_UNIT_GROUPS || option < 1 || option > 6) return 0;
    return kUnitGroups[group][option - 1];
}

int dlog_unit_group_of(int32_t code, int& option) {
    // Without this exit, code 0 would match the padding and be reported as option 3 of group 0.
    // option is written only when a code is found.
    if (code <= 0) return -1;
    for (int g = 0; g < DLOG_UNIT_GROUPS; ++g) {
        for (int o = 0; o < 6; ++o) {
            if (kUnitGroups[g][o] == code) {
                option = o + 1;
                return g;
            }
        }
    }
    return -1;
}

void dlog_apply_unit_choices(DlogSetupRecord& setup) {
    for (int32_t& code : setup.sensor) {
        int option = 0;
        const int g = dlog_unit_group_of(code, option);
        if (g < 0) continue;
        const int32_t chosen = dlog_unit_group_code(g, setup.sensor_unit_choice[g]);
        // A choice of 0, or one beyond the group's codes, leaves the sensor as it is. With choice
        // 1 for group 0, code 303 becomes 302.
        if (chosen != 0) code = chosen;
    }
}

// The reverse of dlog_apply_unit_choices: code 59 at position stores option 2 for group 4.
// Applying the choices afterwards moves other sensors of that group to the same unit.
void dlog_sensor_unit_choices_from_sensor(DlogSetupRecord& setup, int position) {
    if (position < 0 || position >= DLOG_SENSOR_POSITIONS) return;
    int option = 0;
    const int g = dlog_unit_group_of(setup.sensor[position], option);
    if (g >= 0) setup.sensor_unit_choice[g] = static_cast<uint8_t>(option);
}

int32_t dlog_time_based_mode(const DlogSetupRecord& setup) {
    // Both ends belong to the normal mode: exactly 0.2 and exactly 299 give DLOG_MODE_NORMAL
    // unless the trigger decides otherwise.
    if (gnum_lt(setup.interval, gnum_text("0.2"))) return DLOG_MODE_SHORT;
    const int32_t t = setup.trigger_source;
    // Tested before the long interval, so these triggers give the short mode even at 600.
    if ((t >= 1 && t <= 4) || t == DLOG_TRIGGER_SONIC || t == DLOG_TRIGGER_SONIC2)
        return DLOG_MODE_SHORT;
    return gnum_gt(setup.interval, gnum_int(299)) ? DLOG_MODE_EXTENDED : DLOG_MODE_NORMAL;
}

void dlog_trigger_check(DlogSetupRecord& setup) {
    int position = -1;
    switch (setup.trigger_source) {
        case DLOG_TRIGGER_CH1:
            position = DLOG_POS_CH1;
            break;
        case DLOG_TRIGGER_CH2:
            position = DLOG_POS_CH2;
            break;
        case DLOG_TRIGGER_CH3:
            position = DLOG_POS_CH3;
            break;
        case DLOG_TRIGGER_SONIC:
            position = DLOG_POS_SONIC;
            break;
        default:
            return;
    }
    // Only a trigger whose own channel is empty is replaced; trigger sources not listed above have
    // already returned.
    if (setup.sensor[position] != 0) return;
    // Mode and trigger are replaced together so that they stay a matching pair. In slot 2 a
    // trigger on an empty CH2 becomes the fast mode with DLOG_TRIGGER_EXE.
    switch (setup.slot) {
        case 2:
        case 5:
            setup.sample_mode = DLOG_MODE_FAST;
            setup.trigger_source = DLOG_TRIGGER_EXE;
            break;
        case 3:
        case 6:
            setup.trigger_source = DLOG_TRIGGER_CH1;
            setup.sample_mode = DLOG_MODE_PERIOD;
            break;
        default:
            setup.sample_mode = DLOG_MODE_NORMAL;
            setup.trigger_source = DLOG_TRIGGER_EXE;
            break;
    }
}

int dlog_channel_lines(int slot) {
    const int blocks = dlog_channel_block_count(slot);
    return blocks > 0 ? blocks : 1;
}

int dlog_channel_block_count(int slot) {
    switch (slot) {
        case 1:
        case 8:
            return 3;
        case 4:
            return 4;
        case 6:
            return 2;
        default:
            return 0;
    }
}

int dlog_slot_is_qent(int slot) {
    return (slot == 1 || slot == 2 || slot == 3 || slot == 8) ? 1 : 0;
}

// The outputs are written only on true, so the caller must check the result before using them.
// Bounds are kept as text until the end, which gives exact decimal numbers for values such as
// 0.00002.
bool dlog_interval_bounds(BcdNumber& low_out, BcdNumber& high_out, const DlogSetupRecord& setup) {
    const char* low = nullptr;
    const char* high = "299";
    switch (setup.sample_mode) {
        case DLOG_MODE_NORMAL:
            low = "0.2";
            break;
        case DLOG_MODE_SHORT: {
            // Whatever sensor sits on SONIC raises the lower bound from 0.0005 to 0.02; on CH1 to
            // CH3 only 307 does.
            bool motion = setup.sensor[DLOG_POS_SONIC] != 0;
            for (int p = DLOG_POS_CH1; p <= DLOG_POS_CH3; ++p)
                motion = motion || setup.sensor[p] == 307;
            low = motion ? "0.02" : "0.0005";
            break;
        }
        case DLOG_MODE_EXTENDED:
            low = "300";
            high = "14400";
            break;
        case DLOG_MODE_FAST:
            low = "0.00002";
            high = "0.0005";
            break;
        case DLOG_MODE_SOUND:
            low = "0.00002";
            high = "0.000027";
            break;
        default:
            return false;
    }
    low_out = gnum_text(low);
    high_out = gnum_text(high);
    return true;
}
