// The setup menu's pictures and the setup-memory information popup.
#include "apps/datalogger/screens/setup/dlog_setup_draw.h"

#include <cstring>

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_channels.h"
#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/host.h"
#include "base/token_text.h"
#include "sysui/fkey_menu.h"
#include "sysui/message_screen.h"
#include "sysui/text.h"

namespace {

constexpr int kBlack = 0;
constexpr int kWhite = 7;
constexpr int kMagenta = 5;
constexpr int32_t kTitleClip = 377;
constexpr int32_t kLockX = 342;
constexpr int32_t kHighlightRight = 359;
constexpr char kCursorMark[] = "\xE6\x9B";

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// Label and colour of the channel lines of a list.
struct LineStyle {
    const char* label;
    int colour;
};
// Indexed by sensor position, so the order has to stay CH1, CH2, CH3, SONIC. kPeriodLines is
// indexed by line instead, because that list shows CH1 and SONIC next to each other.
constexpr LineStyle kLines[4] = {{"1", 1}, {"2", 4}, {"3", 2}, {"S", 5}};
constexpr LineStyle kPeriodLines[2] = {{"1", 1}, {"S", 5}};

void draw_title(int32_t message) {
    (void)text_draw_msg(kTitleClip / 18, message, 0, 0, 0, kBlack);
}

// The highlight of the cursor line: its white pixels take the line's colour and the text of
// that colour turns white, so the line reads in reverse video.
void highlight(int row, int colour) {
    const uint8_t from[2] = {kWhite, static_cast<uint8_t>(colour)};
    const uint8_t to[2] = {static_cast<uint8_t>(colour), kWhite};
    // The row counts from 0, so row 1 covers y 24 to 47. Both colours are exchanged in one call;
    // two separate passes would turn the whole line into one colour.
    disp_recolor_area(24 * row + 23, 24 * row, 0, kHighlightRight, from, to, 2);
}

// Text at a 0-based column and row of the grid.
void print_at(int column, int row, const uint8_t* text, int colour) {
    (void)text_locate(column, row);
    text_print(text, colour);
}

// The name line and the unit line of channel line k (text rows 2k + 1 and 2k + 2).
void channel_lines(int k, const LineStyle& style, const DlogProbeRecord& d, int row,
                   uint8_t selection_kind) {
    // Each channel takes two text rows: k = 0 has its name on row 1, k = 1 on row 3. The cursor
    // row counts from 1, hence the row - 1 in the comparison below.
    const int name_row = 2 * k + 1;
    print_at(0, name_row, u8(style.label), style.colour);
    print_at(1, name_row, u8(":"), style.colour);
    uint8_t name[64] = {};
    tok_string_to_text(name, u8(d.name), 20);
    print_at(2, name_row, name, style.colour);
    if (row - 1 == name_row) highlight(name_row, style.colour);
    // Drawn after the highlight, whose area includes the padlock's cell; the other order would
    // recolour the padlock.
    if (selection_kind != 0) dlog_draw_lock_mark(name_row);
    // Photogates and empty positions get no unit line. For the rest, 11 blanks are printed first
    // and the unit, cut to 10, starts at column 11 of the 21 columns.
    if (d.name[0] != 0 && !dlog_is_photogate(d.base_sensor)) {
        char blanks[24];
        dlog_right_align11(blanks, "");
        print_at(0, name_row + 1, u8(blanks), style.colour);
        uint8_t unit[64] = {};
        tok_string_to_text(unit, u8(d.unit), 21 - 11);
        print_at(11, name_row + 1, unit, style.colour);
    }
}

void cursor_mark(const DlogProbeRecord& d, int row) {
    if (d.name[0] == 0 || row < 2) return;
    // Column 20 starts at x 360, just right of the highlight that ends at 359, so the mark keeps
    // its own colour.
    print_at(20, row - 1, u8(kCursorMark), kMagenta);
}

// The position a channel line k shows in a list starting at top.
int line_position(int top, int k) {
    // Rows go in pairs from 2: top 2 starts at position 0, top 4 at position 1. With top 4 the
    // third line, k = 2, is position 3, SONIC.
    return (top - 2) / 2 + k;
}

}  // namespace

