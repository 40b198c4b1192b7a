// The style choices and the style-and-colour settings popup (see style_popup.h).
#include "sysui/style_popup.h"

#include <cstring>

#include "base/display.h"
#include "sysui/color_popup.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/pick_pad.h"
#include "sysui/popup_state.h"
#include "sysui/text.h"

namespace {

// Draws and runs popups in which the user edits a list of line, mark, paint and colour settings.
// popup_style_settings turns item codes into records, popup_style_settings5 hands a copy of them
// to popup_style_settings_loop, and the loop redraws the list, waits for a key and passes the
// chosen line to popup_style_item_edit. That method runs the choice for the record's kind and
// stores the result in the low byte of its value. A choice answers twice: the key that ended it,
// and a value that is a cancel code when nothing was picked. Print, cursor and shift state saved
// on entry must be restored on every way out.
constexpr int MAX_SHOWN_ITEMS = 5;  // the lines a size-6 popup has room for
constexpr int MAX_ITEMS = 12;
constexpr PopupSize SETTINGS_SIZE = 6;
constexpr int32_t SAMPLE_X = 272;
// Pixels across, both ends included: the pictures fill x 272 to 337.
constexpr int32_t SAMPLE_WIDTH = 66;
constexpr int32_t MSG_OK_CANCEL = 2013;
constexpr int32_t MSG_MIX = 1944;

// One row of ITEM_CODES, found at item code minus 1: the kind decides which picture and choice a
// line gets, the title is its message number.
struct ItemCodeRow {
    uint16_t kind;
    int32_t title;
};

// Item codes 1 to 18.
constexpr ItemCodeRow ITEM_CODES[18] = {
    {STYLE_KIND_COLOR_8, 940}, {STYLE_KIND_COLOR_8_MASK, 940}, {STYLE_KIND_COLOR_10, 940},
    {STYLE_KIND_COLOR_8, 942}, {STYLE_KIND_COLOR_8_MASK, 942}, {STYLE_KIND_COLOR_10, 942},
    {STYLE_KIND_COLOR_8, 943}, {STYLE_KIND_COLOR_8_MASK, 943}, {STYLE_KIND_COLOR_10, 943},
    {STYLE_KIND_COLOR_8, 945}, {STYLE_KIND_COLOR_8_MASK, 945}, {STYLE_KIND_COLOR_10, 945},
    {STYLE_KIND_LINE, 941},    {STYLE_KIND_LINE_SOLID, 941},   {STYLE_KIND_MARK, 941},
    {STYLE_KIND_PAINT, 944},   {STYLE_KIND_COMMAND | 1, 946},  {STYLE_KIND_COMMAND | 1, 947},
};

// One line of a choice. Its place in the table is also its screen line and its digit key, so
// reordering a table changes the keys; code is what gets stored.
struct StyleEntry {
    uint8_t code;
    int32_t message;
    bool solid_only_disables;  // disabled in the kind that allows solid lines only
};

// Broken and Dot carry the flag that entry_disabled tests for STYLE_KIND_LINE_SOLID.
constexpr StyleEntry LINE_STYLES[5] = {
    {LINE_STYLE_NORM, 1047, false},  {LINE_STYLE_THICK, 1048, false},
    {LINE_STYLE_BROKEN, 1049, true}, {LINE_STYLE_DOT, 1050, true},
    {LINE_STYLE_THIN, 1051, false},
};

// Codes 1 to 3 are drawn with joined points, 4 to 6 with the same three marks unjoined; see
// popup_style_entry_draw.
constexpr StyleEntry MARK_STYLES[6] = {
    {1, 948, false}, {2, 949, false}, {3, 950, false},
    {4, 951, false}, {5, 952, false}, {6, 953, false},
};

// popup_style_choose relies on this order: its cursor starts on 2 for the lighter style and on 1
// otherwise.
constexpr StyleEntry PAINT_STYLES[2] = {
    {PAINT_STYLE_NORMAL, 938, false},
    {PAINT_STYLE_LIGHTER, 939, false},
};

// The style or colour code of a record's value; the upper byte is not part of it.
uint16_t low_byte(uint16_t value) {
    return value & 0xFF;
}

// Replaces the code and keeps the upper byte: 0x1203 with code 5 becomes 0x1205.
uint16_t with_low_byte(uint16_t value, uint16_t code) {
    return static_cast<uint16_t>((value & 0xFF00) | (code & 0xFF));
}

// Top of the line with 0-based index: 29 for the first, 125 for the fifth. The selection bar
// covers y - 1 to y + 17, 19 of the 24 rows, so neighbouring bars do not touch.
int32_t line_y(int index) {
    return 29 + 24 * index;
}

void black(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    disp_fill_content_clipped(x1, y1, x2, y2, COLOR_BLACK);
}

// Measured from the font, because the right end of the selection bar depends on it.
int32_t colon_width() {
    static const uint8_t colon[] = {':', 0};
    return text_width_mini(colon);
}

// text_draw_mini takes the position by pointer, so local copies keep the caller's coordinates out
// of its reach.
void draw_mini(int32_t x, int32_t y, const uint8_t* text, uint16_t foreground) {
    int32_t cx = x;
    int32_t cy = y;
    text_draw_mini(&cx, &cy, text, 0, -1, foreground, RGB565_WHITE, 1, nullptr);
}

// A mark of the mark styles centred at (x, y): 1 dot, 2 square, 3 cross.
void draw_mark(int32_t x, int32_t y, int shape) {
    switch (shape) {
        case 2:
            disp_rect_outline(x - 2, y - 2, x + 2, y + 2, COLOR_BLACK);
            break;
        case 3:
            disp_line_solid(x - 2, y - 2, x + 2, y + 2, COLOR_BLACK);
            disp_line_solid(x - 2, y + 2, x + 2, y - 2, COLOR_BLACK);
            break;
        default:
            black(x - 1, y - 1, x + 1, y + 1);
            break;
    }
}

// The items of a choice list and the value a cancelled choice leaves.
struct Choice {
    const StyleEntry* entries;
    int count;
    int cancel;
};

// Both line kinds share one list; the solid-only kind differs just in what entry_disabled answers.
Choice choice_of(int kind) {
    if (kind == STYLE_KIND_MARK) return {MARK_STYLES, 6, MARK_STYLE_CANCELLED};
    return {LINE_STYLES, 5, LINE_STYLE_CANCELLED};
}

// A disabled entry stays in the list and keeps its digit, so numbering is the same in both line
// kinds.
bool entry_disabled(const StyleEntry& e, int kind) {
    return kind == STYLE_KIND_LINE_SOLID && e.solid_only_disables;
}

// The 1-based entry of code; 0 when none.
int entry_of(const StyleEntry* entries, int count, int code) {
    for (int i = 0; i < count; ++i) {
        if (entries[i].code == code) return i + 1;
    }
    return 0;
}

// The cursor moved with wrap-around by UP or DOWN, passing disabled entries.
int step_cursor(const Choice& choice, int kind, int cursor, KeyCode key) {
    // The window is as tall as the list, so nothing scrolls and top can be thrown away.
    int top = 1;
    // The bound ends the search even if each entry were disabled. With solid lines only, DOWN from
    // 2 passes 3 and 4 and stops on 5.
    for (int tries = 0; tries < choice.count; ++tries) {
        key_step_list_cursor(choice.count, &cursor, &top, choice.count, key);
        if (!entry_disabled(choice.entries[cursor - 1], kind)) break;
    }
    return cursor;
}

// The entry a digit key chooses (1-based), or 0.
int digit_entry(int character, KeyCode key, int count) {
    // key_wait's answer 1 marks a character key; without that test a control code could be taken
    // for a digit. With five entries, '7' gives 0.
    if (character != 1 || key < '1' || key > '9') return 0;
    const int entry = key - '0';
    return entry <= count ? entry : 0;
}

bool cancels(KeyCode key) {
    return key == KEY_CTRL_EXIT || key == KEY_CTRL_AC || key == KEY_CTRL_QUIT;
}

// Opens a popup of size n (own_popup) or clears the text area of the open one.
bool begin_choice(PopupEntry* entry, PopupSize size, int own_popup) {
    // Done with or without an own popup, and matched by restore_shift_state in end_choice.
    cancel_shift_state(entry);
    if (own_popup != 0) {
        save_print_and_cursor(entry);
        return popup_open(size) != 0;
    }
    // The choice borrows the popup already open. Answering false keeps end_choice from closing
    // that popup under its owner.
    popup_clear_text_area(size);
    text_cursor_hide();
    return false;
}

// Undoes begin_choice in reverse order. The two conditions are separate because a popup that
// failed to open still had its print and cursor state saved.
void end_choice(const PopupEntry* entry, bool opened, int own_popup) {
    if (opened) popup_close();
    if (own_popup != 0) restore_print_and_cursor(entry);
    restore_shift_state(entry);
}

void draw_line_sample_of_value(int32_t y, uint16_t value) {
    // Code 0 stands for mixed line styles and shows the Mix text; a cancelled code is shown as the
    // normal line.
    const uint16_t code = low_byte(value);
    if (code == 0) {
        popup_style_entry_draw(y, MARK_STYLE_MIX);
    } else {
        popup_line_style_sample_draw(SAMPLE_X, y,
                                     code == LINE_STYLE_CANCELLED ? LINE_STYLE_NORM : code);
    }
}

void draw_paint_sample(int32_t y, int value) {
    if (value == PAINT_STYLE_MIX) {
        popup_color_entry_draw(SAMPLE_X, y, SAMPLE_WIDTH - 1, COLOR_CHOICE_MIX, 0);
    } else {
        popup_color_entry_draw(SAMPLE_X, y, SAMPLE_WIDTH - 1, COLOR_BLACK,
                               value == PAINT_STYLE_LIGHTER ? 1 : 0);
    }
}

}  // namespace

