// Entry, device choice and the setup menu.
#include "apps/datalogger/screens/setup/dlog_app.h"

#include <cstring>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_analysis.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_menu_items.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/run/dlog_sampling.h"
#include "apps/datalogger/screens/setup/dlog_advanced.h"
#include "apps/datalogger/screens/setup/dlog_analysis_menu.h"
#include "apps/datalogger/screens/setup/dlog_assign.h"
#include "apps/datalogger/screens/setup/dlog_config.h"
#include "apps/datalogger/screens/setup/dlog_memory.h"
#include "apps/datalogger/screens/setup/dlog_probe_editor.h"
#include "apps/datalogger/screens/setup/dlog_sensor_select.h"
#include "base/busy.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "storage/graph/graph_vwin.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Takes the logger from its launch to the endless setup menu: dlog_app_entry prepares the folder
// and the stored records, dlog_device_choice gets the working memory and a slot, and
// dlog_setup_menu then handles one command per call. The current slot number picks the record that
// the helpers edit, and slot 0 means that no device is chosen yet. Edits are made in the work
// area's records and last only once dlog_setup_save has run; a reload drops what was not saved.
// Cursor and menu level belong to dlog_device_choice, so they outlive each redraw of the menu.
constexpr int32_t kMsgSelectLogger = 2936;
constexpr int32_t kLabelQent = 1346;
constexpr int32_t kLabelKq300 = 1347;
constexpr int32_t kLabelCalib = 1350;
// The commands of F1 and F2 on the device bar; the key loop in dlog_device_choice compares the key
// it reads with these two values.
constexpr int32_t kChooseQent = 13;
constexpr int32_t kChooseKq300 = 14;
// Values of the option argument of dlog_app_entry. Any other value is answered to the caller as
// its distance from kOptionResume.
constexpr int32_t kOptionDeviceChoice = 4;
constexpr int32_t kOptionResume = 5;
constexpr int kMenuFirst = 0;
constexpr int kMenuLast = 4;
constexpr int kSonicOption = 10;

// Taken from the heap by dlog_device_choice and used again while the heap generation stays the
// same. The pointer must not be used across a generation change, because the block behind it is
// gone then.
DlogWork* work_area = nullptr;
uint32_t work_generation = 0;  // the heap generation work_area was taken in

// The five bars of the setup menu (label codes of our label set; user label 1 is CALIB or
// empty).
const FkeyMenu kBars[5] = {
    {{dlog_menu_item(1348, DLOG_MENU_SENSOR), dlog_menu_item(1349, DLOG_MENU_CONFIG),
      dlog_menu_item(-1, DLOG_MENU_CALIB), dlog_menu_item(1351, DLOG_MENU_OTHER),
      dlog_menu_item(1352, DLOG_MENU_MODE), dlog_menu_item(1318, DLOG_MENU_START)}},
    {{DLOG_KEY_NONE, dlog_menu_item(1349, DLOG_MENU_CONFIG), DLOG_KEY_NONE,
      dlog_menu_item(1351, DLOG_MENU_OTHER), dlog_menu_item(1352, DLOG_MENU_MODE),
      dlog_menu_item(1318, DLOG_MENU_START)}},
    {{dlog_menu_item(1, DLOG_MENU_GRAPH), dlog_menu_item(1279, DLOG_MENU_MEMORY), DLOG_KEY_NONE,
      DLOG_KEY_NONE, dlog_menu_item(1353, DLOG_MENU_INITIAL),
      dlog_menu_item(1317, DLOG_MENU_ABOUT)}},
    {{DLOG_KEY_NONE, dlog_menu_item(1279, DLOG_MENU_MEMORY), DLOG_KEY_NONE, DLOG_KEY_NONE,
      dlog_menu_item(1353, DLOG_MENU_INITIAL), dlog_menu_item(1317, DLOG_MENU_ABOUT)}},
    {{dlog_menu_item(1348, DLOG_MENU_SENSOR), dlog_menu_item(1349, DLOG_MENU_CONFIG),
      dlog_menu_item(-1, 0), dlog_menu_item(1351, DLOG_MENU_OTHER),
      dlog_menu_item(1352, DLOG_MENU_MODE), dlog_menu_item(1318, DLOG_MENU_START)}},
};

