// The application's settings, the settings-list engine and the SETUP screen (see
// pictplot_setup.h).
#include "apps/pictplot/pictplot_setup.h"

#include <cstdio>
#include <cstring>

#include "apps/pictplot/pictplot_items.h"
#include "apps/pictplot/pictplot_points.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_table.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/color_popup.h"
#include "sysui/input_line.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Runs the scrolling settings list and defines the SETUP rows on top of it, along with defaults,
// their transfer to the system settings and the function table for overlaid graphs. The list draws
// the visible rows through their describe functions, waits for a key, moves the cursor itself and
// passes other keys to the current row. The row's answer bits tell it whether something changed,
// whether to step down and whether to leave. A SETUP row changes the application's state, copies
// the value to the system setting where there is one, and saves the setup item at once.
constexpr int kMaxRows = 16;
// Text rows count from 1 at the top of the content area; row 8 lies under the function keys.
constexpr int kLastTextRow = 7;
// The last column is kept free for the scroll arrows; values end one column before it.
constexpr int kLastColumn = 21;
constexpr KeyMask kListKeyMask = 231;

// Messages.
constexpr int32_t kMsgFixPrompt = 1576;
constexpr int32_t kMsgSciPrompt = 1577;
constexpr int32_t kMsgNorm1 = 1015;
constexpr int32_t kMsgFix = 1017;
constexpr int32_t kMsgSci = 1018;
constexpr int32_t kMsgEngMark = 2223;
// Indexed by the colour code 0 to 7.
constexpr int32_t kColourNames[8] = {2161, 2160, 2157, 2156, 2159, 2158, 2155, 2154};

// Function-key labels.
constexpr int16_t kLabelAuto = 53, kLabelManual = 54, kLabelOn = 17, kLabelOff = 18;
constexpr int16_t kLabelColour = 1178;
// The plot-type keys read "Square", "Cross" and "Fill" in this label set.
constexpr int16_t kLabelSquare = 100, kLabelDoubleCross = 101, kLabelFilled = 206;
constexpr int16_t kLabelDeg = 359, kLabelRad = 360, kLabelGra = 361;
constexpr int16_t kLabelReal = 942, kLabelComplexAbi = 125, kLabelComplexPolar = 126;
constexpr int16_t kLabelLine = 666, kLabelScale = 1108;
constexpr int16_t kLabelFix = 372, kLabelSci = 373, kLabelNorm = 374, kLabelEng = 375;
// The five line styles, as the system SETUP screen labels them.
constexpr int16_t kLineLabels[5] = {1101, 1102, 1103, 1104, 1105};

// Display format byte.
constexpr uint8_t kFormatKindMask = 0x70;
// The format byte has three parts: the digits in the low four bits, the kind in bits 4 to 6 and
// the engineering switch in bit 7. 163 is 128 + 32 + 3: engineering on, Fix, 3 digits.
constexpr uint8_t kFormatDigits = 0x0F;
constexpr uint8_t kFormatEng = 0x80;
constexpr uint8_t kFormatNorm2 = 16, kFormatFix = 32, kFormatSci = 48;

constexpr FkeyMenuItem key(int16_t label, int32_t code) {
    return {label, FKEY_KIND_CONTROL, code};
}

// ---- Drawing of a row ---------------------------------------------------------------------

void fill_message_text(const PictRowText& t, MessageText& out) {
    out = MessageText{};
    // A plain text has no message; the message-and-text kind gets the message first and its own
    // text appended; the remaining kinds show the message alone.
    if (t.kind != PICT_TEXT_PLAIN) msg_get_text(t.message, &out);
    if (t.kind == PICT_TEXT_PLAIN || t.kind == PICT_TEXT_MESSAGE_TEXT) {
        char* into = reinterpret_cast<char*>(out.text);
        // The text is appended after whatever the message left, and the length passed on is the
        // room that remains, so a long text is cut and still ends in a zero.
        const size_t used = std::strlen(into);
        std::snprintf(into + used, sizeof out.text - used, "%s",
                      reinterpret_cast<const char*>(t.text));
    }
}

