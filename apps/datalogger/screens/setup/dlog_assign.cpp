// Sensor assignment rules, the FFT range menu and the catalogue list popups.
#include "apps/datalogger/screens/setup/dlog_assign.h"

#include <cstring>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Decides which sensors a slot may offer and what else in a setup must change when one is
// assigned. The two popups filter the catalogue through offered and hand the chosen code back in
// code_out without touching a setup. dlog_channel_sensor_assign then applies the rules of the
// sample mode, followed by those of the position, and stores the code last. Changes are made to
// the record passed in; saving it is left to the caller.
constexpr int kPositions = 5;  // CH1, CH2, CH3, SONIC, Mic
constexpr int32_t kFftWord = 500;
constexpr int kBlack = 0;
constexpr int kMagenta = 5;
constexpr int kWhite = 7;
// The list rows of the catalogue popups: names at column 3, label messages at x 54 stopping
// before the scroll marks' column 19.
constexpr int32_t kListNameX = 36;
constexpr int32_t kListMessageX = 54;
constexpr int32_t kListTextColumns = 18;
// The text takes 18 columns of 18 pixels, so the mark starts at x 324, the left edge of column 19.
constexpr int32_t kListMarkX = 18 * kListTextColumns;

// The two codes that dlog_setup_photogate runs in PERIOD mode; the two of is_pulley get CLOCK
// mode.
bool is_gate(int32_t a) {
    return a == 30 || a == 343;
}

bool is_pulley(int32_t a) {
    return a == 89 || a == 344;
}

// Empties the five positions up to Mic. Positions above that keep their sensors.
void clear_sensors(DlogSetupRecord& s) {
    for (int p = 0; p < kPositions; ++p) s.sensor[p] = 0;
}

// Shows the reason for a refusal and waits for a key. It has no access to the setup, so the caller
// must leave without storing the sensor.
void refuse(const char* what, int column) {
    (void)popup_open(4);
    dlog_text_at(4, 3, "Trax Setup ERROR");
    dlog_text_at(column, 5, what);
    (void)dlog_wait_any_key();
    dlog_popup_close();
}

// The fallback when a sensor does not fit the present mode: 101 samples one second apart, which
// span 100 seconds, started by EXE and without FFT. The sensors are left alone.
void realtime_one_second(DlogSetupRecord& s) {
    s.sample_mode = DLOG_MODE_NORMAL;
    s.interval = gnum_int(1);
    s.interval_unit = DLOG_UNIT_SEC;
    s.sample_count = 101;
    s.fft_off = 1;
    s.trigger_source = DLOG_TRIGGER_EXE;
}

struct FftRow {
    const char* text;
    const char* interval;
    int32_t samples;
    int32_t low;
    int32_t high;
};
// The lower limit follows from the recording time: 61E-6 s * 8192 is about 0.5 s, which gives 2
// Hz, and 31E-6 s * 4096 is about 0.127 s, which gives about 8 Hz. The upper limit is 500 times
// the lower one in each row. Interval, samples and limits must therefore change together.
constexpr FftRow kFftRows[4] = {
    {"2 - 1000Hz:[F1]", "61E-6", 8192, 2, 1000},
    {"4 - 2000Hz:[F2]", "31E-6", 8192, 4, 2000},
    {"6 - 3000Hz:[F3]", "20E-6", 8192, 6, 3000},
    {"8 - 4000Hz:[F4]", "31E-6", 4096, 8, 4000},
};

// Sets the interval, count and FFT fields as one group. Sample mode, interval unit and trigger are
// not touched, so the caller has to see to them.
void apply_fft(DlogSetupRecord& s, const FftRow& row) {
    s.interval = gnum_text(row.interval);
    s.sample_count = row.samples;
    s.fft_range = gnum_int(row.low);
    s.fft_max_frequency = gnum_int(row.high);
    s.fft_off = 0;
    s.fft_points = kFftWord;
}

// ---- Accelerometer rules of list 6 ----------------------------------------------------------

struct AccelState {
    // Axes already measured by the other channels; an axis in use is not offered a second time.
    bool x_used, y_used, z_used;
    // Range marks of the accelerometers on the other channels, tested against three flag bits when
    // a group is listed.
    bool mark40, mark20, any_range;
};

