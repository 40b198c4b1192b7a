// The dispatch of a chosen menu entry to its command, key by key, with the mode resets before and
// after each and the results the main loop reads.
#include <cstring>

#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_selector.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_file_screens.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_input_screens.h"
#include "apps/geometry/screens/geo_menu_commands.h"
#include "apps/geometry/screens/geo_menus.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/screens/geo_modes.h"
#include "apps/geometry/screens/geo_pictures.h"
#include "apps/geometry/screens/geo_settings.h"
#include "apps/geometry/select/geo_selection_kinds.h"
#include "base/key_codes.h"
#include "base/key_queue.h"

namespace {

constexpr int32_t kTextLength = 32;

// A missing application state counts as no animation, so callers need no null check of their own.
bool animating() {
    return geo_app_state != nullptr && geo_app_state->animation_running != 0;
}

// The document renewed after a New or Open: the old background path taken over, the cursor and
// the mode back to their start, the choices to their defaults, the picture loaded again.
void after_new_document(GeoModeState& mode, const char* background) {
    // Renewing comes first because it makes the document again. A path or cursor set before it
    // could be lost.
    geo_doc_renew(1);
    // The old path is used only when the caller passes one that is not empty and the new document
    // has none. Open passes null, so an opened document keeps whatever background it names itself.
    if (geo_document != nullptr && background != nullptr && background[0] != 0 &&
        geo_document->background_path[0] == 0) {
        std::memcpy(geo_document->background_path, background, GEO_BACKGROUND_PATH_SIZE);
    }
    geo_cursor = GeoCursor{GEO_CURSOR_START_X, GEO_CURSOR_START_Y, 0};
    geo_choice_defaults();
    geo_mode_reset(mode, GEO_RESET_FULL);
    (void)geo_background_load(1);
}

// Handles both tabs of F1, since the two share one key. The value returned goes back unchanged as
// the result of geo_menu_dispatch.
int file_view(int16_t code, GeoModeState& mode, int* refresh) {
    // Key help leaves the mode as it was, so closing the help returns the user to the same step.
    // The other entries first fall back to selecting.
    if (code != GEO_MENU_KEY_HELP) geo_mode_reset(mode, GEO_RESET_SELECT);
    // The path is copied out before the switch because New replaces the document it is read from.
    // With no document the copy stays empty and nothing is carried over.
    char background[GEO_BACKGROUND_PATH_SIZE] = {};
    if (geo_document != nullptr) {
        std::memcpy(background, geo_document->background_path, sizeof background);
    }
    switch (code) {
        case GEO_MENU_NEW:
        case GEO_MENU_OPEN: {
            const int made = code == GEO_MENU_NEW ? geo_file_new() : geo_file_open();
            // When New or Open gives 0, this step is skipped and the cursor, the choices and the
            // background stay as they were.
            if (made != 0) after_new_document(mode, code == GEO_MENU_NEW ? background : nullptr);
            return made;
        }
        case GEO_MENU_SAVE_AS:
            (void)geo_file_save_as();
            return 1;
        case GEO_MENU_KEY_HELP:
            geo_key_help();
            // The mode was kept above, so its display has to be drawn again after the help.
            if (mode.mode == GEO_MODE_ATTACHED_ANGLE) geo_attached_angle_draw();
            return 0;
        case GEO_MENU_ZOOM_BOX:
            geo_hover_clear();
            geo_mode_set(mode, GEO_MODE_ZOOM_BOX);
            return 1;
        case GEO_MENU_PAN:
            geo_pan_mode(mode);
            return 1;
        case GEO_MENU_SCROLL:
            geo_scroll_mode(mode);
            return 1;
        case GEO_MENU_ZOOM_IN:
            return geo_zoom_key(GEO_ZOOM_IN, mode);
        case GEO_MENU_ZOOM_OUT:
            return geo_zoom_key(GEO_ZOOM_OUT, mode);
        case GEO_MENU_ZOOM_FIT:
            return geo_zoom_key(GEO_ZOOM_FIT, mode);
        default:
            (void)refresh;
            return 0;
    }
}

// Undo, Delete and Clear All do no mode reset here. The select entries reset the mode themselves
// and clear refresh, which reaches the main loop as *reset = 0.
int edit(int16_t code, GeoModeState& mode, int* refresh) {
    switch (code) {
        case GEO_MENU_UNDO:
            geo_cmd_undo_key(mode);
            return 1;
        case GEO_MENU_SELECT_ALL:
        case GEO_MENU_DESELECT_ALL:
            geo_mode_reset(mode, GEO_RESET_SELECT);
            geo_cmd_select_all(code == GEO_MENU_SELECT_ALL ? 1 : 0);
            *refresh = 0;
            return 1;
        case GEO_MENU_SELECT_FIGURE:
            geo_mode_reset(mode, GEO_RESET_SELECT);
            geo_cmd_select_figure_at_cursor();
            *refresh = 0;
            return 0;
        case GEO_MENU_DELETE:
            // Delete works only in the two selecting modes. In the middle of a drawing or a
            // transform it returns 0 and deletes nothing.
            if (mode.mode != GEO_MODE_SELECT && mode.mode != GEO_MODE_SELECT_OTHER) return 0;
            return geo_cmd_delete_selected();
        case GEO_MENU_CLEAR_ALL:
            return geo_cmd_clear_all_confirm(mode);
        default:
            return 0;
    }
}

// Starts a drawing tool. Questions that the user can cancel come before the mode reset, so a
// cancelled n-gon or function leaves the previous tool and mode in place. The result is 0 in every
// case; the effect is in mode.
int draw(int16_t code, GeoModeState& mode) {
    int16_t counter = mode.counter;
    if (code == GEO_TOOL_REGULAR_NGON) {
        // A side count of 0 means that no n-gon is started. Any other count is held in a local
        // across the reset below and stored in mode.counter afterwards.
        counter = static_cast<int16_t>(geo_ask_sides());
        if (counter == 0) return 0;
    } else if (code == GEO_TOOL_POLYGON) {
        geo_polygon_restart(mode);
        counter = 0;
    } else if (code == GEO_TOOL_FUNCTION) {
        // The function is entered here, before any mode change, then drawn and saved at once. No
        // points are picked for it later.
        if (geo_cmd_function() == 0) return 0;
        geo_app_redraw(0);
        (void)geo_app_save();
    }
    geo_mode_reset(mode, GEO_RESET_POINTS);
    // The tool must be able to pick any kind of object, so a narrower mask left by a tangent or
    // transform is replaced.
    if (geo_document != nullptr) geo_document->pick_mask = GEO_PICK_ALL;
    mode.tool = code;
    // Only the n-gon carries a number into its mode: 5 sides give counter 5, while a triangle or a
    // polygon starts from 0.
    mode.counter = code == GEO_TOOL_REGULAR_NGON ? counter : 0;
    const bool shape = code == GEO_TOOL_TRIANGLE || code == GEO_TOOL_ISOSCELES ||
                       code == GEO_TOOL_RECTANGLE || code == GEO_TOOL_SQUARE ||
                       code == GEO_TOOL_REGULAR_NGON;
    // A function is already complete, so it goes back to selecting. The five shapes share one
    // mode, and the remaining tools, the free polygon among them, use the drawing mode.
    geo_mode_set(mode, code == GEO_TOOL_FUNCTION ? GEO_MODE_SELECT
                       : shape                   ? GEO_MODE_SHAPE
                                                 : GEO_MODE_DRAW);
    geo_cmd_select_all(0);
    return 0;
}

// Tangent and attached angle go on in a mode of their own. The other constructions are done within
// this call by geo_cmd_construct.
int construct(int16_t code, GeoModeState& mode) {
    geo_mode_reset(mode, GEO_RESET_SELECT);
    if (code == GEO_CMD_TANGENT) {
        geo_tangent_prepare(mode);
        return 1;
    }
    if (code == GEO_CMD_ATTACHED_ANGLE) {
        (void)geo_cmd_attached_angle();
        (void)geo_app_save();
        // The attached angle mode starts only when there is a current measurement to show. Without
        // one the mode stays at selecting, but the result is still 1.
        if (geo_app_state != nullptr && geo_app_state->current_measurement != nullptr) {
            geo_app_redraw(0);
            geo_mode_set(mode, GEO_MODE_ATTACHED_ANGLE);
            geo_attached_angle_draw();
        }
        return 1;
    }
    const int result = geo_cmd_construct(code);
    // A construction that gives 0 may have left its own state behind, so the mode is put back to
    // selecting once more.
    if (result == 0) geo_mode_reset(mode, GEO_RESET_SELECT);
    return result;
}

int transform(int16_t code, GeoModeState& mode) {
    geo_mode_reset(mode, GEO_RESET_SELECT);
    // A transform needs at least one shown object it can act on and a selection. Expressions,
    // measurements and texts do not count, so a document holding only those ends in the error box.
    if (geo_transform_figure_count() == 0 || geo_document == nullptr ||
        geo_document->selection == nullptr) {
        (void)geo_error_box(CALC_ERR_CONDITION);
        return 0;
    }
    // Translation takes its values on its own screen and never enters the transform mode; the
    // other codes wait there for their picks.
    if (code == GEO_CMD_TRANSLATION) {
        (void)geo_translation_screen();
        return 1;
    }
    geo_transform_prepare(code);
    geo_mode_set(mode, GEO_MODE_TRANSFORM);
    // The stored code tells the transform mode what to do, and it is also the entry on which the
    // F5 menu opens next time.
    mode.command = code;
    return 1;
}

// Returns 0 for each entry, so the main loop learns nothing from it about whether a command
// succeeded.
int animate(int16_t code, GeoModeState& mode) {
    geo_mode_reset(mode, GEO_RESET_SELECT);
    switch (code) {
        case GEO_MENU_ADD_ANIMATION:
        case GEO_MENU_REPLACE_ANIMATION:
            geo_menu_add_animation(code == GEO_MENU_REPLACE_ANIMATION ? 1 : 0);
            break;
        case GEO_MENU_TRACE:
            geo_menu_trace();
            break;
        case GEO_MENU_EDIT_ANIMATION:
            geo_anim_editor();
            break;
        case GEO_MENU_GO_ONCE:
        case GEO_MENU_GO_REPEAT:
            geo_menu_go(code == GEO_MENU_GO_REPEAT ? 1 : 0);
            break;
        case GEO_MENU_ADD_TABLE:
            geo_cmd_add_table();
            break;
        case GEO_MENU_DISPLAY_TABLE:
            geo_anim_table_screen(0);
            break;
        default:
            break;
    }
    return 0;
}

int option(int16_t code, GeoModeState& mode, int* refresh) {
    switch (code) {
        // An input left with 0 places nothing, but the mode is still reset and the result is still
        // 1.
        case GEO_MENU_TEXT: {
            uint8_t text[kTextLength] = {};
            if (geo_text_input(1, text, kTextLength, 0) != 0) (void)geo_place_text_at_cursor(text);
            geo_mode_reset(mode, GEO_RESET_SELECT);
            return 1;
        }
        case GEO_MENU_EXPRESSION: {
            // The cursor position is taken before the mode reset, so the expression goes where the
            // user was pointing when the entry was chosen.
            const GeoScreenPoint at{geo_cursor.x, geo_cursor.y};
            geo_mode_reset(mode, GEO_RESET_SELECT);
            if (geo_cmd_place_expression(at) != 0) {
                // The measurement box opens for the expression's input.
                const int32_t position = KEY_INJECT_CODE;
                (void)key_queue_put(&position, &position, static_cast<int16_t>(KEY_CTRL_VARS), 0);
                *refresh = 0;
            }
            return 1;
        }
        case GEO_MENU_NUMBER_FORMAT: {
            const int result = geo_number_format_popup();
            geo_mode_reset(mode, GEO_RESET_SELECT);
            return result;
        }
        case GEO_MENU_CLEAR_CONSTRAINT:
            geo_menu_clear_constraints();
            break;
        case GEO_MENU_SHOW_ALL:
            geo_menu_show_all();
            break;
        case GEO_MENU_HIDE:
            geo_menu_hide();
            break;
        case GEO_MENU_AREA_CALC:
            // On success this entry returns from inside the switch, because the shared reset at
            // the end would drop the area mode just started.
            if (geo_cmd_area_calc(mode) == 0) {
                geo_mode_reset(mode, GEO_RESET_SELECT);
                return 0;
            }
            // The box flag and the smaller drawing area are set before the redraw so that the
            // figures are laid out above the box. The box itself is drawn last, after the redraw
            // and the figure marking.
            geo_box_shown = 1;
            geo_drawing_area_bottom(1);
            geo_app_redraw(1);
            (void)geo_cycle_filled_figure(mode.counter);
            geo_measure_box_draw(0);
            return 0;
        case GEO_MENU_TO_THE_FRONT:
        case GEO_MENU_TO_THE_BACK:
            geo_menu_layer(code == GEO_MENU_TO_THE_FRONT ? 1 : 0);
            break;
        case GEO_MENU_ALL_TEXT:
            geo_menu_all_text();
            break;
        case GEO_MENU_FADE_IN_OUT:
            geo_fade_popup();
            break;
        case GEO_MENU_STORE_PICTURE:
            (void)geo_store_picture();
            break;
        default:
            return 0;
    }
    // Entries that end with break meet here: back to selecting, result 1, whatever the command
    // itself did.
    geo_mode_reset(mode, GEO_RESET_SELECT);
    return 1;
}

}  // namespace

