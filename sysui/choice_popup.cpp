// The yes/no, file-overwrite, numbered-choice, progress and percentage-slider popups.
#include "sysui/choice_popup.h"

#include <algorithm>
#include <cstring>

#include "base/busy.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/pick_pad.h"
#include "sysui/popup_state.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

const uint8_t* u8(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

uint16_t palette(int code) {
    return disp_palette_color(code);
}

// One pixel in content coordinates.
void put_content(int32_t x, int32_t y, uint16_t colour) {
    // Content row 0 is screen row 24, so the last content row is DISP_HEIGHT - 25. Pixels outside
    // are dropped here, which lets the callers below draw without clipping their own loops.
    if (x < 0 || x >= DISP_WIDTH || y < 0 || y >= DISP_HEIGHT - 24) return;
    disp_vram_put(x, y + 24, colour);
}

// Both corners are inclusive; a rectangle with x2 < x1 or y2 < y1 draws nothing.
void fill_content_rgb(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) put_content(x, y, colour);
    }
}

// Answers the length of the bracketed name in bytes. With 12 bytes of name, out takes 15: two
// brackets, the name and the closing zero.
int32_t file_name_text(const uint16_t* path, uint8_t* out) {
    // "[" + at most 12 characters + "]".
    uint8_t name[13] = {0};
    str_path16_file_name(path, sizeof(name), name);
    out[0] = '[';
    // The appends below look for the end of the text in out, so it must be terminated before the
    // first one.
    out[1] = 0;
    str_append_raw(name, out);
    str_append_raw(u8("]"), out);
    return str_length_raw(out);
}

// The label of entry e: 1..9, then A, B, C ...
void entry_label(int32_t e, uint8_t* out) {
    // One character per label: entry 9 gives "9:", entry 10 gives "A:", entry 12 gives "C:".
    out[0] = static_cast<uint8_t>(e <= 9 ? '0' + e : 'A' + (e - 10));
    out[1] = ':';
    out[2] = 0;
}

}  // namespace

// ---- Yes/no and file overwrite ----------------------------------------------------------------

int popup_wait_yes_no() {
    // EXIT and QUIT are waited for along with F6 and count as No, so leaving the question never
    // overwrites a file.
    static constexpr KeyCode kAnswers[] = {KEY_CTRL_F1, KEY_CTRL_EXIT, KEY_CTRL_F6, KEY_CTRL_QUIT};
    return key_wait_one_of(kAnswers) == KEY_CTRL_F1 ? 1 : 0;
}

