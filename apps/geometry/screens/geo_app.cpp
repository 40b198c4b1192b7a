/*
 * Sets up the Geometry document, then turns one key per loop turn into a call of a command, menu
 * or screen, and saves and frees the document on leaving. Each turn saves the drawn content, draws
 * preview, cursor and tool icon over it, waits for a key, puts the content back and dispatches the
 * key. The handlers answer whether the next turn must refresh the mode's screen state first.
 * Everything works on shared globals, so the order matters: geo_app_state is cleared before its
 * record is destroyed, and the content is saved before anything temporary is drawn.
 */
#include "apps/geometry/screens/geo_app.h"

#include <cstring>

#include "apps/geometry/document/geo_doc_store.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_input_screens.h"
#include "apps/geometry/screens/geo_menu_commands.h"
#include "apps/geometry/screens/geo_menus.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/screens/geo_modes.h"
#include "apps/geometry/screens/geo_pictures.h"
#include "apps/geometry/screens/geo_settings.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "apps/geometry/select/geo_selection_kinds.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "sysui/busy_indicator.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

gobject* geo_polygon_start = nullptr;
// The six -1 values mean that no anchor, second or third point is pending; 0 would count as a
// point set at the left or top edge.
GeoModeState geo_mode_state{
    -1, -1, -1, -1, -1, -1, GEO_MODE_SELECT, GEO_TOOL_POINT, GEO_CMD_REFLECTION, 0};
GeoCursor geo_cursor{GEO_CURSOR_START_X, GEO_CURSOR_START_Y, 0};
uint8_t geo_picture_save[GEO_CONTENT_BYTES];
uint8_t geo_full_picture[GEO_FULL_SCREEN_BYTES];
// 1 only around the loop's call of geo_app_refresh.
int32_t geo_in_refresh = 0;
int32_t geo_refresh_allowed = 0;
// Set before the teardown begins, so code called from it can tell a leave from ordinary running;
// the entry and each loop start clear it.
int32_t geo_leaving = 0;
// The last control code dispatched, 0 after a loop start. Character keys leave it unchanged; the
// loop reads it to skip the prompt after an arrow key.
int32_t geo_last_key = 0;
int32_t geo_screen_ready = 0;
int32_t geo_box_shown = 0;
uint8_t geo_shift_at_wait = 0;
GeoTimerBytes geo_timer_bytes;