// Fills a 24 by 24 cell and sets only the marker's own pixels, inset by 2, so the cell's
// background shows through the gaps.
void draw_marker_picture(int type, int32_t x, int32_t y, bool reversed) {
    const int fg = reversed ? COLOR_WHITE : COLOR_BLACK;
    const int bg = reversed ? COLOR_BLACK : COLOR_WHITE;
    disp_fill_content_clipped(x, y, x + 23, y + 23, bg);
    for (int r = 0; r < PICT_MARKER_SIZE; ++r) {
        for (int c = 0; c < PICT_MARKER_SIZE; ++c) {
            // The pixel call takes y first, then the colour, then x.
            if (pictplot_marker_pixel(type, r, c) != 0) disp_set_pixel(y + 2 + r, fg, x + 2 + c);
        }
    }
}

// With a label width of 12, the label fills columns 1 to 12, the colon stands in column 13 and the
// value runs from 14 to 20.
void draw_row(const PictPlotState& state, const PictSettingsRow& row, int text_row, int label_width,
              bool on_cursor) {
    const int32_t y = TEXT_CELL_HEIGHT * (text_row - 1);
    const int highlight = on_cursor ? 1 : 0;
    PictRowText label;
    PictRowText value;
    // Label and value are worked out from the state at each drawing, so a row has no stored text
    // that could fall behind the setting.
    row.describe(state, label, value);
    MessageText text{};
    fill_message_text(label, text);
    text_draw_msg_record_field(0, y, TEXT_CELL_WIDTH * label_width - 1, &text, 0, COLOR_BLACK,
                               highlight);
    static constexpr uint8_t kColon[] = ":";
    const int32_t colon_x = TEXT_CELL_WIDTH * label_width;
    if (on_cursor) {
        text_draw_at_colors(colon_x, COLOR_WHITE, COLOR_BLACK, kColon, y, 0);
    } else {
        text_draw_at(colon_x, kColon, COLOR_BLACK, y, 0);
    }
    const int32_t value_x = colon_x + TEXT_CELL_WIDTH;
    const int32_t right = TEXT_CELL_WIDTH * (kLastColumn - 1) - 1;
    if (value.kind == PICT_TEXT_MARKER) {
        // The marker is narrower than the value field, so the field is filled first; otherwise the
        // cursor bar would stop short and an older text would remain beside the marker.
        disp_fill_content_clipped(value_x, y, right, y + TEXT_CELL_HEIGHT - 1,
                                  on_cursor ? COLOR_BLACK : COLOR_WHITE);
        draw_marker_picture(value.message, value_x, y, on_cursor);
        return;
    }
    fill_message_text(value, text);
    text_draw_msg_record_field(value_x, y, right, &text, 0, COLOR_BLACK, highlight);
}

// Draws the rows from top on, as many as fit between first_row and text row 7: seven from row 1,
// four from row 4.
void draw_list(const PictPlotState& state, int count, const PictSettingsRow* rows, int first_row,
               int label_width, int top, int cursor) {
    const int visible = kLastTextRow - first_row + 1;
    // The clearing covers the arrow column too, which removes an arrow that no longer applies
    // after scrolling.
    disp_fill_content_clipped(0, TEXT_CELL_HEIGHT * (first_row - 1), PICT_SCREEN_W - 1,
                              TEXT_CELL_HEIGHT * kLastTextRow - 1, COLOR_WHITE);
    for (int i = 0; i < visible && top + i < count; ++i) {
        draw_row(state, rows[top + i], first_row + i, label_width, top + i == cursor);
    }
    const int32_t arrow_x = TEXT_CELL_WIDTH * (kLastColumn - 1);
    // The up arrow appears when rows are hidden above, and the down arrow below when rows remain
    // past the last visible one.
    if (top > 0) {
        static constexpr uint8_t kUp[] = {0xE6, 0x92, 0};
        text_draw_at_colors(arrow_x, COLOR_MAGENTA, COLOR_WHITE, kUp,
                            TEXT_CELL_HEIGHT * (first_row - 1), 0);
    }
    if (top + visible < count) {
        static constexpr uint8_t kDown[] = {0xE6, 0x93, 0};
        text_draw_at_colors(arrow_x, COLOR_MAGENTA, COLOR_WHITE, kDown,
                            TEXT_CELL_HEIGHT * (kLastTextRow - 1), 0);
    }
}

// ---- The SETUP rows -----------------------------------------------------------------------

int changed_and_saved(const PictPlotState& state) {
    (void)pictplot_setup_item_write(state);
    // Reports the change whatever the write returned; the new value already stands in the state.
    return PICT_ROW_CHANGED;
}

