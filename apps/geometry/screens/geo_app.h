// The Geometry application's entry and main loop: the folder "@GEOM" with its work item
// "@IMAGE", one document and one GeometryAppState at a time (geo_document, geo_app_state), the
// mode record and the cursor the loop keeps, and the loop that takes every key: cursor keys,
// characters, the pull-down menus of OPTN and F1-F6, EXE, AC, EXIT, QUIT, DEL, VARS, SETUP,
// V-Window, FORMAT, and the two timer codes of the animation and of the hover blink.
//
// The loop never returns: the application is left through the application manager (MENU), which
// calls geo_app_leave; it saves the document and frees both records. While an animation plays
// the loop still waits for its keys (the animation timer's code wakes it), so that an idle
// animation costs no processor time.
//
// Calculator thread only, except the two timer bytes (geo_timer_bytes), which the window
// thread's timer handlers set.
#pragma once

#include <atomic>
#include <cstdint>

#include "apps/geometry/document/geo_app_state.h"
#include "base/key_codes.h"
#include "base/key_queue.h"

// ---- Modes, tools and commands ---------------------------------------------------------------

enum GeoModeNumber : int16_t {
    GEO_MODE_SELECT_OTHER = 1,  // behaves as the select mode
    GEO_MODE_SELECT = 2,
    GEO_MODE_PAN = 3,
    GEO_MODE_GRASP = 4,
    GEO_MODE_ZOOM_BOX = 5,
    GEO_MODE_DRAW = 9,
    GEO_MODE_SHAPE = 10,
    GEO_MODE_SCROLL = 11,
    GEO_MODE_TANGENT = 12,
    GEO_MODE_TRANSFORM = 13,
    // 16 is the area calculation (GEO_MODE_AREA_CALC of the plane's drawing modes).
    GEO_MODE_ATTACHED_ANGLE = 17,
};

// The tools of the Draw and Draw Spec menus (the tool field) and their item codes.
enum GeoTool : int16_t {
    GEO_TOOL_POINT = 1,
    GEO_TOOL_LINE = 2,
    GEO_TOOL_SEGMENT = 3,
    GEO_TOOL_VECTOR = 4,
    GEO_TOOL_CIRCLE = 5,
    GEO_TOOL_ARC = 8,
    GEO_TOOL_POLYGON = 9,
    GEO_TOOL_RAY = 12,
    GEO_TOOL_SEMICIRCLE = 15,
    GEO_TOOL_TRIANGLE = 20,
    GEO_TOOL_ISOSCELES = 21,
    GEO_TOOL_RECTANGLE = 26,
    GEO_TOOL_SQUARE = 27,
    GEO_TOOL_FUNCTION = 28,
    GEO_TOOL_REGULAR_NGON = 29,
};

// The Construct and Transform item codes (the command field in modes 12 and 13).
enum GeoCommandCode : int16_t {
    GEO_CMD_PERP_BISECTOR = 30,
    GEO_CMD_PERPENDICULAR = 31,
    GEO_CMD_MIDPOINT = 32,
    GEO_CMD_INTERSECTION = 33,
    GEO_CMD_ANGLE_BISECTOR = 34,
    GEO_CMD_PARALLEL = 35,
    GEO_CMD_TANGENT = 36,
    GEO_CMD_ATTACHED_ANGLE = 37,
    GEO_CMD_REFLECTION = 40,
    GEO_CMD_TRANSLATION = 41,
    GEO_CMD_TRANSLATE_VECTOR = 42,
    GEO_CMD_ROTATION = 43,
    GEO_CMD_DILATION = 44,
    GEO_CMD_SYMMETRY = 45,
};

// The zoom commands of the keys and the View menu.
constexpr int32_t GEO_ZOOM_IN = KEY_CMD_ZOOM_IN;
constexpr int32_t GEO_ZOOM_OUT = KEY_CMD_ZOOM_OUT;
constexpr int32_t GEO_ZOOM_FIT = KEY_CMD_ZOOM_AUTO;

// Key codes the timer handlers queue (column and row KEY_INJECT_EVENT).
constexpr KeyCode GEO_KEY_ANIMATION_TICK = 31;
constexpr KeyCode GEO_KEY_BLINK_TICK = 32;

// ---- The loop's records ------------------------------------------------------------------------

// A pending point is set when both coordinates are 0 or more; -1 none.
struct GeoModeState {
    int16_t anchor_x;
    int16_t anchor_y;
    int16_t second_x;
    int16_t second_y;
    int16_t third_x;
    int16_t third_y;
    int16_t mode;     // GeoModeNumber; also the drawing mode of the view's plane
    int16_t tool;     // GeoTool; 1 after a full reset
    int16_t command;  // GeoCommandCode; 40 after a full reset
    int16_t counter;  // points placed by the tool, or the index a cycling mode chose
};
static_assert(sizeof(GeoModeState) == 20);

struct GeoCursor {
    int16_t x;  // content pixels 0..383
    int16_t y;  // content pixels 0..191
    uint8_t flag;
};

// A screen point of the content area.
struct GeoScreenPoint {
    int32_t x;
    int32_t y;
};