const FkeyMenu kDeviceBar{{dlog_menu_item(kLabelQent, kChooseQent),
                           dlog_menu_item(kLabelKq300, kChooseKq300), DLOG_KEY_NONE, DLOG_KEY_NONE,
                           DLOG_KEY_NONE, DLOG_KEY_NONE}};

// Makes the picture behind label code -1 of the bars. It has to run before the bar is drawn, since
// bars 0 and 4 both show this label and differ only in whether the key carries a command.
void set_user_label(bool calib) {
    uint8_t picture[FKEY_LABEL_BYTES] = {};
    if (calib) {
        fkey_label_render(fkey_label_caption(kLabelCalib), picture);
    } else {
        fkey_label_frame(picture);
    }
    fkey_set_user_label(1, picture);
}

void opening_status() {
    dlog_status_bar_setup(0, 0, 1);
}

// "VWIN" through the graph records: 0, or 4 when it cannot be read or made. A stored window
// that is invalid is deleted and made again from the initial preset.
int view_setup() {
    VWindow v{};
    // A window that cannot be read needs no deletion, so it goes straight to the preset; the
    // invalid but readable one is deleted further down first.
    if (graph_vwin_read(v) != 0) return graph_vwin_reset(1) == 0 ? 0 : CALC_ERR_MEMORY;
    if (graph_vwin_check(v) == 0) return 0;
    (void)mcs_delete_by_kind(MCS_KIND_LIST, "VWIN");
    return graph_vwin_reset(1) == 0 ? 0 : CALC_ERR_MEMORY;
}

// Stops at the first slot that fails, raises that error and hands it back, so the slots after it
// are not tried in that call.
int create_defaults() {
    for (int n = 1; n <= DLOG_SLOTS; ++n) {
        const int r = dlog_setup_create(0, n);
        if (r != 0) {
            (void)err_raise(r);
            return r;
        }
    }
    return 0;
}

// The position a channel cursor names in a slot (slot 6: 1 is SONIC).
int position_of(int slot, int channel) {
    return slot == 6 && channel == 1 ? DLOG_POS_SONIC : channel;
}

void reset_cursor(DlogChannelCursor& cursor) {
    cursor = DlogChannelCursor{};
}

// The record of the current slot, edited in place by the callers. Slots count from 1 and the array
// from 0, so slot 4 is setups[3]; slot 0 or a number out of range falls back to the first record.
// A reference obtained here keeps naming the old record after the slot changes.
DlogSetupRecord& current(DlogWork& work) {
    int slot = dlog_current_slot();
    if (slot < 1 || slot > DLOG_SLOTS) slot = 1;
    return work.setups[slot - 1];
}

// Reads the stored setup over the one in memory. Callers use it both to drop unsaved edits and to
// pick up what another screen has stored.
void load_current(DlogWork& work) {
    (void)dlog_setup_load(current(work));
}

bool wait_initialise() {
    // A popup that cannot be opened counts as No, so nothing is initialised without an answer.
    if (!dlog_popup(9, 153)) return false;
    dlog_msg_at(2948, 54, 24);
    dlog_msg_at(2949, 72, 48);
    dlog_text_at(7, 5, "Yes:[F1]");
    dlog_text_at(7, 6, "No :[F6]");
    const int r = dlog_wait_yes_no();
    dlog_popup_close();
    return r == DLOG_YES;
}