// A choice row: code c (1-based) selects values[c - 1]; the byte and its setup byte change.
int choose(PictPlotState& state, KeyCode key, uint8_t& setting, uint8_t* setup_byte,
           const uint8_t* values, int count) {
    // The list passes on any key it does not use itself, so codes outside the row's choices must
    // leave the setting alone.
    if (key < 1 || key > count) return 0;
    setting = values[key - 1];
    // Settings known to the rest of the system are copied there at once, so they take effect
    // before the screen is left. A null pointer marks a setting that only this application uses.
    if (setup_byte != nullptr) *setup_byte = setting;
    return changed_and_saved(state);
}

void text_of(PictRowText& t, int32_t message) {
    t = PictRowText{};
    t.message = message;
}

int32_t colour_name(uint8_t code) {
    // A code outside 0 to 7 is shown under the name of colour 0.
    return kColourNames[code <= 7 ? code : 0];
}

// Answers only to key code 1. The popup works on a local copy, which starts at 0 when the stored
// code is out of range, and leaving it without a choice keeps the setting.
int choose_colour(PictPlotState& state, KeyCode key, uint8_t& setting) {
    if (key != 1) return 0;
    uint8_t colour = setting <= 7 ? setting : 0;
    popup_choose_color(0, &colour, COLOR_LIST_8, 0, 1);
    if (colour == COLOR_CHOICE_NONE) return 0;
    setting = colour;
    return changed_and_saved(state);
}

