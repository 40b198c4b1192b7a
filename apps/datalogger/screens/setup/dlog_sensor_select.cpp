// Sensor selection, the mode menu and the Mic & Speaker sub-modes.
#include "apps/datalogger/screens/setup/dlog_sensor_select.h"

#include "apps/datalogger/screens/dlog_boxes.h"

#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_run_sound.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_analysis.h"
#include "apps/datalogger/screens/dlog_menu_items.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/run/dlog_sampling.h"
#include "apps/datalogger/screens/setup/dlog_assign.h"
#include "apps/datalogger/screens/setup/dlog_memory.h"
#include "apps/datalogger/screens/setup/dlog_setup_draw.h"
#include "base/display.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/message_screen.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int kBlack = 0;
constexpr int kWhite = 7;
// These marks go into selection_kind, and a nonzero value there makes the setup menu draw the
// padlock on that channel's line. The value 2 is also stored when None is chosen, so it does not
// by itself prove that a custom probe is set.
constexpr int kSelectionList = 1;
constexpr int kSelectionCustom = 2;
constexpr int kCautionNotice = 13;
constexpr uint8_t kSoundFunctionKind = DLOG_ENTRY_FUNCTION_ONLY;

// key_wait hands these back as key codes. The sonic commands share their labels with the channel
// ones but have values of their own, so the key switch can pick the probe list without testing the
// position again.
enum SelectCommand : int32_t {
    SEL_CMA = 1,
    SEL_KAVRO = 2,
    SEL_KAVRO_SONIC = 3,
    SEL_VERNIER = 4,
    SEL_VERNIER_SONIC = 5,
    SEL_CUSTOM = 6,
    SEL_NONE = 7,
    SEL_RESCAN = 8,
};

// The index is the bar chosen in dlog_sensor_select: 0 for slots where dlog_slot_is_qent holds,
// the one bar with Rescan; 1 for a channel of the other slots; 2 for SONIC in slot 4; 3 for SONIC
// in the remaining ones. The lines drawn by draw_select follow the same split, so change both
// together.
const FkeyMenu kSelectBars[4] = {
    {{dlog_menu_item(1276, SEL_CMA), dlog_menu_item(1319, SEL_KAVRO),
      dlog_menu_item(1355, SEL_VERNIER), dlog_menu_item(1322, SEL_CUSTOM),
      dlog_menu_item(362, SEL_NONE), dlog_menu_item(1354, SEL_RESCAN)}},
    {{dlog_menu_item(1276, SEL_CMA), dlog_menu_item(1319, SEL_KAVRO),
      dlog_menu_item(1355, SEL_VERNIER), dlog_menu_item(1322, SEL_CUSTOM),
      dlog_menu_item(362, SEL_NONE), DLOG_KEY_NONE}},
    {{DLOG_KEY_NONE, dlog_menu_item(1319, SEL_KAVRO_SONIC), dlog_menu_item(1355, SEL_VERNIER_SONIC),
      DLOG_KEY_NONE, dlog_menu_item(362, SEL_NONE), DLOG_KEY_NONE}},
    {{DLOG_KEY_NONE, DLOG_KEY_NONE, dlog_menu_item(1355, SEL_VERNIER_SONIC), DLOG_KEY_NONE,
      dlog_menu_item(362, SEL_NONE), DLOG_KEY_NONE}},
};

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// The title banner with the message, and behind it a calculator text (null for none): one
// text, which the banner centres, so that the suffix never lands inside a long title.
void title(int32_t message, const char* suffix = nullptr) {
    MessageText m{};
    msg_get_text(message, &m);
    // The suffix goes through the calculator-text append because msg_get_text may have set a code
    // page for the message; m.code_page is then selected just for the drawing and put back to 0,
    // so that later text is not read in the message's page.
    if (suffix != nullptr) (void)msg_append_calc_text(&m, u8(suffix));
    const DispArea banner{0, 0, DISP_WIDTH - 1, TEXT_CELL_HEIGHT - 1};
    msg_select_codepage(m.code_page);
    (void)text_draw_title_banner(&banner, 0, m.text);
    msg_select_codepage(0);
}