namespace {

// The SHIFT menu family the loop builds.
constexpr int32_t kShiftMenus = 2;
// The status request of the entry: a full-colour background is shown as such.
constexpr uint16_t kDisplayModeColour =
    STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
// The launcher's launch-state word that leaves the document alone.
constexpr int32_t kLaunchReset = 2;

// The characters of the keys the loop handles.
constexpr KeyCode kPlusKey = 0x89;
constexpr KeyCode kMinusKey = 0x99;
// Distinct from kMinusKey: this key fits the picture, that one zooms out.
constexpr KeyCode kNegativeKey = 0x87;
constexpr KeyCode kTimesKey = 0xA9;
constexpr KeyCode kListKey = 0x7F51;
constexpr KeyCode kTanKey = 0x83;
constexpr KeyCode kSquareKey = 0x8B;
// Refused in the attached-angle mode as well as in the area calculation.
constexpr KeyCode kAreaRefusedChar = 0x85;

// The first byte below the status bar. Saving and restoring start here, so neither touches the
// status rows.
uint8_t* content() {
    return Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS;
}

void save_content() {
    std::memcpy(geo_picture_save, content(), GEO_CONTENT_BYTES);
}

// The copy goes straight into Vram past the drawing calls, so the whole screen is marked dirty for
// the display to pick it up.
void restore_content() {
    std::memcpy(content(), geo_picture_save, GEO_CONTENT_BYTES);
    disp_dirty_all();
}

// False without a state, so callers may ask at any time, also after a failed document creation.
bool animating() {
    return geo_app_state != nullptr && geo_app_state->animation_running != 0;
}

bool is_arrow(KeyCode code) {
    return code == KEY_CTRL_UP || code == KEY_CTRL_DOWN || code == KEY_CTRL_LEFT ||
           code == KEY_CTRL_RIGHT;
}

// The range test needs F1 to F6 to have consecutive codes; geo_menu_neighbour relies on the same.
bool is_menu_key(KeyCode code) {
    return code == KEY_CTRL_OPTN || (code >= KEY_CTRL_F1 && code <= KEY_CTRL_F6);
}

// Fits geo_measure_box_redraw to the signature of the state's panel_redraw; the argument is unused
// because the box works on geo_app_state.
void box_redraw_of_state(GeometryAppState&) {
    geo_measure_box_redraw();
}

// The busy indicator of a running animation: a frame a second of the tick count.
void advance_busy_indicator() {
    // No real second equals this start value: the low 16 bits of the tick count divided by 1000
    // give 0 to 65, so the first call draws at once.
    static uint16_t last_second = 0xFFFF;
    static int frame = 0;
    const auto second = static_cast<uint16_t>((tick_count_ms() & 0xFFFF) / 1000);
    if (second == last_second) return;
    last_second = second;
    // Cycles 1, 2, 3, 4, 1: from the start value 0 the first frame is 1, and 4 % 4 + 1 leads back
    // to 1.
    frame = frame % 4 + 1;
    (void)busy_draw_frame(frame);
}

// Waits for the loop's next key. The blink's tick draws inside the wait; an animation's tick
// does one step. While an animation plays the wait still blocks on the key queue, which the
// animation timer's code wakes: no processor time is spent between the ticks.
int wait_for_key(KeyCode& code, uint8_t& flag) {
    for (;;) {
        // Taken before the wait because the wait itself can change the state. geo_app_control_key
        // needs the old value to recognise an F key pressed after SHIFT.
        const uint8_t shift = system_state.shift_state;
        geo_shift_at_wait = shift;
        int kind = key_wait_opt2(&code, 0, &flag);
        const bool event =
            kind == 0 && (code == GEO_KEY_BLINK_TICK || code == GEO_KEY_ANIMATION_TICK);
        // A timer code is not a key press, so it must not use up a SHIFT or ALPHA the person has
        // just pressed.
        if (event && system_state.shift_state != shift) (void)status_set_shift_state(shift);
        if (kind == 0 && code == GEO_KEY_BLINK_TICK) {
            // A nonzero answer means the tick is dealt with here. Otherwise the code goes to the
            // loop, where geo_app_control_key takes its default case and the turn draws preview
            // and cursor anew.
            if (geo_blink_tick() != 0) continue;
            return kind;
        }
        const bool tick_code = kind == 0 && code == GEO_KEY_ANIMATION_TICK;
        // The tick byte can be set while an ordinary key was fetched. The step is then done first
        // and the key returned afterwards, so a run of key presses does not hold the animation
        // still.
        if (!tick_code && geo_timer_bytes.animation_tick.load() == 0) return kind;
        GeometryAppState* state = geo_app_state;
        if (state == nullptr || state->animation_running == 0) {
            // A tick after the animation stopped is dropped without any drawing.
            geo_anim_tick_clear();
            if (tick_code) continue;
            return kind;
        }
        (void)busy_arm_break();
        // The step draws, so it is skipped while a menu or screen owns the display, a text cursor
        // is shown or function keys are suspended. The tick is still cleared below.
        if (geo_screen_ready == 1 && text_cursor_kind() < 0 && fkey_get_suspend_mask() == 0) {
            geo_anim_step(*state);
        }
        // Cleared after the step, not before: ticks that arrive during a slow step are merged into
        // it instead of piling up.
        geo_anim_tick_clear();
        // Tested again, state pointer included, because the step may have ended the animation.
        if (geo_app_state != nullptr && geo_app_state->animation_running != 0) {
            advance_busy_indicator();
            if (break_requested.load() != 0) {
                // AC/ON during the step: dispatched as AC, which stops the animation.
                break_check_enabled.store(0);
                // Both break flags are reset before returning, so the same press is not seen again
                // by later code. A key fetched along with the tick is replaced by AC.
                break_requested.store(0);
                code = KEY_CTRL_AC;
                return 0;
            }
            break_check_enabled.store(0);
            if (tick_code) continue;
            return kind;
        }
        // The animation ended within the step. Even a bare tick is returned, so that the loop
        // makes a turn and draws its cursor and icon again.
        break_check_enabled.store(0);
        break_requested.store(0);
        return kind;
    }
}

// Needs the state and document alive, so it runs before the teardown. The selection is emptied and
// the pointers into the objects are cleared, which keeps the area calculation's selection out of
// the saved document.
void end_area_calculation_on_leave() {
    GeometryAppState* s = geo_app_state;
    GeometryDocument* d = geo_document;
    if (s == nullptr || d == nullptr) return;
    geo_list_select_all(d->model.objects, false);
    d->update_selection();
    s->current_object = nullptr;
    s->current_measurement = nullptr;
    s->expression_in_edit = nullptr;
    if (s->expression_text != nullptr) {
        heap_free(s->expression_text);
        s->expression_text = nullptr;
    }
}

}  // namespace