void popup_confirm_file_draw(const uint8_t* name_text, int short_form) {
    const PopupSize size = short_form != 0 ? 4 : 5;
    const int32_t y = popup_text_y(size, 1);
    const int32_t end = text_draw(POPUP_TEXT_X, y, name_text, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
    // text_draw answers the x after the last character; the rest of the line up to column 341 is
    // wiped so that nothing of an earlier, longer text stays beside the name.
    if (end <= 341) popup_clear_rect(end, y, 341, y + TEXT_CELL_HEIGHT - 1);
    int32_t line = 2;
    if (short_form != 0) {
        const int32_t y2 = popup_text_y(size, 2);
        popup_clear_rect(POPUP_TEXT_X, y2, 341, y2 + TEXT_CELL_HEIGHT - 1);
    } else {
        popup_print_msg_field(POPUP_MSG_ALREADY_EXISTS, size, 1, line++);
    }
    popup_print_msg_field(POPUP_MSG_OVERWRITE, size, 1, line++);
    popup_print_msg_field(POPUP_MSG_YES_F1, size, 1, line++);
    popup_print_msg_field(POPUP_MSG_NO_F6, size, 1, line);
}

// Answers 1 for F1 and 0 for the other keys. The popup is closed only when it was really opened,
// and the print state and cursor of the caller come back after that.
int popup_confirm_file_b(const uint16_t* path, int short_form) {
    uint8_t name[16] = {0};
    file_name_text(path, name);
    PopupEntry entry{};
    const int opened =
        popup_open_saving_state(&entry.print, short_form != 0 ? 4 : 5, &entry.cursor);
    text_cursor_hide();
    popup_confirm_file_draw(name, short_form);
    const int answer = popup_wait_yes_no();
    if (opened != 0) popup_close();
    restore_print_and_cursor(&entry);
    return answer;
}

int popup_confirm_file(const uint16_t* path) {
    return popup_confirm_file_b(path, 0);
}

// ---- Numbered choice
// ------------------------------------------------------------------------------

int32_t popup_numbered_entry_draw(int32_t x, const uint8_t* text, int normal_font, int32_t y,
                                  uint32_t token, int reverse, int32_t right) {
    // Room for the widest conversions below: two bytes a character.
    uint8_t buffer[2 * 96 + TOKEN_TEXT_BUFFER] = {0};
    const uint8_t* shown = buffer;
    // Without a text the entry is a single pad token, and its name is fetched from the token
    // tables.
    if (text == nullptr) {
        uint8_t one[TOKEN_TEXT_BUFFER] = {0};
        tok_text(one, token);
        // Without its first and last character (the brackets around a pad token's name).
        const uint8_t* start = str_next_char(one);
        // Counts characters, not bytes, because a name may hold multi-byte characters. For "[abc]"
        // the count is 5, end moves 3 characters on from start, and the 3 bytes "abc" are copied.
        // A name of fewer than two characters leaves the buffer empty.
        const int32_t count = str_char_count(one);
        if (count >= 2) {
            const uint8_t* end = start;
            for (int32_t i = 0; i < count - 2; ++i) end = str_next_char(end);
            const size_t bytes = static_cast<size_t>(end - start);
            std::memcpy(buffer, start, bytes);
            buffer[bytes] = 0;
        }
    } else if (normal_font != 0) {
        // Whole cells that fit between x and right: a space of 300 pixels at 18 a cell gives 16.
        // The clamp keeps a negative space at 0 and a wide one within the 96 characters the buffer
        // has room for.
        const int32_t columns = std::clamp<int32_t>((right - x) / TEXT_CELL_WIDTH, 0, 96);
        tok_string_to_text(buffer, text, columns);
    } else {
        // The mini font is proportional, so no column count is worked out here; the text is cut at
        // right when it is drawn.
        tok_string_to_text_fit(buffer, text, 96);
    }
    // These colours serve the mini font only. The normal font below always gets black on white and
    // is reversed through its flag.
    const uint16_t fg = reverse != 0 ? RGB565_WHITE : RGB565_BLACK;
    const uint16_t bg = reverse != 0 ? RGB565_BLACK : RGB565_WHITE;
    if (normal_font != 0) {
        const uint32_t flags = reverse != 0 ? TEXT_REVERSE : 0;
        int32_t end = text_draw(x, y, shown, flags, -1, RGB565_BLACK, RGB565_WHITE, 1);
        // Blanks up to right - 18 so that a shorter text wipes the one drawn before (a limited
        // empty text is filled with blank cells up to the limit).
        // A single token's text is not padded: the pick pad puts its arrow right after it.
        if (text != nullptr && end < right - TEXT_CELL_WIDTH) {
            end = text_draw(end, y, u8(""), flags, right - TEXT_CELL_WIDTH, RGB565_BLACK,
                            RGB565_WHITE, 1);
        }
        // The x after the text, or after the blanks that pad it; the pad list places its scroll
        // arrow there.
        return end;
    }
    int32_t cx = x;
    int32_t cy = y;
    text_draw_mini(&cx, &cy, shown, reverse != 0 ? SMALL_REVERSE : 0, right, fg, bg, 1, nullptr);
    return cx;
}

// Draws one of two layouts. Without pad_tokens, texts[0] is a title and texts[1..count - 1] are
// the entries, in the mini font 20 pixels apart. With pad_tokens there is no title, texts is not
// used, and entry e is pad_tokens[e - 1], in the normal font 24 pixels apart. top and cursor are
// 1-based entry numbers in both.
void popup_numbered_list_draw(const PopupRect* rect, const uint16_t* pad_tokens, int32_t count,
                              const uint8_t* const* texts, int32_t top, int32_t cursor,
                              int32_t visible) {
    const int32_t n = pad_tokens == nullptr ? count - 1 : count;
    const uint8_t up_arrow[] = {0xE6, 0x92, 0};
    const uint8_t down_arrow[] = {0xE6, 0x93, 0};
    if (pad_tokens == nullptr) {
        popup_numbered_entry_draw(rect->x1 + 10, texts[0], 1, rect->y1 + 10, 0, 0, rect->x2);
        for (int32_t y = rect->y1 + 35; y <= rect->y1 + 36; ++y) {
            for (int32_t x = rect->x1 + 8; x <= rect->x2 - 8; ++x) put_content(x, y, 0x001F);
        }
        for (int32_t i = 1; i <= visible; ++i) {
            const int32_t e = top + i - 1;
            // Lines past the last entry are not wiped in this layout; the caller has to clear the
            // area before drawing. The pad layout below wipes them itself.
            if (e > n) break;
            const int32_t y = rect->y1 + 42 + 20 * (i - 1);
            uint8_t label[3];
            entry_label(e, label);
            int32_t x = rect->x1 + 12;
            int32_t cy = y;
            // Moves x past the label, so the entry's text starts right behind it whatever the
            // label's width.
            text_draw_mini(&x, &cy, label, 0, -1, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
            // Ending 25 pixels before the frame keeps the text clear of the scroll arrow.
            popup_numbered_entry_draw(x, texts[e], 0, y, 0, 0, rect->x2 - 25);
            const uint8_t* arrow = nullptr;
            if (i == 1 && top != 1) arrow = up_arrow;
            if (i == visible && e < n) arrow = down_arrow;
            if (arrow != nullptr) {
                int32_t ax = rect->x2 - 12 - text_width_mini(arrow);
                text_draw_mini(&ax, &cy, arrow, 0, -1, palette(COLOR_MAGENTA), RGB565_WHITE, 1,
                               nullptr);
            }
            if (e == cursor) {
                // Comes after label, text and arrow, since it flips the pixels already there. The
                // bar covers 18 of the 20 rows of a line, so it does not touch its neighbours.
                const DispArea inverted = {rect->x1 + 12, y - 1, rect->x2 - 13, y + 16};
                disp_invert_rect(&inverted);
            }
        }
        return;
    }
    for (int32_t i = 1; i <= visible; ++i) {
        const int32_t e = top + i - 1;
        const int32_t y = rect->y1 + 2 + 24 * (i - 1);
        const int on_cursor = e == cursor ? 1 : 0;
        const uint32_t flags = on_cursor != 0 ? TEXT_REVERSE : 0;
        if (e > n) {
            // The pad list can end above the window's last line; wiping the line removes an entry
            // shown there before scrolling.
            popup_clear_rect(rect->x1 + 3, y, rect->x2 - 1, y + TEXT_CELL_HEIGHT - 1);
            continue;
        }
        uint8_t label[3];
        entry_label(e, label);
        text_draw(rect->x1 + 3, y, label, flags, -1, RGB565_BLACK, RGB565_WHITE, 1);
        // The label takes two cells of 18 pixels from x1 + 3, so the name begins at x1 + 39. Here
        // the cursor line is reversed while drawing, not inverted afterwards.
        const int32_t end = popup_numbered_entry_draw(rect->x1 + 39, nullptr, 1, y,
                                                      pad_tokens[e - 1], on_cursor, rect->x2);
        const uint8_t* arrow = nullptr;
        if (i == 1 && top != 1) arrow = up_arrow;
        if (i == visible && e < n) arrow = down_arrow;
        if (arrow != nullptr) {
            const uint16_t colour = on_cursor != 0 ? 0x07E0 : palette(COLOR_MAGENTA);
            text_draw(end, y, arrow, flags, -1, colour, RGB565_WHITE, 1);
        }
    }
}

// c counts the title too, so 2..10 means 1..9 choices, and a single digit can pick each of them.
// Answers the chosen number, 0 after AC, and -1 after EXIT or QUIT or for arguments it does not
// take; in that last case nothing is drawn or changed.
int popup_numbered_choice(int32_t c, const uint8_t* const* texts) {
    if (c < 2 || c > 10 || texts == nullptr) return -1;
    const int32_t n = c - 1;
    PopupEntry entry{};
    entry.shift_state = system_state.shift_state;
    const FkeyScreenKeep screen_keep;
    key_mask = 0xE7;
    // Paired with fkey_close_level after the loop.
    fkey_push_level_marker();
    const int opened = popup_open_saving_state(&entry.print, 6, &entry.cursor);
    text_cursor_hide();

    int32_t cursor = 1;
    int32_t top = 1;
    int result = -1;
    for (;;) {
        // Each pass clears and redraws the whole list: the cursor bar is made by inversion and
        // unused lines are not wiped by the drawing, so old pixels must go first.
        popup_clear_rect(35, 17, 349, 169);
        popup_numbered_list_draw(&POPUP_CHOICE_RECT, nullptr, c, texts, top, cursor,
                                 POPUP_CHOICE_VISIBLE);
        KeyCode code = 0;
        const int kind = key_wait(&code);
        if (kind == 1) {
            // Digits, or the letters of the same keys in the ALPHA state, then A..L.
            const int32_t chosen = key_choice_number(code);
            // A number beyond the last choice is ignored: with 4 choices the key 7 only redraws
            // the list.
            if (chosen >= 1 && chosen <= n) {
                result = chosen;
                break;
            }
            continue;
        }
        if (code == KEY_CTRL_EXE) {
            result = cursor;
            break;
        }
        // AC has its own answer, so the caller can tell it from EXIT and QUIT.
        if (code == KEY_CTRL_AC) {
            result = 0;
            break;
        }
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
        // Other control keys go to the list stepping, which gets top as well as cursor because the
        // window may have to scroll with the highlight.
        key_step_list_cursor(n, &cursor, &top, POPUP_CHOICE_VISIBLE, code);
    }
    // Every way out of the loop is a break, so this clean-up runs once for each popup opened; a
    // return inside the loop would leave the function-key level and the popup behind.
    fkey_close_level();
    text_state_restore(&entry.print);
    if (opened != 0) popup_close();
    popup_graph_cursor_put_back(&entry.cursor);
    restore_shift_state(&entry);
    return result;
}

// ---- Progress -----------------------------------------------------------------------------------

void popup_progress_storage(uint32_t current, uint32_t total) {
    // A total of 0 is the closing call, which also keeps it away from the bar's division. Mind the
    // argument order: current comes first here but last in popup_progress.
    if (total == 0) {
        (void)popup_close();
        return;
    }
    popup_progress(static_cast<int32_t>(total), nullptr, 0, nullptr, static_cast<int32_t>(current));
}

void popup_progress_frame() {
    popup_box_draw(61, 96, 320, 118, COLOR_BLUE);
    disp_rect_outline(62, 97, 319, 117, COLOR_BLUE);
    // An outline two pixels wide or high has no inside, so these black calls give solid bars: an
    // inner edge at the left and top, and a shadow at the right and below.
    disp_rect_outline(63, 98, 64, 116, COLOR_BLACK);
    disp_rect_outline(65, 98, 318, 99, COLOR_BLACK);
    disp_rect_outline(321, 96, 322, 120, COLOR_BLACK);
    disp_rect_outline(61, 119, 322, 120, COLOR_BLACK);
}

// Draws from the left end each time and erases nothing, so current should not fall while a popup
// is open. Nothing is drawn for a current or total of 0 or less.
void popup_progress_bar(int32_t current, int32_t total) {
    if (total <= 0 || current <= 0) return;
    // The product is formed in 64 bits because a byte count times the bar width can pass the
    // 32-bit range. A current above total counts as full, and the division rounds down.
    const int64_t w = static_cast<int64_t>(std::min(current, total)) * POPUP_BAR_WIDTH / total;
    const uint16_t blue = palette(COLOR_BLUE);
    const uint16_t cyan = palette(COLOR_CYAN);
    // Columns are drawn in pairs, so an odd width is rounded up: w 5 runs i through 0, 2 and 4 and
    // fills six columns.
    for (int32_t i = 0; i < w; i += 2) {
        for (int32_t row = 0; row <= POPUP_BAR_Y2 - POPUP_BAR_Y1; ++row) {
            // Swapping the two colours on every other row turns the column pairs into a
            // checkerboard.
            const bool even = row % 2 == 0;
            put_content(POPUP_BAR_X + i, POPUP_BAR_Y1 + row, even ? blue : cyan);
            put_content(POPUP_BAR_X + i + 1, POPUP_BAR_Y1 + row, even ? cyan : blue);
        }
    }
}

// The first call of a run must have current 0: it opens the popup and draws the texts and the
// empty bar. Later calls with a larger current only fill the bar and ignore text and messages. The
// popup stays open until the caller closes it, for instance through popup_progress_storage with
// total 0.
void popup_progress(int32_t total, const uint8_t* text, int use_messages, const int32_t* messages,
                    int32_t current) {
    // Only a call with current 0 opens the popup: a clamp to an empty total must not push a
    // second level over the first.
    const bool start = current == 0;
    // With total 0 and current 5 this makes current 0 while start is already false, so neither
    // branch below runs and only the busy indicator is drawn.
    if (current > total) current = total;
    if (start) {
        const PopupRect& r = POPUP_PROGRESS_RECT;
        if (popup_push(r.x1, r.y1, r.x2, r.y2) != 0) popup_frame_draw(r.x1, r.y1, r.x2, r.y2);
        busy_arm_break();
        // The messages take precedence over text and must be three entries, one for each line; 0
        // makes a blank line. With neither given, the standard wait message appears.
        if (use_messages != 0 && messages != nullptr) {
            for (int32_t line = 1; line <= 3; ++line) {
                const int32_t y = popup_text_y(5, line);
                int32_t end = POPUP_TEXT_X;
                if (messages[line - 1] != 0) {
                    // Without a message end stays at the left edge, so the whole line is wiped.
                    end = std::max(end, popup_print_msg(messages[line - 1], 5, 1, line));
                }
                if (end <= 341) popup_clear_rect(end, y, 341, y + TEXT_CELL_HEIGHT - 1);
            }
        } else if (text != nullptr) {
            popup_print_field(5, 2, 1, 0, text, COLOR_BLACK);
        } else {
            popup_print_msg_field(POPUP_MSG_BLANK, 5, 1, 1);
            popup_print_msg_field(POPUP_MSG_ONE_MOMENT, 5, 1, 2);
            popup_print_msg_field(POPUP_MSG_BLANK_2, 5, 1, 3);
        }
        popup_progress_frame();
        lcd_request_full_update();
    } else if (current > 0) {
        popup_progress_bar(current, total);
        // A growing bar changes only the content area, rows 24 to 215 below the status bar; the
        // opening call above sends the full screen.
        lcd_request_rows_update(24, 215);
    }
    busy_draw_first_frame();
}

// The name matters only in the call with current 0; it goes on the middle line.
void popup_progress_file(const uint16_t* path, int32_t total, int32_t current) {
    uint8_t name[13] = {0};
    str_path16_file_name(path, sizeof(name), name);
    popup_progress(total, name, 0, nullptr, current);
}

// ---- Percentage slider
// ----------------------------------------------------------------------------

namespace {

// The knob's width and its travel of 248 pixels add up to the 256 columns of the grey bar.
constexpr int32_t kKnobWidth = 8;
constexpr int32_t kKnobHeight = 20;

// The knob: a dark outline around a light face with a groove down its middle.
void draw_knob(int32_t x, int32_t y) {
    for (int32_t row = 0; row < kKnobHeight; ++row) {
        for (int32_t col = 0; col < kKnobWidth; ++col) {
            uint16_t colour = 0xEF7D;
            // The border is tested first, so it runs unbroken round the knob; the groove takes
            // columns 3 and 4 from row 4 to row 15.
            if (row == 0 || col == 0 || row == kKnobHeight - 1 || col == kKnobWidth - 1) {
                colour = 0x2104;
            } else if (col == 3 || col == 4) {
                colour = (row >= 4 && row < kKnobHeight - 4) ? 0x8410 : 0xEF7D;
            }
            put_content(x + col, y + row, colour);
        }
    }
}

int32_t width_of_100() {
    return text_width_mini(u8("100"));
}

// Right-aligns the number in three characters: 5 gives two blanks and "5", 50 a blank and "50",
// 100 all three digits. Meant for 0..100; from 1000 on the first character would no longer be a
// digit.
void value_text(int32_t value, uint8_t* out) {
    out[0] = value >= 100 ? static_cast<uint8_t>('0' + value / 100) : ' ';
    out[1] = value >= 10 ? static_cast<uint8_t>('0' + value / 10 % 10) : ' ';
    out[2] = static_cast<uint8_t>('0' + value % 10);
    out[3] = 0;
}

}  // namespace

int32_t popup_percent_frame() {
    popup_frame_draw(27, 130, 357, 178);
    fill_content_rgb(35, 138, 349, 170, POPUP_SLIDER_GREY);
    // One column for each of the 256 grey levels, darkest at the left.
    for (int32_t a = 0; a <= 255; ++a) {
        for (int32_t y = 142; y <= 165; ++y) put_content(POPUP_SLIDER_BAR_X + a, y, popup_grey(a));
    }
    // The border's top rows run from level 0 at x 93 to level 127 at x 346. The bottom rows run
    // the other way, from level 255 at x 346 down to level 129 at x 94.
    for (int32_t b = 1; b <= 254; ++b) {
        for (int32_t y = 142; y <= 143; ++y) put_content(92 + b, y, popup_grey(b / 2));
        // For b 1 the level would be 256, which the remainder turns into 0; that pixel at x 347 is
        // painted white below, so those calls must stay after this loop.
        for (int32_t y = 164; y <= 165; ++y)
            put_content(348 - b, y, popup_grey((256 - b / 2) % 256));
    }
    put_content(347, 142, 0x8410);
    put_content(93, 165, 0x8410);
    put_content(347, 164, RGB565_WHITE);
    put_content(347, 165, RGB565_WHITE);
    return POPUP_SLIDER_BAR_TOP;
}

// Lets the user type a percentage in place of the shown one and answers it, or the unchanged value
// after EXIT or QUIT. first_digit may be a digit's character code or the digit itself: '7' and 7
// both start the entry with 7.
int32_t popup_percent_type(int32_t value, int32_t first_digit) {
    constexpr int32_t kDigits = 3;
    // Holds for as long as this object lives, so the insert mode is set for the whole entry.
    const SetupOverride insert(&SystemState::insert_mode, 2);
    const int32_t digit = first_digit >= '0' ? first_digit - '0' : first_digit;
    // The one-line editor's buffer operations; the popup draws the digits itself, in the mini
    // font on the slider's grey (the editor's own line would be drawn in the normal font).
    uint8_t buffer[kDigits + 2] = {};
    int32_t position =
        input_insert_char(0, buffer, kDigits, static_cast<KeyCode>('0' + std::clamp(digit, 0, 9)));
    int32_t scroll = 0;
    int32_t result = value;
    for (;;) {
        // Wipes the field before each drawing, since a deleted digit would otherwise stay visible.
        fill_content_rgb(39, 146, 40 + width_of_100(), 164, POPUP_SLIDER_GREY);
        const auto length = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(buffer)));
        uint8_t shown[kDigits + 1] = {' ', ' ', ' ', 0};
        // Copies the digits without their closing zero, so the blanks behind a short entry remain
        // and shown keeps its own end.
        std::memcpy(shown, buffer, static_cast<size_t>(std::min(length, kDigits)));
        int32_t x = 39;
        int32_t y = 146;
        text_draw_mini(&x, &y, shown, 0, -1, RGB565_BLACK, POPUP_SLIDER_GREY, 1, nullptr);
        // The digits left of the cursor are measured on their own, because the mini font's widths
        // vary and the cursor's x can't be counted in cells.
        uint8_t before[kDigits + 1] = {0};
        std::memcpy(before, buffer, static_cast<size_t>(std::min(position, kDigits)));
        const int32_t cursor_x = std::clamp<int32_t>(39 + text_width_mini(before), 0, 383);
        lcd_set_cursor(cursor_x, 146, 146, GLYPH_MINI_ROWS);
        KeyCode code = 0;
        const int kind = key_wait(&code);
        if (kind == 1) {
            if (code >= '0' && code <= '9')
                position = input_insert_char(position, buffer, kDigits, code);
            continue;
        }
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
        if (code == KEY_CTRL_AC || code == KEY_CTRL_LEFT || code == KEY_CTRL_RIGHT ||
            code == KEY_CTRL_DEL) {
            input_cursor_key(code, kDigits, buffer, &position, &scroll, 0);
        } else if (code == KEY_CTRL_EXE && buffer[0] != 0) {
            // Reached only with at least one digit typed; EXE on an empty field just draws it
            // again.
            const int32_t typed = input_digits_value(buffer);
            // Three digits allow up to 999. For 101 and more the error box appears and the entry
            // goes on with its digits kept; 100 is accepted.
            if (typed > 100) {
                err_box(CALC_ERR_DOMAIN, 1);
                continue;
            }
            result = typed;
            break;
        }
    }
    lcd_cursor.visible = 0;
    return result;
}