// Draws the choice for one position. The position counts from 0, so position 0 gives ":CH1"; for
// SONIC the number is left out. The text rows are 24 pixels high and count from 1, which puts the
// F4 line, row 5, at y 96.
void draw_select(int position, int slot, bool sonic) {
    disp_fill_content(kWhite);
    dlog_status_bar_setup(0, 0, 1);
    char channel[16] = ":SONIC";
    if (!sonic) std::snprintf(channel, sizeof channel, ":CH%d", position + 1);
    // The channel follows the title in the banner: drawn at a fixed x it covered the middle of
    // the centred title ("Select Se:CH1") in every language.
    title(2964, channel);
    if (sonic) {
        // Slot 4 alone has the F2 list for SONIC, matching bar 2; the other slots open bar 3,
        // where F2 is empty.
        if (slot == 4) dlog_text_at(1, 3, "F2:KAVRO");
        dlog_text_at(1, 4, "F3:Vernier");
    } else {
        dlog_text_at(1, 2, "F1:CMA");
        dlog_text_at(1, 3, "F2:KAVRO");
        dlog_text_at(1, 4, "F3:Vernier");
        // text_draw_at answers the x where its text ended, and the message starts there, so the
        // caption follows the key name whatever its width.
        const int32_t end = text_draw_at(0, u8("F4:"), kBlack, 96, 0);
        (void)text_draw_msg(-1, 2965, end, 96, 0, kBlack);
    }
    const int32_t end5 = text_draw_at(0, u8("F5:"), kBlack, 120, 0);
    (void)text_draw_msg(-1, 2966, end5, 120, 0, kBlack);
    // Bar 0 is the one that carries a command on F6, so the line is drawn under the same slot test
    // that selects that bar.
    if (!sonic && dlog_slot_is_qent(slot) != 0) {
        const int32_t end6 = text_draw_at(0, u8("F6:"), kBlack, 144, 0);
        (void)text_draw_msg(-1, 2967, end6, 144, 0, kBlack);
    }
}

}  // namespace

void dlog_period_link_clear(DlogSetupRecord& setup, int32_t code, int position) {
    // In slot 6, CH1 and SONIC are the two lines of the period list. When one of them really holds
    // the code just chosen, the other one's selection kind drops to 0 and its padlock goes. The
    // sensor comparison means this has to run after the assignment; if the assignment did not
    // take, nothing is cleared.
    if (setup.slot != 6) return;
    if (position == DLOG_POS_CH1 && setup.sensor[DLOG_POS_CH1] == code)
        setup.selection_kind[DLOG_POS_SONIC] = 0;
    if (position == DLOG_POS_SONIC && setup.sensor[DLOG_POS_SONIC] == code)
        setup.selection_kind[DLOG_POS_CH1] = 0;
}

