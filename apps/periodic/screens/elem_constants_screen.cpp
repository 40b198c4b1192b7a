// The screens of the physical constants: the category list, the list of a category's constants
// with their values (which the user may change) and "My Drawer", the detail popup of a constant
// and its store into a variable.
#include "apps/periodic/screens/elem_constants_screen.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "apps/periodic/model/elem_constants.h"
#include "apps/periodic/model/elem_texts.h"
#include "apps/periodic/screens/elem_alpha_store.h"
#include "apps/periodic/screens/elem_confirm.h"
#include "apps/periodic/screens/elem_edit.h"
#include "apps/periodic/screens/elem_labels.h"
#include "apps/periodic/screens/elem_menu.h"
#include "apps/periodic/screens/elem_pictures.h"
#include "apps/periodic/screens/elem_screens.h"
#include "apps/periodic/screens/elem_text_draw.h"
#include "base/display.h"
#include "eval/format_cells.h"
#include "eval/value_text.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

constexpr uint32_t kIndicators = 3;
constexpr int32_t kRight = 377;
constexpr int kCategoryLines = 6;
constexpr FkeyMenuItem kEmpty = ELEM_EMPTY_KEY;

const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

uint16_t blue() {
    return disp_palette_color(COLOR_BLUE);
}

// A text line of the grid: the message, reversed when selected, filled up to x 377.
void category_line(int line, int32_t message, bool selected) {
    const int32_t y = TEXT_CELL_HEIGHT * line;
    // The whole row is painted first because the text is transparent; this also removes the
    // highlight when the selection moves away.
    elem_fill(0, y, kRight, y + TEXT_CELL_HEIGHT - 1, selected ? RGB565_BLACK : RGB565_WHITE);
    (void)elem_draw_msg(message, 0, y, TEXT_TRANSPARENT, kRight + 1,
                        selected ? RGB565_WHITE : RGB565_BLACK,
                        selected ? RGB565_BLACK : RGB565_WHITE);
}

// ---- The list of a category --------------------------------------------------------------------

enum ListCommand : int32_t {
    // These numbers come back from the function keys in the same code variable as the KEY_CTRL_
    // codes, and elem_constants_main tests both in one chain. A new command must therefore differ
    // from each control code tested there.
    kCmdEdit = 1,
    kCmdStore = 2,
    kCmdDetail = 3,
    kCmdKeep = 4,
    kCmdInitial = 5,
    kCmdAllInit = 6,
    kCmdDelete = 7,
};
constexpr int16_t kLabelStore = 69;
constexpr int16_t kLabelDetail = 1170;
constexpr int16_t kLabelDelete = 9;

// A line is laid out in columns counted from 0: the symbol in 0 to 3, "=" in 4, the value in 5 to
// 19 and the arrow from 20.
constexpr int32_t kSymbolColumns = 4;
constexpr int32_t kValueColumn = 5;
constexpr int32_t kTailColumn = 20;
constexpr uint8_t kUpArrow[] = {0xE6, 0x92, 0};
constexpr uint8_t kDownArrow[] = {0xE6, 0x93, 0};

// The symbol with its picture from x, in the colours; answers the end x.
int32_t draw_symbol(const ConstantRecord& r, int32_t x, int32_t y, uint16_t ink, uint16_t paper) {
    // The picture continues right where the text ends, and its width is added so that the result
    // covers both.
    int32_t end = text_draw(x, y, text(r.symbol), TEXT_TRANSPARENT, -1, ink, paper, 1);
    end += elem_text_picture_draw(r.symbol_picture, end, y, ink, -1);
    return end;
}