// Resets the current slot to its defaults but carries over the display switches and the unit
// choices. Channel blocks, cursor and menu level start afresh with the new record.
void initialise(DlogWork& work, DlogChannelCursor& cursor, int& other_level) {
    const int slot = dlog_current_slot();
    // A full copy, not a reference: the load below overwrites the same record, and the old values
    // are still needed after it.
    const DlogSetupRecord old = current(work);
    if (dlog_setup_create(1, slot) != 0) (void)err_box(CALC_ERR_MEMORY, 1);
    DlogSetupRecord& s = current(work);
    // Without a loaded record there is nothing to merge into, so cursor, level and channel blocks
    // stay as they were.
    if (dlog_setup_load(s) == 0) return;
    s.graph_func_off = old.graph_func_off;
    s.coord_off = old.coord_off;
    s.axes_off = old.axes_off;
    s.real_scroll_off = old.real_scroll_off;
    std::memcpy(s.sensor_unit_choice, old.sensor_unit_choice, sizeof s.sensor_unit_choice);
    // Slot 7 needs a sensor at CH1 or Mic, or the menu leaves it for slot 4. The old sensors are
    // therefore put back, and the mode and, for codes 121 and 122, the FFT range are set again to
    // match them.
    if (slot == 7) {
        std::memcpy(s.sensor, old.sensor, sizeof s.sensor);
        (void)dlog_mic_mode_apply(s, s.sensor[DLOG_POS_MIC], 1);
        if (s.sensor[DLOG_POS_MIC] == 121 || s.sensor[DLOG_POS_MIC] == 122)
            (void)dlog_fft_range_default(s);
    }
    (void)dlog_setup_save(s);
    std::memset(work.channel_blocks, 0, sizeof work.channel_blocks);
    reset_cursor(cursor);
    other_level = 0;
}

// The sensor descriptions of positions 0..4.
void describe(const DlogSetupRecord& s, DlogDescriptions& d) {
    // Zeroing first gives a position without a sensor an empty name, which the RIGHT key in the
    // menu takes as nothing to show. A fill that fails is zeroed again for the same reason.
    std::memset(&d, 0, sizeof d);
    for (int p = 0; p <= DLOG_POS_MIC; ++p) {
        if (s.sensor[p] < 1) continue;
        if (dlog_probe_record_fill(d.record[p], s.sensor[p], s.sonic_option) == 0)
            std::memset(&d.record[p], 0, sizeof d.record[p]);
    }
}

// Decides whether the CALIB label is shown. Slots 3 and 6 ask that no gate sensor is present,
// while the other slots ask that the sensor has a class; the axis that comes with the class is not
// needed here.
bool calibration_offered(int slot, const DlogSetupRecord& s, int position) {
    const int32_t code = position < DLOG_SENSOR_POSITIONS ? s.sensor[position] : 0;
    if (code == 0 || dlog_code_calibratable(code) == 0 || dlog_sensor_not_allowed(slot, code) != 0)
        return false;
    if (slot == 3 || slot == 6) return dlog_has_gate_sensor(slot, s) == 0;
    int axis = 0;
    return dlog_sensor_class(s, position, axis) != 0;
}

// Lets the user pick a sensor for the cursor's position, then brings the dependent settings into
// line before the save.
void run_sensor(DlogWork& work, DlogChannelCursor& cursor, DlogDescriptions& d) {
    const int slot = dlog_current_slot();
    DlogSetupRecord& s = current(work);
    const int position = position_of(slot, cursor.channel);
    // Kept to see whether the code really changed. Picking the same sensor again leaves its
    // channel block intact.
    const int32_t before = s.sensor[position];
    int r = DLOG_AGAIN;
    while (r == DLOG_AGAIN) r = dlog_sensor_select(d.record[position], position, s);
    // The unit choices are first derived from the new sensor and then applied, and the interval is
    // limited after that, so the saved record already fits the sensor.
    dlog_sensor_unit_choices_from_sensor(s, position);
    dlog_apply_unit_choices(s);
    dlog_interval_limit(s);
    // With an accelerometer in the setup the trigger is put back to the EXE key, whatever source
    // was chosen before.
    if (dlog_has_accelerometer(s) != 0) s.trigger_source = DLOG_TRIGGER_EXE;
    (void)dlog_setup_save(s);
    if (s.sensor[position] != before)
        std::memset(work.channel_blocks[position], 0, DLOG_CHANNEL_BLOCK);
}