// Runs the choice until a sensor is picked or the screen is left. It answers 0 once the setup is
// saved and description matches the choice, DLOG_AGAIN when the custom list was left without a
// probe, and DLOG_EXIT or DLOG_QUIT otherwise. The setup is changed in the caller's record before
// it is saved.
int dlog_sensor_select(DlogProbeRecord& description, int position, DlogSetupRecord& setup) {
    const FkeyScreenKeep screen_keep;
    key_mask = 0xC7;
    // The range 0 to 3 covers the four menus registered on the next line; a fifth bar would need
    // both bounds widened.
    const FkeyMenusKept menus_kept(0, 3);
    for (int b = 0; b < 4; ++b) fkey_register_menu(b, &kSelectBars[b]);
    const int slot = dlog_current_slot();
    // In the Period slot of the KQ-300 the second channel line is SONIC.
    if (slot == 6 && position == DLOG_POS_CH2) position = DLOG_POS_SONIC;
    const bool sonic = position == DLOG_POS_SONIC;
    int bar = 0;
    if (dlog_slot_is_qent(slot) == 0) bar = sonic ? (slot == 4 ? 2 : 3) : 1;
    draw_select(position, slot, sonic);
    fkey_open_level(bar);
    int result = DLOG_AGAIN;
    // -1 means nothing chosen, 0 means the position was emptied, and a positive value is the
    // sensor code. The end of the method uses this to decide whether a description has to be
    // filled.
    int32_t chosen = -1;
    for (;;) {
        fkey_draw_bar();
        KeyCode key = 0;
        // A nonzero answer means a character rather than a command; it is dropped and the wait
        // starts again.
        if (key_wait(&key) != 0) continue;
        int list = 0;
        switch (key) {
            case SEL_CMA:
                list = 6;
                break;
            case SEL_KAVRO:
                list = 1;
                break;
            case SEL_KAVRO_SONIC:
                list = 3;
                break;
            case SEL_VERNIER:
                list = 2;
                break;
            case SEL_VERNIER_SONIC:
                list = slot == 4 ? 4 : 9;
                break;
            default:
                break;
        }
        if (list != 0) {
            int32_t code = 0;
            const int r = dlog_probe_list_popup(code, list, position < 3 ? position : 0);
            // Every answer but acceptance, QUIT included, brings the choice back. The popup drew
            // over the screen, so it is redrawn before the next key.
            if (r != DLOG_ACCEPTED) {
                draw_select(position, slot, sonic);
                continue;
            }
            (void)dlog_channel_sensor_assign(setup, code, position);
            // selection_kind is written for positions below 5 only, while sensor has eight
            // positions; the guard keeps the higher ones from writing past the kinds.
            if (position < 5) setup.selection_kind[position] = kSelectionList;
            dlog_period_link_clear(setup, code, position);
            chosen = code;
            result = 0;
            break;
        }
        if (key == SEL_CUSTOM) {
            const int r = dlog_memory_screen(5, position);
            // An answer inside the custom range is itself the sensor code. The setup is loaded
            // again before the assignment, so the probe is put into the stored setup and not into
            // the copy held from before the memory screen.
            if (r >= DLOG_CODE_CUSTOM_FIRST && r <= DLOG_CODE_CUSTOM_LAST) {
                (void)dlog_setup_load(setup);
                (void)dlog_channel_sensor_assign(setup, r, position);
                if (position < 5) setup.selection_kind[position] = kSelectionCustom;
                dlog_period_link_clear(setup, r, position);
                chosen = r;
                result = 0;
            } else if (r == DLOG_QUIT || r == DLOG_EXIT || r == 0) {
                // 0: the list was left with EXIT, no probe chosen; the choice is shown again.
                result = DLOG_AGAIN;
            } else {
                (void)err_box(CALC_ERR_MEMORY, 1);
                // Neither a probe code nor a way of leaving: this is handled as a storage failure,
                // and QUIT ends the whole choice.
                result = DLOG_QUIT;
            }
            break;
        }
        // None and Rescan both empty the position and zero the description. They differ in the
        // kind stored: None keeps a nonzero mark and so a padlock, Rescan stores 0.
        if (key == SEL_NONE || key == SEL_RESCAN) {
            setup.sensor[position] = 0;
            std::memset(&description, 0, sizeof description);
            if (position < 5)
                setup.selection_kind[position] = key == SEL_NONE ? kSelectionCustom : 0;
            // The trigger may be watching the position just emptied, so the check runs after the
            // sensor is set to 0 and before the save below.
            dlog_trigger_check(setup);
            chosen = 0;
            result = 0;
            break;
        }
        if (key == KEY_CTRL_EXIT) {
            result = DLOG_EXIT;
            break;
        }
        if (key == KEY_CTRL_QUIT) {
            result = DLOG_QUIT;
            break;
        }
        // Reached by command keys that matched nothing above. For sensor codes 102 and 103 on
        // SONIC such a key switches the option between 0 and 10, and the loop goes on; the value
        // is used when the description is filled.
        if (sonic && (setup.sensor[DLOG_POS_SONIC] == 102 || setup.sensor[DLOG_POS_SONIC] == 103))
            setup.sonic_option = setup.sonic_option == 0 ? 10 : 0;
    }
    // Each break out of the loop arrives here, which pairs this close with the level opened before
    // the loop. A return from inside the loop would leave the level open.
    fkey_close_level();
    if (result == 0) {
        bool failed = dlog_setup_save(setup) == 0;
        // The description is filled only after a successful save and only for a real code; an
        // emptied position keeps its zeroed record.
        if (!failed && chosen > 0 &&
            dlog_probe_record_fill(description, chosen, setup.sonic_option) == 0)
            failed = true;
        if (failed) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            result = DLOG_EXIT;
        }
    }
    return result;
}

// Decides by exclusion. Slot 7 and empty or uncalibratable sensors are refused; slots 3 and 6 then
// depend on there being no gate sensor, and the rest on a nonzero sensor class. An other_level of
// 1 skips all of this.
int dlog_calibration_offered(int other_level, int position, const DlogSetupRecord& setup) {
    if (other_level == 1) return 1;
    const int slot = setup.slot;
    // A position outside the sensor table counts as empty and so gets 0 further down.
    const int32_t c =
        position >= 0 && position < DLOG_SENSOR_POSITIONS ? setup.sensor[position] : 0;
    if (slot == 7) return 0;
    if (c == 0 || dlog_code_calibratable(c) == 0) return 0;
    if (slot == 3 || slot == 6) return dlog_has_gate_sensor(slot, setup) == 0 ? 1 : 0;
    return dlog_code_class(c) != 0 ? 1 : 0;
}