void draw_constant_line(int line, const ConstantRecord& r, bool selected, bool up, bool down) {
    const int32_t y = TEXT_CELL_HEIGHT * line;
    const uint16_t ink = selected ? RGB565_WHITE : RGB565_BLACK;
    const uint16_t paper = selected ? RGB565_BLACK : RGB565_WHITE;
    // Stops one pixel short of the tail column, which is filled separately below.
    elem_fill(0, y, TEXT_CELL_WIDTH * kTailColumn - 1, y + TEXT_CELL_HEIGHT - 1, paper);
    (void)draw_symbol(r, 0, y, ink, paper);
    (void)text_draw(TEXT_CELL_WIDTH * kSymbolColumns, y, text("="), TEXT_TRANSPARENT, -1, ink,
                    paper, 1);
    // The formatter wants a CalcValue, so the decimal number is copied into the front of a zeroed
    // one.
    CalcValue value{};
    const BcdNumber number = elem_constant_number(r);
    std::memcpy(value.bytes, number.bytes, sizeof number.bytes);
    char cell[20] = {};
    (void)fmt_real_cell13(value, std::span<char>(cell));
    // Leading blanks of the formatted cell are skipped so that the value starts right at its
    // column. The zero end stops the loop even for a cell of blanks.
    const char* shown = cell;
    while (*shown == ' ') ++shown;
    (void)text_draw(TEXT_CELL_WIDTH * kValueColumn, y, text(shown), TEXT_TRANSPARENT,
                    TEXT_CELL_WIDTH * kTailColumn, ink, paper, 1);
    // The tail: an arrow where constants precede or follow, magenta on white (green on black
    // for the selected line).
    const uint16_t tail_ink = disp_palette_color(selected ? COLOR_GREEN : COLOR_MAGENTA);
    const int32_t tx = TEXT_CELL_WIDTH * kTailColumn;
    elem_fill(tx, y, kRight, y + TEXT_CELL_HEIGHT - 1, paper);
    // One arrow at most is drawn; if both flags were set, the up arrow would win.
    if (up || down) {
        (void)text_draw(tx, y, up ? kUpArrow : kDownArrow, TEXT_TRANSPARENT, -1, tail_ink, paper,
                        1);
    }
}

// Constants are numbered from 1, and top is the number on the page's first line. The key handling
// keeps selected within the page that starts at top; an empty drawer is the state selected 1 with
// count 0.
struct ListState {
    int category;
    int top = 1;
    int selected = 1;
    int count = 0;
};

// Besides drawing, this reads the page and refreshes s.count, which the key handling afterwards
// relies on for wrapping and for telling whether a constant is selected at all.
void draw_list(ListState& s) {
    ConstantRecord page[ELEM_PAGE_SIZE] = {};
    s.count = elem_constant_page(s.category, s.top, page, 1);
    elem_fill(0, 0, kRight, TEXT_CELL_HEIGHT - 1, RGB565_WHITE);
    (void)elem_draw_msg(ELEM_MSG_CATEGORY_TITLE + s.category - 1, 0, 0, TEXT_TRANSPARENT,
                        kRight + 1, blue(), RGB565_WHITE);
    for (int i = 0; i < ELEM_PAGE_SIZE; ++i) {
        const int number = s.top + i;
        const int line = i + 1;
        // Lines past the last constant are cleared up to the display's edge, so nothing stays
        // behind from a longer list, as after a deletion in the drawer.
        if (number > s.count) {
            elem_clear(0, TEXT_CELL_HEIGHT * line, DISP_WIDTH - 1, TEXT_CELL_HEIGHT * line + 23);
            continue;
        }
        const bool up = i == 0 && s.top > 1;
        const bool down = i == ELEM_PAGE_SIZE - 1 && number < s.count;
        draw_constant_line(line, page[i], number == s.selected, up, down);
    }
    fkey_draw_bar();
}

// The record and the category and number of the selected constant (the drawer's entry resolved).
bool selected_constant(const ListState& s, ConstantRecord& r, int& category, int& number) {
    // The page is read starting at the selected constant itself, so its record is always the first
    // one, wherever it stands on the screen.
    ConstantRecord page[ELEM_PAGE_SIZE] = {};
    (void)elem_constant_page(s.category, s.selected, page, 1);
    // In an empty drawer selected is 1 and count 0, so this is where it is told that there is no
    // constant.
    if (s.selected > s.count) return false;
    r = page[0];
    category = s.category;
    number = s.selected;
    if (s.category == ELEM_DRAWER) {
        // entry goes in as the position in the drawer and comes back as the constant's own
        // category, with number filled in beside it. A later change of the constant needs this
        // pair, not the drawer position.
        int entry = s.selected;
        int count = 0;
        if (elem_user_list(ELEM_CONST_READ, entry, number, count) == 0) return false;
        category = entry;
    }
    return true;
}