// Collects what the accelerometers on the other channels rule out. Lists other than 6 get an empty
// state, which rules out nothing, and so does a setup that cannot be read.
AccelState accel_state(int list, int channel, int slot) {
    AccelState a{};
    if (list != 6) return a;
    DlogSetupRecord s{};
    if (!dlog_setup_read_quiet(s)) return a;
    for (int p = 0; p < 3; ++p) {
        // The channel being assigned does not count against itself, so its sensor can be swapped
        // for another one on the same axis.
        if (p == channel) continue;
        const int32_t c = s.sensor[p];
        // Codes 364 to 366 are X, 367, 368 and 370 are Y, and 371 to 373 are Z; 369 belongs to
        // none of them.
        a.x_used = a.x_used || (c >= 364 && c <= 366);
        a.y_used = a.y_used || c == 367 || c == 368 || c == 370;
        a.z_used = a.z_used || (c >= 371 && c <= 373);
        // The third code of each axis (366, 370, 373) sets both marks but not any_range. With 365
        // on another channel, x_used, mark40 and any_range are set and mark20 is not.
        a.mark40 = a.mark40 || c == 365 || c == 368 || c == 372 || c == 366 || c == 370 || c == 373;
        a.mark20 = a.mark20 || c == 364 || c == 367 || c == 371 || c == 366 || c == 370 || c == 373;
        a.any_range =
            a.any_range || c == 364 || c == 367 || c == 371 || c == 365 || c == 368 || c == 372;
    }
    // In slots 4 to 7 all three axes count as taken, so list 6 offers no entry there that an axis
    // rule covers.
    if (slot >= 4 && slot <= 7) a.x_used = a.y_used = a.z_used = true;
    return a;
}

// Tests one catalogue entry against list, slot and level, where level 0 is the main list and level
// 1 a group opened from it. The sonic and sound lists depend on one flag alone, whatever the slot.
bool offered(const DlogProbeEntry& e, int list, int level, int slot, const AccelState& a) {
    const uint32_t f = e.flags;
    if (list == 3 || list == 4 || list == 9) return (f & DLOG_PROBE_SONIC) != 0;
    if (list == 5 || list == 7) return (f & DLOG_PROBE_SOUND) != 0;
    bool ok = false;
    bool axis_rule = false;
    switch (slot) {
        case 1:
        case 4:
            // Sonic probes are kept out of the main list here but may appear inside a group.
            ok = (f & DLOG_PROBE_TIME_BASED) != 0 && (level == 1 || (f & DLOG_PROBE_SONIC) == 0);
            axis_rule = true;
            break;
        case 2:
        case 5:
            ok = (f & DLOG_PROBE_FAST) != 0;
            break;
        case 3:
        case 6:
            ok = (f & DLOG_PROBE_PERIOD) != 0;
            break;
        case 7:
            ok = (f & DLOG_PROBE_MIC_SPEAKER) != 0;
            break;
        case 8:
            // In slot 8 the main list asks for the manual flag, while the members of a group are
            // tested by the time-based one.
            ok = level == 0 ? (f & DLOG_PROBE_MANUAL) != 0 && (f & DLOG_PROBE_SONIC) == 0
                            : (f & DLOG_PROBE_TIME_BASED) != 0;
            axis_rule = true;
            break;
        default:
            break;
    }
    // Slots 1, 4 and 8 alone go on to the accelerometer checks.
    if (!ok || !axis_rule) return ok;
    // The main list drops an entry whose axis is in use; a group drops members by their range bits
    // instead.
    if (level == 0) {
        if ((f & DLOG_PROBE_AXIS_X) != 0 && a.x_used) return false;
        if ((f & DLOG_PROBE_AXIS_Y) != 0 && a.y_used) return false;
        if ((f & DLOG_PROBE_AXIS_Z) != 0 && a.z_used) return false;
        return true;
    }
    if ((f & 0x10000) != 0 && a.mark40) return false;
    if ((f & 0x20000) != 0 && a.mark20) return false;
    if ((f & 0x40000) != 0 && a.any_range) return false;
    return true;
}

// List 8 has no title: run_list draws nothing for message 0 without a text.
int32_t list_title(int list) {
    switch (list) {
        case 1:
        case 3:
            return 2969;
        case 6:
        case 7:
            return 2968;
        case 8:
            return 0;
        default:
            return 2970;
    }
}

