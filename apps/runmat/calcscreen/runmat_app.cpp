// Entry, menus and the key loop of the linear face of the calculation application.
#include "apps/runmat/calcscreen/runmat_app.h"

#include <cstring>

#include "apps/runmat/calcscreen/runmat_clip.h"
#include "apps/runmat/calcscreen/runmat_exec.h"
#include "apps/runmat/calcscreen/runmat_history.h"
#include "apps/runmat/runmat_documents.h"
#include "apps/runmat/runmat_profile.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_status.h"
#include "engines/linedoc/mated/mated.h"
#include "engines/sgraph/sgraph_screen.h"
#include "eval/format_reformat.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/replay_history.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/key_wait.h"
#include "sysui/pick_pad.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr KeyMask kKeyMaskBaseN = 0xB3;  // OPTN, VARS, CLIP, SHIFT menu, catalogue
// The cursor of a running selection (its shape 24).
constexpr int32_t kCursorKindSelecting = 11;
// The SHIFT family word a running program leaves behind (the program editor's menus).
constexpr int16_t kShiftFamilyProgram = 14;
// The status indicators the screen shows again after the matrix and vector editor.
constexpr uint32_t kIndicatorsAfterEditor = 127;
constexpr int kStatusWordSet = 3;  // status_flags_op: the word := value

// Here `id` is the number of another menu, which is its position in kMenus.
FkeyMenuItem open(int16_t label, int32_t id) {
    return {label, FKEY_KIND_OPEN_MENU, id};
}
// A code above 0xFF is a two-byte token with the lead byte in the high half, as in 0xF901.
FkeyMenuItem token(int16_t label, int32_t code) {
    return {label, FKEY_KIND_CHAR, code};
}
// The code arrives in control_key as a control key, so it needs a case there to have an effect.
FkeyMenuItem ctrl(int16_t label, int32_t code) {
    return {label, FKEY_KIND_CONTROL, code};
}

// The position in this array is the menu's number: runmat_menu_setup registers it under that
// number, pushes 1 or 2 as the base menu, and menu 2 opens 3, 4 and 5. Moving an entry means
// changing those numbers too.
const FkeyMenu kMenus[7] = {
    {},
    {{ctrl(1264, RUNMAT_CMD_MATRIX)}},
    {{open(330, 3), open(331, 4), open(512, 5)}},
    {{token(332, 0x94), token(333, 0x84), token(334, 0xB4), token(335, 0xA4)}},
    {{token(336, 0xB7), token(256, 0xA7), token(337, 0xBA), token(338, 0xAA), token(339, 0x9A),
      token(340, 0x8A)}},
    {{token(676, 0xF901), token(677, 0xF902), token(678, 0xF903), token(679, 0xF904)}},
    {{token(398, 0x27), token(399, 0x22), token(400, 0x7E), token(401, 0x2A), token(402, 0x2F),
      token(403, 0x23)}},
};

// The screen of the linear face while it runs, and the text screen its lines run on.
RunMatScreen screen;
// Both records live as long as the program and are set up again whenever runmat_main_loop starts.
// Functions with a parameter named `screen` work on that parameter, not on the file's record.
ProgTextScreen text_screen;

// Base-N mode takes precedence: it keeps the linear face even when linear_input is 0. The entry
// picks the face with this test and the key loop uses it to decide when to leave, so both must
// agree.
bool math_input_selected() {
    return system_state.linear_input == 0 && system_state.base_n_mode == 0;
}

// An existing history item lets the math face start without the check for free memory.
bool history_item_exists() {
    uint32_t size = 0;
    return mcs_item_find(FOLDER_RUNMAT, "RUN2D1", &size, nullptr, nullptr, nullptr) == 0;
}

// The colour tokens of the colour key's choices 0-6.
constexpr uint16_t kColourTokens[7] = {0xF99B, 0x7F35, 0x7F36, 0xF99E, 0x7F34, 0xF99D, 0xF99F};

// The text cursor's colours after every key: inverted while the selection runs backwards from
// its anchor, black on white otherwise.
void cursor_colours(const RunMatScreen* s) {
    // The anchor is set one below the cursor when a selection starts. With the cursor at 5 the
    // anchor is 4; at cursor 4 the selection is empty and not yet backwards, at 3 it is.
    const bool backwards = s->select_active != 0 && s->tok_cursor < s->sel_anchor_tok;
    lcd_cursor.colour_code.store(backwards ? COLOR_WHITE : COLOR_BLACK);
    lcd_cursor.back_colour_code.store(backwards ? COLOR_BLACK : COLOR_WHITE);
}

