// The probability simulation's shared popups (see probsim_popups.h).
#include "apps/probsim/screens/probsim_popups.h"

#include <cstring>
#include <initializer_list>

#include "apps/probsim/screens/probsim_text.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr int32_t CONFIRM_SIZE = 5;  // rows 9..153
constexpr int32_t LONG_NOTICE_SIZE = 5;
constexpr int32_t SHORT_NOTICE_SIZE = 4;  // rows 9..129
constexpr int32_t NUMBER_SIZE = 3;        // rows 33..129
constexpr int32_t NUMBER_RANGE_LINE = 3;
constexpr int32_t DIGITS_MAX = 10;

// The popup's text column c is grid column c + 2 (popup column 1 lies at x 36).
constexpr int32_t POPUP_GRID_COLUMN_OFFSET = 2;

// Opens the popup with the application's key mask; the mask in force before comes back in
// saved. False when the save stack is full (nothing drawn, nothing to close).
bool open(int32_t size, KeyMask* saved) {
    *saved = key_mask;
    if (popup_open(size) == 0) return false;
    key_mask = PROB_KEY_MASK;
    probsim_popup_set(size);
    return true;
}

// Closing restores the print state, and with it the cursor of the popup's input line: the
// simulation's screens have no text input, so the cursor is hidden again.
void close(KeyMask saved) {
    (void)popup_close();
    text_cursor_hide();
    probsim_popup_set(0);
    key_mask = saved;
}

// A notice: its lines from line 1 and "   Press:[EXIT]  " on the last line of the popup.
int notice(int32_t size, std::initializer_list<int32_t> lines) {
    KeyMask saved = 0;
    if (!open(size, &saved)) return PROB_ANSWER_EXIT;
    int32_t line = 1;
    for (int32_t code : lines) probsim_popup_msg(1, line++, code);
    probsim_popup_msg(1, size, PROB_SYS_PRESS_EXIT);
    static constexpr KeyCode kClose[] = {KEY_CTRL_EXIT, KEY_CTRL_QUIT};
    (void)key_wait_one_of(kClose);
    close(saved);
    return PROB_ANSWER_EXIT;
}

int32_t digit_count(int32_t n) {
    int32_t digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

int probsim_edit_number_field(int32_t line, int32_t column, uint8_t* digits, int32_t length) {
    // The field shows its value until the first key: a digit starts a new number, DEL and AC
    // edit the value shown, EXE takes it as it stands.
    int32_t shown = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(digits)));
    (void)input_line_draw(0, digits, 0, shown, 0, column, TEXT_CELL_HEIGHT * (line - 1),
                          column + length, 1, 2, 0);
    for (;;) {
        KeyCode key = 0;
        if (key_wait(&key) == 1) {
            if (key < '0' || key > '9') continue;
            digits[0] = static_cast<uint8_t>(key);
            digits[1] = 0;
            break;
        }
        if (key == KEY_CTRL_EXE && shown > 0) return INPUT_ACCEPTED;
        if (key == KEY_CTRL_EXIT) return INPUT_EXIT;
        if (key == KEY_CTRL_QUIT) return INPUT_QUIT;
        if (key == KEY_CTRL_DEL && shown > 0) {
            digits[--shown] = 0;
            break;
        }
        if (key == KEY_CTRL_AC) {
            digits[0] = 0;
            break;
        }
    }
    shown = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(digits)));
    return input_digits_line(line, digits, column, length, shown);
}

int probsim_confirm_clear() {
    KeyMask saved = 0;
    if (!open(CONFIRM_SIZE, &saved)) return 0;
    probsim_popup_msg(1, 1, PM_SIMULATION_DATA);
    probsim_popup_msg(1, 2, PM_IS_CLEARED);
    probsim_popup_msg(1, 3, PM_CONTINUE);
    probsim_popup_msg(1, 4, PROB_SYS_YES);
    probsim_popup_msg(1, 5, PROB_SYS_NO);
    static constexpr KeyCode kAnswers[] = {KEY_CTRL_F1, KEY_CTRL_F6, KEY_CTRL_EXIT, KEY_CTRL_QUIT};
    const KeyCode key = key_wait_one_of(kAnswers);
    close(saved);
    switch (key) {
        case KEY_CTRL_F1:
            return 1;
        case KEY_CTRL_F6:
            return 0;
        case KEY_CTRL_QUIT:
            return PROB_ANSWER_QUIT;
        default:
            return PROB_ANSWER_EXIT;
    }
}