// The records a popup offers (no heap: a MENU key may leave from inside the popup).
struct Entries {
    // Room for the whole catalogue. push_back checks no limit, and this holds because the loops
    // that fill it add each record at most once.
    int index[DLOG_CATALOGUE_SIZE];
    int count = 0;
    void push_back(int i) { index[count++] = i; }
    int size() const { return count; }
    int operator[](int i) const { return index[i]; }
};

// One row of a list popup on a text line, drawn inside the popup's frame only: the cursor row
// reversed across the frame's inner width, a label message at x 54 or the record's name at
// column 3, and the scroll mark at column 19. No entry leaves the row blank.
void draw_list_row(int line, const DlogProbeEntry* e, bool on, const char* mark) {
    const int32_t y = 24 * (line - 1);
    const int fg = on ? kWhite : kBlack;
    const int bg = on ? kBlack : kWhite;
    // The whole row is cleared first, so a shorter name leaves nothing of the longer one drawn
    // before it.
    disp_fill_content_clipped(POPUP_TEXT_CLEAR_X1, y, POPUP_TEXT_CLEAR_X2, y + 23, bg);
    if (e == nullptr) return;
    if (e->label_message > 0) {
        (void)text_draw_msg(kListTextColumns, e->label_message, kListMessageX, y, on ? 2 : 0,
                            kBlack);
    } else {
        // Sixteen characters and the closing zero.
        char name[17] = {};
        dlog_text_copy(name, e->name, 16);
        text_draw_at_colors(kListNameX, fg, bg, reinterpret_cast<const uint8_t*>(name), y, 0);
    }
    if (mark != nullptr)
        text_draw_at_colors(kListMarkX, kMagenta, bg, reinterpret_cast<const uint8_t*>(mark), y, 0);
}

// One scrolling list of records in the popup: rows 3..7.
int run_list(const Entries& entries, int32_t title_message, const char* title_text,
             int32_t& code_out, int list, int channel, bool first_level) {
    // Shows five entries at a time and answers DLOG_ACCEPTED, DLOG_EXIT or DLOG_QUIT. Choosing a
    // head calls dlog_probe_group_popup, which comes back here with first_level false, so the
    // nesting ends at two levels.
    constexpr int kRows = 5;
    int top = 0;
    int cursor = 0;
    // Each pass opens the popup anew. Top and cursor are kept outside the loop, so coming back
    // from a group shows the list at the same place.
    for (;;) {
        if (!dlog_popup(9, 177)) return DLOG_QUIT;
        if (title_message > 0) {
            dlog_msg_at(title_message, 36, 24);
        } else if (title_text != nullptr) {
            dlog_text_at(3, 2, title_text);
        }
        bool redraw = false;
        while (!redraw) {
            // The down arrow stands only where offered entries follow: a list whose last
            // record is not offered here would otherwise mark a scroll that leads nowhere.
            const bool marks = entries.size() >= 2 || first_level;
            for (int r = 0; r < kRows; ++r) {
                const int i = top + r;
                const char* mark = nullptr;
                if (marks && r == 0 && top > 0) mark = "\xE6\x92";
                if (marks && r == kRows - 1 && top + kRows < entries.size()) mark = "\xE6\x93";
                draw_list_row(3 + r, i < entries.size() ? &dlog_probe_entry(entries[i]) : nullptr,
                              i == cursor, mark);
            }
            KeyCode key = 0;
            if (key_wait(&key) != 0) continue;
            const int n = entries.size();
            if (key == KEY_CTRL_UP && cursor > 0) {
                --cursor;
                if (cursor < top) top = cursor;
            } else if (key == KEY_CTRL_DOWN && cursor + 1 < n) {
                ++cursor;
                // Scrolls just enough to keep the cursor visible: with top 0, moving from entry 4
                // to 5 gives top 5 - 5 + 1 = 1.
                if (cursor >= top + kRows) top = cursor - kRows + 1;
            } else if (key == KEY_CTRL_EXE && cursor < n) {
                // The bound on the cursor covers an empty list, where EXE does nothing and EXIT or
                // QUIT is the way out.
                const int index = entries[cursor];
                const DlogProbeEntry& e = dlog_probe_entry(index);
                if (first_level && (e.flags & DLOG_PROBE_HEAD) != 0) {
                    // The list closes before the group opens a popup of its own.
                    dlog_popup_close();
                    const int r = dlog_probe_group_popup(index, code_out, list, channel);
                    // EXIT inside the group means one level back, so the list is opened again. An
                    // accepted code or QUIT passes straight through to the caller.
                    if (r != DLOG_EXIT) return r;
                    redraw = true;
                    continue;
                }
                // Written on acceptance only; after EXIT or QUIT the caller's value is unchanged.
                code_out = e.code;
                dlog_popup_close();
                return DLOG_ACCEPTED;
            } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
                dlog_popup_close();
                return key == KEY_CTRL_EXIT ? DLOG_EXIT : DLOG_QUIT;
            }
        }
    }
}

}  // namespace