int32_t dlog_slot_title(int slot) {
    // Slots that sample in the same way share a title although they belong to different devices.
    // The default serves slot 8 and also any number outside the table.
    switch (slot) {
        case 1:
        case 4:
            return 2937;
        case 2:
        case 5:
            return 3042;
        case 3:
        case 6:
            return 3043;
        case 7:
            return 3044;
        default:
            return 3098;
    }
}

const char* dlog_device_name(int slot) {
    return dlog_slot_is_qent(slot) != 0 ? "QENT" : "KQ-300";
}

char* dlog_right_align11(char* buffer, const char* text) {
    // Counts characters, not bytes, so the result can be longer than 11 bytes. A text of 11 or
    // more characters gets no blanks and is copied whole; the buffer has to hold the blanks, the
    // text and its terminator.
    const int32_t n = str_char_count(u8(text));
    int i = 0;
    for (; i < 11 - n; ++i) buffer[i] = ' ';
    std::strcpy(buffer + i, text);
    return buffer;
}

void dlog_draw_lock_mark(int line) {
    // An 18 x 24 padlock, black on white, at x 342 of the line.
    struct Run {
        int row, from, to;
    };
    // Each run is a row and its first and last pixel, both included: {2, 7, 10} paints x 349 to
    // 352 on the third pixel row. The cell is cleared to white first, so the order of the runs
    // does not matter.
    constexpr Run kRuns[] = {
        {2, 7, 10},   {3, 5, 12},  {4, 4, 13},   {5, 4, 6},   {5, 11, 13},  {6, 3, 5},
        {6, 12, 14},  {7, 3, 5},   {7, 12, 14},  {8, 3, 5},   {8, 12, 14},  {9, 3, 5},
        {9, 12, 14},  {10, 1, 16}, {11, 1, 16},  {18, 1, 16}, {19, 1, 16},  {12, 1, 7},
        {12, 10, 16}, {15, 1, 7},  {15, 10, 16}, {16, 1, 7},  {16, 10, 16}, {17, 1, 7},
        {17, 10, 16}, {13, 1, 6},  {13, 11, 16}, {14, 1, 6},  {14, 11, 16},
    };
    const int32_t y0 = 24 * line;
    disp_fill_content_clipped(kLockX, y0, kLockX + 17, y0 + 23, kWhite);
    for (const Run& r : kRuns) {
        for (int x = r.from; x <= r.to; ++x) disp_set_pixel(y0 + r.row, kBlack, kLockX + x);
    }
}

void dlog_draw_channel_list(const DlogDescriptions& descriptions, int top, int row, int scrolled,
                            int slot, const uint8_t* selection_kinds) {
    draw_title(dlog_slot_title(slot));
    const int lines = (slot == 1 || slot == 4 || slot == 8) ? 3 : 1;
    for (int k = 0; k < lines; ++k) {
        const int position = line_position(top, k);
        // Keeps the index inside the four line styles when top and the line number lead past
        // SONIC.
        if (position < 0 || position > DLOG_POS_SONIC) continue;
        channel_lines(k, kLines[position], descriptions.record[position], row,
                      selection_kinds[position]);
    }
    // Slot 4 has four positions for three lines, so it is the one that scrolls and shows the bar.
    if (slot == 4) {
        ScrollBarRecord bar{0, 3, 3, scrolled != 0 ? 1 : 0, 372, 24, 144, 10};
        (void)disp_scrollbar_draw(&bar);
    }
    cursor_mark(descriptions.record[line_position(top, (row - 2) / 2)], row);
}

void dlog_draw_period_list(int top, int row, const uint8_t* selection_kinds,
                           const DlogDescriptions& descriptions) {
    (void)top;
    // Both lines fit on the screen, so nothing scrolls and top is ignored. Row 4 is the SONIC
    // line; every other row counts as CH1.
    draw_title(3043);
    channel_lines(0, kPeriodLines[0], descriptions.record[DLOG_POS_CH1], row,
                  selection_kinds[DLOG_POS_CH1]);
    channel_lines(1, kPeriodLines[1], descriptions.record[DLOG_POS_SONIC], row,
                  selection_kinds[DLOG_POS_SONIC]);
    cursor_mark(descriptions.record[row == 4 ? DLOG_POS_SONIC : DLOG_POS_CH1], row);
}