// Shows the configuration screen that fits the slot until it is saved or left. Slots 1 and 4 use
// the time screen, slot 8 the manual one and the rest the general one.
void run_config(DlogWork& work, DlogChannelCursor& cursor) {
    const int slot = dlog_current_slot();
    DlogSetupRecord& s = current(work);
    int row = (slot == 3 || slot == 6) ? 3 : 2;
    for (;;) {
        int r = 0;
        if (slot == 1 || slot == 4) {
            r = dlog_config_time(s);
        } else if (slot == 6) {
            // Slot 6 configures one of two positions: SONIC when CH1 holds no sensor, otherwise
            // CH1.
            r = dlog_config_other(row, s, s.sensor[DLOG_POS_CH1] == 0 ? DLOG_POS_SONIC : 0);
        } else if (slot == 8) {
            r = dlog_config_manual(row, s);
        } else {
            r = dlog_config_other(row, s, cursor.channel);
        }
        if (r == 0) {
            // The screen is left only when the save answers 0. On another answer the loop shows it
            // again with the edits still in memory.
            if (dlog_setup_save(s) == 0) return;
            continue;
        }
        // Leaving without accepting must undo the edits, which were made directly in the work
        // area, so the stored record is read back.
        if (r == DLOG_QUIT || r == DLOG_EXIT) {
            load_current(work);
            return;
        }
    }
}

void run_calib(DlogWork& work, const DlogChannelCursor& cursor, DlogDescriptions& d,
               int other_level) {
    const int slot = dlog_current_slot();
    DlogSetupRecord& s = current(work);
    const int position = position_of(slot, cursor.channel);
    // Checked here as well because dlog_menu_key delivers the CALIB command from the physical key
    // even while the label is blank.
    if (dlog_calibration_offered(other_level, position, s) == 0) return;
    const int r =
        dlog_probe_edit(nullptr, d.record[position], DLOG_EDIT_COPY, s.sensor[position], position);
    // A result of 1 or more is used as the code of the edited probe. The record is read back
    // before that code is assigned, so the assignment starts from the stored setup.
    if (r >= 1) {
        load_current(work);
        (void)dlog_channel_sensor_assign(s, r, position);
        // selection_kind is written for positions 0 to 4 only.
        if (position < 5) s.selection_kind[position] = 2;
        (void)dlog_setup_save(s);
    }
    load_current(work);
}

// Saves the old slot, lets the user choose another one and moves there. The save has to come
// first, because current() names a different record once the slot has changed.
void run_mode(DlogWork& work, DlogChannelCursor& cursor) {
    (void)dlog_setup_save(current(work));
    int slot = dlog_current_slot();
    const int before = slot;
    int row = 2;
    int r = DLOG_AGAIN;
    while (r == DLOG_AGAIN) r = dlog_mode_menu(slot, row);
    // Any other answer leaves the current slot, the cursor and the channel blocks alone.
    if (r != 0) return;
    // The slot is set before the load, since load_current finds its record through it.
    dlog_set_current_slot(slot);
    load_current(work);
    reset_cursor(cursor);
    // Blocks belong to the sensors of the slot left behind, so those the new slot uses are
    // cleared. With a count of 3, that is 3 * 1040 = 3120 bytes from the start of the array.
    if (slot != before) {
        const int n = dlog_channel_block_count(slot);
        std::memset(work.channel_blocks, 0, static_cast<size_t>(n) * DLOG_CHANNEL_BLOCK);
    }
}

// A channel line is two rows high, so one step changes the channel by 1 and the row by 2. Slot 4
// scrolls: at row 2 the window goes back to its top and channel 0 is selected while the row stays.
void move_up(DlogChannelCursor& c, int slot) {
    if (slot == 4 && c.row == 2) {
        c.top = 2;
        c.channel = 0;
        return;
    }
    if (c.row > 2) {
        c.channel -= 1;
        c.row -= 2;
    }
}

void move_down(DlogChannelCursor& c, int slot) {
    // The scroll step of slot 4. From channel 2 at row 6, DOWN gives channel 3 with top 4 and the
    // row still 6; UP then goes to channel 2 at row 4, channel 1 at row 2, and one more UP
    // restores top 2 with channel 0.
    if (slot == 4 && c.row == 6) {
        c.top = 4;
        c.channel = 3;
        return;
    }
    // The last line stands at twice the number of lines, so with 2 lines the cursor stops at row
    // 4.
    if (c.row < 2 * dlog_channel_lines(slot)) {
        c.channel += 1;
        c.row += 2;
    }
}

}  // namespace