DlogSetupRecord& dlog_setup_to_realtime(DlogSetupRecord& setup) {
    realtime_one_second(setup);
    return setup;
}

// Sets mode, trigger and count for a photogate or pulley at position k. It also empties all five
// sensor positions, including k, so the caller has to store the code afterwards.
void dlog_setup_photogate(int32_t a, DlogSetupRecord& setup, int k) {
    if (is_gate(a)) {
        setup.sample_mode = DLOG_MODE_PERIOD;
        setup.trigger_edge = 0;
        setup.sample_count = 10;
    } else if (is_pulley(a)) {
        setup.sample_mode = DLOG_MODE_CLOCK;
        setup.trigger_edge = 0;
        // The count is worked out on a copy with the pulley at CH1, whichever position it is meant
        // for, so the real setup does not get a sensor there.
        DlogSetupRecord as_ch1 = setup;
        as_ch1.sensor[DLOG_POS_CH1] = a;
        setup.sample_count = dlog_pulley_count(gnum_int(1), as_ch1);
    }
    setup.interval = gnum_int(1);
    setup.byte81 = 1;
    // Position 0 triggers on CH1, and every other position on SONIC2.
    setup.trigger_source = k != 0 ? DLOG_TRIGGER_SONIC2 : DLOG_TRIGGER_CH1;
    setup.trigger_value = gnum_int(2);
    clear_sensors(setup);
    setup.sonic_option = 0;
}

// Proposes the middle of the sensor's range, so a range of 0 to 5 gives 2.5. Photogates get a
// fixed 2. On a result of 0, out has not been written and the old threshold stands.
int dlog_trigger_threshold_default(BcdNumber& out, int32_t a) {
    if (dlog_is_photogate(a)) {
        out = gnum_int(2);
        return 1;
    }
    BcdNumber high{};
    BcdNumber low{};
    if (dlog_probe_find(a) < 0 && !dlog_is_custom_code(a)) return 0;
    if (dlog_probe_range(high, low, a) != 0) return 0;
    const BcdNumber sum = gnum_add(low, high);
    // A range such as -10 to 10 has the sum zero and gives 0 directly, without the division.
    out = gnum_is_zero(sum) ? gnum_int(0) : gnum_div(sum, gnum_int(2));
    return 1;
}

