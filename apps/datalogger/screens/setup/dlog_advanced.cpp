// The advanced settings: device, display switches and sensor units.
#include "apps/datalogger/screens/setup/dlog_advanced.h"

#include <cstring>

#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_menu_items.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/setup/dlog_setup_draw.h"
#include "base/display.h"
#include "sysui/fkey_menu.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Shows twelve settings in a window of seven rows and changes them key by key.
// dlog_advanced_settings loads the setups of all slots into one array and runs dlog_advanced_list
// until it answers something other than DLOG_AGAIN; each run draws the window, waits for one key
// and acts on it. The slot, the window's first item and the selected item belong to the caller and
// are passed by reference. Items count from 1, while the tables and dlog_item_value take an index
// from 0. Load and save take no slot number, so dlog_set_current_slot has to come before them.
constexpr int kItems = 12;
constexpr int kShown = 7;
// The highest first item that still fills the window: 12 - 7 + 1 = 6 shows items 6 to 12. A larger
// one would make dlog_advanced_draw read past the label tables.
constexpr int kLastFirst = 6;

// The second number of an item is the code its key delivers, not its position. In the bar of six
// pressures the third key delivers 5, and codes 1 to 4 keep the meaning they have in the bar of
// four.
const FkeyMenu kBars[6] = {
    {{dlog_menu_item(1346, 1), dlog_menu_item(1347, 2), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE,
      DLOG_KEY_NONE}},
    {{dlog_menu_item(17, 1), dlog_menu_item(18, 2), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE,
      DLOG_KEY_NONE}},
    {{dlog_menu_item(1367, 1), dlog_menu_item(1368, 2), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE,
      DLOG_KEY_NONE}},
    {{dlog_menu_item(1369, 1), dlog_menu_item(1370, 2), dlog_menu_item(1371, 3),
      dlog_menu_item(1372, 4), DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{dlog_menu_item(1369, 1), dlog_menu_item(1370, 2), dlog_menu_item(1373, 5),
      dlog_menu_item(1371, 3), dlog_menu_item(1372, 4), dlog_menu_item(1374, 6)}},
    {{dlog_menu_item(1375, 1), dlog_menu_item(1376, 2), DLOG_KEY_NONE, DLOG_KEY_NONE, DLOG_KEY_NONE,
      DLOG_KEY_NONE}},
};
// The bar of each item by its index from 0. Index 8 opens the bar of four pressures and index 9
// the bar of six, which has to agree with the option counts in dlog_advanced_list.
constexpr int kItemBar[kItems] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 4, 5, 5};
// Label messages (0: a text of its own).
constexpr int32_t kLabelMessages[kItems] = {3072, 3073, 3074, 3075, 3076, 0, 0, 0, 0, 0, 0, 0};
constexpr const char* kLabelTexts[kItems] = {"",
                                             "",
                                             "",
                                             "",
                                             "",
                                             "CMA Temp BT01",
                                             "CMA Temp 0511",
                                             "KAVRO Temp",
                                             "Vrnr Baro",
                                             "Vrnr Gas Prs",
                                             "Vrnr Mag F L",
                                             "Vrnr Mag F H"};
constexpr const char* kTemperature[2] = {
    "\x9C"
    "C",
    "\x9C"
    "F"};
// Indexed by the stored option less one. Both pressure items read this table, the first of them
// only its first four entries, so another order would change what saved choices mean.
constexpr const char* kPressure[6] = {"atm", "inHg", "mbar", "mmHg", "kPa", "psi"};
constexpr const char* kField[2] = {"mT", "gauss"};

void message_text(int32_t n, char* out) {
    MessageText m{};
    msg_get_text(n, &m);
    std::strcpy(out, reinterpret_cast<const char*>(m.text));
}

// Answers a reference, so one lookup serves both reading and writing. index counts from 0 and runs
// from 1 to 4 here. The bytes are "off" flags: key 1 stores 0 and key 2 stores 1.
uint8_t& switch_of(DlogSetupRecord& s, int index) {
    switch (index) {
        case 1:
            return s.graph_func_off;
        case 2:
            return s.coord_off;
        case 3:
            return s.axes_off;
        default:
            return s.real_scroll_off;
    }
}