// Runs the menu of one key and then the chosen command. The return value is the command's result,
// *reset tells the main loop whether to refresh, and *key holds the key that left the menu, if
// there was one. Both pointers may be null.
int geo_menu_dispatch(KeyCode menu_key, GeoModeState& mode, int* reset, KeyCode* key) {
    int32_t count = 0;
    const GeoMenu* menus = geo_menus_of_key(menu_key, &count);
    int refresh = 1;
    // Both outputs get their defaults before the early returns, so the caller can read them even
    // when the key has no menu or nothing was chosen.
    if (reset != nullptr) *reset = 1;
    if (key != nullptr) *key = 0;
    if (menus == nullptr) return 0;
    // The list starts on the entry of the current tool or command.
    int16_t code = 0;
    if (menu_key == KEY_CTRL_F3) code = mode.tool;
    // F4 and F5 share mode.command, but their codes do not overlap. With command 43 stored, F5
    // opens on that transform, while F4 does not find it and opens on its first entry.
    if (menu_key == KEY_CTRL_F4 || menu_key == KEY_CTRL_F5) code = mode.command;
    KeyCode left_with = 0;
    const int chosen = geo_menu_run(menus, count, &code, &left_with);
    if (key != nullptr) *key = left_with;
    if (chosen == 0 || code == 0) return 0;
    // Read after the menu closes, just before the command. While an animation runs, a chosen entry
    // of every menu is dropped with result 0 and *reset 1.
    const bool running = animating();
    int result = 0;
    switch (menu_key) {
        case KEY_CTRL_F1:
            if (!running) result = file_view(code, mode, &refresh);
            break;
        case KEY_CTRL_F2:
            if (!running) result = edit(code, mode, &refresh);
            break;
        case KEY_CTRL_F3:
            if (!running) result = draw(code, mode);
            break;
        case KEY_CTRL_F4:
            if (!running) result = construct(code, mode);
            break;
        case KEY_CTRL_F5:
            if (!running) result = transform(code, mode);
            break;
        case KEY_CTRL_F6:
            // While an animation runs the Animate menu takes no entry.
            if (!running) result = animate(code, mode);
            break;
        case KEY_CTRL_OPTN:
            if (!running) result = option(code, mode, &refresh);
            break;
        default:
            break;
    }
    if (reset != nullptr) *reset = refresh;
    return result;
}