// Decides both whether a typed character may open the edit line and, handed over in ElemEditLine,
// which characters the line accepts, so the two cannot differ.
bool value_character(KeyCode c) {
    return input_char_allowed(c) && c != 0x0E && c != 0xC0 && c != 0x7F50;
}

// Handed to the edit line as its check of the value: an error code refuses it, 0 accepts it.
// elem_constant_edit later copies only a single number's bytes out of the value, so a complex one
// would be cut.
int32_t refuse_complex(const CalcValue& v) {
    return value_is_complex(v) != 0 ? CALC_ERR_MATH : 0;
}

// The memory box for a change of the constants' items that found no room; answers whether the
// change was made.
bool made_or_box(int answer) {
    // Only 1 counts as made. A lack of room shows the box, while any other answer gives false
    // without a message.
    if (answer == ELEM_ITEM_NO_ROOM) (void)err_box(CALC_ERR_MEMORY, 1);
    return answer == 1;
}

// Puts the constant into "My Drawer" and says "Complete!" once it is there (also when it was).
void keep_in_drawer(int category, int number) {
    // An answer of 0 shows neither this popup nor the memory box.
    if (made_or_box(elem_drawer_keep(category, number))) {
        memmgr_message_popup(MEMMGR_MSG_COMPLETE_1, MEMMGR_MSG_COMPLETE_2, MEMMGR_MSG_COMPLETE_3,
                             MEMMGR_MSG_PRESS_EXIT);
    }
}

// The whole category back to its built-in values after "Init All Data in Category?" and F1.
void reset_category(int category) {
    // Number 0 stands for the whole category in elem_constant_reset, which takes the number first
    // and the category second, the other way round from elem_drawer_keep.
    if (elem_confirm_popup(ELEM_MSG_INIT_CATEGORY, ELEM_MSG_INIT_CATEGORY + 1) == 1) {
        (void)elem_constant_reset(0, category);
    }
}

}  // namespace

// The first key decides how the line starts: a character begins a new text with it, RIGHT loads
// the present value, AC starts empty and XTT starts with the variable's character. EXIT and QUIT
// are answered at once, and other keys give ELEM_NOT_OPENED with nothing drawn.
int elem_constant_edit(int first_is_char, KeyCode first_key, int line, ConstantRecord& record,
                       int category, int number) {
    constexpr int32_t kLimit = 255;
    // One byte more than the limit and all zero, so every starting text is already terminated.
    uint8_t buffer[kLimit + 1] = {};
    if (first_is_char != 0) {
        if (!value_character(first_key)) return ELEM_NOT_OPENED;
    } else if (first_key == KEY_CTRL_RIGHT) {
        // The value is turned into an editable text from the number itself; the text in
        // record.value is not used here.
        char shown[VALUE_TEXT_SIZE] = {};
        CalcValue v{};
        const BcdNumber n = elem_constant_number(record);
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        value_to_text(v, std::span<char, VALUE_TEXT_SIZE>(shown));
        std::memcpy(buffer, shown, strnlen(shown, sizeof shown - 1));
    } else if (first_key == KEY_CTRL_EXIT) {
        return ELEM_EXIT;
    } else if (first_key == KEY_CTRL_QUIT) {
        return ELEM_QUIT;
    } else if (first_key != KEY_CTRL_AC && first_key != KEY_CTRL_XTT) {
        return ELEM_NOT_OPENED;
    }
    // The line for editing: the symbol, blanks to column 4 and "=".
    const int32_t y = TEXT_CELL_HEIGHT * line;
    // Clears the full width because the line still carries its highlight and perhaps an arrow at
    // the end.
    elem_clear(0, y, DISP_WIDTH - 1, y + TEXT_CELL_HEIGHT - 1);
    (void)draw_symbol(record, 0, y, RGB565_BLACK, RGB565_WHITE);
    (void)text_draw(TEXT_CELL_WIDTH * kSymbolColumns, y, text("="), 0, -1, RGB565_BLACK,
                    RGB565_WHITE, 1);
    int answer = 0;
    {
        // Held only for this block, which spans the drawing of the bar, the editing and the
        // storing.
        const ElemEditScope scope;
        fkey_draw_bar();
        if (first_is_char != 0) {
            (void)input_insert_char(0, buffer, kLimit, first_key);
        } else if (first_key == KEY_CTRL_XTT) {
            (void)input_insert_char(0, buffer, kLimit, key_xthetat_char());
        }
        const ElemEditLine edit{buffer,          kLimit, kValueColumn + 1, line,
                                value_character, true,   refuse_complex};
        CalcValue value{};
        answer = elem_edit_line_run(edit, &value);
        // Only answer 0 brings a value to store. Any other leaves the constant unchanged and is
        // passed on, which is how QUIT reaches the list and ends it.
        if (answer == 0) {
            // The value in plain decimal form, stored, read back and kept as the value text.
            BcdNumber real{};
            std::memcpy(real.bytes, value.bytes, sizeof real.bytes);
            BcdNumber plain{};
            number_unop_b(real, plain, NUMOP_TO_DECIMAL);
            // The text is rebuilt from what the item now holds, so record.value matches the stored
            // number and not the typing. If the write fails, record.value keeps its old text, but
            // the answer is still 0.
            if (made_or_box(elem_category_item(ELEM_CONST_WRITE, category, number, plain))) {
                BcdNumber stored{};
                if (elem_category_item(ELEM_CONST_READ, category, number, stored) == 1)
                    elem_constant_value_text(stored, record.value, true);
            }
        }
    }
    return answer;
}

