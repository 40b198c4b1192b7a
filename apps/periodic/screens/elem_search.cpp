// The element search: by atomic number in a small popup, and by name, symbol or weight with a
// list of candidates that every typed character narrows.
#include "apps/periodic/screens/elem_search.h"

#include <cstdio>
#include <cstring>

#include "apps/periodic/model/elem_data.h"
#include "apps/periodic/model/elem_texts.h"
#include "apps/periodic/screens/elem_pictures.h"
#include "apps/periodic/screens/elem_screens.h"
#include "apps/periodic/screens/elem_text_draw.h"
#include "base/display.h"
#include "base/system_state.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Finds an element by a typed number or by a prefix of its name, symbol or weight. The number
// search reads up to three digits in a small popup. The list search runs a loop in which the typed
// text is matched against all elements, the visible lines are repainted and one key is handled, so
// the list always follows the text. elem_search chooses between them and puts the shift state back
// afterwards, while the list search restores the key mask and text state it changes.
constexpr int kByName = 1;
constexpr int kBySymbol = 2;
constexpr int kByNumber = 3;
constexpr int kByWeight = 4;

constexpr int32_t kLineRight = 341;
constexpr KeyMask kEditMask = 0xF7;
constexpr int32_t kTypedLimit = 9;
constexpr int kListLines = 4;
constexpr PopupSize kListPopup = 6;
constexpr int32_t kArrowColumn = 17;
constexpr int32_t kNothingY = 120;
constexpr int kCjkListSize = 24;

const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The typed text "16" stands for oxygen, "19" fluorine, "23" sodium, "52" chromium: their
// weights rounded, which no weight text of theirs begins with.
struct Alias {
    const char* typed;
    int n;
};
// The whole typed text has to equal an alias: "16" adds oxygen to the matches, but "16." does not.
constexpr Alias kAliases[] = {{"16", 8}, {"19", 9}, {"23", 11}, {"52", 24}};

char capital(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when key begins with typed, the key's small letters taken as capitals.
bool begins_with(const char* key, size_t key_size, const char* typed) {
    for (size_t i = 0; typed[i] != 0; ++i) {
        if (i >= key_size || key[i] == 0 || capital(key[i]) != typed[i]) return false;
    }
    return true;
}

bool matches(int n, int kind, const char* typed) {
    for (const Alias& a : kAliases) {
        if (a.n == n && std::strcmp(a.typed, typed) == 0) return true;
    }
    ElementRecord r{};
    if (elem_record_get(r, n, 1) == 0) return false;
    switch (kind) {
        case kByName: {
            MessageText m{};
            elem_msg_text(ELEM_MSG_PLAIN_NAME_BASE + n, &m);
            return begins_with(reinterpret_cast<const char*>(m.text), sizeof m.text, typed);
        }
        case kBySymbol:
            return begins_with(r.symbol, sizeof r.symbol, typed);
        default:
            // Weights are compared as text, not as numbers: typed "1" matches any weight text
            // starting with 1, whatever its size.
            return std::strncmp(r.user.weight, typed, std::strlen(typed)) == 0;
    }
}

int32_t line_y(int line) {
    return popup_text_y(kListPopup, line);
}
// Columns count from 1, so column 1 starts exactly at POPUP_TEXT_X.
int32_t column_x(int32_t column) {
    return POPUP_TEXT_X + TEXT_CELL_WIDTH * (column - 1);
}

// One line of the list: cleared (selected: filled black), then the candidate's texts.
void draw_candidate(int line, int n, int kind, bool selected) {
    const int32_t y = line_y(line);
    const uint16_t ink = selected ? RGB565_WHITE : RGB565_BLACK;
    const uint16_t paper = selected ? RGB565_BLACK : RGB565_WHITE;
    // Filled before the record is looked up, so a failed lookup leaves a blank line and not the
    // previous candidate.
    elem_fill(POPUP_TEXT_X, y, kLineRight, y + TEXT_CELL_HEIGHT - 1, paper);
    ElementRecord r{};
    if (elem_record_get(r, n, 1) == 0) return;
    const bool brackets = (r.user.kind_flags & ELEM_BRACKETS) != 0;
    if (kind == kByName) {
        // Names that exist only as pictures are taken from there in Chinese; null means the
        // message text can be drawn. Both ways set end, where the mark for a bracketed weight
        // follows.
        const uint8_t* cjk = msg_current_language() == MSG_LANG_CHINESE
                                 ? elem_cjk_name_picture(n, kCjkListSize)
                                 : nullptr;
        int32_t end = 0;
        if (cjk != nullptr) {
            elem_square_bitmap_draw(cjk, kCjkListSize, column_x(2), y, ink, paper);
            end = column_x(2) + 2 * TEXT_CELL_WIDTH;
        } else {
            end = elem_draw_msg(ELEM_MSG_NAME_BASE + n, column_x(1), y, TEXT_TRANSPARENT, -1, ink,
                                paper);
        }
        if (brackets)
            (void)text_draw(end, y, text(" *"), TEXT_TRANSPARENT, kLineRight + 1, ink, paper, 1);
        return;
    }
    // The extra zeroed byte terminates a symbol that fills its whole field.
    char symbol[sizeof r.symbol + 1] = {};
    std::memcpy(symbol, r.symbol, sizeof r.symbol);
    (void)text_draw(column_x(1), y, text(symbol), TEXT_TRANSPARENT, -1, ink, paper, 1);
    char weight[20];
    // The precision bounds the text: two brackets, 15 characters and the terminator make 18 bytes,
    // within the 20 available.
    std::snprintf(weight, sizeof weight, brackets ? "[%.15s]" : "%.15s", r.user.weight);
    (void)text_draw(column_x(5), y, text(weight), TEXT_TRANSPARENT, kLineRight + 1, ink, paper, 1);
}

void draw_arrow(int line, const char* arrow) {
    (void)text_draw(column_x(kArrowColumn), line_y(line), text(arrow), TEXT_TRANSPARENT, -1,
                    RGB565_BLACK, RGB565_WHITE, 1);
}

constexpr char kUpArrow[] = "\xE6\x92";
constexpr char kDownArrow[] = "\xE6\x93";

}  // namespace