DlogWork* dlog_work() {
    return work_area;
}

// Translates the class of the physical key, not the function-key code, into a command. The same
// key means different things on the two levels: class 4 is CONFIG on the first and MEMORY on the
// second. A result of 0 makes the menu go on waiting.
int32_t dlog_menu_key(int other_level) {
    const int slot = dlog_current_slot();
    switch (key_log_class.load()) {
        case 2:
            return KEY_CTRL_MENU;
        case 3:
            // These gaps match the bars: slot 7 has no SENSOR key on its first level, and slots 3
            // and 6 have no GRAPH key on their second.
            if (other_level == 0) return slot == 7 ? 0 : DLOG_MENU_SENSOR;
            return (slot == 3 || slot == 6) ? 0 : DLOG_MENU_GRAPH;
        case 4:
            return other_level == 0 ? DLOG_MENU_CONFIG : DLOG_MENU_MEMORY;
        case 5:
            return other_level == 0 && slot != 7 ? DLOG_MENU_CALIB : 0;
        case 6:
            return other_level == 0 ? DLOG_MENU_OTHER : 0;
        case 7:
            return other_level == 0 ? DLOG_MENU_MODE : DLOG_MENU_INITIAL;
        case 8:
            return other_level == 0 ? DLOG_MENU_START : DLOG_MENU_ABOUT;
        case 9:
            return KEY_CTRL_UP;
        case 10:
            return KEY_CTRL_DOWN;
        case 12:
            return KEY_CTRL_RIGHT;
        case 13:
            return KEY_CTRL_EXIT;
        case 14:
            return KEY_CTRL_EXE;
        case 15:
            return KEY_CTRL_SHIFT;
        case 16:
            return KEY_CTRL_AC;
        case 17:
            return KEY_CTRL_OPTN;
        case 18:
            return 55;
        case 19:
            return 14;
        default:
            return 0;
    }
}

// The run object lives through the whole loop, so each continuation finds the state and the answer
// left by the part before it.
int dlog_sampling() {
    DlogRun run{};
    int outcome = dlog_sampling_run(run);
    // A mode viewed while it runs hands each part over, and goes on with what the analysis
    // answered on it.
    while (outcome == DLOG_RUN_PART) {
        run.answer = dlog_graph_analysis(run.setup, run.view);
        outcome = dlog_sampling_go_on(run);
    }
    if (outcome == DLOG_RUN_ANALYSE) (void)dlog_graph_analysis(run.setup, run.view);
    return outcome == DLOG_RUN_ENDED ? 0 : 1;
}

void dlog_start_sampling(DlogSetupRecord& setup, int slot) {
    // Slot 8 clears axes_off for the run; the user's own value is put back at the end.
    const uint8_t axes = setup.axes_off;
    // The first three sensor codes are stored inside the record itself, so they are still there
    // when the setup is loaded again after the run.
    for (int p = 0; p < 3; ++p) setup.saved_sensor[p] = setup.sensor[p];
    (void)dlog_setup_save(setup);
    // Each slot fixes its sample mode here. Slots 1 and 4 let the setup decide, and slot 7 keeps
    // the mode it already has.
    switch (slot) {
        case 1:
        case 4:
            setup.sample_mode = dlog_time_based_mode(setup);
            break;
        case 2:
        case 5:
            setup.sample_mode = DLOG_MODE_FAST;
            break;
        case 3:
        case 6:
            setup.sample_mode = DLOG_MODE_PERIOD;
            break;
        case 8:
            setup.sample_mode = DLOG_MODE_MANUAL;
            setup.axes_off = 0;
            break;
        default:
            break;
    }
    (void)dlog_setup_save(setup);
    // A sensor that the slot does not allow shows an error in place of the run, but the restoring
    // steps below still follow.
    if (dlog_any_sensor_not_allowed(slot, setup) != 0) {
        (void)dlog_setup_error(14);
    } else {
        (void)dlog_sampling();
    }
    // The run may have changed the stored setup, so it is read back before the kept values are
    // restored. If that fails, nothing is restored or saved.
    if (dlog_setup_load(setup) == 0) return;
    for (int p = 0; p < 3; ++p) setup.sensor[p] = setup.saved_sensor[p];
    dlog_after_sampling(setup);
    setup.axes_off = axes;
    (void)dlog_setup_save(setup);
}