// Axtrans Wind.
int set_axtrans(PictPlotState& s, KeyCode k) {
    static constexpr uint8_t v[] = {0, 1};
    // Code 1 stores 0 (Auto) and code 2 stores 1 (Manual), with no system setting to follow.
    return choose(s, k, s.keep_range_view, nullptr, v, 2);
}
void describe_axtrans(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    text_of(l, 1819);
    text_of(v, s.keep_range_view == 0 ? 989 : 990);
}
// Graph Func.
int set_graph_func(PictPlotState& s, KeyCode k) {
    static constexpr uint8_t v[] = {0, 1};
    // Zero means On here, as in the other On/Off rows, because the On key has code 1 and picks the
    // first value.
    return choose(s, k, s.set_graph_func, &system_state.func_label, v, 2);
}
void describe_graph_func(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    text_of(l, 991);
    text_of(v, s.set_graph_func == 0 ? 982 : 983);
}
// Plot Color.
int set_plot_colour(PictPlotState& s, KeyCode k) {
    return choose_colour(s, k, s.plot_colour);
}
void describe_plot_colour(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    text_of(l, 1643);
    text_of(v, colour_name(s.plot_colour));
}
// Plot Type: codes 1..5 give the types 0..4.
int set_plot_type(PictPlotState& s, KeyCode k) {
    // The row's menu offers codes 1, 5 and 3, which select types 0, 4 and 2; types 1 and 3 are
    // accepted here but have no key.
    static constexpr uint8_t v[] = {0, 1, 2, 3, 4};
    return choose(s, k, s.set_plot_type, nullptr, v, 5);
}
void describe_plot_type(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    // The mark characters of the shapes; the large plus has none and is drawn as a picture.
    static constexpr uint8_t kMarks[5][3] = {
        {0xE5, 0xA5, 0}, {0xE5, 0xA6, 0}, {0xE6, 0xA6, 0}, {0, 0, 0}, {0xE6, 0xAE, 0}};
    text_of(l, 1641);
    v = PictRowText{};
    // A stored type outside the table is shown as the double cross, which also keeps the index
    // into kMarks valid.
    const int type = s.set_plot_type < 5 ? s.set_plot_type : PICT_MARKER_DOUBLE_CROSS;
    if (type == PICT_MARKER_PLUS) {
        v.kind = PICT_TEXT_MARKER;
        v.message = type;
        return;
    }
    v.kind = PICT_TEXT_PLAIN;
    // The three bytes copied include the closing zero.
    std::memcpy(v.text, kMarks[type], sizeof kMarks[type]);
}
// Sketch Color.
int set_sketch_colour(PictPlotState& s, KeyCode k) {
    const int r = choose_colour(s, k, s.set_sketch_colour);
    // The system's sketch colour is set through a function instead of a byte, so it is done here
    // after a real choice and not by choose_colour.
    if (r != 0) pictplot_setup_colour_set(s.set_sketch_colour);
    return r;
}
void describe_sketch_colour(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    text_of(l, 1644);
    text_of(v, colour_name(s.set_sketch_colour));
}
// Sketch Line.
int set_sketch_line(PictPlotState& s, KeyCode k) {
    static constexpr uint8_t v[] = {0, 1, 2, 3, 4};
    return choose(s, k, s.set_sketch_line, &system_state.sketch_line, v, 5);
}
void describe_sketch_line(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    text_of(l, 1046);
    // The style names are consecutive messages: style 4 gives 1051. A value out of range is shown
    // as style 0.
    text_of(v, 1047 + (s.set_sketch_line <= 4 ? s.set_sketch_line : 0));
}
// Angle.
int set_angle(PictPlotState& s, KeyCode k) {
    static constexpr uint8_t v[] = {0, 1, 2};
    return choose(s, k, s.set_angle, &system_state.angle_unit, v, 3);
}
void describe_angle(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    text_of(l, 955);
    // The unit names follow one another as well, 956 to 958, with 0 standing in for a value out of
    // range.
    text_of(v, 956 + (s.set_angle <= 2 ? s.set_angle : 0));
}
// Complex Mode.
int set_complex(PictPlotState& s, KeyCode k) {
    static constexpr uint8_t v[] = {0, 1, 2};
    return choose(s, k, s.set_complex, &system_state.complex_mode, v, 3);
}
void describe_complex(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    static constexpr int32_t names[] = {1009, 1012, 1013};
    text_of(l, 1011);
    // The three mode names are not consecutive, so they come from a table; the check keeps the
    // index inside it.
    text_of(v, names[s.set_complex <= 2 ? s.set_complex : 0]);
}
// Coord: codes 1..4 give 0..3.
int set_coord(PictPlotState& s, KeyCode k) {
    static constexpr uint8_t v[] = {0, 1, 2, 3};
    return choose(s, k, s.set_coord, &system_state.coord_display, v, 4);
}
void describe_coord(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    // Four names, although the row's menu offers only the first two choices, so a stored 2 or 3 is
    // still shown properly.
    static constexpr int32_t names[] = {982, 983, 2005, 2006};
    text_of(l, 984);
    text_of(v, names[s.set_coord <= 3 ? s.set_coord : 0]);
}
// On, Off and a third value 3 (Grid: Line; Axes: Scale).
int32_t on_off_third(uint8_t value, int32_t third) {
    return value == 0 ? 982 : value == 3 ? third : 983;
}
int set_grid(PictPlotState& s, KeyCode k) {
    // The third choice is stored as 3, not 2: key code 3 gives the value 3 that on_off_third looks
    // for.
    static constexpr uint8_t v[] = {0, 1, 3};
    return choose(s, k, s.set_grid, &system_state.grid, v, 3);
}
void describe_grid(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    text_of(l, 985);
    text_of(v, on_off_third(s.set_grid, 986));
}
int set_axes(PictPlotState& s, KeyCode k) {
    static constexpr uint8_t v[] = {0, 1, 3};
    return choose(s, k, s.set_axes, &system_state.axes, v, 3);
}
void describe_axes(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    text_of(l, 1067);
    text_of(v, on_off_third(s.set_axes, 1068));
}
int set_label(PictPlotState& s, KeyCode k) {
    static constexpr uint8_t v[] = {0, 1};
    return choose(s, k, s.set_label, &system_state.label, v, 2);
}
void describe_label(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    text_of(l, 987);
    text_of(v, s.set_label == 0 ? 982 : 983);
}
// Display: Fix and Sci ask for the digits; Norm toggles Norm1 and Norm2; Eng toggles bit 7.
int set_display(PictPlotState& s, KeyCode k) {
    uint8_t f = s.set_display;
    if (k == 1 || k == 2) {
        const int n = pictplot_number_popup(k == 1 ? kMsgFixPrompt : kMsgSciPrompt);
        // A negative answer from the popup means that no digit count was given, and the format
        // stays as it was.
        if (n < 0) return 0;
        // The engineering bit is kept while kind and digits are replaced: from 128, Fix with 3
        // digits gives 128 + 32 + 3 = 163.
        f = static_cast<uint8_t>((f & kFormatEng) + (k == 1 ? kFormatFix : kFormatSci) + n);
    } else if (k == 3) {
        // Only Norm1 has kind 0, so it goes to Norm2; Norm2, Fix and Sci all go to Norm1. The
        // digits are dropped and the engineering bit is kept.
        const uint8_t kind = (f & kFormatKindMask) == 0 ? kFormatNorm2 : 0;
        f = static_cast<uint8_t>((f & kFormatEng) | kind);
    } else if (k == 4) {
        // Flips the top bit alone, so 163 becomes 35 and Fix with 3 digits remains.
        f = static_cast<uint8_t>(f ^ kFormatEng);
    } else {
        return 0;
    }
    s.set_display = f;
    system_state.display_format = f;
    return changed_and_saved(s);
}
void describe_display(const PictPlotState& s, PictRowText& l, PictRowText& v) {
    text_of(l, 1014);
    const uint8_t f = s.set_display;
    // Shifts the kind down to a small number: 0 Norm1, 1 Norm2, 2 Fix, 3 Sci. For 163 it is 2.
    const int kind = (f & kFormatKindMask) >> 4;
    v = PictRowText{};
    v.kind = PICT_TEXT_MESSAGE_TEXT;
    v.message = kind == 2 ? kMsgFix : kind == 3 ? kMsgSci : kMsgNorm1 + (kind == 1 ? 1 : 0);
    char digits[4] = {};
    // Only Fix and Sci have a digit count; for the Norm kinds the text stays empty.
    if (kind >= 2) std::snprintf(digits, sizeof digits, "%d", f & kFormatDigits);
    MessageText eng{};
    if ((f & kFormatEng) != 0) msg_get_text(kMsgEngMark, &eng);
    // The digit and the engineering mark ("/E") are a few bytes; the rest is cut.
    char* out = reinterpret_cast<char*>(v.text);
    // The closing zero is copied too, because the engineering mark is appended at the end of this
    // text.
    std::memcpy(out, digits, std::strlen(digits) + 1);
    (void)str_append_n(static_cast<int32_t>(sizeof v.text - 1 - std::strlen(out)), eng.text,
                       reinterpret_cast<uint8_t*>(out));
}