// Repaints the list lines and answers how many elements match. first and selected are 1-based
// positions among the matches, not atomic numbers; the atomic number of the selected match goes
// out through element, or 0 when there is none.
int elem_search_candidates(int* element, int first, const char* typed, int selected, int kind) {
    int found[ELEMENT_COUNT] = {};
    int count = 0;
    for (int n = 1; n <= ELEMENT_COUNT; ++n) {
        if (matches(n, kind, typed)) found[count++] = n;
    }
    *element = 0;
    if (count == 0) {
        elem_clear(POPUP_TEXT_X, line_y(1 + 2), kLineRight, line_y(kListLines + 2) + 23);
        elem_draw_msg(ELEM_MSG_NOTHING, POPUP_TEXT_X, kNothingY, 0, kLineRight + 1, RGB565_BLACK,
                      RGB565_WHITE);
        return 0;
    }
    for (int i = 0; i < kListLines; ++i) {
        const int match = first + i;  // 1-based
        const int line = 3 + i;
        // Lines past the last match are cleared, or candidates of a longer earlier list would
        // remain there.
        if (match > count) {
            elem_clear(POPUP_TEXT_X, line_y(line), kLineRight, line_y(line) + TEXT_CELL_HEIGHT - 1);
            continue;
        }
        draw_candidate(line, found[match - 1], kind, match == selected);
    }
    // The arrows go on after the lines, whose fill would erase them. With first = 2 and 6 matches,
    // lines show 2 to 5, so both arrows appear.
    if (first > 1) draw_arrow(3, kUpArrow);
    if (first + kListLines - 1 < count) draw_arrow(3 + kListLines - 1, kDownArrow);
    if (selected >= 1 && selected <= count) *element = found[selected - 1];
    return count;
}