// Everything is drawn once, then the loop only waits for a closing key. There is no result, so
// QUIT closes just the popup and the list stays open.
void elem_constant_detail(const ConstantRecord& record) {
    constexpr int32_t kTop = 9;
    constexpr int32_t kBottom = 153;
    constexpr int32_t kLineRight = 341;
    const int pushed = popup_push(POPUP_X1, kTop, POPUP_X2, kBottom);
    popup_frame_draw(POPUP_X1, kTop, POPUP_X2, kBottom);
    // The two arrays run in parallel: picture i follows directly after the text of message i, on
    // rows 1 to 3.
    const int32_t messages[3] = {record.message1, record.message2, record.message3};
    const int32_t pictures[3] = {record.picture1, record.picture2, record.picture3};
    for (int i = 0; i < 3; ++i) {
        const int32_t y = TEXT_CELL_HEIGHT * (i + 1);
        elem_clear(POPUP_TEXT_X, y, kLineRight, y + TEXT_CELL_HEIGHT - 1);
        int32_t end =
            elem_draw_msg(messages[i], POPUP_TEXT_X, y, 0, -1, RGB565_BLACK, RGB565_WHITE);
        end += elem_text_picture_draw(pictures[i], end, y, RGB565_BLACK, RGB565_WHITE);
    }
    // Both values start at this fixed x, not at the end of their labels, so that they stand under
    // each other.
    constexpr int32_t kValueX = 162;
    const struct {
        const char* label;
        const char* value;
        int32_t picture;
    } rows[2] = {{"Symbol:", record.symbol, record.symbol_picture},
                 {"Unit  :", record.unit, record.unit_picture}};
    for (int i = 0; i < 2; ++i) {
        // Rows 4 and 5, directly below the three message lines.
        const int32_t y = TEXT_CELL_HEIGHT * (4 + i);
        elem_clear(POPUP_TEXT_X, y, kLineRight, y + TEXT_CELL_HEIGHT - 1);
        (void)text_draw(POPUP_TEXT_X, y, text(rows[i].label), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
        const int32_t end =
            text_draw(kValueX, y, text(rows[i].value), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
        (void)elem_text_picture_draw(rows[i].picture, end, y, RGB565_BLACK, RGB565_WHITE);
    }
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_EXE || code == KEY_CTRL_AC ||
            code == KEY_CTRL_QUIT)
            break;
    }
    if (pushed != 0) (void)popup_close();
}