// ---- Entry, leave and the document
// ---------------------------------------------------------------

void geo_drawing_area_bottom(int box_shown) {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr || s->holder == nullptr) return;
    ZRRect rect{0, 0, GEO_AREA_RIGHT, box_shown != 0 ? GEO_AREA_BOTTOM_WITH_BOX : GEO_AREA_BOTTOM};
    geo_view_set_pixel_rect(rect, *s->holder);
    if (s->holder->view != nullptr) s->holder->view->box_shown = box_shown != 0 ? 1 : 0;
}

void geo_measure_box_redraw() {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr || geo_box_shown == 0) return;
    geo_measure_box_draw(0);
}

GeometryAppState* geo_app_create_document() {
    // The global is cleared before the destroy call, so whatever runs inside it finds no state
    // rather than one half freed. The document goes after the state that refers to it.
    if (geo_app_state != nullptr) {
        GeometryAppState* old = geo_app_state;
        geo_app_state = nullptr;
        geo_app_state_destroy(old);
    }
    delete geo_document;
    geo_document = nullptr;
    auto* document = new GeometryDocument;
    // Set before the state is created, since the creation also loads the item and may already need
    // these services.
    document->selection_services = geo_selection_services();
    document->selection_services.error_box = geo_error_box;
    geo_document = document;
    GeometryAppState* state =
        geo_app_state_create(document, ZRRect{0, 0, GEO_AREA_RIGHT, GEO_AREA_BOTTOM});
    // On failure both globals are null, and nothing of the old document remains.
    if (state == nullptr) {
        delete geo_document;
        geo_document = nullptr;
        return nullptr;
    }
    // The load may have replaced the document by the item's.
    geo_document = state->document;
    state->panel_redraw = box_redraw_of_state;
    geo_app_state = state;
    geo_polygon_start = nullptr;
    // A document read with objects selected has its selection: its measure category with it.
    geo_measure_category_update(*state);
    return state;
}

void geo_app_destroy_document() {
    if (geo_app_state != nullptr) {
        geo_status_clear();
        geo_anim_stop(*geo_app_state);
    }
    if (geo_document == nullptr) return;
    // An edit still open is closed first, so that the save below writes its result.
    geo_doc_finish_edit(*geo_document);
    char name[GEO_ITEM_NAME_SIZE];
    geo_item_name_copy(name, geo_current_item);
    (void)geo_doc_save(name);
    GeometryAppState* state = geo_app_state;
    geo_app_state = nullptr;
    geo_app_state_destroy(state);
    delete geo_document;
    geo_document = nullptr;
    geo_polygon_start = nullptr;
}