// One round of the menu: choose the bar, draw, wait for a command, carry it out and answer
// DLOG_AGAIN. The caller calls again at once, so a command only has to change the state and the
// next round shows it.
int dlog_setup_menu(DlogChannelCursor& cursor, int& other_level, DlogWork& work) {
    // The device chosen, and every later change of the slot, is kept for the next start.
    dlog_slot_keep();
    const FkeyScreenKeep screen_keep;
    key_mask = 0xE7;
    const FkeyMenusKept menus_kept(kMenuFirst, kMenuLast);
    for (int b = 0; b <= kMenuLast; ++b) fkey_register_menu(b, &kBars[b]);

    int slot = dlog_current_slot();
    DlogSetupRecord& s = current(work);
    // Slot 7 without a sensor at CH1 or Mic has nothing to measure, so the menu continues in slot
    // 4.
    if (slot == 7 && s.sensor[DLOG_POS_CH1] == 0 && s.sensor[DLOG_POS_MIC] == 0) {
        slot = 4;
        dlog_set_current_slot(slot);
    }
    // Looked up again because the slot may just have gone from 7 to 4, and s would still name the
    // record of slot 7.
    DlogSetupRecord& setup = current(work);
    // Bar 4 looks like bar 0 but its third key has no command. In slot 1, a sensor that can be
    // calibrated gives bar 0, no sensor gives bar 4, and the second level gives bar 2.
    int bar = 4;
    bool calib = false;
    const int position = position_of(slot, cursor.channel);
    if (slot == 3 || slot == 6) {
        if (other_level == 1) {
            bar = 3;
        } else {
            calib = calibration_offered(slot, setup, position);
        }
    } else if (slot == 7) {
        bar = other_level == 1 ? 2 : 1;
    } else if (other_level == 1) {
        bar = 2;
    } else {
        calib = calibration_offered(slot, setup, position);
    }
    if (calib) bar = 0;
    set_user_label(calib);
    // Top 4 is the scrolled state that move_down sets for slot 4 alone, so slot 1 cannot keep it;
    // channel 1 is likewise not kept in slot 3.
    if ((slot == 1 && cursor.top == 4) || (slot == 3 && cursor.channel == 1)) reset_cursor(cursor);

    DlogDescriptions d{};
    describe(setup, d);
    fkey_open_level(bar);
    (void)dlog_draw_setup_menu(cursor, d, work.setups);
    KeyCode key = 0;
    for (;;) {
        fkey_draw_bar();
        KeyCode raw = 0;
        (void)key_wait_ex(&raw, 0, nullptr, 0, 0);
        // SETUP and QUIT are taken as they come, and any other key is decoded again from its
        // physical class.
        key = (raw == KEY_CTRL_SETUP || raw == KEY_CTRL_QUIT) ? raw : dlog_menu_key(other_level);
        if (key != 0) break;
    }
    fkey_close_level();
    // Read before the shift state may be cleared; MENU and code 55 act differently when shifted.
    const bool shifted = (system_state.shift_state & KEY_STATE_SHIFT) != 0;
    // Other commands use up a pending SHIFT. The keys listed here keep it, for their own case
    // below or for the next key.
    if (key != KEY_CTRL_SHIFT && key != 14 && key != 55 && key != KEY_CTRL_MENU &&
        key != KEY_CTRL_AC)
        (void)status_set_shift_state(KEY_STATE_NONE);

    switch (key) {
        case DLOG_MENU_SENSOR:
            run_sensor(work, cursor, d);
            break;
        case DLOG_MENU_CONFIG:
            run_config(work, cursor);
            break;
        case DLOG_MENU_CALIB:
            run_calib(work, cursor, d, other_level);
            break;
        case DLOG_MENU_OTHER:
            other_level = 1;
            break;
        case DLOG_MENU_MODE:
            run_mode(work, cursor);
            break;
        case DLOG_MENU_START:
        case KEY_CTRL_EXE:
            // START runs the stored setup, so the record is read back first.
            load_current(work);
            dlog_start_sampling(current(work), dlog_current_slot());
            break;
        case DLOG_MENU_MEMORY:
            (void)dlog_setup_save(setup);
            (void)dlog_memory_screen(4, 0);
            // The memory screen may have replaced setups, so the cursor starts afresh and the
            // record is read again.
            reset_cursor(cursor);
            load_current(work);
            break;
        case DLOG_MENU_GRAPH: {
            const int code = (slot == 1 || slot == 8) ? 3 : slot == 4 ? 4 : slot == 6 ? 2 : 1;
            (void)dlog_analysis_menu(code);
            load_current(work);
            break;
        }
        case DLOG_MENU_INITIAL:
            if (wait_initialise()) initialise(work, cursor, other_level);
            break;
        case DLOG_MENU_ABOUT:
            (void)dlog_device_info();
            break;
        case KEY_CTRL_EXIT:
        case KEY_CTRL_QUIT:
            // EXIT only goes back from the second level to the first. On the first level it
            // changes nothing, because this menu has no way out of its own.
            if (other_level == 1) other_level = 0;
            break;
        case KEY_CTRL_MENU:
            // MENU alone opens the main menu; with SHIFT it goes on into the SETUP case.
            if (!shifted) {
                key_open_main_menu();
                break;
            }
            [[fallthrough]];
        case KEY_CTRL_SETUP: {
            (void)status_set_shift_state(KEY_STATE_NONE);
            int new_slot = dlog_current_slot();
            (void)dlog_advanced_settings(new_slot);
            // The cursor describes lines of the old slot and is not valid for another one.
            if (new_slot != slot) reset_cursor(cursor);
            load_current(work);
            break;
        }
        case KEY_CTRL_OPTN:
            // On these lines OPTN switches the sonic option between 0 and 10 and saves it at once.
            if ((slot == 4 && cursor.row == 6) || (slot == 6 && cursor.row == 4)) {
                setup.sonic_option = setup.sonic_option == 0 ? kSonicOption : 0;
                (void)dlog_setup_save(setup);
            }
            break;
        case KEY_CTRL_UP:
            move_up(cursor, slot);
            break;
        case KEY_CTRL_DOWN:
            move_down(cursor, slot);
            break;
        case KEY_CTRL_RIGHT: {
            int p = position;
            // Slot 6 takes the position from the row: row 4 is SONIC and the other row is CH1.
            if (slot == 6) p = cursor.row == 4 ? DLOG_POS_SONIC : DLOG_POS_CH1;
            if (d.record[p].name[0] != 0)
                (void)dlog_sensor_properties(d.record[p], setup.sensor[p] > 999 ? 1 : 0);
            break;
        }
        case 55:
            if (shifted) {
                int32_t column = KEY_INJECT_CODE;
                int32_t row = KEY_INJECT_CODE;
                (void)key_queue_put(&column, &row, KEY_CTRL_CAPTURE_RUN, 0);
            }
            break;
        default:
            break;
    }
    return DLOG_AGAIN;
}