int probsim_notice_too_many() {
    return notice(LONG_NOTICE_SIZE, {PM_EMPTY, PM_TOO_MANY, PM_MAX_9999});
}

int probsim_notice_no_data() {
    return notice(SHORT_NOTICE_SIZE, {PM_NO_DATA, PM_TO_EXPORT, PM_EMPTY});
}

int probsim_notice_no_memory() {
    return notice(LONG_NOTICE_SIZE, {PM_NOT_ENOUGH_MEMORY, PM_AT_TARGET_TO, PM_EXPORT_DATA});
}

int probsim_notice_out_of_domain() {
    return notice(SHORT_NOTICE_SIZE,
                  {PROB_SYS_DOMAIN_FIRST, PROB_SYS_DOMAIN_FIRST + 1, PROB_SYS_DOMAIN_FIRST + 2});
}

int probsim_notice_no_marbles() {
    return notice(SHORT_NOTICE_SIZE, {PM_NO_MARBLES_1, PM_NO_MARBLES, PM_NO_MARBLES_3});
}

int probsim_notice_no_cards() {
    return notice(SHORT_NOTICE_SIZE, {PM_NO_CARDS_1, PM_NO_CARDS, PM_NO_CARDS_3});
}

int probsim_number_popup(int32_t* value, const ProbNumberSpec& spec, KeyCode first_key) {
    uint8_t digits[DIGITS_MAX + 2] = {};
    if (first_key >= '0' && first_key <= '9') {
        digits[0] = static_cast<uint8_t>(first_key);
    } else {
        probsim_int_to_text(digits, *value);
    }
    const int32_t length = digit_count(spec.high);
    digits[length] = 0;
    for (;;) {
        KeyMask saved = 0;
        if (!open(NUMBER_SIZE, &saved)) return PROB_ANSWER_EXIT;
        probsim_popup_msg(1, 1, spec.title);
        int32_t field_column = spec.colon_column + 1;
        MessageText range{};
        if (spec.range != 0) {
            probsim_msg_record(spec.range, &range);
        } else {
            std::strncpy(reinterpret_cast<char*>(range.text), spec.range_text, MSG_TEXT_SIZE - 1);
        }
        const int32_t y = popup_text_y(NUMBER_SIZE, NUMBER_RANGE_LINE);
        const int32_t end = text_draw_msg_record(&range, popup_text_x(1), y);
        if (spec.colon_column > 0) {
            static constexpr uint8_t kColon[] = ":";
            (void)text_draw_at(popup_text_x(spec.colon_column), kColon, COLOR_BLACK, y, 0);
        } else {
            field_column = (end - popup_text_x(1)) / TEXT_CELL_WIDTH + 1;
        }
        const int32_t grid_line = y / TEXT_CELL_HEIGHT + 1;
        const int32_t grid_column = field_column + POPUP_GRID_COLUMN_OFFSET;
        const bool typed = first_key >= '0' && first_key <= '9';
        first_key = 0;  // asked again, the field starts with what was typed
        const int answer =
            typed ? input_digits_line(
                        grid_line, digits, grid_column, length,
                        static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(digits))))
                  : probsim_edit_number_field(grid_line, grid_column, digits, length);
        close(saved);
        if (answer == INPUT_QUIT) return PROB_ANSWER_QUIT;
        if (answer != INPUT_ACCEPTED) return PROB_ANSWER_EXIT;
        const int32_t n = input_digits_value(digits);
        if (n >= spec.low && n <= spec.high) {
            *value = n;
            return PROB_ANSWER_CONFIRMED;
        }
        (void)probsim_notice_out_of_domain();
    }
}

int probsim_ask_attempts(int32_t* out, KeyCode first_key) {
    static constexpr ProbNumberSpec kAttempts{PM_POPUP_ATTEMPTS, 0, "[1~999]", 10, 1, 999};
    const int answer = probsim_number_popup(out, kAttempts, first_key);
    return answer == PROB_ANSWER_CONFIRMED ? 1 : answer;
}