// Pairs slots 4, 5 and 6 with 1, 2 and 3. kq300_slot_of is the inverse, so changing the device and
// changing it back ends in the slot it began with.
int qent_slot_of(int slot) {
    switch (slot) {
        case 5:
            return 2;
        case 6:
            return 3;
        default:
            return 1;
    }
}

int kq300_slot_of(int slot) {
    switch (slot) {
        case 2:
            return 5;
        case 3:
            return 6;
        default:
            return 4;
    }
}

}  // namespace

// The text is emptied first, so a stored option outside its range shows as blank instead of
// reading past a unit table. Indexes 5 to 11 become groups 0 to 6: three temperatures, two
// pressures, two magnetic fields.
void dlog_item_value(char* out, int index, int slot, const DlogSetupRecord& setup) {
    out[0] = 0;
    if (index == 0) {
        std::strcpy(out, dlog_device_name(slot));
        return;
    }
    if (index >= 1 && index <= 4) {
        // switch_of needs a writable record and setup is const, hence the copy, which is only
        // read.
        DlogSetupRecord copy = setup;
        message_text(switch_of(copy, index) == 0 ? 982 : 983, out);
        return;
    }
    const int group = index - 5;
    const int option = setup.sensor_unit_choice[group];
    if (group <= 2 && option >= 1 && option <= 2) std::strcpy(out, kTemperature[option - 1]);
    if (group == 3 && option >= 1 && option <= 4) std::strcpy(out, kPressure[option - 1]);
    if (group == 4 && option >= 1 && option <= 6) std::strcpy(out, kPressure[option - 1]);
    if (group >= 5 && option >= 1 && option <= 2) std::strcpy(out, kField[option - 1]);
}

void dlog_advanced_draw(int first, int item_index, int slot, const DlogSetupRecord& setup) {
    disp_fill_content(COLOR_WHITE);
    dlog_status_bar_setup(0, 0, 1);
    for (int i = 0; i < kShown; ++i) {
        // Turns a window row into a table index: with first at 3, row 0 shows index 2, which is
        // item 3.
        const int index = first - 1 + i;
        char label[40] = {};
        if (kLabelMessages[index] != 0) {
            message_text(kLabelMessages[index], label);
        } else {
            std::strcpy(label, kLabelTexts[index]);
        }
        char value[24] = {};
        dlog_item_value(value, index, slot, setup);
        dlog_draw_setting_row(label, index + 1, i + 1, value, item_index);
    }
    // The scroll arrows stand on the first and last rows, so they take other colours when that row
    // is the selected one. Each is drawn only while there are items beyond its edge.
    const bool top_on = item_index == first;
    const bool bottom_on = item_index == first + kShown - 1;
    if (first >= 2) {
        (void)text_locate(20, 0);
        text_print_char_colors(reinterpret_cast<const uint8_t*>("\xE6\x92"), top_on ? 2 : 5,
                               top_on ? 0 : 7);
    }
    if (first < kLastFirst) {
        (void)text_locate(20, 6);
        text_print_char_colors(reinterpret_cast<const uint8_t*>("\xE6\x93"), bottom_on ? 2 : 5,
                               bottom_on ? 0 : 7);
    }
}

int dlog_apply_sensor_unit_choices(DlogSetupRecord& setup) {
    dlog_apply_unit_choices(setup);
    return dlog_setup_save(setup);
}