// ---- Pictures ------------------------------------------------------------------------------

void popup_line_style_sample_draw(int32_t x, int32_t y, int code) {
    // The white box, 18 rows high, wipes the previous picture, so a sample can be redrawn in
    // place.
    disp_fill_content_clipped(x, y, x + SAMPLE_WIDTH - 1, y + 17, COLOR_WHITE);
    // The stroke keeps 4 pixels clear at both sides: for x 272 it runs from 276 to 333, 58 pixels.
    const int32_t x1 = x + 4;
    const int32_t x2 = x + SAMPLE_WIDTH - 5;
    const int32_t mid = y + 8;
    switch (code) {
        case LINE_STYLE_THICK:
            // Four rows thick, against two for the normal line and one for the thin one.
            black(x1, mid - 1, x2, mid + 2);
            break;
        case LINE_STYLE_BROKEN:  // dashes of 6, gaps of 4
            for (int32_t at = x1; at <= x2; at += 10)
                black(at, mid, at + 5 <= x2 ? at + 5 : x2, mid + 1);
            break;
        case LINE_STYLE_DOT:  // dots of 2, gaps of 2
            // No end test is needed at this width: the last dot starts 56 pixels after x1 and ends
            // exactly on x2.
            for (int32_t at = x1; at <= x2; at += 4) black(at, mid, at + 1, mid + 1);
            break;
        case LINE_STYLE_THIN:
            disp_line_solid(x1, mid, x2, mid, COLOR_BLACK);
            break;
        default:  // "Norm"
            black(x1, mid, x2, mid + 1);
            break;
    }
}

