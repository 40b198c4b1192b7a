// The export to lists (see probsim_export.h).
#include "apps/probsim/screens/probsim_export.h"

#include <algorithm>
#include <cstring>

#include "apps/probsim/screens/probsim_labels.h"
#include "apps/probsim/screens/probsim_popups.h"
#include "apps/probsim/screens/probsim_text.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "number/number_forms.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/text.h"
#include "value/calc_numbers.h"

namespace {

// Turns the result table of the open experiment into calculator lists. The screen first refuses
// when there are no trials or too little memory, then loops: it draws the column-to-list
// assignments, waits for a key, and moves the selection, changes a list number or writes. The
// assignments live in the state record and so outlast the screen. Column 0 is the trial number,
// computed while writing, and the later columns come from the stored row words; the screen names,
// sub-names and column count must follow this same order.
constexpr int32_t CODE_CHOOSE_LIST = 20;
constexpr int32_t CODE_STORE = 24;
constexpr int16_t LABEL_LIST = 178;
constexpr int16_t LABEL_EXE = 388;
constexpr int VISIBLE = 6;  // lines 2..7
constexpr int32_t FIRST_LINE = 2;
constexpr int32_t COLON_COLUMN = 14;
constexpr int32_t LIST_X = 252;
constexpr int32_t LISTS = 26;
constexpr uint32_t NUMBER_BYTES = 12;
constexpr uint32_t HEADER_ROWS = 3;
constexpr int32_t CARD_VALUES_LINE = 6;
constexpr int32_t CARD_SUITS_LINE = 7;

// Registered with the function key system by address, so it lives outside the stack frame of
// probsim_export_screen.
FkeyMenu export_menu;

int count_of(const ProbSimState& s) {
    return s.settings[s.screen].count;
}

int32_t rows_of(const ProbSimState& s) {
    return std::min<int32_t>(s.trials, PROB_ROWS);
}

// The screen name of column i: a message, and the number or letter that follows it (0 none).
struct ColumnName {
    int32_t message;
    char suffix;
};

// Must stay in step with probsim_export_columns and probsim_export_subname. With 2 coins, column 0
// is the tosses, 1 and 2 are the coins and 3 is the total. The suffix is a single character, so a
// numbered column cannot go past 9.
ColumnName column_name(const ProbSimState& s, int i) {
    const int c = count_of(s);
    switch (s.screen) {
        case PROB_COIN:
            if (i == 0) return {PM_EX_TOSSES, 0};
            if (i <= c) return {PM_EX_COIN, static_cast<char>('0' + i)};
            return {c == 1 ? PM_EX_CUMUL_HEADS : PM_EX_TOTAL_HEADS, 0};
        case PROB_DICE:
            if (i == 0) return {PM_EX_ROLLS, 0};
            if (i <= c) return {PM_EX_DIE, static_cast<char>('0' + i)};
            return {PM_EX_SUM, 0};
        case PROB_SPINNER:
            return {i == 0 ? PM_EX_SPINS : PM_EX_SECTION, 0};
        case PROB_MARBLE:
            if (i == 0) return {PM_EX_GRABS, 0};
            return {PM_EX_MARBLE, static_cast<char>('A' + i - 1)};
        case PROB_CARD:
            return {i == 0 ? PM_EX_DRAWS : (i == 1 ? PM_EX_VALUE : PM_EX_SUIT), 0};
        default:
            if (i == 0) return {PM_EX_TRIES, 0};
            if (i <= c) return {PM_EX_RESULT, static_cast<char>('0' + i)};
            return {PM_EX_SUM, 0};
    }
}

void draw_card_legend() {
    static constexpr uint8_t kValues[] = "A=1,J=11,Q=12,K=13";
    probsim_print_at(1, CARD_VALUES_LINE, kValues);
    // Hearts, clubs, spades, diamonds with their numbers; the red suits recoloured.
    static constexpr uint8_t kSuits[] = {0xE5, 0xE2, '=', '1', ',', 0xE5, 0xE1, '=',  '2', ' ', ',',
                                         0xE5, 0xE0, '=', '3', ' ', ',',  0xE5, 0xE3, '=', '4', 0};
    // Each suit symbol is two bytes but takes one cell, so the diamond lands in column 14: 4 cells
    // for hearts, 5 each for clubs and spades. Changing the blanks in the text moves it away from
    // DIAMOND_COLUMN.
    probsim_print_at(1, CARD_SUITS_LINE, kSuits);
    const int32_t y = TEXT_CELL_HEIGHT * (CARD_SUITS_LINE - 1);
    constexpr int32_t HEART_COLUMN = 0, DIAMOND_COLUMN = 14;
    for (int32_t column : {HEART_COLUMN, DIAMOND_COLUMN}) {
        const int32_t x = TEXT_CELL_WIDTH * column;
        const uint8_t from[1] = {COLOR_BLACK};
        const uint8_t to[1] = {COLOR_RED};
        disp_recolor_area(y + TEXT_CELL_HEIGHT - 1, y, x, x + TEXT_CELL_WIDTH - 1, from, to, 1);
    }
}

struct ExportList {
    int count = 0;
    int selected = 0;
    int scroll = 0;
};

void draw(const ProbSimState& s, const ExportList& list) {
    disp_fill_content(COLOR_WHITE);
    probsim_print_msg_line(1, PROB_SYS_STORE_IN_LIST);
    const int shown =
        s.screen == PROB_CARD ? list.count : std::min(list.count - list.scroll, VISIBLE);
    for (int j = 0; j < shown; ++j) {
        const int i = list.scroll + j;
        const int32_t line = FIRST_LINE + j;
        const ColumnName name = column_name(s, i);
        probsim_print_msg(line, 1, name.message);
        if (name.suffix != 0) {
            const uint8_t suffix[3] = {' ', static_cast<uint8_t>(name.suffix), 0};
            probsim_print_at(text_cursor_column() + 1, line, suffix);
        }
        static constexpr uint8_t kColon[] = ":";
        probsim_print_at(COLON_COLUMN, line, kColon);
        const int32_t y = TEXT_CELL_HEIGHT * (line - 1);
        const int32_t end = probsim_draw_msg_px(y, LIST_X, PM_LIST);
        uint8_t number[8] = {' '};
        probsim_int_to_text(number + 1, s.list_of_column[s.screen][i]);
        (void)text_draw_at(end, number, COLOR_BLACK, y, 0);
    }
    if (s.screen == PROB_CARD) draw_card_legend();
    // The lower mark shows while a column lies below the window: with 8 columns and scroll 2, 2 +
    // 6 < 8 is false and it is gone.
    probsim_print_scroll_marks(FIRST_LINE, FIRST_LINE + VISIBLE - 1, list.scroll > 0,
                               list.scroll + VISIBLE < list.count);
    probsim_invert_line(FIRST_LINE + list.selected - list.scroll);
    fkey_draw_bar();
    lcd_request_full_update();
}

void move(ExportList& list, int step) {
    // Adding count keeps the left side of % from going negative. From 0 of 8 columns a step of -1
    // gives 7, and scroll then becomes 7 - 6 + 1 = 2.
    list.selected = (list.selected + step + list.count) % list.count;
    if (list.selected < list.scroll) list.scroll = list.selected;
    if (list.selected >= list.scroll + VISIBLE) list.scroll = list.selected - VISIBLE + 1;
}

// Two columns on one list would overwrite each other. The column's own entry is passed over, so
// confirming an unchanged number is accepted.
bool assigned_elsewhere(const ProbSimState& s, int column, int32_t number) {
    const int columns = probsim_export_columns(s);
    for (int i = 0; i < columns; ++i) {
        if (i != column && s.list_of_column[s.screen][i] == number) return true;
    }
    return false;
}

}  // namespace