// Keys that act on an active selection; any other control key only ends it.
bool selection_key(int32_t code) {
    // The range test relies on the four clip arrows having neighbouring codes, with up the lowest
    // and down the highest.
    return code == KEY_CTRL_DEL || code == KEY_CTRL_COPY || code == KEY_CTRL_CLIP ||
           code == KEY_CTRL_SELECTING || code == KEY_CTRL_CUT ||
           (code >= KEY_CTRL_CLIP_UP && code <= KEY_CTRL_CLIP_DOWN) || code == KEY_CTRL_UP ||
           code == KEY_CTRL_DOWN || code == KEY_CTRL_LEFT || code == KEY_CTRL_RIGHT;
}

// Works in two stages. While a selection is active the key is dealt with completely in the first
// part, which returns on every path; the second switch sees keys without a selection.
void control_key(RunMatScreen* s, ProgTextScreen* text, int32_t code) {
    if (s->select_active != 0) {
        // The key is used up by ending the selection. EXE on a marked line, for example, does not
        // run it until it is pressed again.
        if (!selection_key(code)) {
            runmat_ctx_save_view(s);
            return;
        }
        switch (code) {
            case KEY_CTRL_DEL:
                runmat_select_delete(s);
                return;
            case KEY_CTRL_COPY:
                // The result can be ignored because runmat_select_copy shows the memory error
                // itself, and the selection ends either way. In Base-N mode nothing is copied.
                if (s->basen == 0) (void)runmat_select_copy(s);
                runmat_ctx_save_view(s);
                return;
            case KEY_CTRL_CUT:
                // The text is deleted only after the copy succeeded. If the clipboard cannot be
                // stored, the line stays whole and just the selection ends.
                if (s->basen == 0 && runmat_select_copy(s) == 0) {
                    runmat_select_delete(s);
                } else {
                    runmat_ctx_save_view(s);
                }
                return;
            case KEY_CTRL_CLIP:
                return;
            case KEY_CTRL_SELECTING:
                (void)text_cursor_set_kind(kCursorKindSelecting);
                return;
            default:
                // The arrows and clip arrows remain here; they move the cursor while the anchor
                // stays, which grows or shrinks the selection.
                runmat_select_key(s, code);
                return;
        }
    }
    switch (code) {
        case KEY_CTRL_CLIP_UP:
        case KEY_CTRL_CLIP_LEFT:
        case KEY_CTRL_CLIP_RIGHT:
        case KEY_CTRL_CLIP_DOWN:
            // Without a selection, a clip arrow starts one at the cursor and moves in the same
            // step. On an empty line it does nothing.
            runmat_select_key(s, code);
            break;
        case KEY_CTRL_PASTE:
            // The 1 chooses the clipboard; 0 would insert the text prepared by the file command.
            runmat_paste(1, s);
            break;
        case KEY_CTRL_EXE:
            (void)runmat_exec_line(s, text);
            // A program the line ran may have left its own SHIFT menus.
            if (fkey_family_word(FKEY_FAMILY_SHIFT) == kShiftFamilyProgram) {
                fkey_build_family(FKEY_FAMILY_SHIFT, 1);
            }
            linedoc_status_update();
            if (status_full_colour_mode != 0) status_display_mode = STATUS_DISPLAY_MODE_PENDING;
            break;
        case KEY_CTRL_AC:
            runmat_screen_reset(s);
            prog_textscreen_reset(*text, 0);
            break;
        case KEY_CTRL_UP:
        case KEY_CTRL_DOWN:
        case KEY_CTRL_LEFT:
        case KEY_CTRL_RIGHT: {
            const bool fresh = s->line_fresh != 0 || s->tokens[0] == 0;
            if (fresh && s->error_edit == 0) {
                const bool vertical = code == KEY_CTRL_UP || code == KEY_CTRL_DOWN;
                // On a fresh line an arrow recalls an earlier entry, if there is one. Up and down
                // are left without effect while a result is shown, but left and right still
                // recall. After an error (error_edit set) the arrows move within the line instead.
                if (item_replay_count() > 0 && !(vertical && s->result_shown != 0)) {
                    (void)runmat_history_recall(s, code);
                }
            } else {
                runmat_ctx_move(s, code);
            }
            break;
        }
        case KEY_CTRL_DEL:
            (void)runmat_ctx_delete(s);
            break;
        case KEY_CTRL_QUIT:
            fkey_reset_to_base();
            break;
        case KEY_CTRL_SHIFT_FD:
            (void)runmat_result_convert_a(s);
            break;
        case KEY_CTRL_FD:
            (void)runmat_result_convert_b(s);
            break;
        case KEY_CMD_DMS:
        case KEY_CMD_DMS + 1:
        case KEY_CMD_EXP_STEP_UP:
            (void)runmat_result_convert(s, code);
            break;
        case KEY_CTRL_VWINDOW:
            runmat_vwindow_key(s);
            break;
        case KEY_CTRL_SETUP:
            runmat_setup_key(s);
            break;
        case KEY_CTRL_GRAPH_TABLE:
        case KEY_CMD_ZOOM_FACTOR:
        case KEY_CMD_TRACE:
            runmat_graph_key(s, code);
            break;
        case KEY_CTRL_XTT:
            runmat_xtheta_key(s);
            break;
        case KEY_CMD_EXAM_REFUSED:
            (void)err_raise(CALC_ERR_EXAM_MODE);
            break;
        case KEY_CMD_PICTURE_OPEN:
            // A return of 0 means that no file was chosen and the browser's picture is still on
            // the display. After a choice the function has redrawn the screen itself.
            if (runmat_insert_file_path(s) == 0) {
                disp_fill_content(COLOR_WHITE);
                runmat_screen_redraw(s);
            }
            break;
        case RUNMAT_CMD_MATRIX:
            (void)mated_open(mated_mode, 1);
            (void)status_flags_op(kIndicatorsAfterEditor, nullptr, nullptr, kStatusWordSet);
            status_dirty = 1;
            disp_fill_content(COLOR_WHITE);
            runmat_screen_redraw(s);
            break;
        default:
            break;
    }
}

}  // namespace