// Draws a mark style, or the word for mixed styles, in the sample column. Codes without a mark of
// their own fall to the dot in draw_mark.
void popup_style_entry_draw(int32_t y, int code) {
    const int32_t x = SAMPLE_X;
    disp_fill_content_clipped(x, y, x + SAMPLE_WIDTH - 1, y + 17, COLOR_WHITE);
    if (code == MARK_STYLE_MIX) {
        uint8_t name[MSG_TEXT_SIZE] = {0};
        msg_copy_text(name, MSG_MIX);
        draw_mini(x + (SAMPLE_WIDTH - text_width_mini(name)) / 2, y + 1, name, RGB565_BLACK);
        return;
    }
    // Four points of a small zigzag; the xyLine styles join them.
    const int32_t px[4] = {x + 8, x + 24, x + 40, x + 56};
    const int32_t py[4] = {y + 13, y + 5, y + 11, y + 3};
    const bool joined = code >= 1 && code <= 3;
    // Codes 4, 5 and 6 become shapes 1, 2 and 3.
    const int shape = joined ? code : code - 3;
    if (joined) {
        // The lines go first so that the marks lie on top of them.
        for (int i = 0; i < 3; ++i)
            disp_line_solid(px[i], py[i], px[i + 1], py[i + 1], COLOR_BLACK);
    }
    for (int i = 0; i < 4; ++i) draw_mark(px[i], py[i], shape);
}

// ---- Item lines ----------------------------------------------------------------------------