int probsim_export_columns(const ProbSimState& s) {
    switch (s.screen) {
        case PROB_COIN:
        case PROB_DICE:
        case PROB_RANDOM:
            // The trial number, one column per coin, die or number, and a closing total: 3 dice
            // give 5.
            return count_of(s) + 2;
        case PROB_SPINNER:
            return 2;
        case PROB_MARBLE:
            return count_of(s) + 1;
        case PROB_CARD:
            return 3;
        default:
            return 0;
    }
}

// The longest results, such as "Tosses" or "Coin 1", have 6 characters and fit the 9-byte buffer
// with their end byte.
void probsim_export_subname(const ProbSimState& s, int i, char* name) {
    const int c = count_of(s);
    const char* word = "";
    char suffix = 0;  // a number or letter after the word and a blank
    switch (s.screen) {
        case PROB_COIN:
            word = i == 0 ? "Tosses" : (i <= c ? "Coin" : (c == 1 ? "CumH" : "TotH"));
            if (i > 0 && i <= c) suffix = static_cast<char>('0' + i);
            break;
        case PROB_DICE:
            word = i == 0 ? "Rolls" : (i <= c ? "Die" : "Sum");
            if (i > 0 && i <= c) suffix = static_cast<char>('0' + i);
            break;
        case PROB_SPINNER:
            word = i == 0 ? "Spins" : "Sect";
            break;
        case PROB_MARBLE:
            word = i == 0 ? "Grabs" : "Mrb";
            if (i > 0) suffix = static_cast<char>('A' + i - 1);
            break;
        case PROB_CARD:
            word = i == 0 ? "Draws" : (i == 1 ? "Value" : "Suit");
            break;
        default:
            word = i == 0 ? "Tries" : (i <= c ? "Rslt" : "Sum");
            if (i > 0 && i <= c) suffix = static_cast<char>('0' + i);
            break;
    }
    const size_t length = std::strlen(word);
    // The copy includes the end byte; a suffix then overwrites it and sets a new one. "Mrb" has
    // length 3, so blank, letter and 0 go to 3, 4 and 5.
    std::memcpy(name, word, length + 1);
    if (suffix != 0) {
        name[length] = ' ';
        name[length + 1] = suffix;
        name[length + 2] = 0;
    }
}