// The base menu and families depend on base_n_mode, so this runs before the key loop and again
// after SETUP. The menus are registered before one of them is pushed as the base.
void runmat_menu_setup() {
    fkey_reset_menus();
    for (int32_t id = 0; id < 7; ++id) fkey_register_menu(id, &kMenus[id]);
    fkey_build_family(FKEY_FAMILY_ALPHA, 1);
    fkey_build_family(FKEY_FAMILY_OPTN, 3);
    fkey_build_family(FKEY_FAMILY_VARS, 1);
    fkey_build_family(FKEY_FAMILY_SHIFT, 1);
    if (system_state.base_n_mode == 0) {
        fkey_push_base_menu(1);
        fkey_build_family(FKEY_FAMILY_PRGM, 1);
    } else {
        fkey_push_base_menu(2);
        fkey_build_family(FKEY_FAMILY_PRGM, 3);
        key_mask = kKeyMaskBaseN;
    }
}

void runmat_vwindow_key(RunMatScreen* screen) {
    if (screen->basen != 0) return;
    (void)vwin_screen(0);
    disp_fill_content(COLOR_WHITE);
    runmat_screen_redraw(screen);
}

// The graph screen draws over the display and changes the text state, so that state is saved first
// and restored last, after the redraw.
void runmat_graph_key(RunMatScreen* screen, int32_t code) {
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    // G<>T is passed on as 0, while zoom factor and trace keep their own codes.
    int32_t key = code == KEY_CTRL_GRAPH_TABLE ? 0 : code;
    const int error = sgraph_prog_draw_command(kRunMatAppProfile, key, 0);
    // The graph screen leaves the sketch menus as SHIFT; the screen's own come back.
    if (fkey_family_word(FKEY_FAMILY_SHIFT) == kShiftFamilyProgram) {
        fkey_build_family(FKEY_FAMILY_SHIFT, 1);
    }
    // The error box comes before the display is cleared, so the redraw also removes what is left
    // of it.
    if (error != 0) (void)err_raise(error);
    disp_fill_content(COLOR_WHITE);
    runmat_screen_redraw(screen);
    // The graph screen's indicators give way to the calculation screen's own.
    linedoc_status_update();
    text_state_restore(&print);
}

void runmat_setup_key(RunMatScreen* screen) {
    int changed = 0;
    (void)setup_app_screen(FOLDER_RUNMAT, &changed);
    disp_fill_content(COLOR_WHITE);
    const int basen = system_state.base_n_mode != 0 ? 1 : 0;
    // Entering or leaving Base-N starts with an empty line and without the old replay entries.
    // Other changes keep the line and merely redraw it.
    if (changed != 0 && basen != screen->basen) {
        screen->basen = basen;
        system_state.history_base_n = static_cast<uint8_t>(basen);
        (void)mcs_delete_in_folder(FOLDER_RUNMAT, "REPLAY");
        runmat_screen_reset(screen);
    } else {
        runmat_screen_redraw(screen);
    }
    // Math input needs its history item or more than 44 free bytes to create it: 44 is refused, 45
    // is enough. On refusal linear input is set again, which also keeps runmat_main_loop from
    // returning.
    if (math_input_selected() && !history_item_exists() &&
        mcs_free_room() <= RUNMAT_MATH_MIN_FREE) {
        fkey_draw_bar();
        (void)err_raise(CALC_ERR_MEMORY);
        system_state.linear_input = 1;
        system_state.base_n_mode = 0;
    }
    // The menus are rebuilt after the mode is settled, because SETUP may have changed Base-N.
    runmat_menu_setup();
    linedoc_status_update();
}