void geo_app_take_angle_unit() {
    if (geo_document != nullptr) system_state.angle_unit = geo_document->angle_unit_setting;
}

void geo_app_forget() {
    geo_app_state = nullptr;
    geo_document = nullptr;
    geo_polygon_start = nullptr;
}

void geo_app_teardown(int32_t launch_state) {
    // The calculator heap goes with the reset: the records are forgotten, not freed.
    if (launch_state == kLaunchReset) {
        geo_app_forget();
        return;
    }
    geo_app_destroy_document();
}

void geo_app_leave_with(int32_t launch_state) {
    // The blink is stopped while the state still exists; the teardown below frees or forgets it.
    if (geo_app_state != nullptr) geo_blink_stop();
    if (geo_mode_state.mode == GEO_MODE_AREA_CALC) end_area_calculation_on_leave();
    geo_leaving = 1;
    geo_app_teardown(launch_state);
    geo_status_clear();
}

void geo_app_leave() {
    geo_app_leave_with(0);
}

void geo_app_redraw(int refresh) {
    if (geo_app_state != nullptr) geo_view_redraw_all(*geo_app_state);
    if (refresh != 0 && geo_refresh_allowed != 0) lcd_request_full_update();
}

int geo_app_save() {
    char name[GEO_ITEM_NAME_SIZE];
    geo_item_name_copy(name, geo_current_item);
    if (geo_doc_save(name) != 0) return 1;
    (void)geo_error_box(CALC_ERR_MEMORY);
    return 0;
}

// ---- Keys
// ----------------------------------------------------------------------------------------

int geo_app_key_allowed(KeyCode code, int is_character, const GeoModeState& mode) {
    if (mode.mode != GEO_MODE_AREA_CALC && mode.mode != GEO_MODE_ATTACHED_ANGLE) return 1;
    // Control codes pass, except VARS during the area calculation.
    if (is_character == 0) return mode.mode == GEO_MODE_AREA_CALC && code == KEY_CTRL_VARS ? 0 : 1;
    static constexpr KeyCode kRefused[] = {'*',      '+',        '-',       kAreaRefusedChar,
                                           kPlusKey, kSquareKey, kMinusKey, kTimesKey};
    for (const KeyCode refused : kRefused) {
        if (code == refused) return 0;
    }
    // These two stay usable with an attached angle, where the '0' case of geo_app_char_key draws
    // the angle again after the help.
    if (mode.mode == GEO_MODE_AREA_CALC && (code == '0' || code == kListKey)) return 0;
    return 1;
}

// Places the digits like the keypad, 7 8 9 on top, in a 3 by 3 grid. For 5 without the box, h is
// 191 and k is 4: x = 1 * 127 + 64 = 191 and y = 31 + 191 - 2 * 63 = 96, the cursor's start point.
// For 7 the outer cells are nudged inwards: x = 64 + 2 = 66, y = 33 + 3 = 36.
GeoScreenPoint geo_cursor_jump_point(int digit, int box_shown) {
    const int32_t h = box_shown != 0 ? GEO_AREA_BOTTOM_WITH_BOX : GEO_AREA_BOTTOM;
    const int32_t k = digit - 1;
    int32_t x = (k % 3) * 127 + 64;
    int32_t y = h / 6 + h - (k / 3 + 1) * (h / 3);
    if (digit % 3 == 1) x += 2;
    if (digit % 3 == 0) x -= 2;
    if (digit >= 7) y += box_shown != 0 ? 2 : 3;
    if (digit <= 3) y -= box_shown != 0 ? 1 : 3;
    return GeoScreenPoint{x, y};
}