// Handles one change a call: after a step or a typed number it restores the screen and answers
// POPUP_CHANGED with the new *value, so a caller that wants further changes calls again. EXE
// answers 0; EXIT, AC and QUIT answer POPUP_CANCELLED with *value as it was. A null pointer or a
// value outside 0..100 is also answered as cancelled, without drawing the slider.
int popup_percent_slider(int32_t* value) {
    PopupEntry entry{};
    cancel_shift_state(&entry);
    // Without full colour mode no slider is shown and the answer is 0, the same as after EXE; the
    // shift state is put back first.
    if (status_full_colour_mode == 0) {
        restore_shift_state(&entry);
        return 0;
    }
    const KeyMask saved_mask = key_mask;
    key_mask = static_cast<KeyMask>(key_mask | KEY_MASK_CLIP | KEY_MASK_CATALOG);
    save_print_and_cursor(&entry);
    fkey_suspend(0x40);

    int result = POPUP_CANCELLED;
    // A null pointer becomes -1, so the range test below covers it and *value is written only when
    // there is one.
    int32_t v = value != nullptr ? *value : -1;
    if (v >= 0 && v <= 100) {
        for (;;) {
            popup_percent_frame();
            // Scales 0..100 to the knob's travel: 50 gives 124, and 100 gives 248, where the knob
            // covers columns 248 to 255 of the bar. From y 144 it fills the 20 rows between the
            // border's top and bottom rows.
            draw_knob(POPUP_SLIDER_BAR_X + v * 248 / 100, 144);
            uint8_t text[4];
            value_text(v, text);
            // Right-aligned to where "%" begins: with our mini metrics x 75 would put the
            // last digit under the sign.
            int32_t x = 40 + width_of_100() - text_width_mini(text);
            int32_t y = 146;
            text_draw_mini(&x, &y, text, 0, -1, RGB565_BLACK, POPUP_SLIDER_GREY, 1, nullptr);
            x = 40 + width_of_100();
            text_draw_mini(&x, &y, u8("%"), 0, -1, RGB565_BLACK, POPUP_SLIDER_GREY, 1, nullptr);
            KeyCode code = 0;
            const int kind = key_wait(&code);
            if (kind == 1) {
                // Any character key ends the call as changed; v stays the same for a non-digit or
                // an entry left with EXIT.
                if (code >= '0' && code <= '9') v = popup_percent_type(v, code);
                result = POPUP_CHANGED;
                break;
            }
            // At 0 this key falls through and the loop waits again, so no change is reported.
            // Steps are cut at the ends: 3 goes to 0, and 98 to 100 in the branch below.
            if (code == KEY_CTRL_LEFT && v > 0) {
                v = std::max(v - 5, 0);
                result = POPUP_CHANGED;
                break;
            }
            if (code == KEY_CTRL_RIGHT && v < 100) {
                v = std::min(v + 5, 100);
                result = POPUP_CHANGED;
                break;
            }
            if (code == KEY_CTRL_EXE) {
                result = 0;
                break;
            }
            if (code == KEY_CTRL_EXIT || code == KEY_CTRL_AC || code == KEY_CTRL_QUIT) {
                result = POPUP_CANCELLED;
                break;
            }
        }
        *value = v;
    }
    restore_print_and_cursor(&entry);
    key_mask = saved_mask;
    fkey_resume(0x40);
    restore_shift_state(&entry);
    return result;
}

// Answers the number entered, -2 after QUIT and -1 for any other way out, so the caller can leave
// altogether on QUIT.
int pictplot_number_popup(int32_t prompt) {
    constexpr int32_t kMsgSelectNumber = 438;
    constexpr int32_t kMsgBlank = 439;
    constexpr PopupSize kSize = 3;
    TextPrintState print{};
    // No cursor is saved here, only the print state, which is restored below.
    const int opened = popup_open_saving_state(&print, kSize, nullptr);
    popup_print_msg(kMsgSelectNumber, kSize, 1, 1);
    popup_print_msg(kMsgBlank, kSize, 1, 2);
    popup_print_msg(prompt, kSize, 1, 3);
    int32_t value = 0;
    const int r = input_integer_range(5, 16, 0, &value, 9);
    // Closed before the result is looked at, so all three answers leave the screen in the same
    // state.
    if (opened != 0) popup_close();
    text_state_restore(&print);
    if (r == INPUT_ACCEPTED) return value;
    return r == INPUT_QUIT ? -2 : -1;
}