int dlog_sound_output_select(DlogItemId& item) {
    const int r = dlog_memory_screen(11, 0);
    // QUIT is picked out before the range test, so that it is passed on as such and not reported
    // as a plain exit.
    if (r == DLOG_QUIT) return DLOG_QUIT;
    if (r <= DLOG_ID_SAMPLE_MEMORY) return DLOG_EXIT;
    item = static_cast<DlogItemId>(r);
    return 0;
}

// Unit and interval are copied as a pair, since the number has no meaning without its unit.
void dlog_sound_output_apply(DlogSetupRecord& setup, const DlogSampleHeader& header) {
    setup.interval_unit = header.interval_unit;
    setup.interval = header.interval;
    setup.sample_count = static_cast<int32_t>(header.count);
    setup.sample_mode = DLOG_MODE_SOUND;
}

int dlog_speaker_sample_setup(DlogSetupRecord& setup) {
    // The sensor and mode are set before the sample is chosen, so the record is already changed
    // when this answers nonzero. dlog_mic_mode_choose relies on saving only after 0.
    setup.fft_off = 1;
    setup.sensor[DLOG_POS_MIC] = 112;
    setup.sample_mode = DLOG_MODE_SOUND;
    DlogItemId item = 0;
    const int chosen = dlog_sound_output_select(item);
    if (chosen != 0) return chosen;
    DlogSampleHeader header{};
    if (dlog_sample_header_read(header, item) == 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return DLOG_EXIT;
    }
    dlog_sound_output_apply(setup, header);
    return 0;
}

// Writes the presets of one sub-mode into the setup without saving it. A nonzero no_menu skips the
// FFT range menu of codes 121 and 122. A code not listed changes nothing and answers 0.
int dlog_mic_mode_apply(DlogSetupRecord& setup, int32_t code, int no_menu) {
    switch (code) {
        case 83:
            setup.sensor[DLOG_POS_CH1] = 83;
            setup.sample_mode = DLOG_MODE_FAST;
            setup.fft_off = 1;
            return 0;
        case 111:
            setup.sensor[DLOG_POS_MIC] = 111;
            setup.sample_mode = DLOG_MODE_FAST;
            setup.interval_unit = DLOG_UNIT_USEC;
            // 5001 samples span 5000 intervals: 5000 x 0.00002 = 0.1 in the interval's unit.
            setup.sample_count = 5001;
            setup.fft_off = 1;
            setup.interval = gnum_text("0.00002");
            return 0;
        case 121:
            setup.sensor[DLOG_POS_MIC] = 121;
            setup.sample_mode = DLOG_MODE_FAST;
            setup.fft_off = 0;
            setup.interval = gnum_text("0.000061");
            // 8192 x 0.000061 is about 0.5 of the interval's unit. The three FFT values below also
            // fit each other, 500 x 2 = 1000, so changing one calls for changing the others.
            setup.sample_count = 8192;
            setup.fft_points = 500;
            setup.fft_range = gnum_int(2);
            setup.fft_max_frequency = gnum_int(1000);
            return no_menu != 0 ? 0 : dlog_fft_range_menu(setup);
        case 122:
            setup.sensor[DLOG_POS_MIC] = 122;
            setup.sample_mode = DLOG_MODE_FAST;
            setup.fft_off = 0;
            // Unlike code 121, the interval, the sample count and the FFT values stay as the
            // loaded setup has them until the range menu changes them.
            return no_menu != 0 ? 0 : dlog_fft_range_menu(setup);
        case 112:
            return dlog_speaker_sample_setup(setup);
        // The setup passed in is not touched here; the sound function loads its own, and the
        // answer is that of graph analysis.
        case 113:
            return dlog_sound_function_setup();
        default:
            return 0;
    }
}