int geo_app_char_key(KeyCode code, uint8_t flag, GeoModeState& mode) {
    // Swallows every character while an animation plays; AC, EXIT and QUIT come through
    // geo_app_control_key instead.
    if (animating()) return 1;
    switch (code) {
        case '+':
        case kPlusKey:
            (void)geo_zoom_key(GEO_ZOOM_IN, mode);
            return 1;
        case '-':
        case '/':
        case kMinusKey:
            (void)geo_zoom_key(GEO_ZOOM_OUT, mode);
            return 1;
        case kNegativeKey:
            (void)geo_zoom_key(GEO_ZOOM_FIT, mode);
            return 1;
        case '*':
        case kTimesKey:
            geo_cmd_undo_key(mode);
            return 1;
        case '.':
            geo_scroll_mode(mode);
            geo_hover_clear();
            geo_app_redraw(0);
            return 1;
        case kListKey:
            geo_mode_reset(mode, GEO_RESET_SELECT);
            geo_cmd_add_table();
            return 1;
        case kTanKey:
            return geo_app_mode_action(mode);
        case '0':
            geo_key_help();
            if (mode.mode == GEO_MODE_ATTACHED_ANGLE) geo_attached_angle_draw();
            return 1;
        case kSquareKey:
            geo_mode_reset(mode, GEO_RESET_SELECT);
            geo_cmd_select_figure_at_cursor();
            return 0;
        case 'x':
        case 'X':
            geo_grasp(mode);
            return 1;
        default:
            break;
    }
    if (code >= '1' && code <= '9') {
        // In scroll mode the digits do not move the cursor.
        if (mode.mode == GEO_MODE_SCROLL) return 0;
        const GeoScreenPoint p = geo_cursor_jump_point(code - '0', geo_box_shown);
        geo_cursor.x = static_cast<int16_t>(p.x);
        geo_cursor.y = static_cast<int16_t>(p.y);
        // Code 0 in place of an arrow: the cursor is already at its new place, and the mode only
        // has to follow it.
        geo_mode_cursor_key(flag, mode, 0);
        return 1;
    }
    return 0;
}

KeyCode geo_menu_neighbour(KeyCode menu_key, KeyCode arrow) {
    // The ring OPTN, F1, ..., F6 as positions 0..6.
    const int32_t position = menu_key == KEY_CTRL_OPTN ? 0 : menu_key - KEY_CTRL_F1 + 1;
    // Adding 6 modulo 7 steps back without a negative value: LEFT from OPTN gives 6, which is F6,
    // and RIGHT from F6 gives 7 % 7 = 0, which is OPTN.
    const int32_t next = arrow == KEY_CTRL_LEFT ? (position + 6) % 7 : (position + 1) % 7;
    return next == 0 ? KEY_CTRL_OPTN : KEY_CTRL_F1 + next - 1;
}

int geo_app_menu_key(KeyCode key, GeoModeState& mode) {
    // Holds back animation steps while a menu is open; the loop sets it to 1 again after the
    // dispatch.
    geo_screen_ready = 0;
    int refresh = 1;
    int changed = 0;
    const bool was_animating = animating();
    // One pass per menu. LEFT or RIGHT opens the neighbour, another menu key opens its own menu,
    // and a code that is neither, such as 0, ends the ring.
    while (is_menu_key(key)) {
        int reset = 0;
        KeyCode next = 0;
        changed |= geo_menu_dispatch(key, mode, &reset, &next);
        // One menu that asks for no reset is enough to suppress the refresh, even if later menus
        // ask for one.
        if (reset == 0) refresh = 0;
        if (next == KEY_CTRL_LEFT || next == KEY_CTRL_RIGHT) {
            key = geo_menu_neighbour(key, next);
        } else {
            key = next;
        }
    }
    // An animation just started counts as a change. The new picture is saved at once, or the next
    // restore would bring back the one from before the menu.
    if (changed != 0 || (!was_animating && animating())) {
        geo_app_redraw(1);
        save_content();
    }
    if (mode.mode == GEO_MODE_AREA_CALC) geo_area_text_cursor = 0;
    return refresh;
}

