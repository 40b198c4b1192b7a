// The status bar: screen rows 0..23, a 22-row band with a two-colour checker, the indicators of
// the current settings, a line of status text or a message, up to five application icons and a
// black separator in row 22. This module gives the status flag word and the status text of the
// display module their meaning, draws the bar from them, clears its dirty mark (status_marks.h),
// keeps the pending display-mode request and the full-colour mode byte, and draws its indicator
// pictures with its own code.
//
// It does not own the flag word and the text (display.h), the SHIFT/ALPHA state byte
// (SystemState byte 20), the examination words (system_state.h) or the key-wait loop that
// redraws the bar when the dirty mark is set. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/display.h"
#include "sysui/status_marks.h"

// ---- Flag word -------------------------------------------------------------------------------

enum : uint32_t {
    STATUS_LEADING_ICON = 0x001,
    STATUS_SHIFT_ICON = 0x002,
    STATUS_MODE83 = 0x004,   // Input/Output (SystemState byte 83)
    STATUS_MODE87 = 0x008,   // Frac Result (byte 87)
    STATUS_ANGLE = 0x010,    // byte 19
    STATUS_COMPLEX = 0x020,  // byte 42
    STATUS_DISPLAY = 0x040,  // byte 43
    STATUS_TEXT = 0x100,
    STATUS_USER_ICONS = 0x200,
    STATUS_LOGGER_A = 0x400,
    STATUS_LOGGER_B = 0x800,
};

constexpr int32_t STATUS_BAND_ROWS = 22;  // rows 0..21 carry the checker
constexpr int32_t STATUS_SEPARATOR_ROW = 22;
constexpr int32_t STATUS_TEXT_Y = 3;

// ---- Style of the status text (the three attribute words of status_area_state) -------------

enum StatusAlign : int16_t {
    STATUS_ALIGN_AFTER = 1,   // after the indicators plus x
    STATUS_ALIGN_RIGHT = 2,   // ending x pixels left of the right edge
    STATUS_ALIGN_AT = 3,      // at x
    STATUS_ALIGN_CENTRE = 4,  // centred in the space after the indicators
};
enum StatusOrder : int16_t {
    STATUS_ORDER_ONE = 0,           // the text, or the message alone when the text is empty
    STATUS_ORDER_TEXT_MESSAGE = 1,  // the text, then the message
    STATUS_ORDER_MESSAGE_TEXT = 2,  // the message, then the text
};
constexpr uint32_t STATUS_STYLE_WORD0_CLEARED = 1;
constexpr uint32_t STATUS_STYLE_WORD2_CLEARED = 0x0700;

// ---- Application icons --------------------------------------------------------------------------

// Filled directly by applications; a 4-bit picture in row form (two pixels a byte, even x in
// the high nibble, rows padded to an even width), code 15 transparent. The picture is the
// application's, so the entry keeps a host pointer and is never stored.
struct StatusUserIcon {
    int16_t width;
    int16_t height;
    const uint8_t* picture;  // null: no icon
    int16_t mode;            // 1 after the indicators plus x, 2 ending x left of the edge, 3 at x
    int16_t x;
};
constexpr int STATUS_USER_ICON_COUNT = 5;
extern StatusUserIcon status_user_icons[STATUS_USER_ICON_COUNT];
// Draws a label icon for the bar: a white box of width x height pixels (width even) framed in
// the ink with rounded corners, and the name in the mini font centred in the ink; the corners
// stay transparent. picture holds width / 2 * height bytes in the row form above.
void status_label_icon_draw(uint8_t* picture, int32_t width, int32_t height, const char* name,
                            uint8_t ink);

// ---- Global words
// ---------------------------------------------------------------------------------

// status_dirty, the redraw mark: sysui/status_marks.h.
// The display-mode words status_display_mode and status_full_colour_mode are display state
// (base/display.h).

// The application manager's status-bar switch: 0 while the main menu runs, and then the bar is
// not drawn. Here, below the application manager, because the bar's drawing reads it.
extern int32_t AppStatusBarSwitch;
// Whether the main menu's SHIFT/ALPHA state icon (menu_state_icon.h) is drawn instead of the bar
// while the switch is 0; the main menu asks for it when it shows (off after a reset).
void status_show_menu_state_icon(bool shown);
bool status_menu_state_icon_shown();

// ---- Drawing
// ---------------------------------------------------------------------------------------

// Redraws the whole bar from the flag word and clears the dirty mark.
void status_redraw();
// Rows 0..23 white, row 22 black, rows 0..21 the checker of the two ColorCodes.
void status_fill_background(int first, int second);
// 228 with any indicator bit, 39 with the SHIFT bit, 18 with the leading icon, else 0.
int32_t status_text_start_x();

void status_draw_leading_icon();
void status_draw_shift_icon(int on);
void status_draw_angle_icon(int on);
void status_draw_complex_icon(int on);
void status_draw_display_icon(int on);
void status_draw_mode83_icon(int on);
void status_draw_mode87_icon(int on);
void status_draw_logger_icon(int on);
// Only in examination state 1.
void status_draw_exam_icon();
// Transfers the whole display to the host with the examination icon drawn over it, and puts
// the pixels under the icon back into Vram afterwards: the icon shows on the screen but is never
// left in Vram, where applications read pixels back.
void status_transfer_with_exam_icon();
// true while status_transfer_with_exam_icon draws an icon (examination state 1).
bool status_exam_icon_shown();

void status_draw_text_line();
// One text in the mini font at (x, 3), the style's colours; answers x after the text.
int32_t status_draw_text_at(int32_t x, const uint8_t* text);
void status_draw_user_icons();

// ---- Text and settings --------------------------------------------------------------------------

// Empties the text; style := {alignment | x << 16, message, colour << 8}.
void status_set_text_style(int32_t message, int32_t alignment, int32_t colour, int32_t x);
// Stores the text with alignment 1, x 0, the current message and order, foreground 0 and
// background colour; answers the text buffer.
uint8_t* status_show_text_coloured(const uint8_t* text, int32_t colour);
// Copies the text with its terminator (buffer of STATUS_TEXT_BYTES) and the style words out
// through the non-null pointers; answers the text length.
int32_t status_get_text(uint8_t* buffer, uint32_t* style);
// Text empty, style cleared, the five icons zeroed; mark not 0 sets the dirty mark.
void status_clear_text(int mark);
// Sets the flag word to the indicators of word (colour bytes kept) and marks the bar for redraw:
// what a screen that shows its own indicators calls once.
void status_set_indicators(uint32_t word);
// First colour byte := colour, second := 7; the flag word stays.
void status_set_background(int32_t colour);
// Writes the SHIFT/ALPHA state byte; sets the dirty mark when the value changes. Answers state.
int32_t status_set_shift_state(int32_t state);
// Mode 1 keeps byte 98 aside and sets it by byte 83 and the examination state; other modes put
// the kept value back.
void status_keep_flag98(int mode);

// status_logger_device: sysui/status_logger.h (defined with status_dirty).

// ---- Tests
// ----------------------------------------------------------------------------------------

// Dirty mark, display-mode word, full-colour byte, icons, logger device and kept byte 98 to
// their start values, the switch 1, no menu icon drawer.
void status_reset();