constexpr FkeyMenuItem kNone{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};

// The order here is the order on the screen. The code in a menu item is what the same row's set
// function receives, so codes and set functions have to be changed together.
const PictSettingsRow kSetupRows[] = {
    {set_axtrans, describe_axtrans, {{key(kLabelAuto, 1), key(kLabelManual, 2), kNone, kNone}}},
    {set_graph_func, describe_graph_func, {{key(kLabelOn, 1), key(kLabelOff, 2), kNone, kNone}}},
    {set_plot_colour, describe_plot_colour, {{key(kLabelColour, 1), kNone, kNone, kNone}}},
    {set_plot_type,
     describe_plot_type,
     {{key(kLabelSquare, 1), key(kLabelDoubleCross, 5), key(kLabelFilled, 3), kNone}}},
    {set_sketch_colour, describe_sketch_colour, {{key(kLabelColour, 1), kNone, kNone, kNone}}},
    {set_sketch_line,
     describe_sketch_line,
     {{key(kLineLabels[0], 1), key(kLineLabels[1], 2), key(kLineLabels[2], 3),
       key(kLineLabels[3], 4), key(kLineLabels[4], 5)}}},
    {set_angle, describe_angle, {{key(kLabelDeg, 1), key(kLabelRad, 2), key(kLabelGra, 3), kNone}}},
    {set_complex,
     describe_complex,
     {{key(kLabelReal, 1), key(kLabelComplexAbi, 2), key(kLabelComplexPolar, 3), kNone}}},
    {set_coord, describe_coord, {{key(kLabelOn, 1), key(kLabelOff, 2), kNone, kNone}}},
    {set_grid, describe_grid, {{key(kLabelOn, 1), key(kLabelOff, 2), key(kLabelLine, 3), kNone}}},
    {set_axes, describe_axes, {{key(kLabelOn, 1), key(kLabelOff, 2), key(kLabelScale, 3), kNone}}},
    {set_label, describe_label, {{key(kLabelOn, 1), key(kLabelOff, 2), kNone, kNone}}},
    {set_display,
     describe_display,
     {{key(kLabelFix, 1), key(kLabelSci, 2), key(kLabelNorm, 3), key(kLabelEng, 4)}}},
};
// Thirteen rows, within the limit of kMaxRows; with more than 16 the list would return at once
// without showing anything.
constexpr int kSetupRowCount = sizeof kSetupRows / sizeof kSetupRows[0];