const RunMatScreen& runmat_screen_state() {
    return screen;
}

const ProgTextScreen& runmat_text_screen_state() {
    return text_screen;
}

void runmat_main_loop() {
    if (runmat_screen_init(&screen) != 0) return;  // the Memory ERROR box was shown
    text_screen = ProgTextScreen{};
    prog_textscreen_reset(text_screen, 0);
    runmat_screen_redraw(&screen);
    linedoc_status_update();
    // These two carry a command from one turn to the next. Choosing store in the function-memory
    // list sets next_key to the store command and skip_wait to 1; a successful store then asks for
    // the list in the same way.
    int skip_wait = 0;
    int32_t next_key = 0;
    for (;;) {
        fkey_draw_bar();
        KeyCode code = 0;
        int character = 0;
        if (skip_wait != 0) {
            // A function-memory command hands the next command over without a key.
            skip_wait = 0;
            code = next_key;
        } else {
            character = key_wait(&code);
        }
        // A unit category of the OPTN menus: its pad puts the chosen unit back into the queue.
        if (character == 0 && key_inject_virtual(code) != 0) continue;
        if (character == 0 && (code == KEY_CMD_FMEM_LIST || code == KEY_CMD_FMEM_STORE ||
                               code == KEY_CMD_FMEM_RECALL)) {
            // A selection is ended first and the command dropped, as control_key does with keys
            // that do not act on a selection.
            if (screen.select_active != 0) {
                runmat_ctx_save_view(&screen);
                continue;
            }
            // next_key is input and output: it names the command to run and may come back holding
            // the one that follows.
            next_key = code;
            runmat_fmem_command(&skip_wait, &next_key, &screen);
            runmat_cursor_place(&screen);
            continue;
        }
        if (character == 1) {
            if (code == 0) continue;
            const uint16_t token = runmat_key_filter(static_cast<uint16_t>(code), &screen);
            (void)runmat_line_input(&screen, token);
        } else if (code == KEY_CTRL_FORMAT) {
            uint8_t choice = COLOR_CHOICE_NONE;
            (void)popup_choose_color(static_cast<PopupSize>(0), &choice, COLOR_LIST_8, 0, 1);
            // Just the choices 0 to 6 have an entry in kColourTokens; a larger value types
            // nothing.
            if (choice < 7) {
                (void)runmat_line_input(&screen, kColourTokens[choice]);
                // A colour typed on the bottom row: the text screen takes the row's colours too.
                if (screen.row == RUNMAT_ROWS) runmat_copy_colours(&text_screen, &screen, 0);
            }
            runmat_screen_redraw(&screen);
        } else {
            control_key(&screen, &text_screen, code);
        }
        cursor_colours(&screen);
        // Only SETUP can lead out of the loop. The caller then chooses the face anew and finds
        // math input selected.
        if (code == KEY_CTRL_SETUP && math_input_selected()) return;
    }
}

void runmat_exit() {
    system_state.manual_simplify = 0;
}

// Runs the two faces in turn without end: whenever one of them returns, the loop tests the
// settings again and starts the face they ask for.
void runmat_app_entry(int mode, uint16_t sub_index) {
    (void)mode;
    // The Matrix Editor and Vector Editor strips (sub-indexes 1 and 2) open the editor first.
    int32_t start = sub_index == 1 || sub_index == 2 ? sub_index : 0;
    graph_work_areas_take();
    if (start != 1) status_display_mode = STATUS_DISPLAY_MODE_PENDING;  // the default colour
    for (;;) {
        // The editor opens on the first pass alone, since start is set to 0 afterwards; a later
        // change of face does not bring it back.
        if (start != 0) {
            (void)mated_open(start, 1);
            start = 0;
            disp_fill_content(COLOR_WHITE);
        }
        if (math_input_selected()) {
            if (history_item_exists() || mcs_free_room() > RUNMAT_MATH_MIN_FREE) {
                (void)linedoc_runmat_editor();
                continue;
            }
            // Too little memory to make the history: the linear face, without a word.
            system_state.linear_input = 1;
            system_state.base_n_mode = 0;
        }
        runmat_menu_setup();
        // Replay entries marked as coming from Base-N mode are removed before the key loop sets up
        // its screen.
        if (system_state.history_base_n == 1) (void)mcs_delete_in_folder(FOLDER_RUNMAT, "REPLAY");
        runmat_main_loop();
    }
}