void popup_style_item_draw(uint8_t* text, int32_t y, int index, int32_t title, int colon,
                           int selected) {
    // Last column of the bar, just wide enough for the colon drawn at 259.
    const int32_t right = 259 + colon_width();
    disp_fill_content_clipped(50, y - 1, right, y + 17, COLOR_WHITE);
    uint8_t name[MSG_TEXT_SIZE] = {0};
    msg_copy_text(name, title);
    const int number = index + 1;
    int n = 0;
    // Lines are numbered from 1, and the tens digit appears from the tenth on; index 9 gives
    // "10:".
    if (number >= 10) text[n++] = static_cast<uint8_t>('0' + number / 10);
    text[n++] = static_cast<uint8_t>('0' + number % 10);
    text[n++] = ':';
    text[n] = 0;
    // Cuts the title so that prefix, title and terminator fit in MSG_TEXT_SIZE, which the caller's
    // buffer must hold. After "3:" at most MSG_TEXT_SIZE - 3 bytes remain.
    const size_t length =
        strnlen(reinterpret_cast<const char*>(name), MSG_TEXT_SIZE - 1 - static_cast<size_t>(n));
    std::memcpy(text + n, name, length);
    text[static_cast<size_t>(n) + length] = 0;
    draw_mini(50, y, text, RGB565_BLACK);
    if (colon != 0) {
        static const uint8_t mark[] = {':', 0};
        draw_mini(259, y, mark, RGB565_BLACK);
    }
    // Inverting comes last, over the finished text. It relies on the white fill above: inverting a
    // line that was still inverted would switch the bar off.
    if (selected != 0) {
        const DispArea line = {50, y - 1, right, y + 17};
        disp_invert_rect(&line);
    }
}

// Repaints the whole list, needed after a choice has used the same text area. The lines are placed
// without scrolling, so count must fit the popup.
void popup_style_list_draw(const StyleItemRecord* records, int count, int cursor) {
    popup_clear_text_area(SETTINGS_SIZE);
    uint8_t text[MSG_TEXT_SIZE];
    for (int d = 0; d < count; ++d) {
        const StyleItemRecord& r = records[d];
        const int32_t y = line_y(d);
        const bool command = (r.kind & STYLE_KIND_COMMAND) != 0;
        const bool selected = d + 1 == cursor;
        popup_style_item_draw(text, y, d, r.title, command ? 0 : 1, selected ? 1 : 0);
        if (command) {
            // A command has no sample, so its bar runs on across that column. It starts one pixel
            // after the end of the first bar, since an overlap would be inverted twice and turn
            // white again.
            if (selected) {
                const int32_t w = colon_width();
                const DispArea rest = {260 + w, y - 1, 325 + 2 * w, y + 17};
                disp_invert_rect(&rest);
            }
            continue;
        }
        switch (r.kind) {
            case STYLE_KIND_COLOR_8:
            case STYLE_KIND_COLOR_8_MASK:
            case STYLE_KIND_COLOR_10:
                popup_color_entry_draw(SAMPLE_X, y, SAMPLE_WIDTH - 1,
                                       static_cast<uint8_t>(low_byte(r.value)), 0);
                break;
            case STYLE_KIND_LINE:
            case STYLE_KIND_LINE_SOLID:
                draw_line_sample_of_value(y, r.value);
                break;
            case STYLE_KIND_MARK:
                // A mark value of 0 is shown as style 1, the entry where the cursor of its choice
                // also starts.
                popup_style_entry_draw(y, low_byte(r.value) == 0 ? 1 : low_byte(r.value));
                break;
            case STYLE_KIND_PAINT:
                draw_paint_sample(y, low_byte(r.value));
                break;
            default:
                break;
        }
    }
    uint8_t hint[MSG_TEXT_SIZE] = {0};
    msg_copy_text(hint, MSG_OK_CANCEL);
    draw_mini(35, 149, hint, disp_palette_color(COLOR_MAGENTA));
}

// ---- Choices -------------------------------------------------------------------------------