// Three columns of 10 rows need 3 x (10 + 3) x 12 = 468 bytes.
uint32_t probsim_export_size(const ProbSimState& s) {
    return static_cast<uint32_t>(probsim_export_columns(s)) *
           (static_cast<uint32_t>(rows_of(s)) + HEADER_ROWS) * NUMBER_BYTES;
}

int probsim_export_write(ProbSimState& s) {
    const int32_t rows = rows_of(s);
    // The number of the oldest exported trial. After 1200 trials with 999 rows kept, 1200 - 999 +
    // 1 = 202, so the first column runs from 202 to 1200.
    const int32_t first = s.trials - rows + 1;
    busy_show_first_frame();
    const int columns = probsim_export_columns(s);
    for (int i = 0; i < columns; ++i) {
        const int list = s.list_of_column[s.screen][i];
        // The list must exist with room for the rows before its sub-name and elements are written.
        uint8_t answer =
            item_list_ensure(static_cast<uint16_t>(rows), ITEM_LIST_CODE_CURRENT_FILE, list);
        if (answer != 0) return answer;
        char name[9];
        probsim_export_subname(s, i, name);
        answer = item_list_subname_set(ITEM_LIST_CODE_CURRENT_FILE, list,
                                       reinterpret_cast<const uint8_t*>(name));
        if (answer != 0) return answer;
        for (int32_t r = 0; r < rows; ++r) {
            // The row words leave out the trial number, so column i reads word i - 1.
            const int32_t value = i == 0 ? first + r : s.rows[r].w[i - 1];
            answer =
                item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, list,
                                        static_cast<uint32_t>(r + 1), cv_of(cn_from_int(value)));
            if (answer != 0) return answer;
        }
    }
    return 0;
}

int probsim_ask_list_number(int32_t* number) {
    static constexpr ProbNumberSpec kList{
        PROB_SYS_SELECT_LIST, PM_LIST_RANGE, nullptr, 0, 1, LISTS};
    return probsim_number_popup(number, kList);
}

int probsim_export_screen(ProbSimState& s) {
    // Both refusals come before the menu level is opened, so they can return without closing it.
    if (s.trials <= 0) return probsim_notice_no_data();
    if (mcs_free_room() < probsim_export_size(s)) return probsim_notice_no_memory();
    FkeyMenu menu = probsim_blank_menu();
    menu.items[0] = probsim_item(LABEL_LIST, CODE_CHOOSE_LIST);
    menu.items[5] = probsim_item(LABEL_EXE, CODE_STORE);
    ProbMenuLevel level{};
    probsim_menu_level_open(level, menu, PROB_LABELS_EXPERIMENT, export_menu);
    ExportList list;
    list.count = probsim_export_columns(s);
    int answer = PROB_ANSWER_EXIT;
    for (bool done = false; !done;) {
        draw(s, list);
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        switch (key) {
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
                move(list, key == KEY_CTRL_UP ? -1 : 1);
                break;
            case CODE_CHOOSE_LIST: {
                // The popup works on a copy, so a cancelled or duplicate number leaves the
                // assignment as it was.
                int32_t number = s.list_of_column[s.screen][list.selected];
                if (probsim_ask_list_number(&number) != PROB_ANSWER_CONFIRMED) break;
                if (assigned_elsewhere(s, list.selected, number)) {
                    (void)probsim_notice_out_of_domain();
                    break;
                }
                s.list_of_column[s.screen][list.selected] = static_cast<uint16_t>(number);
                break;
            }
            case CODE_STORE:
            case KEY_CTRL_EXE:
                // A failed write raises the error and keeps the screen open, so another list can
                // be chosen.
                if (probsim_export_write(s) == 0) {
                    answer = PROB_ANSWER_CONFIRMED;
                    done = true;
                } else {
                    (void)err_raise(CALC_ERR_MEMORY);
                }
                break;
            case KEY_CTRL_EXIT:
                done = true;
                break;
            case KEY_CTRL_QUIT:
                if (probsim_confirm_clear() == 1) {
                    answer = PROB_ANSWER_QUIT;
                    done = true;
                }
                break;
            default:
                break;
        }
    }
    // Every way out of the loop ends here, so the opened level is closed exactly once.
    probsim_menu_level_close(level);
    return answer;
}