int dlog_advanced_list(int& first, int& item_index, int& slot,
                       DlogSetupRecord (&setups)[DLOG_SLOTS]) {
    const FkeyScreenKeep screen_keep;
    key_mask = 0xE7;
    const FkeyMenusKept menus_kept(0, 5);
    for (int b = 0; b < 6; ++b) fkey_register_menu(b, &kBars[b]);
    // Bound before the key is read. A change of device moves slot, so the save at the end indexes
    // the array again instead of using this reference.
    DlogSetupRecord& setup = setups[slot - 1];
    dlog_advanced_draw(first, item_index, slot, setup);
    fkey_open_level(kItemBar[item_index - 1]);
    fkey_draw_bar();
    KeyCode key = 0;
    const bool is_char = key_wait(&key) != 0;
    fkey_close_level();
    int result = DLOG_AGAIN;
    bool changed = false;
    if (!is_char) {
        if (key == KEY_CTRL_UP) {
            if (item_index == 1) {
                item_index = kItems;
                first = kLastFirst;
            } else {
                // The window scrolls only when the selected item is at its edge: with first and
                // item both 3, UP makes both 2; with first 3 and item 5, only the item moves.
                if (item_index == first) --first;
                --item_index;
            }
        } else if (key == KEY_CTRL_DOWN) {
            if (item_index == kItems) {
                item_index = 1;
                first = 1;
            } else {
                if (item_index == first + kShown - 1) ++first;
                ++item_index;
            }
        } else if (key == KEY_CTRL_EXIT) {
            result = DLOG_EXIT;
        } else if (key == KEY_CTRL_EXE) {
            result = 0;
        } else if (key == KEY_CTRL_QUIT) {
            result = DLOG_QUIT;
        } else if (key >= 1 && key <= 6) {
            changed = true;
            const int v = static_cast<int>(key);
            switch (item_index) {
                case 1:
                    // Only the slot number changes, to the partner slot of the other device, and
                    // the next run shows that slot's own settings. Choosing the device already in
                    // use keeps the slot.
                    if (v == 1 && dlog_slot_is_qent(slot) == 0) slot = qent_slot_of(slot);
                    if (v == 2 && dlog_slot_is_qent(slot) != 0) slot = kq300_slot_of(slot);
                    dlog_set_current_slot(slot);
                    break;
                case 2:
                case 3:
                case 5:
                    if (v <= 2) switch_of(setups[slot - 1], item_index - 1) = v == 1 ? 0 : 1;
                    break;
                case 4: {
                    DlogSetupRecord& s = setups[slot - 1];
                    if (v == 1) {
                        // Switching the axes on is refused with this sensor at the microphone
                        // position or while graphs are compared; the comparing modes of the
                        // analysis menu set axes_off themselves.
                        if (s.sensor[DLOG_POS_MIC] == 122) {
                            (void)dlog_setup_error(17);
                        } else if (s.compare_flag == 1) {
                            (void)dlog_setup_error(20);
                        } else {
                            // A new scale is asked for only when the switch really changes, so
                            // pressing the key of the present state leaves the scale alone.
                            if (s.axes_off == 1) s.pending_autoscale = DLOG_AUTO;
                            s.axes_off = 0;
                        }
                    } else if (v == 2) {
                        if (s.axes_off == 0) s.pending_autoscale = DLOG_AUTO;
                        s.axes_off = 1;
                    }
                    break;
                }
                default: {
                    const int group = item_index - 6;
                    // The number of codes the group accepts. A higher code is ignored, which keeps
                    // the stored choice within the unit tables.
                    const int options = group == 3 ? 4 : group == 4 ? 6 : 2;
                    if (v <= options)
                        setups[slot - 1].sensor_unit_choice[group] = static_cast<uint8_t>(v);
                    break;
                }
            }
        }
    }
    // After a change of device both slot and the current slot have moved, so the record and the
    // place it is saved to still match. A failed save ends the list.
    if (changed && dlog_setup_save(setups[slot - 1]) == 0) result = DLOG_EXIT;
    return result;
}

int dlog_advanced_settings(int& slot) {
    const int opened = dlog_current_slot();
    DlogSetupRecord setups[DLOG_SLOTS]{};
    // Every slot is loaded beforehand because a change of device can lead to another slot while
    // the list runs.
    for (int n = 1; n <= DLOG_SLOTS; ++n) {
        dlog_set_current_slot(n);
        if (dlog_setup_load(setups[n - 1]) == 0) {
            dlog_set_current_slot(opened);
            return DLOG_EXIT;
        }
    }
    dlog_set_current_slot(opened);
    int first = 1;
    int item_index = 1;
    int current = opened;
    int r = DLOG_AGAIN;
    while (r == DLOG_AGAIN) r = dlog_advanced_list(first, item_index, current, setups);
    slot = current;
    dlog_set_current_slot(current);
    // Reached however the list ended, EXIT and QUIT included: leaving does not undo changes. Unit
    // choices are applied to the slot the list ended on, before all slots are saved.
    dlog_apply_unit_choices(setups[current - 1]);
    for (int n = 1; n <= DLOG_SLOTS; ++n) {
        dlog_set_current_slot(n);
        if (dlog_setup_save(setups[n - 1]) == 0) {
            dlog_set_current_slot(opened);
            return DLOG_EXIT;
        }
    }
    // The loop leaves the last slot current, so the chosen one has to be set again.
    dlog_set_current_slot(current);
    return r;
}
