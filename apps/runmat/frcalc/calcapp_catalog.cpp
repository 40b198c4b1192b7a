// The command catalogue of the French model's calculation application (see calcapp_catalog.h).
#include "apps/runmat/frcalc/calcapp_catalog.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/stack_room.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/linedoc/mated/mated.h"
#include "eval/eval_hooks.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Has to agree with the number of bits in Category and with the run of category messages from
// kMsgFirstCategory on.
constexpr int32_t kCategories = 8;
constexpr int32_t kMsgTitle = 3461;
constexpr int32_t kMsgFirstCategory = 3462;
// These two message numbers also mark the editor rows of kTable. Such rows carry token 0, so the
// message is what tells them apart.
constexpr uint32_t kMsgMatrixEditor = 614;
constexpr uint32_t kMsgVectorEditor = 2252;
// The code kExitMenu gives its key. Both key loops test it beside KEY_CTRL_EXIT.
constexpr int32_t kCmdExit = 1;
constexpr uint32_t kArrowToken = 0xE69B;
constexpr int32_t kArrowX = 360;
constexpr int32_t kDescriptionX = 18;
// Compared with stack_room() before the first screen opens, so it has to cover the category list
// and the command list nested in it.
constexpr int32_t kStackNeeded = 5000;
// Everything but the 0x08 bit off.
constexpr KeyMask kCatalogKeyMask = 0xF7;

// One bit for each category, in the order of the category list: bit i has its title in message
// kMsgFirstCategory + i. CONV is 4, bit 2, so its title is message 3464. Reordering the bits means
// reordering the messages too.
enum Category : uint32_t {
    FUNC = 1,
    NUMERIC = 2,
    CONV = 4,
    ENG = 8,
    PROB = 16,
    VECTOR = 32,
    MATRIX = 64,
    COMPLEX = 128,
};