// Passes on the value text, not the number; 1 asks for the fixed prompt.
void elem_constant_input(const ConstantRecord& record) {
    elem_store_text_to_alpha(record.value, 1);
}

// Each pass draws the list, waits for a key and resolves the selected constant before acting on
// the key. The drawer shares the loop but has its own menu, and the commands that change constants
// are closed to it. It returns only with ELEM_EXIT or ELEM_QUIT.
int elem_constants_main(int category) {
    const ElemLabel keep[] = {ElemLabel::KEEP};
    // KEEP is used only in this list, so it is registered here, ahead of the menu that asks for
    // its code; the other own labels were registered by elem_app_entry.
    elem_labels_register(keep, 1);
    const bool drawer = category == ELEM_DRAWER;
    const FkeyMenu list_menu = {
        {{elem_label_code(ElemLabel::EDIT), FKEY_KIND_CONTROL, kCmdEdit},
         {kLabelStore, FKEY_KIND_CONTROL, kCmdStore},
         {kLabelDetail, FKEY_KIND_CONTROL, kCmdDetail},
         {elem_label_code(ElemLabel::KEEP), FKEY_KIND_CONTROL, kCmdKeep},
         {elem_label_code(ElemLabel::INITIAL), FKEY_KIND_CONTROL, kCmdInitial},
         {elem_label_code(ElemLabel::ALL_INIT), FKEY_KIND_CONTROL, kCmdAllInit}}};
    // The empty keys hold their places, so that STORE and DETAIL sit on the same function keys as
    // in the other lists.
    const FkeyMenu drawer_menu = {{kEmpty,
                                   {kLabelStore, FKEY_KIND_CONTROL, kCmdStore},
                                   {kLabelDetail, FKEY_KIND_CONTROL, kCmdDetail},
                                   kEmpty,
                                   kEmpty,
                                   {kLabelDelete, FKEY_KIND_CONTROL, kCmdDelete}}};
    // Declared after both menus because it holds a pointer to one of them: it is then destroyed
    // first.
    const ElemOwnMenu menu(drawer ? &drawer_menu : &list_menu);
    text_cursor_hide();
    ListState s{category};
    for (;;) {
        draw_list(s);
        KeyCode code = 0;
        const int kind = key_wait_ex(&code, 0, nullptr, 0, 0);
        ConstantRecord r{};
        int c = 0;
        int number = 0;
        // False in an empty drawer; r, c and number may only be used when this is true.
        const bool have = selected_constant(s, r, c, number);
        // Characters are caught here before the command tests below, so a character code can never
        // be taken for a command with the same number.
        const bool edit_key =
            kind == 1 || code == kCmdEdit || code == KEY_CTRL_RIGHT || code == KEY_CTRL_XTT;
        if (edit_key) {
            if (drawer || !have) continue;
            const int first_is_char = kind == 1 ? 1 : 0;
            // The EDIT key is passed on as RIGHT, so both open the line with the present value in
            // it.
            const KeyCode first = kind == 1              ? code
                                  : code == KEY_CTRL_XTT ? KEY_CTRL_XTT
                                                         : KEY_CTRL_RIGHT;
            if (elem_constant_edit(first_is_char, first, s.selected - s.top + 1, r, c, number) ==
                ELEM_QUIT)
                return ELEM_QUIT;
        } else if (code == KEY_CTRL_UP && s.count > 0) {
            if (s.selected == 1) {
                s.selected = s.count;
                // Going up from the first constant shows the last full page: with 10 constants and
                // a page of 6, top becomes 10 - 5 = 5. A list shorter than a page keeps top at 1.
                s.top = s.count - (ELEM_PAGE_SIZE - 1) > 1 ? s.count - (ELEM_PAGE_SIZE - 1) : 1;
            } else {
                --s.selected;
                if (s.selected < s.top) s.top = s.selected;
            }
        } else if (code == KEY_CTRL_DOWN && s.count > 0) {
            if (s.selected == s.count) {
                s.selected = s.top = 1;
            } else {
                ++s.selected;
                // The selection moved by one, so moving the page by one is enough to keep it
                // visible.
                if (s.selected > s.top + ELEM_PAGE_SIZE - 1) ++s.top;
            }
        } else if (code == kCmdStore) {
            if (have) elem_constant_input(r);
        } else if (code == kCmdDetail || code == KEY_CTRL_EXE) {
            if (have) elem_constant_detail(r);
        } else if (code == kCmdKeep && !drawer) {
            if (have) keep_in_drawer(c, number);
        } else if (code == kCmdInitial && !drawer) {
            // Number first, category second; a number other than 0 limits the reset to this one
            // constant.
            if (have) (void)made_or_box(elem_constant_reset(number, c));
        } else if (code == kCmdAllInit && !drawer) {
            reset_category(category);
        } else if (code == kCmdDelete && drawer && have) {
            // elem_user_list may change entry, so it gets a copy and the selection stays as it
            // was.
            int entry = s.selected;
            int unused = 0;
            int count = 0;
            (void)elem_user_list(ELEM_CONST_REMOVE, entry, unused, count);
            // The last entry gone, the selection goes to the new last one and the page moves
            // back with it, so that no blank line is left at its foot.
            if (count > 0 && s.selected > count) {
                // With a page of 6, top 3 and entry 8 of 8 removed, count is 7: selected becomes 7
                // and top 2, so entries 2 to 7 fill the page. When the only entry goes, count is 0
                // and selected stays 1.
                s.selected = count;
                s.top = std::max(1, s.top - 1);
            }
        } else if (code == KEY_CTRL_EXIT) {
            return ELEM_EXIT;
        } else if (code == KEY_CTRL_QUIT) {
            return ELEM_QUIT;
        }
    }
}