// Besides choosing the device, this holds the main loop. The outer loop comes round again only
// when the view window cannot be set up, since dlog_setup_menu answers DLOG_AGAIN each time.
void dlog_device_choice() {
    // The heap is emptied at every application start: a block of an earlier run is gone.
    if (work_area == nullptr || work_generation != heap_generation()) {
        work_area = static_cast<DlogWork*>(heap_alloc(sizeof(DlogWork)));
        work_generation = heap_generation();
    }
    if (work_area == nullptr) {
        // Nothing below works without this memory, so the error box is shown over and over and the
        // code never goes on with a null pointer.
        for (;;) (void)err_box(CALC_ERR_MEMORY, 1);
    }
    std::memset(work_area, 0, sizeof(DlogWork));
    dlog_layer_clear(work_area->layer);
    for (;;) {
        // A slot recalled from an earlier run skips the question.
        if (dlog_current_slot() == 0) {
            const FkeyMenusKept families_kept(FkeyKept::families);
            fkey_register_menu(0, &kDeviceBar);
            fkey_push_base_menu(0);
            disp_fill_content(COLOR_WHITE);
            opening_status();
            MessageText title{};
            msg_get_text(kMsgSelectLogger, &title);
            const DispArea banner{0, 0, DISP_WIDTH - 1, TEXT_CELL_HEIGHT - 1};
            msg_select_codepage(title.code_page);
            (void)text_draw_title_banner(&banner, 0, title.text);
            // The title may need its own code page; it is set back before the plain text lines are
            // drawn.
            msg_select_codepage(0);
            dlog_text_at(1, 2, "F1:QENT");
            dlog_text_at(1, 3, "F2:KQ-300");
            for (;;) {
                fkey_draw_bar();
                KeyCode key = 0;
                if (key_wait(&key) != 0) continue;
                if (key == kChooseQent) {
                    // QENT starts in slot 1 and KQ-300 in slot 4, the time-based slot of each
                    // device.
                    dlog_set_current_slot(1);
                    break;
                }
                if (key == kChooseKq300) {
                    dlog_set_current_slot(4);
                    break;
                }
            }
            fkey_pop_base_menu();
        }
        (void)create_defaults();
        const int v = view_setup();
        if (v != 0) {
            (void)err_raise(v);
            // Slot 0 makes the next pass ask for the device again.
            dlog_set_current_slot(0);
            continue;
        }
        DlogChannelCursor cursor{};
        int other_level = 0;
        // Loading goes through the current slot, so the slot is moved over all the setups and put
        // back afterwards. The first failure ends the loop, and the remaining records stay zeroed.
        const int kept = dlog_current_slot();
        for (int n = 1; n <= DLOG_SLOTS; ++n) {
            dlog_set_current_slot(n);
            if (dlog_setup_load(work_area->setups[n - 1]) == 0) break;
        }
        dlog_set_current_slot(kept);
        std::memset(work_area->channel_blocks, 0, sizeof work_area->channel_blocks);
        while (dlog_setup_menu(cursor, other_level, *work_area) == DLOG_AGAIN) {
        }
    }
}