// Each row holds its category, description message, token and a zero. Message 0 means the line
// shows the token's own text. Table order is display order within a category. The end row has mask
// 0, so no category offers it, and its token stops searches.
constexpr CatalogEntry kTable[CALCAPP_CATALOG_ROWS + 1] = {
    {FUNC, 2769, 0x7FF0, 0},    {FUNC, 2426, 0x7F30, 0},        {FUNC, 2417, 0x97, 0},
    {FUNC, 2427, 0x7F2A, 0},    {FUNC, 2428, 0x7F2B, 0},        {FUNC, 2423, 0x7F26, 0},
    {FUNC, 2424, 0x7F27, 0},    {FUNC, 2425, 0x8D, 0},          {FUNC, 2429, 0x7F29, 0},
    {NUMERIC, 2431, 0x7FBC, 0}, {NUMERIC, 2432, 0x7FBD, 0},     {NUMERIC, 2458, 0x7F3C, 0},
    {NUMERIC, 2459, 0x7F3D, 0}, {NUMERIC, 2456, 0xDE, 0},       {CONV, 0, 0x7F57, 0},
    {CONV, 0, 0xE7B0, 0},       {CONV, 0, 0xE7E2, 0},           {CONV, 0, 0xE7B2, 0},
    {CONV, 0, 0xE7B3, 0},       {CONV, 0, 0xE7B4, 0},           {CONV, 0, 0xE7B5, 0},
    {CONV, 0, 0xE7C3, 0},       {CONV, 0, 0xE7C4, 0},           {CONV, 0, 0xE7C2, 0},
    {CONV, 0, 0xE7C5, 0},       {CONV, 0, 0xE7D3, 0},           {CONV, 0, 0xE7D0, 0},
    {CONV, 0, 0xE7D1, 0},       {CONV, 0, 0xE7D4, 0},           {CONV, 0, 0xE703, 0},
    {CONV, 0, 0xE704, 0},       {CONV, 0, 0xE705, 0},           {CONV, 0, 0xE706, 0},
    {CONV, 0, 0xE707, 0},       {CONV, 0, 0xE708, 0},           {CONV, 0, 0xE709, 0},
    {CONV, 0, 0xE70C, 0},       {CONV, 0, 0xE70D, 0},           {CONV, 0, 0xE70E, 0},
    {CONV, 0, 0xE7CB, 0},       {CONV, 0, 0xE7CC, 0},           {CONV, 0, 0xE710, 0},
    {CONV, 0, 0xE7E3, 0},       {CONV, 0, 0xE711, 0},           {CONV, 0, 0xE712, 0},
    {CONV, 0, 0xE719, 0},       {CONV, 0, 0xE721, 0},           {CONV, 0, 0xE722, 0},
    {CONV, 0, 0xE723, 0},       {CONV, 0, 0xE7F0, 0},           {CONV, 0, 0xE7F2, 0},
    {CONV, 0, 0xE71F, 0},       {CONV, 2465, 0x8C, 0},          {CONV, 2468, 0xF905, 0},
    {CONV, 2462, 0x9C, 0},      {CONV, 2463, 0xAC, 0},          {ENG, 2469, 0x05, 0},
    {ENG, 2470, 0x04, 0},       {ENG, 2471, 0x03, 0},           {ENG, 2472, 0x02, 0},
    {ENG, 2473, 0x01, 0},       {ENG, 2474, 0x06, 0},           {ENG, 2475, 0x07, 0},
    {ENG, 2476, 0x08, 0},       {ENG, 2477, 0x09, 0},           {ENG, 2478, 0x0A, 0},
    {ENG, 2479, 0x0B, 0},       {PROB, 2440, 0xAB, 0},          {PROB, 2441, 0x88, 0},
    {PROB, 2442, 0x98, 0},      {PROB, 2443, 0xC1, 0},          {PROB, 2444, 0x7F87, 0},
    {PROB, 2445, 0x7F8A, 0},    {PROB, 2446, 0x7F89, 0},        {VECTOR, 2252, 0, 0},
    {VECTOR, 2407, 0x7F84, 0},  {VECTOR, 2408, 0xF94B, 0},      {VECTOR, 2409, 0xF94A, 0},
    {VECTOR, 2410, 0xF96D, 0},  {VECTOR, 2411, 0xF95E, 0},      {VECTOR, 2412, 0xF95B, 0},
    {MATRIX, 614, 0, 0},        {MATRIX, 2398, 0x7F40, 0},      {MATRIX, 2399, 0x7F21, 0},
    {MATRIX, 2400, 0x7F41, 0},  {MATRIX, 2401, 0x7F49, 0},      {MATRIX, 2402, 0x7F48, 0},
    {MATRIX, 2403, 0x7F46, 0},  {MATRIX, 2404, 0x7F47, 0},      {MATRIX, 2405, 0x7F55, 0},
    {MATRIX, 2406, 0x7F56, 0},  {MATRIX, 2413, 0x7F45, 0},      {MATRIX, 2414, 0x7F42, 0},
    {MATRIX, 2415, 0x7F43, 0},  {MATRIX, 2416, 0x7F44, 0},      {COMPLEX, 0, 0x7F50, 0},
    {COMPLEX, 2417, 0x97, 0},   {COMPLEX, 2418, 0x7F22, 0},     {COMPLEX, 2419, 0x7F23, 0},
    {COMPLEX, 2420, 0x7F24, 0}, {COMPLEX, 2421, 0x7F25, 0},     {COMPLEX, 0, 0xF907, 0},
    {COMPLEX, 0, 0xF906, 0},    {0, 0, CALCAPP_CATALOG_END, 0},
};

// The availability table: the same tokens and masks, with the two random generators of rows
// 72 and 73 exchanged; entries without a description have no alternative message.
struct AvailTable {
    CatalogAvailEntry rows[CALCAPP_CATALOG_ROWS + 1];
};
// Built at compile time from kTable, so a row added there appears here too.
constexpr AvailTable make_avail() {
    AvailTable t{};
    // The bound is inclusive so that the end row is copied as well; calcapp_catalog_find stops on
    // it.
    for (int32_t i = 0; i <= CALCAPP_CATALOG_ROWS; ++i) {
        t.rows[i] = {kTable[i].token, 0, kTable[i].mask, 0};
    }
    // Compares with kTable rather than t, so a token already exchanged is not exchanged back. Both
    // rows are PROB, so their masks stay right.
    for (int32_t i = 0; i < CALCAPP_CATALOG_ROWS; ++i) {
        if (kTable[i].token == 0x7F87)
            t.rows[i].token = 0x7F8A;
        else if (kTable[i].token == 0x7F8A)
            t.rows[i].token = 0x7F87;
    }
    return t;
}
constexpr AvailTable kAvail = make_avail();

// The kTable index on each line of the command list, or CALCAPP_CATALOG_EMPTY_LINE.
// calcapp_catalog_loop refills it with each draw and reads it to find the row under the cursor; it
// keeps its contents after the loop ends.
int32_t shown[CALCAPP_CATALOG_LINES] = {};