// ---- Regression models ----------------------------------------------------------------------

struct Model {
    // One text can serve two graph types, as the first does for 9 and 10; -1 marks an unused
    // second place.
    int types[2];
    // Bytes not listed are zero and so end the text. The longest entry uses 21 of the 24; a longer
    // one must leave room for at least one zero.
    uint8_t text[24];
};
// a, b: 0xC8, 0xC9; c, d, e: 0x7F 0x1D..0x1F; X: 0x90.
const Model kModels[] = {
    {{9, 10}, {0xC8, 0x90, 0x89, 0xC9}},
    {{25, -1}, {0xC8, 0x89, 0xC9, 0x90}},
    {{11, -1}, {0xC8, 0x90, 0x8B, 0x89, 0xC9, 0x90, 0x89, 0x7F, 0x1D}},
    {{12, -1},
     {0xC8, 0x90, 0xA8, 0x33, 0x89, 0xC9, 0x90, 0x8B, 0x89, 0x7F, 0x1D, 0x90, 0x89, 0x7F, 0x1E}},
    {{13, -1}, {0xC8, 0x90, 0xA8, 0x34, 0x89, 0xC9, 0x90, 0xA8, 0x33, 0x89, 0x7F,
                0x1D, 0x90, 0x8B, 0x89, 0x7F, 0x1E, 0x90, 0x89, 0x7F, 0x1F}},
    {{14, -1}, {0xC8, 0x89, 0xC9, 0xA9, 0x85, 0x90}},
    {{15, -1}, {0xC8, 0xA9, 0xA5, 0x28, 0xC9, 0x90, 0x29}},
    {{26, -1}, {0xC8, 0xA9, 0xC9, 0xA8, 0x90}},
    {{16, -1}, {0xC8, 0xA9, 0x90, 0xA8, 0xC9}},
    {{17, -1}, {0xC8, 0xA9, 0x81, 0x28, 0xC9, 0x90, 0x89, 0x7F, 0x1D, 0x29, 0x89, 0x7F, 0x1E}},
    {{18, -1},
     {0x7F, 0x1D, 0xB9, 0x28, 0x31, 0x89, 0xC8, 0xA9, 0xA5, 0x28, 0x87, 0xC9, 0x90, 0x29, 0x29}},
};

constexpr uint32_t kTypeYEquals = 0x100;
// The regression's entry: a thin line named by its (empty) label text, blue.
constexpr uint8_t kRegressionStyle = GRAPH_STYLE_THIN;
constexpr uint8_t kRegressionColour = COLOR_BLUE;
constexpr uint8_t kSelectPictPlot = 0x08;

}  // namespace