int geo_app_control_key(KeyCode code, uint8_t flag, GeoModeState& mode, int& restart) {
    restart = 0;
    geo_last_key = code;
    geo_cursor.flag = flag;
    switch (code) {
        case KEY_CTRL_XTT:
            geo_grasp(mode);
            return 1;
        case KEY_CTRL_EXIT:
            geo_mode_cancel(mode);
            return 1;
        case KEY_CTRL_EXE:
        case KEY_CTRL_ALPHA:
            (void)status_set_shift_state(KEY_STATE_NONE);
            return geo_app_mode_action(mode);
        case KEY_CTRL_SHIFT_OPTN:
            // OPTN opens its menu after SHIFT too.
            code = KEY_CTRL_OPTN;
            [[fallthrough]];
        case KEY_CTRL_OPTN:
        case KEY_CTRL_F1:
        case KEY_CTRL_F2:
        case KEY_CTRL_F3:
        case KEY_CTRL_F4:
        case KEY_CTRL_F5:
        case KEY_CTRL_F6:
            if (animating()) return 1;
            // Uses the state from before the wait. SHIFT with F1 to F6 opens no pull-down menu,
            // while OPTN does.
            if (code != KEY_CTRL_OPTN && geo_shift_at_wait == KEY_STATE_SHIFT) return 1;
            return geo_app_menu_key(code, mode) == 0 ? 0 : 1;
        case KEY_CTRL_AC:
            geo_cmd_cancel(mode);
            return 1;
        case KEY_CTRL_VARS: {
            geo_mode_reset(mode, GEO_RESET_SELECT);
            KeyCode left_with = 0;
            int is_character = 0;
            geo_measure_box(&left_with, &is_character);
            // The box can be left by pressing a menu key; that menu then opens directly, without a
            // second press.
            if (is_character == 0 && is_menu_key(left_with))
                (void)geo_app_menu_key(left_with, mode);
            return 1;
        }
        case KEY_CTRL_UP:
        case KEY_CTRL_LEFT:
        case KEY_CTRL_RIGHT:
        case KEY_CTRL_DOWN:
            geo_mode_cursor_key(flag, mode, code);
            return 0;
        case KEY_CTRL_DEL:
            if (animating()) return 1;
            if (mode.mode == GEO_MODE_SELECT || mode.mode == GEO_MODE_SELECT_OTHER) {
                (void)geo_cmd_delete_selected();
            }
            // The next turn's restore keeps the new picture.
            save_content();
            return 1;
        // Each press undoes one layer: a running animation first, then the area calculation. Only
        // when neither applies does the loop start again, after an attached angle has been
        // finished.
        case KEY_CTRL_QUIT:
            if (animating()) {
                geo_anim_stop(*geo_app_state);
                return 1;
            }
            if (mode.mode == GEO_MODE_AREA_CALC) {
                geo_area_calc_end(mode);
                return 1;
            }
            if (mode.mode == GEO_MODE_ATTACHED_ANGLE) geo_attached_angle_finish(0);
            restart = 1;
            return 1;
        case KEY_CTRL_VWINDOW:
            geo_mode_reset(mode, GEO_RESET_SELECT);
            geo_vwin_screen();
            return 1;
        case KEY_CTRL_SETUP:
            geo_mode_reset(mode, GEO_RESET_SELECT);
            geo_setup_screen();
            return 1;
        case KEY_CTRL_FORMAT:
            if (!animating() &&
                (mode.mode == GEO_MODE_SELECT || mode.mode == GEO_MODE_SELECT_OTHER)) {
                geo_cmd_style();
            }
            return 1;
        default:
            return 0;
    }
}

// ---- The loop
// ------------------------------------------------------------------------------------

void geo_app_loop_start() {
    text_cursor_hide();
    disp_vram_fill(0, RGB565_WHITE);
    geo_mode_reset(geo_mode_state, GEO_RESET_FULL);
    fkey_set_shift_menus(kShiftMenus);
    key_mask = GEO_LOOP_KEY_MASK;
    // Must be 0 before the redraw below: geo_app_redraw then draws into Vram without sending a
    // picture that still lacks cursor and icon.
    geo_refresh_allowed = 0;
    geo_box_shown = 0;
    // Comes before the redraw, so that the picture is drawn for the full height after the box has
    // been closed.
    geo_drawing_area_bottom(0);
    geo_app_redraw(1);
    geo_cursor = GeoCursor{GEO_CURSOR_START_X, GEO_CURSOR_START_Y, 0};
    geo_screen_ready = 1;
    geo_last_key = 0;
    geo_leaving = 0;
}