// The content area and the start of the cursor.
constexpr int16_t GEO_CURSOR_START_X = 191;
constexpr int16_t GEO_CURSOR_START_Y = 96;
constexpr int32_t GEO_AREA_RIGHT = 383;
constexpr int32_t GEO_AREA_BOTTOM = 191;
constexpr int32_t GEO_AREA_BOTTOM_WITH_BOX = 163;
constexpr uint32_t GEO_CONTENT_BYTES = 384u * 192u * 2u;
constexpr uint32_t GEO_FULL_SCREEN_BYTES = 384u * 216u * 2u;
// The key mask of the loop: OPTN, VARS, PRGM, CLIP, the ALPHA menu and CATALOG are its own.
constexpr KeyMask GEO_LOOP_KEY_MASK = 0xD7;
// The key mask of the application's screens.
constexpr KeyMask GEO_SCREEN_KEY_MASK = 0xE7;
// The status-bar indicator words of the application (status_set_indicators).
constexpr uint32_t GEO_INDICATORS_LOOP = 0x303;
constexpr uint32_t GEO_INDICATORS_BOX = 19;
constexpr uint32_t GEO_INDICATORS_SCREEN = 3;
constexpr uint32_t GEO_INDICATORS_PROMPT = 259;
constexpr uint32_t GEO_INDICATORS_PROMPT_ICON = 771;

// The first vertex of a polygon being drawn; null when none.
extern gobject* geo_polygon_start;
extern GeoModeState geo_mode_state;
extern GeoCursor geo_cursor;
// The copy of the content area the previews are drawn over, and the full-screen picture buffer
// a background picture is read into; the application's for as long as it runs.
extern uint8_t geo_picture_save[GEO_CONTENT_BYTES];
extern uint8_t geo_full_picture[GEO_FULL_SCREEN_BYTES];
extern int32_t geo_in_refresh;
// 0 while the loop (re)starts, 1 once its first screen is drawn.
extern int32_t geo_refresh_allowed;
extern int32_t geo_leaving;
extern int32_t geo_last_key;
// 1 while the loop owns the screen; 0 while a pull-down menu or a screen of the application
// runs. Animation steps and blink ticks draw only while it is 1.
extern int32_t geo_screen_ready;
// 1 while the measurement box occupies the bottom of the screen.
extern int32_t geo_box_shown;
// The SHIFT/ALPHA state byte as it was when the loop began to wait for its last key.
extern uint8_t geo_shift_at_wait;

// The bytes the timer handlers set on the window thread. They live beside the records, not in
// the GeometryAppState, since the calculator thread frees and replaces that record whenever the
// document is renewed, and a handler must never write into a record being freed.
struct GeoTimerBytes {
    std::atomic<uint8_t> animation_tick{0};  // set by the animation timer, cleared per step
    std::atomic<uint8_t> blink_paused{0};    // the blink timer queues nothing while set
};
extern GeoTimerBytes geo_timer_bytes;

// ---- Entry, leave and the document ---------------------------------------------------------

// The application's entry (the launcher's Geometry row); never returns.
[[noreturn]] void geo_app_entry();
// The leave handler (registered by the launcher's row with the application manager).
// launch_state is the manager's launch-state word: 2 leaves the document as it is (main memory is
// being reset), any other value saves it.
void geo_app_leave_with(int32_t launch_state);
void geo_app_leave();
// A new document and state for the drawing rectangle, the document loaded from the current item
// (the old ones freed first); the state, or null when memory ran out.
GeometryAppState* geo_app_create_document();
// Saves the document under the current item and frees it with its state (status text cleared,
// a running animation stopped).
void geo_app_destroy_document();
void geo_app_teardown(int32_t launch_state);
// The system's angle unit set to the document's: at the application's start, after a document
// is opened and when a screen of the application returns to the drawing. While Geometry runs
// the system's unit is a copy of the document's for what reads it there (the status bar, the
// evaluation of typed values); measured values take the document's own, through their
// selection's model.
void geo_app_take_angle_unit();
// Forgets the document, its state and the polygon being drawn without freeing them: they lived
// on a calculator heap that has been emptied since (a new start of the application, a reset of
// main memory, the tests' reset of the whole calculator state).
void geo_app_forget();
// The whole screen drawn again; with refresh (and once the loop drew its first screen) the
// display is sent at once.
void geo_app_redraw(int refresh);
// The document saved under the current item: 1 saved; 0 failed (the Memory ERROR box shown).
int geo_app_save();
// The drawing area's bottom row for the box flag (163 with the box, 191 without).
void geo_drawing_area_bottom(int box_shown);

// ---- The loop's steps --------------------------------------------------------------------------

// 0 when the key is to be ignored in the current mode.
int geo_app_key_allowed(KeyCode code, int is_character, const GeoModeState& mode);
// A character key; nonzero when the mode's screen state must be refreshed before the next key.
int geo_app_char_key(KeyCode code, uint8_t flag, GeoModeState& mode);
// OPTN or F1-F6: the pull-down menus in their ring; 0 when no refresh of the mode's screen state
// is needed.
int geo_app_menu_key(KeyCode key, GeoModeState& mode);
// The neighbouring menu key in the ring OPTN, F1 .. F6 for LEFT (backwards) or RIGHT.
KeyCode geo_menu_neighbour(KeyCode menu_key, KeyCode arrow);
// A control code of the loop; answers whether the mode's screen state needs a refresh, and sets
// restart when the loop is to start again from its loop start (QUIT).
int geo_app_control_key(KeyCode code, uint8_t flag, GeoModeState& mode, int& restart);
// The loop start: white content area, full mode reset, SHIFT menus, key mask, box closed,
// redraw, cursor at (191, 96).
void geo_app_loop_start();
// The cursor's place after the digit d (1-9) with or without the measurement box.
GeoScreenPoint geo_cursor_jump_point(int digit, int box_shown);
// The measurement box drawn again when it is shown (once: a nested request does nothing).
void geo_measure_box_redraw();
// Stops an animation's tick: the pending byte cleared.
inline void geo_anim_tick_clear() {
    geo_timer_bytes.animation_tick.store(0);
}