// Puts sensor a at position k and adjusts the rest of the setup to it. The rules of the present
// mode come first and may change the mode, interval or trigger that the position rules below then
// read. The answer is DLOG_AGAIN on every path, even after a refusal, so it does not tell whether
// the sensor was stored.
int dlog_channel_sensor_assign(DlogSetupRecord& setup, int32_t a, int k) {
    switch (setup.sample_mode) {
        case DLOG_MODE_PERIOD:
        case DLOG_MODE_CLOCK:
            // A sensor away from CH1 ends gate timing: photogates are removed and the setup goes
            // to one-second sampling.
            if (k != 0) {
                for (int p = 0; p < kPositions; ++p) {
                    if (dlog_is_photogate(setup.sensor[p])) setup.sensor[p] = 0;
                }
                realtime_one_second(setup);
            } else if ((a >= 7 && a <= 9) || (a >= 302 && a <= 305)) {
                refuse("[Sample-Mode]", 5);
                return DLOG_AGAIN;
            } else if (a == 307) {
                dlog_setup_to_realtime(setup);
            } else {
                // CH1 takes over the timing, so a photogate at SONIC has to go and a trigger on
                // SONIC2 moves to CH1.
                if (dlog_is_photogate(setup.sensor[DLOG_POS_SONIC])) {
                    setup.sensor[DLOG_POS_SONIC] = 0;
                    setup.selection_kind[DLOG_POS_SONIC] = 0;
                }
                if (setup.trigger_source == DLOG_TRIGGER_SONIC2)
                    setup.trigger_source = DLOG_TRIGGER_CH1;
            }
            break;
        case DLOG_MODE_EXTENDED:
            // Sensors with a warm-up time and the accelerometer codes leave extended mode for
            // normal sampling every 299 seconds.
            if (dlog_probe_warmup(a) > 0 || (a >= 364 && a <= 373 && a != 369)) {
                setup.sample_mode = DLOG_MODE_NORMAL;
                setup.interval = gnum_int(299);
                setup.interval_unit = DLOG_UNIT_SEC;
            }
            break;
        case DLOG_MODE_FAST:
            // In fast mode CH1 and Mic exclude each other. Assigning one removes the other, and a
            // trigger that relied on the removed one goes back to EXE.
            if (k == 0) {
                setup.sensor[DLOG_POS_MIC] = 0;
                if (a == 307) {
                    dlog_setup_to_realtime(setup);
                } else if (setup.trigger_source == DLOG_TRIGGER_MIC) {
                    setup.trigger_source = DLOG_TRIGGER_EXE;
                }
            } else if (k == DLOG_POS_MIC) {
                setup.sensor[DLOG_POS_CH1] = 0;
                if (setup.trigger_source == DLOG_TRIGGER_CH1)
                    setup.trigger_source = DLOG_TRIGGER_EXE;
            } else if (k >= 1 && k <= 3) {
                // CH2, CH3 and SONIC do not stay in fast mode; the setup changes to one-second
                // sampling.
                setup.sensor[DLOG_POS_MIC] = 0;
                dlog_setup_to_realtime(setup);
            }
            break;
        case DLOG_MODE_SOUND:
            clear_sensors(setup);
            realtime_one_second(setup);
            break;
        case DLOG_MODE_MANUAL:
            // Manual sampling takes the code as it is, without the interval and trigger rules
            // below.
            if (k >= 0 && k < DLOG_SENSOR_POSITIONS) setup.sensor[k] = a;
            return DLOG_AGAIN;
        default:
            break;
    }
    // Positions beyond Mic have no rules of their own; an index past the array is ignored.
    if (k > DLOG_POS_MIC) {
        if (k < DLOG_SENSOR_POSITIONS) setup.sensor[k] = a;
        return DLOG_AGAIN;
    }
    // Measured after the mode rules, which may have set the interval to 1 second. Exactly 0.02
    // does not count as short.
    const bool short_interval = gnum_lt(setup.interval, gnum_text("0.02"));
    if (k <= DLOG_POS_CH3) {
        if (dlog_is_photogate(a)) {
            dlog_setup_photogate(a, setup, k);
        } else if (a == 307 && short_interval) {
            // Code 307 needs at least 0.02 seconds. This path returns early, so Mic and the
            // trigger keep their values.
            setup.sample_mode = DLOG_MODE_NORMAL;
            setup.interval = gnum_text("0.02");
            setup.sensor[k] = a;
            return DLOG_AGAIN;
        } else {
            setup.sensor[DLOG_POS_MIC] = 0;
            // The threshold belongs to the sensor's range, so it is renewed when a channel is the
            // trigger source. If no default is found, the old value remains.
            if (setup.trigger_source >= DLOG_TRIGGER_CH1 &&
                setup.trigger_source <= DLOG_TRIGGER_CH3)
                (void)dlog_trigger_threshold_default(setup.trigger_value, a);
        }
    } else if (k == DLOG_POS_SONIC) {
        if (dlog_is_photogate(a)) {
            dlog_setup_photogate(a, setup, k);
            setup.sonic_option = 0;
        } else if (short_interval) {
            setup.sample_mode = DLOG_MODE_NORMAL;
            setup.interval = gnum_text("0.02");
        } else {
            // The source as the mode's rules above have left it.
            const bool channel_trigger = setup.trigger_source >= DLOG_TRIGGER_CH1 &&
                                         setup.trigger_source <= DLOG_TRIGGER_CH3;
            // Codes 102 and 103 cannot be combined with a trigger on CH1 to CH3. The refusal
            // returns before the code is stored.
            if ((a == 102 || a == 103) && channel_trigger) {
                refuse("[Channel-Sensor]", 4);
                return DLOG_AGAIN;
            }
            if (a == 102 || a == 103) setup.sonic_option = 10;
            if (setup.trigger_source == DLOG_TRIGGER_SONIC)
                (void)dlog_trigger_threshold_default(setup.trigger_value, a);
        }
    } else {
        const int32_t old = setup.sensor[DLOG_POS_MIC];
        const bool microphone = a == 111 || a == 121;
        // Settings are replaced when fast mode is entered or 111 gives way to 121. Going from 121
        // to 111 inside fast mode stores the code alone.
        const bool changes =
            microphone && (setup.sample_mode != DLOG_MODE_FAST || (old == 111 && a == 121));
        if (changes) {
            setup.sample_mode = DLOG_MODE_FAST;
            setup.interval_unit = DLOG_UNIT_USEC;
            if (a == 111) {
                // 5001 samples have 5000 gaps of 2E-5 s, which makes a recording of 0.1 s.
                setup.interval = gnum_text("2E-5");
                setup.sample_count = 5001;
                setup.fft_off = 1;
            } else {
                apply_fft(setup, kFftRows[0]);
            }
            setup.trigger_source = DLOG_TRIGGER_EXE;
            clear_sensors(setup);
            setup.sonic_option = 0;
        }
    }
    // Must stay last: the photogate and microphone branches clear the positions, and storing the
    // code earlier would lose it.
    setup.sensor[k] = a;
    return DLOG_AGAIN;
}

