// The Geometry application's own messages: every text it shows (menu entries, status prompts,
// headings, input prompts, message-box lines, measurement labels) is a numbered Geometry
// message 0 .. 382, looked up in the table of the system's current message language and, where
// that table has no text for the number, in the English one. The tables are data files of this
// folder (geo_messages_<code>.tsv in the form of the system's message tables), one per language
// of the calculator; Chinese texts are GB2312 (code page 936), the others calculator text.
//
// Lookups never fail: a number outside 0 .. 382, no language selected, or a number no table has
// gives the empty text with code page 0. Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/messages.h"

constexpr int32_t GEO_MSG_FIRST = 0;
constexpr int32_t GEO_MSG_LAST = 382;
constexpr int32_t GEO_MSG_COUNT = GEO_MSG_LAST + 1;
// The longest text a lookup copies; a longer one gives the message-error text.
constexpr int32_t GEO_MSG_TEXT_LIMIT = 84;

// Message numbers the document and view use by name.
enum GeoMessage : int32_t {
    GEO_MSG_PRESS_EXIT = 2,
    GEO_MSG_BLANK_LINE = 9,
    GEO_MSG_INVALID = 261,
    GEO_MSG_MEASUREMENT = 262,
};

// The titles and entries of the pull-down menus.
enum GeoMenuMessage : int32_t {
    GEO_MSG_FILE = 337,
    GEO_MSG_VIEW = 338,
    GEO_MSG_EDIT = 339,
    GEO_MSG_ANIMATE = 340,
    GEO_MSG_DRAW = 341,
    GEO_MSG_DRAW_SPEC = 115,
    GEO_MSG_CONSTRUCT = 342,
    GEO_MSG_TRANSFORM = 343,
    GEO_MSG_OPTION = 344,
    GEO_MSG_PROPERTIES = 116,
    GEO_MSG_NEW = 144,
    GEO_MSG_OPEN = 145,
    GEO_MSG_SAVE_AS = 146,
    GEO_MSG_KEY_HELP = 238,
    GEO_MSG_ZOOM_BOX = 147,
    GEO_MSG_PAN = 148,
    GEO_MSG_SCROLL = 149,
    GEO_MSG_ZOOM_IN = 150,
    GEO_MSG_ZOOM_OUT = 151,
    GEO_MSG_ZOOM_TO_FIT = 152,
    GEO_MSG_UNDO_REDO = 153,
    GEO_MSG_SELECT_ALL = 157,
    GEO_MSG_DESELECT_ALL = 158,
    GEO_MSG_SELECT_FIGURE = 159,
    GEO_MSG_DELETE = 160,
    GEO_MSG_CLEAR_ALL = 161,
    GEO_MSG_POINT = 172,
    GEO_MSG_LINE_SEGMENT = 173,
    GEO_MSG_INFINITE_LINE = 174,
    GEO_MSG_VECTOR = 175,
    GEO_MSG_RAY = 176,
    GEO_MSG_CIRCLE = 177,
    GEO_MSG_ARC = 178,
    GEO_MSG_SEMICIRCLE = 112,
    GEO_MSG_POLYGON = 180,
    GEO_MSG_TRIANGLE = 181,
    GEO_MSG_ISOSCELES_TRIANGLE = 182,
    GEO_MSG_RECTANGLE = 187,
    GEO_MSG_SQUARE = 188,
    GEO_MSG_REGULAR_NGON = 190,
    GEO_MSG_FUNCTION = 61,
    GEO_MSG_PERP_BISECTOR = 192,
    GEO_MSG_PERPENDICULAR = 193,
    GEO_MSG_MIDPOINT = 194,
    GEO_MSG_INTERSECTION = 195,
    GEO_MSG_ANGLE_BISECTOR = 196,
    GEO_MSG_PARALLEL = 197,
    GEO_MSG_TANGENT = 198,
    GEO_MSG_ATTACHED_ANGLE = 65,
    GEO_MSG_REFLECTION = 199,
    GEO_MSG_TRANSLATION = 200,
    GEO_MSG_TRANSLATE_SELECTED_VECTOR = 201,
    GEO_MSG_ROTATION = 202,
    GEO_MSG_DILATION = 203,
    GEO_MSG_SYMMETRY = 68,
    GEO_MSG_ADD_ANIMATION = 162,
    GEO_MSG_REPLACE_ANIMATION = 163,
    GEO_MSG_TRACE = 164,
    GEO_MSG_EDIT_ANIMATION = 165,
    GEO_MSG_GO_ONCE = 166,
    GEO_MSG_GO_REPEAT = 167,
    GEO_MSG_ADD_TABLE = 69,
    GEO_MSG_DISPLAY_TABLE = 171,
    GEO_MSG_TEXT = 207,
    GEO_MSG_EXPRESSION = 208,
    GEO_MSG_NUMBER_FORMAT = 209,
    GEO_MSG_CLEAR_CONSTRAINT = 205,
    GEO_MSG_SHOW_ALL = 206,
    GEO_MSG_HIDE = 210,
    GEO_MSG_AREA_CALC = 71,
    GEO_MSG_TO_THE_FRONT = 74,
    GEO_MSG_TO_THE_BACK = 75,
    GEO_MSG_ALL_TEXT = 76,
    GEO_MSG_FADE_IN_OUT = 114,
    GEO_MSG_STORE_PICTURE = 100,
};

// Message n in the current language (English where the language has none) into out; answers
// out's text.
uint8_t* geo_msg_text(int32_t number, MessageText* out);
// The text (possibly none) and code page of message n in the current language's table, falling
// back to English: 1 with the text, 0 when there is none to be had.
int geo_msg_language_table(int32_t number, const uint8_t** text, uint32_t* code_page);
// The same in the English table alone: 0 outside its range.
int geo_msg_fallback_english(int32_t number, const uint8_t** text, uint32_t* code_page);
// The Geometry language record of a language index 0 .. 6 (English for any other index).
const LanguageRecord* geo_msg_record(int32_t language);