int popup_line_style_choose(PopupSize n, uint16_t* value, int kind, int own_popup) {
    // On entry value must hold the bare code, as the whole word is compared with the table;
    // popup_style_item_edit strips the upper byte first. On return it holds the chosen code or the
    // kind's cancel code. Size 0 means SETTINGS_SIZE.
    PopupEntry entry{};
    const Choice choice = choice_of(kind);
    const bool opened = begin_choice(&entry, n != 0 ? n : SETTINGS_SIZE, own_popup);
    int start = *value;
    // Mixed or cancelled line styles are not in the table, so the cursor starts on the normal
    // line.
    if (kind != STYLE_KIND_MARK && (start == 0 || start == LINE_STYLE_CANCELLED)) {
        start = LINE_STYLE_NORM;
    }
    int cursor = entry_of(choice.entries, choice.count, start);
    if (cursor == 0) cursor = 1;
    // Preset to the cancel code, so the cancel keys can simply leave the loop.
    int chosen = choice.cancel;
    uint8_t text[MSG_TEXT_SIZE];
    KeyCode key = 0;
    for (;;) {
        // Each pass redraws all lines, which moves the bar without tracking the old cursor.
        for (int e = 1; e <= choice.count; ++e) {
            const StyleEntry& item = choice.entries[e - 1];
            const int32_t y = line_y(e - 1);
            popup_style_item_draw(text, y, e - 1, item.message, 1, e == cursor ? 1 : 0);
            if (kind == STYLE_KIND_MARK) {
                popup_style_entry_draw(y, item.code);
            } else {
                popup_line_style_sample_draw(SAMPLE_X, y, item.code);
            }
            // Greyed over the entry's own line, so the next entry's cursor stays whole.
            if (entry_disabled(item, kind)) disp_checker_clear_even(y - 1, y + 17, 50, 344);
        }
        const int character = key_wait(&key);
        const int digit = digit_entry(character, key, choice.count);
        if (digit != 0) {
            // The digit of a disabled entry is ignored and the wait goes on.
            if (entry_disabled(choice.entries[digit - 1], kind)) continue;
            chosen = choice.entries[digit - 1].code;
            break;
        }
        // Other characters are dropped here, before key is compared with control codes.
        if (character == 1) continue;
        if (key == KEY_CTRL_EXE) {
            chosen = choice.entries[cursor - 1].code;
            break;
        }
        if (cancels(key)) break;
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN)
            cursor = step_cursor(choice, kind, cursor, key);
    }
    end_choice(&entry, opened, own_popup);
    *value = static_cast<uint16_t>(chosen);
    // The key tells the caller how the choice ended, for example QUIT, which closes the settings
    // popup too. After a digit it is that digit's character.
    return key;
}

int popup_style_choose(PopupSize n, int* value, int own_popup) {
    PopupEntry entry{};
    const bool opened = begin_choice(&entry, n != 0 ? n : 2, own_popup);
    // Each value but the lighter style, mixed included, starts on the first line.
    int cursor = *value == PAINT_STYLE_LIGHTER ? 2 : 1;
    int chosen = PAINT_STYLE_CANCELLED;
    uint8_t text[MSG_TEXT_SIZE];
    KeyCode key = 0;
    for (;;) {
        for (int e = 1; e <= 2; ++e) {
            const int32_t y = line_y(e - 1);
            popup_style_item_draw(text, y, e - 1, PAINT_STYLES[e - 1].message, 1,
                                  e == cursor ? 1 : 0);
            popup_color_entry_draw(SAMPLE_X, y - 1, SAMPLE_WIDTH - 1, COLOR_BLACK,
                                   PAINT_STYLES[e - 1].code == PAINT_STYLE_LIGHTER ? 1 : 0);
        }
        const int character = key_wait(&key);
        const int digit = digit_entry(character, key, 2);
        if (digit != 0) {
            chosen = PAINT_STYLES[digit - 1].code;
            break;
        }
        if (character == 1) continue;
        if (key == KEY_CTRL_EXE) {
            chosen = PAINT_STYLES[cursor - 1].code;
            break;
        }
        if (cancels(key)) break;
        // With two lines both arrows do the same: 3 - 1 is 2 and 3 - 2 is 1.
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) cursor = 3 - cursor;
    }
    end_choice(&entry, opened, own_popup);
    *value = chosen;
    return key;
}

// ---- The settings popup --------------------------------------------------------------------

int popup_style_item_edit(PopupSize n, StyleItemRecord* record) {
    // Removes the command flag so that the switch compares the bare kind.
    const uint16_t kind = record->kind & ~STYLE_KIND_COMMAND;
    switch (kind) {
        case STYLE_KIND_COLOR_8:
        case STYLE_KIND_COLOR_8_MASK:
        case STYLE_KIND_COLOR_10: {
            uint8_t code = static_cast<uint8_t>(low_byte(record->value));
            // The plain eight-colour kind ignores extra; the other two pass it as the mask.
            const uint32_t mask = kind == STYLE_KIND_COLOR_8 ? 0 : record->extra;
            const int list = kind == STYLE_KIND_COLOR_10 ? COLOR_LIST_10 : COLOR_LIST_8;
            const int key = popup_choose_color(n, &code, list, mask, 0);
            // A cancelled choice leaves the record as it was.
            if (code != COLOR_CHOICE_NONE) record->value = with_low_byte(record->value, code);
            return key;
        }
        case STYLE_KIND_LINE:
        case STYLE_KIND_LINE_SOLID:
        case STYLE_KIND_MARK: {
            uint16_t code = low_byte(record->value);
            const int key = popup_line_style_choose(n, &code, kind, 0);
            // Must be the same pair of cancel codes as in choice_of, otherwise a cancel would be
            // stored as a style.
            const int cancel =
                kind == STYLE_KIND_MARK ? MARK_STYLE_CANCELLED : LINE_STYLE_CANCELLED;
            if (code != cancel) record->value = with_low_byte(record->value, code);
            return key;
        }
        case STYLE_KIND_PAINT: {
            int style = low_byte(record->value);
            const int key = popup_style_choose(n, &style, 0);
            if (style != PAINT_STYLE_CANCELLED) {
                record->value = with_low_byte(record->value, static_cast<uint16_t>(style));
            }
            return key;
        }
        default:
            // The loop takes EXIT as a cancelled edit, so a kind without a choice just returns to
            // the list.
            return KEY_CTRL_EXIT;
    }
}