void dlog_draw_mic_summary(int mode) {
    // Reads the setup itself and does not use the array given to dlog_draw_setup_menu. It starts
    // zeroed, so the code is 0 if the read fills nothing in.
    DlogSetupRecord s{};
    (void)dlog_setup_read_quiet(s);
    draw_title(3044);
    const int32_t code = s.sensor[DLOG_POS_MIC];
    char caption[DLOG_TEXT_ROOM] = {};
    // A sensor without a group title shows its own title in the caption, and then the same text
    // again on the detail line.
    if (dlog_probe_group_title(code, caption) == 0) (void)dlog_probe_title(caption, code, mode);
    (void)text_locate(0, 1);
    text_print_padded(u8(caption), 20, kBlack);
    char detail[DLOG_TEXT_ROOM] = {};
    (void)dlog_probe_title(detail, code, mode);
    print_at(1, 2, u8(detail), kBlack);
}

int dlog_draw_setup_menu(const DlogChannelCursor& cursor, const DlogDescriptions& descriptions,
                         const DlogSetupRecord (&setups)[DLOG_SLOTS]) {
    disp_fill_content(kWhite);
    fkey_draw_bar();
    dlog_status_bar_setup(0, 0, 1);
    const int slot = dlog_current_slot();
    // Slots count from 1 and the array from 0; a current slot outside the table is drawn from the
    // first setup instead of reading beyond the array.
    const DlogSetupRecord& s = setups[(slot >= 1 && slot <= DLOG_SLOTS ? slot : 1) - 1];
    if (slot == 7) {
        dlog_draw_mic_summary(s.sonic_option);
    } else if (slot == 6) {
        dlog_draw_period_list(cursor.top, cursor.row, s.selection_kind, descriptions);
    } else {
        dlog_draw_channel_list(descriptions, cursor.top, cursor.row, cursor.top == 4 ? 1 : 0, slot,
                               s.selection_kind);
    }
    lcd_request_full_update();
    return 1;
}

bool dlog_setup_info_popup(const DlogSetupRecord& setup) {
    // When the popup does not open, nothing is drawn and there is nothing for the caller to close.
    if (!dlog_popup(9, 153)) return false;
    dlog_msg_at(2940, 108, 21);
    const int32_t rows[4] = {54, 78, 102, 126};
    const int32_t labels[4] = {2941, 2942, 2943, 2944};
    for (int i = 0; i < 4; ++i) {
        dlog_msg_at(labels[i], 42, rows[i]);
        (void)text_draw_at(117, u8(":"), kBlack, rows[i], 0);
    }
    char title[16] = {};
    dlog_text_copy(title, setup.title, 13);
    (void)text_draw_at(135, u8(title), kBlack, rows[0], 0);
    (void)text_draw_at(135, u8(dlog_device_name(setup.slot)), kBlack, rows[1], 0);
    if (setup.slot == 7) {
        dlog_msg_at(2946, 135, rows[2]);
    } else {
        dlog_msg_at(dlog_slot_title(setup.slot), 135, rows[2]);
    }
    // The channel query gets a copy, so the caller's setup cannot be altered by showing it.
    DlogSetupRecord copy = setup;
    int32_t code = 0;
    int count = 0;
    int channel = 0;
    dlog_active_channels(code, count, channel, copy);
    char name[DLOG_TEXT_ROOM] = {};
    if (count > 0) (void)dlog_probe_name(code, name, 1);
    // Cuts the name to 13 bytes for the popup. The buffer starts zeroed, so the test below also
    // works when no channel is active and no name was fetched.
    name[13] = 0;
    if (count == 0 || name[0] == 0) {
        dlog_msg_at(2945, 135, rows[3]);
    } else {
        (void)text_draw_at(135, u8(name), kBlack, rows[3], 0);
    }
    return true;
}
