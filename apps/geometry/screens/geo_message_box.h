// How the Geometry application tells the user things: its message box of numbered lines
// (Geometry or system messages), the system's error box for an error code, and the status-bar
// texts; with the small screen operations its screens share: the icon drawer and the save and
// restore of the two screen areas under the measurement box. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"

// A line of a message box: a Geometry message (flag 1) or a system message (0); a negative
// number leaves the line empty.
struct GeoBoxLine {
    int32_t geometry;
    int32_t message;
};

// The box kinds by their closing keys.
enum GeoBoxKind : int {
    GEO_BOX_INFO = 0,      // EXIT, QUIT, AC, LEFT, RIGHT
    GEO_BOX_QUESTION = 2,  // EXIT, QUIT, F1, F6
    GEO_BOX_NOTICE = 3,    // EXIT, QUIT, AC (as every other kind)
};
constexpr int32_t GEO_BOX_LINES_MAX = 7;

// The box of count lines (1-7); answers the key that closed it, or EXE at once without a box for
// any other count.
KeyCode geo_message_box(int32_t count, const GeoBoxLine* lines, int kind);
// The box of the message viewer's calls: count lines, kinds bit i set when line i is a Geometry
// message, the message numbers; its closing keys as geo_message_box's.
KeyCode geo_message_box_bits(int32_t count, uint32_t kinds, const int32_t* messages, int kind);
// The system error box of the code, the status indicators put back afterwards.
int geo_error_box(int32_t code);

// The status-bar text in the colour word (an empty text clears it).
void geo_status_text(const uint8_t* text, int32_t colour);
// Geometry message n as the status-bar text.
void geo_status_prompt(int32_t message);
// The small pictures the status line shows before a text: none, the function graph's ("Y=", a
// selected graph's formula) and the area calculation's ("Area").
enum GeoStatusIcon : int {
    GEO_STATUS_ICON_NONE = 0,
    GEO_STATUS_ICON_FUNCTION = 1,
    GEO_STATUS_ICON_AREA = 2,
};
// The status-bar text with the icon before it: the indicator word 771 with an icon, 259 without
// (an empty text clears the text and the icon and leaves the word alone).
void geo_status_text_icon(const uint8_t* text, int icon);
// The icon taken away from the status bar (the text and the word stay).
void geo_status_icon_clear();
// The status record set to the text (nothing when it is the current text already).
void geo_status_record_set(const uint8_t* text, int32_t colour, int32_t position);
// The status indicator word 19 (a box is up).
void geo_status_mode19();

// An icon: a 4-bit picture (two pixels a byte, rows padded to an even width) at content (x, y);
// transparent names a ColorCode left out (COLOR_NONE: every pixel drawn).
struct GeoIcon {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    const uint8_t* data;
    uint8_t transparent;
};
void geo_draw_icon(const GeoIcon& icon);

// The two areas under the measurement box: x 49..383 of rows 164..191 at offset 4,400 and
// x 0..48 of rows 149..191 at the start.
constexpr uint32_t GEO_BOX_AREAS_BYTES = 4400 + 335 * 28 * 2;
void geo_box_areas_save(uint8_t* buffer);
void geo_box_areas_restore(const uint8_t* buffer);
// A content rectangle (corners included) copied out row by row, and pasted back.
struct GeoScreenRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
void geo_screen_rect_copy(const GeoScreenRect& rect, uint8_t* buffer);
void geo_screen_rect_paste(int32_t top, int32_t width, const uint8_t* buffer, int32_t left,
                           int32_t height);