const FkeyMenu kExitMenu = {{{}, {}, {}, {}, {}, {1018, FKEY_KIND_CONTROL, kCmdExit}}};

// Tests the category first, then, with a non-zero filter, asks that the token be found in kAvail.
// The index must be a valid row, as it is not checked here.
bool offered(int32_t index, uint32_t mask, int filter) {
    const CatalogEntry& e = kTable[index];
    if ((e.mask & mask) == 0) return false;
    if (filter == 0) return true;
    uint32_t alternative = 0;
    return calcapp_catalog_find(nullptr, &alternative, e.token) == 1;
}

// The next offered entry after index (0-based), or -1.
int32_t next_offered(int32_t index, uint32_t mask, int filter) {
    for (int32_t i = index + 1; i < CALCAPP_CATALOG_ROWS; ++i) {
        if (offered(i, mask, filter)) return i;
    }
    return -1;
}

// Starting at -1 makes the search begin with row 0. Answers -1 when the category offers nothing.
int32_t first_offered(uint32_t mask, int filter) {
    return next_offered(-1, mask, filter);
}

// The offered entry `steps` entries before index (or the first one).
int32_t back_by(int32_t index, int32_t steps, uint32_t mask, int filter) {
    for (int32_t s = 0; s < steps; ++s) {
        // calcapp_catalog_prev includes the index it is given, so index - 1 is passed to leave the
        // present entry out.
        const int32_t p = calcapp_catalog_prev(index - 1, mask, filter);
        if (p < 0) break;
        index = p;
    }
    return index;
}

// The counterpart of back_by: it stays on the last offered entry when fewer than `steps` follow.
int32_t forward_by(int32_t index, int32_t steps, uint32_t mask, int filter) {
    for (int32_t s = 0; s < steps; ++s) {
        const int32_t n = next_offered(index, mask, filter);
        if (n < 0) break;
        index = n;
    }
    return index;
}

// The entry at index itself is not counted, so a caller wanting the total from the first entry
// adds 1.
int32_t count_after(int32_t index, uint32_t mask, int filter) {
    int32_t n = 0;
    for (int32_t i = next_offered(index, mask, filter); i >= 0; i = next_offered(i, mask, filter)) {
        ++n;
    }
    return n;
}

// Paints the full width of one text row, white included, so it must come before the row's text and
// arrow.
void reversed_line(int32_t y, bool reverse) {
    disp_fill_content_clipped(0, y, DISP_WIDTH - 1, y + TEXT_CELL_HEIGHT - 1,
                              reverse ? COLOR_BLACK : COLOR_WHITE);
}

void line_text(int32_t x, int32_t y, const uint8_t* text, bool reverse) {
    if (reverse) {
        text_draw_at_colors(x, COLOR_WHITE, COLOR_BLACK, text, y, 0);
    } else {
        (void)text_draw_at(x, text, COLOR_BLACK, y, 0);
    }
}

// Marks a line that leads on to another screen: a category, or a matrix or vector editor row.
void arrow(int32_t y, bool reverse) {
    uint8_t text[TOKEN_TEXT_BUFFER] = {};
    (void)tok_text(text, kArrowToken);
    line_text(kArrowX, y, text, reverse);
}

// Expects a single bit: 32 gives 5. A mask of several bits matches none and answers 0, the first
// category.
uint32_t category_of(uint32_t mask) {
    for (uint32_t i = 0; i < kCategories; ++i) {
        if (mask == (1u << i)) return i;
    }
    return 0;
}

void draw_categories(int32_t top, int32_t cursor) {
    disp_fill_content(COLOR_WHITE);
    uint8_t text[MSG_TEXT_SIZE];
    (void)msg_copy_text(text, kMsgTitle);
    reversed_line(0, true);
    line_text(0, 0, text, true);
    for (int32_t k = 1; k <= CALCAPP_CATALOG_LINES && top + k <= kCategories; ++k) {
        const int32_t y = TEXT_CELL_HEIGHT * k;
        const bool reverse = k == cursor;
        reversed_line(y, reverse);
        (void)msg_copy_text(text, kMsgFirstCategory + top + k - 1);
        line_text(kDescriptionX, y, text, reverse);
        arrow(y, reverse);
    }
}