// A normal start ends in dlog_device_choice, which never returns. A strip start carries on and is
// steered by option.
int dlog_app_entry(int normal_start, int option) {
    // The device chosen in an earlier run, before the status bar shows the slot's indicator.
    dlog_slot_recall();
    status_clear_text(1);
    opening_status();
    int index = 0;
    (void)mcs_folder_create(FOLDER_TRAX4, &index);
    dlog_in_strip = normal_start == 0;
    dlog_check_entry_memory();
    // Stored records are upgraded before any setup is created or loaded from them.
    dlog_memory_errors(dlog_records_upgrade());
    dlog_old_records_upgrade();
    if (normal_start != 0) dlog_device_choice();
    if (create_defaults() != 0) return 0;
    if (view_setup() != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    if (option == kOptionDeviceChoice) dlog_device_choice();
    // Option 3, for example, is answered with -2.
    if (option != kOptionResume) return option - kOptionResume;
    // Resume the graph analysis of the current setup, and again each time it is left.
    for (;;) {
        // Setup and state are made new in every round, so what was changed in storage during the
        // analysis shows in the next one.
        DlogSetupRecord setup{};
        if (!dlog_resume_setup(setup)) dlog_device_choice();
        DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
        state.bar_hidden = 0;
        (void)dlog_graph_analysis(setup, state);
    }
}

bool dlog_resume_setup(DlogSetupRecord& setup) {
    if (dlog_current_slot() == 0) return false;
    // A setup that cannot be loaded has shown its Memory ERROR once; the device choice follows
    // instead of asking again and again.
    if (dlog_setup_load(setup) == 0) return false;
    if (setup.graph_source[0] == 0 && setup.graph_source[1] == 0 && setup.graph_source[2] == 0)
        return false;
    // One visible graph is enough: hidden flags 1, 1, 0 give true, and 1, 1, 1 give false.
    return !(setup.graph_hidden[0] == 1 && setup.graph_hidden[1] == 1 &&
             setup.graph_hidden[2] == 1);
}