// Modal: it returns only when an ending key is pressed or a row asks to leave, and hands back the
// key or the leave answer. The menus, key mask, text state and status flags it changes are put
// back first.
int32_t pictplot_settings_list(PictPlotState& state, int count, const PictSettingsRow* rows,
                               int first_row, int label_width, int* changed) {
    *changed = 0;
    // An empty or oversized table answers like EXIT, before anything on the screen or in the menus
    // has been touched.
    if (count <= 0 || count > kMaxRows) return KEY_CTRL_EXIT;
    // The caller's menus 0 to count - 1 have to be saved before the rows' menus are registered
    // under the same numbers.
    FkeyScreenKeep screen_keep(0, count - 1);
    key_mask = kListKeyMask;
    for (int i = 0; i < count; ++i) fkey_register_menu(i, &rows[i].menu);
    fkey_open_level(0);
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    uint8_t colour1 = 0, colour2 = 0;
    // Operation 2 reads the flags and both colours, and operation 3 at the end writes the same
    // three values back.
    const uint32_t saved_status = status_flags_op(0, &colour1, &colour2, 2);

    const int visible = kLastTextRow - first_row + 1;
    int top = 0;
    int cursor = 0;
    // -1 equals no cursor position, so the first pass always installs a menu.
    int shown = -1;
    int32_t result = KEY_CTRL_EXIT;
    for (;;) {
        // The function keys belong to the row under the cursor, so the base menu is swapped when
        // the cursor has moved and left alone after a key that stays on the row.
        if (shown != cursor) {
            fkey_pop_base_menu();
            fkey_push_base_menu(cursor);
            shown = cursor;
        }
        // The list is drawn again on each pass, which is how a value just changed by its row
        // reaches the screen.
        draw_list(state, count, rows, first_row, label_width, top, cursor);
        fkey_draw_bar();
        KeyCode code = 0;
        (void)key_wait(&code);
        // These keys and the two vertical arrows are taken before the row is asked, so no row can
        // use them itself. RIGHT does pass through, and the time rows rely on it.
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_EXE || code == KEY_CTRL_QUIT) {
            result = code;
            break;
        }
        if (code == KEY_CTRL_UP) {
            if (cursor == 0) {
                // Going up from the first row wraps to the last and scrolls it into view: with 13
                // rows and 7 visible, top becomes 6.
                cursor = count - 1;
                top = count > visible ? count - visible : 0;
            } else {
                --cursor;
                // Scrolling up happens only when the cursor passes above the first visible row.
                if (cursor < top) top = cursor;
            }
            continue;
        }
        if (code == KEY_CTRL_DOWN) {
            if (cursor == count - 1) {
                cursor = 0;
                top = 0;
            } else {
                ++cursor;
                // Scrolls just far enough to keep the cursor on the last visible line: cursor 7
                // with 7 visible rows gives top 1.
                if (cursor >= top + visible) top = cursor - visible + 1;
            }
            continue;
        }
        const int bits = rows[cursor].set(state, code);
        // The flag is only ever raised, so one change is remembered through any number of later
        // keys.
        if ((bits & PICT_ROW_CHANGED) != 0) *changed = 1;
        if ((bits & (PICT_ROW_LEAVE_4 | PICT_ROW_LEAVE_16)) != 0) {
            result = (bits & PICT_ROW_LEAVE_16) != 0 ? PICT_ROW_LEAVE_16 : PICT_ROW_LEAVE_4;
            break;
        }
        // Unlike the down arrow, stepping on after an entry stops at the last row and does not
        // wrap.
        if ((bits & PICT_ROW_NEXT) != 0 && cursor < count - 1) {
            ++cursor;
            if (cursor >= top + visible) top = cursor - visible + 1;
        }
    }

    // The level opened above is closed while the rows' menus are still registered; only then do
    // the caller's menus return.
    fkey_close_level();
    screen_keep.give_back();  // before the caller's text state and status line
    text_state_restore(&print);
    status_flags_op(saved_status, &colour1, &colour2, 3);
    status_dirty = 1;
    return result;
}

int32_t pictplot_setup_screen(PictPlotState& state, int* changed) {
    disp_fill_content(COLOR_WHITE);
    // Starts on text row 1 without a title, so seven of the rows are visible at once.
    return pictplot_settings_list(state, kSetupRowCount, kSetupRows, 1, 12, changed);
}

// Fills the state only; neither the system settings nor the setup item is written.
// pictplot_settings_apply carries the values in that direction.
void pictplot_defaults(PictPlotState& s) {
    // The first five come from the system as it stands, so a fresh start keeps the user's angle
    // unit, complex mode, coordinate display, number format and function label; the others get
    // fixed values.
    s.set_angle = system_state.angle_unit;
    s.set_complex = system_state.complex_mode;
    s.set_coord = system_state.coord_display;
    s.set_display = system_state.display_format;
    s.set_graph_func = system_state.func_label;
    s.keep_range_view = 0;
    s.set_grid = 1;
    s.set_axes = 0;
    s.set_label = 0;
    s.plot_colour = PICT_PLOT_COLOUR_DEFAULT;
    s.set_plot_type = 4;
    s.set_sketch_colour = 5;
    s.set_sketch_line = 0;
    pictplot_view_defaults(s);
    // Start 0 and step 1 both lie inside the limits that the Time Setting screen enforces.
    s.t_start = BcdNumber{};
    s.t_step = gnum_int(1);
    s.fade = 0;
    s.has_points = 0;
    s.moving = 0;
    s.blink_on = 0;
    s.blink_drawing = 0;
    s.cutout_y = 0;
    s.pict_width = 0;
    s.pict_height = 0;
    s.frame_count = 0;
    // Only the counts are set to zero here; deleting the stored point lists is the work of
    // pictplot_points_clear.
    s.point_count = 0;
    s.len_x = 0;
    s.len_y = 0;
    s.len_t = 0;
    s.reg_drawn = 0;
    s.yeq_drawn = 0;
    s.mode = PICT_MODE_PICTURE;
    s.shown_frame = 0;
    s.cur_point = 0;
    s.axis_mode = PICT_AXIS_PICTURE;
    s.split_mode = 0;
    s.play_passes = 0;
    s.pict_kind = PICT_KIND_NONE;
    s.capacity = PICT_CAPACITY_SINGLE;
    s.cutout_x = PICT_CUTOUT_X_DEFAULT;
    s.word_590 = 1;
}