// Edits records in place, even when it then answers 0; popup_style_settings5 passes a copy for
// that reason. An edit confirmed with EXE sets the result to 1, and EXIT from the list then keeps
// it, while AC sets it back to 0.
int popup_style_settings_loop(StyleItemRecord* records, int count) {
    PopupEntry entry{};
    cancel_shift_state(&entry);
    save_print_and_cursor(&entry);
    const bool opened = popup_open(SETTINGS_SIZE) != 0;
    int32_t cursor = 1;
    int32_t top = 1;
    int result = 0;
    KeyCode key = 0;
    for (;;) {
        popup_style_list_draw(records, count, cursor);
        const int character = key_wait(&key);
        const int digit = digit_entry(character, key, count);
        // A digit moves the cursor and opens that line at once; EXE opens the line under the
        // cursor.
        if (digit != 0) cursor = digit;
        if (digit != 0 || (character == 0 && key == KEY_CTRL_EXE)) {
            const int ended = popup_style_item_edit(SETTINGS_SIZE, &records[cursor - 1]);
            // Every ending except EXIT and AC counts as a confirmation, QUIT included.
            if (ended != KEY_CTRL_EXIT && ended != KEY_CTRL_AC) result = 1;
            // QUIT inside a choice closes the settings popup as well; other endings return to the
            // list.
            if (ended == KEY_CTRL_QUIT) break;
            continue;
        }
        if (character == 1) continue;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) break;
        // AC gives up all edits made so far, also those confirmed earlier.
        if (key == KEY_CTRL_AC) {
            result = 0;
            break;
        }
        key_step_list_cursor(count, &cursor, &top, MAX_SHOWN_ITEMS, key);
    }
    if (opened) popup_close();
    restore_print_and_cursor(&entry);
    restore_shift_state(&entry);
    return result;
}

int popup_style_settings5(StyleItemRecord* records, int count) {
    // Guards the fixed array below: counts outside 1 to 5 answer 0 with no popup opened and the
    // records untouched.
    if (count < 1 || count > MAX_SHOWN_ITEMS) return 0;
    StyleItemRecord copy[MAX_SHOWN_ITEMS];
    std::memcpy(copy, records, sizeof copy[0] * static_cast<size_t>(count));
    const int result = popup_style_settings_loop(copy, count);
    // The caller's records change only here, so leaving with AC loses nothing of theirs.
    if (result == 1) std::memcpy(records, copy, sizeof copy[0] * static_cast<size_t>(count));
    return result;
}

int popup_style_settings(StyleItem* items, int count) {
    if (count < 1 || count > MAX_ITEMS) return 0;
    StyleItemRecord records[MAX_ITEMS];
    for (int i = 0; i < count; ++i) {
        const uint16_t code = items[i].code;
        // Code 7, for example, reads row 6: eight colours with title 943. Codes outside 1 to 18
        // get title 0 and STYLE_KIND_NONE instead of reading past the table.
        const bool known = code >= 1 && code <= 18;
        records[i] = {known ? ITEM_CODES[code - 1].title : 0,
                      known ? ITEM_CODES[code - 1].kind : uint16_t{STYLE_KIND_NONE}, items[i].value,
                      items[i].extra};
    }
    const int result = popup_style_settings5(records, count);
    // Runs for each result; after a 0 the records still hold the incoming values, so the items do
    // not change.
    for (int i = 0; i < count; ++i) {
        items[i].value = records[i].value;
        items[i].extra = records[i].extra;
    }
    return result;
}