// The borrowed menus, families, key mask and status items of a catalogue screen: the caller's
// kept from where the record is made, given back by frame_leave (or on any other way out).
struct ScreenFrame {
    FkeyScreenKeep mask;  // made first, so given back last
    FkeyMenusKept menus{0, 0};
    uint32_t status_items = 0;
};

// The status bar over a catalogue screen shows the leading and SHIFT/ALPHA icons alone.
constexpr uint32_t kCatalogStatusItems = STATUS_LEADING_ICON | STATUS_SHIFT_ICON;
constexpr int kStatusWordRead = 2;  // status_flags_op: answers the word

// The record must already exist when this runs, since making it is what keeps the caller's menus
// and key mask that are replaced here.
void frame_enter(ScreenFrame* f) {
    key_mask = kCatalogKeyMask;
    fkey_register_menu(0, &kExitMenu);
    fkey_open_level(0);
    // The word has to be read before status_set_indicators changes it, or frame_leave would put
    // back the catalogue's own icons.
    f->status_items = status_flags_op(0, nullptr, nullptr, kStatusWordRead);
    status_set_indicators(kCatalogStatusItems);
    text_cursor_hide();
}

// Undoes frame_enter: the catalogue's menu level is closed before the caller's menus and key mask
// return.
void frame_leave(ScreenFrame* f) {
    fkey_close_level();
    f->menus.give_back();
    f->mask.give_back();
    status_set_indicators(f->status_items);
    text_cursor_hide();
}

void clear_shift_state() {
    if (system_state.shift_state != KEY_STATE_NONE) (void)status_set_shift_state(KEY_STATE_NONE);
}

}  // namespace

const CatalogEntry* calcapp_catalog_table() {
    return kTable;
}

// Either output may be null, and neither is written when the token is not found. The first match
// wins: 0x97 stands in both FUNC and COMPLEX and gives the FUNC row, and token 0 gives the vector
// editor row.
int calcapp_catalog_find(const CatalogAvailEntry** out, uint32_t* msg_out, uint16_t token) {
    for (const CatalogAvailEntry& row : kAvail.rows) {
        if (row.token == CALCAPP_CATALOG_END) break;
        if (row.token != token) continue;
        if (out != nullptr) *out = &row;
        if (msg_out != nullptr) *msg_out = row.alternative;
        return 1;
    }
    return 0;
}

// Searches from index itself downwards. An index past the table is brought back to the last real
// row, and a negative one answers -1.
int32_t calcapp_catalog_prev(int32_t index, uint32_t mask, int filter) {
    for (int32_t i = std::min(index, CALCAPP_CATALOG_ROWS - 1); i >= 0; --i) {
        if (offered(i, mask, filter)) return i;
    }
    return -1;
}

const int32_t* calcapp_catalog_shown() {
    return shown;
}

// Draws one page and records in rows_out what each line holds. All CALCAPP_CATALOG_LINES elements
// are written, so the caller's array must have that many. The cursor counts from 1, and an empty
// line is not reversed even under the cursor.
void calcapp_catalog_draw(int32_t* rows_out, uint32_t mask, int32_t top, int32_t cursor,
                          int filter) {
    disp_fill_content(COLOR_WHITE);
    uint8_t text[MSG_TEXT_SIZE];
    (void)msg_copy_text(text, kMsgFirstCategory + static_cast<int32_t>(category_of(mask)));
    (void)text_draw_at(0, text, COLOR_BLACK, 0, 0);
    // A top that is not offered moves on to the next entry that is. The test for a negative top
    // comes first because offered would index the table with it.
    int32_t index = top >= 0 && offered(top, mask, filter) ? top : next_offered(top, mask, filter);
    for (int32_t line = 1; line <= CALCAPP_CATALOG_LINES; ++line) {
        const int32_t y = TEXT_CELL_HEIGHT * line;
        if (index < 0) {
            rows_out[line - 1] = CALCAPP_CATALOG_EMPTY_LINE;
            continue;
        }
        const CatalogEntry& e = kTable[index];
        const bool reverse = line == cursor;
        reversed_line(y, reverse);
        if (e.message != 0) {
            (void)msg_copy_text(text, static_cast<int32_t>(e.message));
            line_text(kDescriptionX, y, text, reverse);
            if (e.message == kMsgMatrixEditor || e.message == kMsgVectorEditor) arrow(y, reverse);
        } else {
            uint8_t token[TOKEN_TEXT_BUFFER] = {};
            (void)tok_text(token, e.token);
            line_text(kDescriptionX, y, token, reverse);
        }
        rows_out[line - 1] = index;
        index = next_offered(index, mask, filter);
    }
}

