// The style choices and the style-and-colour settings popup: the line-style, mark-style and
// paint-style choice popups, and the settings popup that lists up to five style items of an
// object (a graph, a statistical plot, a cell range) and edits each with the matching choice
// (colours through color_popup.h). Follows the conventions of popup_state.h: print state and
// graph cursor kept, a pending SHIFT or ALPHA state cancelled and restored, unlisted keys
// ignored.
//
// The sample pictures (66 x 18 one-bit drawings of each line and mark style) are drawn here; the
// graph engine's own line drawing is not used, as the graphs sit above this layer.
// Content coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/popup.h"

// An object's style item as its owner keeps it.
struct StyleItem {
    uint16_t code;   // StyleItemCode
    uint16_t value;  // the low byte holds the colour or style code
    uint16_t extra;  // colour kinds 2 and 3: the mask of disabled colour entries
};

// The working form of an item in the settings popup.
struct StyleItemRecord {
    int32_t title;  // message number of the item's title; 0 for an unknown code
    uint16_t kind;  // StyleItemKind; bit 15: a command item (no ":" and no sample)
    uint16_t value;
    uint16_t extra;
};

enum StyleItemCode : uint16_t {
    STYLE_ITEM_CHAR_COLOR = 1,    // 1, 2, 3: colour kinds 1, 2, 3
    STYLE_ITEM_LINE_COLOR = 4,    // 4, 5, 6
    STYLE_ITEM_AREA_COLOR = 7,    // 7, 8, 9
    STYLE_ITEM_MARK_COLOR = 10,   // 10, 11, 12
    STYLE_ITEM_LINE_STYLE = 13,   // 13, 14, 15: kinds 4, 5, 6
    STYLE_ITEM_PAINT_STYLE = 16,  // kind 7
    STYLE_ITEM_COLOR_COMMAND = 17,
    STYLE_ITEM_PAINT_COMMAND = 18,
};

enum StyleItemKind : uint16_t {
    STYLE_KIND_NONE = 0,          // not edited
    STYLE_KIND_COLOR_8 = 1,       // the 8-colour list
    STYLE_KIND_COLOR_8_MASK = 2,  // the same with the item's mask
    STYLE_KIND_COLOR_10 = 3,      // the 10-entry list with the item's mask
    STYLE_KIND_LINE = 4,
    STYLE_KIND_LINE_SOLID = 5,  // line styles with "Broken" and "Dot" disabled
    STYLE_KIND_MARK = 6,
    STYLE_KIND_PAINT = 7,
    STYLE_KIND_COMMAND = 0x8000,
};

// Line-style codes.
constexpr uint8_t LINE_STYLE_NORM = 2;
constexpr uint8_t LINE_STYLE_THICK = 3;
constexpr uint8_t LINE_STYLE_BROKEN = 5;
constexpr uint8_t LINE_STYLE_DOT = 8;
constexpr uint8_t LINE_STYLE_THIN = 18;
constexpr uint8_t LINE_STYLE_CANCELLED = 1;  // also shown as "Norm"
// Mark-style codes 1 to 6 ("xyLine/Dot" .. "Scatter/Cross"); 7 is the "Mix" picture.
constexpr uint8_t MARK_STYLE_CANCELLED = 0;
constexpr uint8_t MARK_STYLE_MIX = 7;
// Paint-style values.
constexpr int PAINT_STYLE_NORMAL = 0;
constexpr int PAINT_STYLE_LIGHTER = 1;
constexpr int PAINT_STYLE_MIX = 2;
constexpr int PAINT_STYLE_CANCELLED = -1;

// The settings popup for count items (1 to 5 are shown; 6 to 12 show nothing and answer 0;
// more than 12 answer 0 at once). Answers 1 when the user accepted changes, whose value and
// extra fields are then written into the items; else 0 and the items keep their values.
int popup_style_settings(StyleItem* items, int count);
// The same on records already in working form, count 1 to 5 (else 0).
int popup_style_settings5(StyleItemRecord* records, int count);
// The key loop of the settings popup (size 6) over the records, which the edits change: UP and
// DOWN move the cursor, EXE or a digit 1..count edits an item, EXIT and QUIT end it keeping the
// result, AC ends it with 0. Answers 1 when an edit chose something, else 0.
int popup_style_settings_loop(StyleItemRecord* records, int count);
// Edits one record in the open popup of size n by its kind; answers the key that ended the
// choice (EXIT at once for a kind outside 1..7).
int popup_style_item_edit(PopupSize n, StyleItemRecord* record);
// The item lines with the cursor on item cursor (1-based) and the OK/Cancel line.
void popup_style_list_draw(const StyleItemRecord* records, int count, int cursor);
// One item line at y: index + 1, ":" and the title's text (written into text, which takes
// MSG_TEXT_SIZE bytes) at x 50, ":" at x 259 when colon is not 0, inverted when selected.
void popup_style_item_draw(uint8_t* text, int32_t y, int index, int32_t title, int colon,
                           int selected);

// The line-style choice (kinds 4 and 5) or the mark-style choice (kind 6) in a popup of size n
// (0: 6); own_popup not 0 opens its own, 0 draws into the open one. *value is the current code
// on entry (line styles: 0 and 1 count as "Norm") and receives the chosen code, or the cancel
// value (LINE_STYLE_CANCELLED, MARK_STYLE_CANCELLED). Answers the key that ended it.
int popup_line_style_choose(PopupSize n, uint16_t* value, int kind, int own_popup);
// The paint-style choice ("Normal", "Lighter") in a popup of size n (0: 2); *value -1 or 2
// starts on "Normal" and receives 0, 1 or PAINT_STYLE_CANCELLED. Answers the key.
int popup_style_choose(PopupSize n, int* value, int own_popup);
// The mark-style picture of code (1..6; 7 "Mix") at x 272, row y.
void popup_style_entry_draw(int32_t y, int code);
// The line-style picture of code at (x, y), 66 x 18.
void popup_line_style_sample_draw(int32_t x, int32_t y, int code);