// Shows the six category lines and opens one by its digit, or by EXE or RIGHT on the selected
// line. The line's number is also the category handed to elem_constants_main.
int elem_constants_screen() {
    // This screen's own answers (the start menu ignores them): -1 after EXIT, -2 after QUIT.
    constexpr int kListExit = -1;
    constexpr int kListQuit = -2;
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    disp_fill_content(COLOR_WHITE);
    const ElemOwnMenu menu(&ELEM_BLANK_MENU);
    text_cursor_hide();
    int selected = 1;
    for (;;) {
        // Indicators, background, title and lines are all set again on each pass, because a list
        // opened below has drawn over this screen.
        status_set_indicators(kIndicators);
        status_dirty = 1;
        disp_fill_content(COLOR_WHITE);
        (void)elem_draw_msg(ELEM_MSG_CONSTANTS_TITLE, 0, 0, TEXT_TRANSPARENT, kRight + 1, blue(),
                            RGB565_WHITE);
        for (int i = 1; i <= kCategoryLines; ++i)
            category_line(i, ELEM_MSG_CATEGORY_LINE + i - 1, i == selected);
        fkey_draw_bar();
        KeyCode code = 0;
        const int kind = key_wait_ex(&code, 0, nullptr, 0, 0);
        // Stays 0 for keys that only move the selection or do nothing, so the call at the end of
        // the loop is skipped.
        int open = 0;
        if (kind == 1) {
            // A digit selects its line as well as opening it, so the highlight is on that category
            // when its list is left with EXIT.
            if (code >= '1' && code <= '5') open = selected = static_cast<int>(code - '0');
            if (code == '0') open = selected = ELEM_DRAWER;
        } else if (code == KEY_CTRL_UP) {
            selected = selected == 1 ? kCategoryLines : selected - 1;
        } else if (code == KEY_CTRL_DOWN) {
            selected = selected == kCategoryLines ? 1 : selected + 1;
        } else if (code == KEY_CTRL_EXE || code == KEY_CTRL_RIGHT) {
            open = selected;
        } else if (code == KEY_CTRL_EXIT) {
            return kListExit;
        } else if (code == KEY_CTRL_QUIT) {
            return kListQuit;
        }
        // EXIT from the list comes back to this loop with the selection kept, while QUIT leaves
        // this screen too.
        if (open != 0 && elem_constants_main(open) == ELEM_QUIT) return ELEM_QUIT;
    }
}