// Answers 1 with the chosen row's token in key_out and its message in msg_out, or 0 with the key
// that ended the list and message 0. For an editor row the token is 0, so the caller must look at
// the message.
int calcapp_catalog_loop(uint32_t* msg_out, uint32_t mask, int32_t* key_out, int filter) {
    ScreenFrame frame{};
    frame_enter(&frame);
    clear_shift_state();
    const int32_t first = first_offered(mask, filter);
    const int32_t last = calcapp_catalog_prev(CALCAPP_CATALOG_ROWS - 1, mask, filter);
    int32_t top = first;
    int32_t cursor = 1;
    int chosen = 0;
    for (;;) {
        calcapp_catalog_draw(shown, mask, top, cursor, filter);
        // A short last page is filled from the entries before it.
        int32_t empty = 0;
        for (int32_t r : shown) empty += r == CALCAPP_CATALOG_EMPTY_LINE ? 1 : 0;
        if (empty > 0 && top != first) {
            const int32_t moved = back_by(top, empty, mask, filter);
            int32_t steps = 0;
            for (int32_t i = moved; i != top && i >= 0; i = next_offered(i, mask, filter)) ++steps;
            top = moved;
            cursor = std::min(CALCAPP_CATALOG_LINES, cursor + steps);
            calcapp_catalog_draw(shown, mask, top, cursor, filter);
        }
        fkey_draw_bar();
        KeyCode key = 0;
        // Without a key to handle, the page is drawn again with top and cursor unchanged.
        if (key_wait(&key) != 0) continue;
        const int32_t row = shown[cursor - 1];
        if (key == KEY_CTRL_EXIT || key == kCmdExit || key == KEY_CTRL_AC || key == KEY_CTRL_LEFT ||
            key == KEY_CTRL_QUIT) {
            *key_out = key;
            *msg_out = 0;
            break;
        }
        if ((key == KEY_CTRL_EXE || key == KEY_CTRL_RIGHT) && row != CALCAPP_CATALOG_EMPTY_LINE) {
            const uint32_t message = kTable[row].message;
            const bool editor = message == kMsgMatrixEditor || message == kMsgVectorEditor;
            // Right only opens what shows an arrow; EXE takes any filled line.
            if (key == KEY_CTRL_RIGHT && !editor) continue;
            *key_out = kTable[row].token;
            *msg_out = message;
            chosen = 1;
            break;
        }
        if (key == KEY_CTRL_UP) {
            if (cursor > 1) {
                --cursor;
            } else if (top != first) {
                top = calcapp_catalog_prev(top - 1, mask, filter);
            } else {
                const int32_t count = count_after(first, mask, filter) + 1;
                if (count > CALCAPP_CATALOG_LINES) {
                    top = back_by(last, CALCAPP_CATALOG_LINES - 1, mask, filter);
                    cursor = CALCAPP_CATALOG_LINES;
                } else {
                    cursor = count;
                }
            }
        } else if (key == KEY_CTRL_DOWN) {
            if (cursor < CALCAPP_CATALOG_LINES) {
                // As cursor counts from 1 and shown from 0, shown[cursor] is the line below the
                // cursor. The outer test keeps it inside the array.
                if (cursor < CALCAPP_CATALOG_LINES && shown[cursor] != CALCAPP_CATALOG_EMPTY_LINE) {
                    ++cursor;
                } else {
                    top = first;
                    cursor = 1;
                }
            } else if (next_offered(shown[CALCAPP_CATALOG_LINES - 1], mask, filter) >= 0) {
                // On the bottom line the page scrolls by one entry while the cursor stays where it
                // is.
                top = next_offered(top, mask, filter);
            } else {
                top = first;
                cursor = 1;
            }
        } else if (key == KEY_CTRL_SHIFT_UP) {
            top = back_by(top, CALCAPP_CATALOG_LINES, mask, filter);
        } else if (key == KEY_CTRL_SHIFT_DOWN) {
            const int32_t after = count_after(shown[CALCAPP_CATALOG_LINES - 1], mask, filter);
            if (shown[CALCAPP_CATALOG_LINES - 1] != CALCAPP_CATALOG_EMPTY_LINE && after > 0) {
                // Moves no further than the entries left below the page, so the page stays full:
                // with 3 left, top advances by 3.
                top = forward_by(top, std::min(after, CALCAPP_CATALOG_LINES), mask, filter);
            }
        }
    }
    frame_leave(&frame);
    return chosen;
}