// Makes the system follow the stored settings. The axis window mode, plot colour and plot type are
// not passed on, as their rows have no system setting either. The answer is the result of the
// save.
int pictplot_settings_apply(const PictPlotState& s) {
    system_state.angle_unit = s.set_angle;
    system_state.axes = s.set_axes;
    system_state.complex_mode = s.set_complex;
    system_state.coord_display = s.set_coord;
    system_state.display_format = s.set_display;
    system_state.func_label = s.set_graph_func;
    system_state.grid = s.set_grid;
    system_state.label = s.set_label;
    pictplot_setup_colour_set(s.set_sketch_colour);
    system_state.sketch_line = s.set_sketch_line;
    return pictplot_setup_item_write(s);
}

// Returns a pointer into the constant table, or null for a type without a model. The type must not
// be -1, since that would match an unused second place.
const uint8_t* pictplot_regression_model(int graph_type) {
    for (const Model& m : kModels) {
        if (m.types[0] == graph_type || m.types[1] == graph_type) return m.text;
    }
    return nullptr;
}

// Builds the table afresh and returns how many entries it holds, with the regression first when
// one is drawn.
int pictplot_overlay_table(const PictPlotState& state, GraphContext& ctx) {
    GraphFuncTable& table = *ctx.funcs;
    int count = 0;
    if (state.yeq_drawn != 0) {
        count = graph_func_table_load(ctx, kSelectPictPlot);
    } else {
        // Without Y= graphs the table still has to be emptied, or entries from an earlier load
        // would be drawn.
        graph_func_table_clear(table);
    }
    if (state.reg_drawn == 0) return count;
    // Leaves three places free: one for the regression, one for the end mark and the last for the
    // regression's text. With the full count of GRAPH_TABLE_ENTRIES - 3, the end mark lands just
    // before the text slot.
    if (count > GRAPH_TABLE_ENTRIES - 3) count = GRAPH_TABLE_ENTRIES - 3;
    // The regression comes first; its text takes the last slot, which no entry uses.
    for (int i = count; i > 0; --i) table.entries[i] = table.entries[i - 1];
    // The graph type is stored low byte first in bytes 2 and 3 of the first draw entry: bytes 9
    // and 0 give type 9.
    const uint16_t type = static_cast<uint16_t>(state.sg_draw[2] | state.sg_draw[3] << 8);
    GraphFuncEntry regression{};
    constexpr int kTextSlot = GRAPH_TABLE_ENTRIES - 1;
    // A type without a model leaves the entry's expression at its default, and the entry is still
    // added.
    if (const uint8_t* model = pictplot_regression_model(type)) {
        (void)graph_func_table_set_text(table, kTextSlot, model);
        // The expression is taken over from the text slot before that slot's entry is cleared
        // below; in the other order it would be lost.
        regression.expr = table.entries[kTextSlot].expr;
    }
    regression.flags = kTypeYEquals;
    regression.style = kRegressionStyle;
    regression.colour = kRegressionColour;
    // The graph engine keeps no separate flag for a regression graph: the entry's form and its
    // place at the head of the table say what it is.
    regression.form = GRAPH_FORM_LABELLED;
    regression.var_kind = GRAPH_VAR_XY;
    regression.label = GRAPH_NO_TEXT;
    // Entry 0 is free to be overwritten, because the earlier entries have already moved up by one.
    table.entries[0] = regression;
    ++count;
    table.entries[kTextSlot] = GraphFuncEntry{};
    table.entries[count] = GraphFuncEntry{};  // the end mark (style 0)
    return count;
}