void geo_app_entry() {
    // The document's angle unit is the system's while Geometry runs (its calculations and the
    // status bar read it there). The guard keeps the person's unit: it is what the main-memory
    // image holds meanwhile, and it comes back on every way out (another application started,
    // the calculator closed or restarted), this frame being unwound on each.
    const SetupOverride person_angle_unit(&SystemState::angle_unit);
    geo_in_refresh = 0;
    geo_leaving = 0;
    geo_choice_defaults();
    // The launcher gives every application a freshly emptied heap; the entry frees nothing of it,
    // and a document of an earlier run went with the heap's blocks.
    geo_app_forget();
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    (void)geo_app_set_item(GEO_WORK_ITEM);
    (void)geo_app_create_document();
    geo_choice_defaults();
    status_set_indicators(GEO_INDICATORS_LOOP);
    geo_app_take_angle_unit();
    status_dirty = 1;
    const int loaded = geo_background_load(1);
    status_display_mode = loaded != 0 && geo_background_is_colour() != 0
                              ? kDisplayModeColour
                              : STATUS_DISPLAY_MODE_PENDING;
    // Passed again only after a QUIT that asks for a restart; the document stays loaded, and only
    // mode, cursor and screen start afresh.
    for (;;) {
        geo_app_loop_start();
        int refresh = 1;
        for (;;) {
            GeoModeState& mode = geo_mode_state;
            if (refresh != 0) {
                geo_in_refresh = 1;
                geo_app_refresh(mode);
                geo_in_refresh = 0;
            }
            refresh = 0;
            if (geo_redraw_pending != 0) {
                geo_app_redraw(0);
                geo_redraw_pending = 0;
            }
            // While a pan has its anchor, geo_picture_save is neither overwritten nor put back
            // here, so it keeps the picture from before the pan was held.
            const bool pan_held =
                mode.mode == GEO_MODE_PAN && mode.anchor_x >= 0 && mode.anchor_y >= 0;
            if (!animating()) {
                // Must precede the preview, cursor and icon, or they would become part of the
                // saved picture and every restore would leave them behind.
                if (!pan_held) save_content();
                geo_mode_preview(mode);
                geo_draw_cursor(mode);
                geo_draw_tool_icon_for_mode(mode);
                if (!is_arrow(geo_last_key)) geo_mode_prompt(mode);
            }
            geo_refresh_allowed = 1;
            KeyCode code = 0;
            uint8_t flag = 0;
            const int is_character = wait_for_key(code, flag);
            // Removes preview, cursor and icon before any handler draws, and before a refused key
            // starts the next turn.
            if (!animating() && !pan_held) restore_content();
            if (geo_app_key_allowed(code, is_character, mode) == 0) {
                geo_screen_ready = 1;
                continue;
            }
            bool paused = false;
            // The blink rests while a key is handled, so its timer queues no ticks meanwhile. The
            // blink tick itself needs no pause.
            if (geo_app_state != nullptr && geo_app_state->blinking != 0 &&
                !(is_character == 0 && code == GEO_KEY_BLINK_TICK)) {
                geo_blink_pause();
                paused = true;
            }
            int restart = 0;
            if (is_character != 0) {
                refresh = geo_app_char_key(code, flag, mode);
            } else {
                refresh = geo_app_control_key(code, flag, mode, restart);
            }
            // Tied to the local flag, not to the blinking field, because the handler may have
            // changed that field or replaced the state.
            if (paused) geo_blink_resume();
            geo_screen_ready = 1;
            if (restart != 0) break;
        }
    }
}