namespace {

int search_number() {
    constexpr int32_t kTop = 33;
    constexpr int32_t kBottom = 129;
    constexpr int32_t kPromptY = 96;
    constexpr int32_t kPromptLine = kPromptY / TEXT_CELL_HEIGHT + 1;
    const int pushed = popup_push(POPUP_X1, kTop, POPUP_X2, kBottom);
    popup_frame_draw(POPUP_X1, kTop, POPUP_X2, kBottom);
    elem_draw_msg_line(ELEM_MSG_SEARCH, POPUP_TEXT_X, 48, kLineRight);
    const int32_t end = elem_draw_msg(ELEM_MSG_ATOMIC_NO, POPUP_TEXT_X, kPromptY, 0, -1,
                                      RGB565_BLACK, RGB565_WHITE);
    elem_clear(end, kPromptY, kLineRight, kPromptY + TEXT_CELL_HEIGHT - 1);
    uint8_t digits[4] = {};
    // Rounds up to a whole text column, so the digits never overlap a prompt that ends part-way
    // through one.
    const int32_t column = (end + TEXT_CELL_WIDTH - 1) / TEXT_CELL_WIDTH + 1;  // 1-based
    int result = 0;
    if (input_digits_line(kPromptLine, digits, column, 3, 0) == INPUT_ACCEPTED) {
        const int32_t n = input_digits_value(digits);
        // A number outside the table gives 0, the same answer as leaving the input.
        if (n >= 1 && n <= ELEMENT_COUNT) result = n;
    }
    if (pushed != 0) (void)popup_close();
    return result;
}

bool accepted(int kind, KeyCode c) {
    if (kind == kByWeight) return (c >= '0' && c <= '9') || c == '.';
    return c >= 'A' && c <= 'Z';
}

int search_list(int kind) {
    constexpr int32_t kTop = 9;
    constexpr int32_t kBottom = 177;
    const int32_t input_y = line_y(2);
    const int pushed = popup_push(POPUP_X1, kTop, POPUP_X2, kBottom);
    popup_frame_draw(POPUP_X1, kTop, POPUP_X2, kBottom);
    elem_draw_msg_line(ELEM_MSG_SEARCH, POPUP_TEXT_X, line_y(1), kLineRight);
    int32_t field = 0;  // 1-based text column of the typed text
    if (kind == kByName) {
        (void)text_draw(POPUP_TEXT_X, input_y, text("Name:"), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
        // The field starts at a fixed column behind its prompt, further right for the longer
        // "Symbol:" and "Weight:".
        field = 8 + 1;
    } else {
        popup_print_field(kListPopup, 2, 1, 0, text(kind == kBySymbol ? "Symbol:" : "Weight:"),
                          COLOR_BLACK);
        field = 10 + 1;
    }
    const bool letters = kind != kByWeight;
    // The state to return to after AC or DEL: alpha lock for names and symbols, so letters can go
    // on being typed.
    const uint8_t typing_state =
        letters ? static_cast<uint8_t>(KEY_STATE_ALPHA_LOCK) : system_state.shift_state;
    if (letters) (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    // Saved here and put back after the loop; every way out of the loop is a break, so the
    // restoring code is not skipped.
    const KeyMask saved_mask = key_mask;
    key_mask = kEditMask;
    TextPrintState print{};
    text_state_save_full(&print);
    // Zeroed and one byte longer than the limit, so the text is terminated from the start and can
    // be compared as a string.
    uint8_t typed[kTypedLimit + 1] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    int first = 1;
    int selected = 1;
    int element = 0;
    int result = 0;
    key_set_cursor_for_state();
    for (;;) {
        // Runs on each pass before the key is read, so count and element used below belong to the
        // text and selection on screen.
        const int count =
            elem_search_candidates(&element, first, reinterpret_cast<char*>(typed), selected, kind);
        scroll = input_line_draw(0, typed, scroll, cursor, 0, field, input_y,
                                 field + kTypedLimit - 1, 0, 4, 0);
        KeyCode key = 0;
        // An answer of 1 means a character; anything else is handled as a control key below.
        if (key_wait(&key) == 1) {
            if (accepted(kind, key)) {
                cursor = input_insert_char(cursor, typed, kTypedLimit, key);
                // New text gives a new list, in which the old position could lie past the end, so
                // the selection returns to the top.
                first = selected = 1;
            }
            continue;
        }
        if (key == KEY_CTRL_AC || key == KEY_CTRL_DEL) {
            if (letters) (void)status_set_shift_state(typing_state);
            input_cursor_key(key, kTypedLimit, typed, &cursor, &scroll, 0);
            first = selected = 1;
        } else if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) {
            // Moving the cursor leaves the text alone, so the selection is kept.
            input_cursor_key(key, kTypedLimit, typed, &cursor, &scroll, 0);
        } else if (key == KEY_CTRL_UP && count > 0) {
            // Up from the first match wraps to the last and shows the final four: 10 matches give
            // first = 7, selected = 10. With 3 matches first would be 0 and is held at 1.
            if (selected == 1) {
                selected = count;
                first = count - (kListLines - 1) > 1 ? count - (kListLines - 1) : 1;
            } else {
                // The window scrolls only when the selection is about to leave it, which keeps
                // selected between first and first + 3.
                if (selected == first) --first;
                --selected;
            }
        } else if (key == KEY_CTRL_DOWN && count > 0) {
            if (selected == count) {
                selected = first = 1;
            } else {
                // With first = 1 and selected = 4, down moves to first = 2, selected = 5.
                if (selected == first + kListLines - 1) ++first;
                ++selected;
            }
        } else if (key == KEY_CTRL_EXE) {
            // With no matches element is 0, so EXE then ends the search like EXIT does.
            result = element;
            break;
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            break;
        }
    }
    text_state_restore(&print);
    key_mask = saved_mask;
    if (pushed != 0) (void)popup_close();
    return result;
}

}  // namespace

int elem_search(int kind) {
    if (kind < kByName || kind > kByWeight) return kind;
    // Taken before either search runs, because the list search may switch to alpha lock and does
    // not undo it itself.
    const uint8_t saved_state = system_state.shift_state;
    const int result = kind == kByNumber ? search_number() : search_list(kind);
    (void)status_set_shift_state(saved_state);
    return result;
}