int dlog_mic_mode_choose(int& slot) {
    const int kept = dlog_current_slot();
    // Slot 7 is made current before the popup and the load. On success it stays current; a
    // cancelled popup or a failed load puts the kept slot back.
    dlog_set_current_slot(7);
    int32_t code = 0;
    const int r = dlog_probe_list_popup(code, 8, 0);
    if (r == DLOG_QUIT) {
        dlog_set_current_slot(kept);
        return DLOG_QUIT;
    }
    if (r != DLOG_ACCEPTED) {
        dlog_set_current_slot(kept);
        return DLOG_AGAIN;
    }
    DlogSetupRecord setup{};
    if (dlog_setup_load(setup) == 0) {
        dlog_set_current_slot(kept);
        return DLOG_AGAIN;
    }
    const int a = dlog_mic_mode_apply(setup, code, 0);
    if (a == 0 && code != 113) {
        (void)dlog_setup_save(setup);
        slot = 7;
        return 0;
    }
    // Code 113 has already shown its analysis and leaves nothing to save, so the caller gets its
    // former slot back and the mode menu can finish with it.
    if (a == 0 && code == 113) slot = kept;
    // The kept slot is put back unless the sub-mode ended in QUIT with some other slot already
    // current; that newer choice is left alone. Even then the answer is DLOG_AGAIN.
    if (a != DLOG_QUIT || dlog_current_slot() == 7) dlog_set_current_slot(kept);
    return DLOG_AGAIN;
}

// Draws the menu and handles one key per call. The caller keeps row, from 2 to 5, between calls
// and calls again on DLOG_AGAIN, which is how a cursor move gets redrawn.
int dlog_mode_menu(int& slot, int& row) {
    const FkeyScreenKeep screen_keep;
    key_mask = 0xC7;
    const bool qent = dlog_slot_is_qent(slot) != 0;
    disp_fill_content(kWhite);
    dlog_status_bar_setup(0, 0, 1);
    title(3041);
    const int32_t labels[3] = {2937, 3042, 3043};
    for (int i = 0; i < 3; ++i) {
        char number[4];
        std::snprintf(number, sizeof number, "%d:", i + 1);
        const int32_t end = text_draw_at(0, u8(number), kBlack, 24 * (i + 1), 0);
        (void)text_draw_msg(-1, labels[i], end, 24 * (i + 1), 0, kBlack);
    }
    dlog_text_at(1, 5, "4:");  // row 4 of the grid counted from 0
    (void)text_draw_msg(-1, qent ? 3098 : 3044, 36, 96, 0, kBlack);
    const uint8_t from[2] = {kWhite, kBlack};
    const uint8_t to[2] = {kBlack, kWhite};
    // Swaps black and white over the cursor's text row, so it must follow the text. Row 2 gives y
    // 24 to 47.
    disp_recolor_area(24 * (row - 1) - 1 + 24, 24 * (row - 1), 0, 377, from, to, 2);
    const int qent_slots[4] = {1, 2, 3, 8};
    const int kq_slots[4] = {4, 5, 6, 7};
    int result = DLOG_AGAIN;
    KeyCode key = 0;
    const bool is_char = key_wait(&key) != 0;
    int line = 0;
    if (is_char) {
        // A character other than 1 to 4 gives -1: no slot is chosen, but the test at the end of
        // the block still runs.
        line = key >= '1' && key <= '4' ? key - '0' : -1;
    } else if (key == KEY_CTRL_EXE) {
        line = row - 1;
    } else if (key == KEY_CTRL_UP) {
        row = row == 2 ? 5 : row - 1;
    } else if (key == KEY_CTRL_DOWN) {
        row = row == 5 ? 2 : row + 1;
    } else if (key == KEY_CTRL_EXIT) {
        result = DLOG_EXIT;
    } else if (key == KEY_CTRL_QUIT) {
        result = DLOG_QUIT;
    }
    if (line != 0) {
        if (line == 4 && !qent) {
            slot = 7;
            result = dlog_mic_mode_choose(slot);
        } else if (line >= 1) {
            slot = qent ? qent_slots[line - 1] : kq_slots[line - 1];
        }
        // Slot 7 keeps the answer of dlog_mic_mode_choose; any other slot needs no further choice
        // and is finished.
        if (slot != 7) result = 0;
    }
    return result;
}

int dlog_sound_function_setup() {
    (void)dlog_setup_error(kCautionNotice);
    DlogAnalysisState view{};
    dlog_graph_view_init(view);
    // A reference into the analysis state, so the window read back after the V-Window screen lands
    // directly in the view that is analysed.
    VWindow& v = view.view;
    dlog_sound_function_window(v);
    (void)graph_vwin_write(v);
    (void)vwin_screen(0);
    // What the user changed on the V-Window screen is the window the wave is played over.
    (void)graph_vwin_read(v);
    view.entry = kSoundFunctionKind;
    DlogSetupRecord setup{};
    if (dlog_setup_load(setup) == 0) return 0;
    dlog_sound_function_graphs(view, setup);
    return dlog_graph_analysis(setup, view);
}