// The setup changes only when a range is chosen; EXIT and QUIT leave it as it was.
int dlog_fft_range_menu(DlogSetupRecord& setup) {
    if (!dlog_popup(9, 153)) return DLOG_QUIT;
    dlog_msg_at(3065, 36, 24);
    for (int i = 0; i < 4; ++i) dlog_text_at(3, 2 + i + 1, kFftRows[i].text);
    for (;;) {
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        // Relies on the codes of F1 to F4 following one another: F3 gives index 2, the 6 - 3000Hz
        // row.
        if (key >= KEY_CTRL_F1 && key < KEY_CTRL_F1 + 4) {
            apply_fft(setup, kFftRows[key - KEY_CTRL_F1]);
            dlog_popup_close();
            return DLOG_ACCEPTED;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            dlog_popup_close();
            return key == KEY_CTRL_EXIT ? DLOG_EXIT : DLOG_QUIT;
        }
    }
}

int dlog_fft_range_default(DlogSetupRecord& setup) {
    apply_fft(setup, kFftRows[0]);
    return 0;
}

// Answers for one record the question the popups ask for a whole list. The slot comes from the
// setup passed in, but the accelerometers on other channels are read from the stored setup, so
// unsaved changes do not count there.
bool dlog_probe_offered(int index, int list, int level, int channel, const DlogSetupRecord& setup) {
    const AccelState a = accel_state(list, channel, setup.slot);
    return offered(dlog_probe_entry(index), list, level, setup.slot, a);
}

int dlog_probe_list_popup(int32_t& code_out, int list, int channel) {
    if (list < 1 || list > 9) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return DLOG_QUIT;
    }
    const int slot = dlog_current_slot();
    const AccelState a = accel_state(list, channel, slot);
    const DlogProbeList l = dlog_probe_list(list);
    Entries entries;
    for (int i = l.first; i < l.first + l.count; ++i) {
        const DlogProbeEntry& e = dlog_probe_entry(i);
        // Members of a group are left out here and appear when their head is chosen.
        if ((e.flags & DLOG_PROBE_MEMBER) != 0) continue;
        if (offered(e, list, 0, slot, a)) entries.push_back(i);
    }
    return run_list(entries, list_title(list), nullptr, code_out, list, channel, true);
}

// Lists the members that belong to head. It leans on the order of the catalogue, where members
// stand directly behind their head.
int dlog_probe_group_popup(int head, int32_t& code_out, int list, int channel) {
    const int slot = dlog_current_slot();
    const AccelState a = accel_state(list, channel, slot);
    Entries entries;
    for (int i = head + 1; i < DLOG_CATALOGUE_SIZE; ++i) {
        const DlogProbeEntry& e = dlog_probe_entry(i);
        // The next head, a single entry or a record without flags ends the group. A member that is
        // merely not offered is skipped, and the search goes on.
        if ((e.flags & (DLOG_PROBE_HEAD | DLOG_PROBE_SINGLE)) != 0 || e.flags == 0) break;
        if (offered(e, list, 1, slot, a)) entries.push_back(i);
    }
    const DlogProbeEntry& h = dlog_probe_entry(head);
    // The head supplies the title: its message when it has one, otherwise its name.
    return run_list(entries, h.label_message, h.name, code_out, list, channel, false);
}