// Answers 0 when nothing was chosen, an editor code for an editor row, or else the chosen token.
// Each category opens calcapp_catalog_loop, which borrows the screen in a frame of its own on top
// of this one.
int32_t calcapp_catalog() {
    ScreenFrame frame{};
    frame_enter(&frame);
    // Kept before it is cleared so that the caller's SHIFT or ALPHA state can be set again at the
    // end.
    const uint8_t shift = system_state.shift_state;
    clear_shift_state();
    int32_t top = 0;
    int32_t cursor = 1;
    int32_t answer = 0;
    for (bool running = true; running;) {
        draw_categories(top, cursor);
        fkey_draw_bar();
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        switch (key) {
            case KEY_CTRL_EXIT:
            case kCmdExit:
            case KEY_CTRL_AC:
            case KEY_CTRL_QUIT:
                running = false;
                break;
            case KEY_CTRL_UP:
                if (cursor > 1) {
                    --cursor;
                } else if (top > 0) {
                    --top;
                } else {
                    // Up from the first category wraps to the last page with the cursor on its
                    // bottom line. This relies on a page having no more lines than there are
                    // categories, or top would be negative.
                    top = kCategories - CALCAPP_CATALOG_LINES;
                    cursor = CALCAPP_CATALOG_LINES;
                }
                break;
            case KEY_CTRL_DOWN:
                if (cursor < CALCAPP_CATALOG_LINES) {
                    ++cursor;
                } else if (top + cursor < kCategories) {
                    ++top;
                } else {
                    top = 0;
                    cursor = 1;
                }
                break;
            case KEY_CTRL_SHIFT_UP:
                // Paging moves top alone and limits it to the first and last full page; the cursor
                // keeps its line.
                top = std::max(0, top - CALCAPP_CATALOG_LINES);
                break;
            case KEY_CTRL_SHIFT_DOWN:
                top = std::min(kCategories - CALCAPP_CATALOG_LINES, top + CALCAPP_CATALOG_LINES);
                break;
            case KEY_CTRL_EXE:
            case KEY_CTRL_RIGHT: {
                // The category under the cursor becomes its bit: top 1 and cursor 2 give 1 << 2 =
                // 4, CONV.
                const uint32_t mask = 1u << (top + cursor - 1);
                uint32_t message = 0;
                int32_t left_with = 0;
                if (calcapp_catalog_loop(&message, mask, &left_with, 0) == 1) {
                    // The message is tested before the token is used, because an editor row's
                    // token 0 would read as nothing chosen.
                    answer = message == kMsgVectorEditor   ? CALCAPP_CATALOG_VECTOR_EDITOR
                             : message == kMsgMatrixEditor ? CALCAPP_CATALOG_MATRIX_EDITOR
                                                           : left_with;
                    running = false;
                } else if (left_with == KEY_CTRL_AC || left_with == KEY_CTRL_QUIT) {
                    // AC and QUIT close the whole catalogue; EXIT, its function key and left come
                    // back to the category list.
                    running = false;
                } else {
                    clear_shift_state();
                }
                break;
            }
            default:
                break;
        }
    }
    frame_leave(&frame);
    if (system_state.shift_state != shift) (void)status_set_shift_state(shift);
    return answer;
}

// Answers 1 with the token to insert in key_io. In the other cases it answers 0 with key_io
// cleared, so the key that opened the catalogue is used up.
int calcapp_catalog_run(int32_t* key_io) {
    // Too little stack left for the screens: the key is ignored.
    const int32_t chosen = stack_room() >= kStackNeeded ? calcapp_catalog() : 0;
    *key_io = 0;
    // The editor opens only after calcapp_catalog has returned and given back its menus, key mask
    // and status icons.
    if (chosen == CALCAPP_CATALOG_MATRIX_EDITOR || chosen == CALCAPP_CATALOG_VECTOR_EDITOR) {
        (void)mated_open(
            chosen == CALCAPP_CATALOG_MATRIX_EDITOR ? MATED_MODE_MATRIX : MATED_MODE_VECTOR, 0);
        return 0;
    }
    if (chosen == 0) return 0;
    *key_io = chosen;
    return 1;
}
