// The probability simulation's message lookup and print routines (see probsim_text.h).
#include "apps/probsim/screens/probsim_text.h"

#include <cstring>

#include "base/calc_string.h"
#include "sysui/glyphs.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr int32_t INDEX_MASK = 0xFFFF;
constexpr int32_t VALUE_COLUMN = 14;
constexpr int32_t PROBABILITY_FIELD = 6;
constexpr int32_t HIGHLIGHT_RIGHT = 376;
constexpr int32_t MARK_COLUMN = 21;
constexpr int32_t UNITS_WHOLE = 10000;  // ten-thousandths of 1

// The popup the application has open, for probsim_popup_msg.
int32_t open_popup = 0;

// Case-blind comparison of a calculator text with an ASCII word.
bool names_are(const uint8_t* text, const char* word) {
    if (text == nullptr) return false;
    size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        uint8_t a = text[i];
        if (a >= 'a' && a <= 'z') a = static_cast<uint8_t>(a - 'a' + 'A');
        char b = word[i];
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != static_cast<uint8_t>(b)) return false;
    }
    return text[i] == 0;
}

// The code page the current language's texts are drawn in.
uint16_t current_code_page() {
    const LanguageRecord* record = msg_current_language_record();
    return record != nullptr ? static_cast<uint16_t>(record->code_page) : 0;
}

// Grid positions count from 1 and pixels from 0, so column 1 starts at x 0.
int32_t cell_x(int32_t column) {
    return TEXT_CELL_WIDTH * (column - 1);
}
int32_t cell_y(int32_t line) {
    return TEXT_CELL_HEIGHT * (line - 1);
}

}  // namespace

ProbTextTable probsim_language_table(int32_t language, const uint8_t* language_name) {
    if (language >= PROB_TEXT_ENGLISH && language <= PROB_TEXT_ITALIAN) {
        return static_cast<ProbTextTable>(language);
    }
    return names_are(language_name, "Russian") ? PROB_TEXT_RUSSIAN : PROB_TEXT_ENGLISH;
}

// The language's name is fetched just for a number outside 0..6, where it decides between Russian
// and English.
ProbTextTable probsim_current_table() {
    const int32_t language = msg_current_language();
    if (language >= PROB_TEXT_ENGLISH && language <= PROB_TEXT_ITALIAN) {
        return static_cast<ProbTextTable>(language);
    }
    MessageText name{};
    msg_get_text(PROB_SYS_LANGUAGE_NAME, &name);
    return probsim_language_table(language, name.text);
}

// The record is emptied first, so the early returns below leave an empty text with code page 0.
// PM_SPINNER, 0x10006, has the PROB_MSG bit set and looks up index 6.
void probsim_msg_record(int32_t code, MessageText* record) {
    *record = MessageText{};
    if ((code & PROB_MSG) == 0) {
        msg_get_text(code, record);
        return;
    }
    const int32_t index = code & INDEX_MASK;
    if (index >= PROB_TEXT_COUNT) return;
    const ProbTextTable table = probsim_current_table();
    const char* text = probsim_text_entry(table, index);
    uint16_t code_page = current_code_page();
    if (text == nullptr || text[0] == '\0') {
        text = probsim_text_entry(PROB_TEXT_ENGLISH, index);
        // The English text must not keep the current language's code page, or its bytes would be
        // read as characters of that page.
        code_page = 0;
    }
    if (text == nullptr) return;
    record->code_page = code_page;
    // The bound leaves room for the terminator in the record's text.
    str_copy_bounded(MSG_TEXT_SIZE - 1, record->text, reinterpret_cast<const uint8_t*>(text));
}

uint32_t probsim_msg_text(int32_t code, uint8_t* buffer) {
    MessageText record{};
    probsim_msg_record(code, &record);
    // Copies the whole fixed size even for a short text, so a smaller buffer would be overrun.
    std::memcpy(buffer, record.text, MSG_TEXT_SIZE);
    return record.code_page;
}

void probsim_print_msg(int32_t line, int32_t column, int32_t code) {
    probsim_print_msg_flags(line, column, code, 0);
}

// Takes the line before the column, while probsim_print_at and the popup routine take the column
// first. Both are plain integers, so the compiler does not notice a swap.
void probsim_print_msg_flags(int32_t line, int32_t column, int32_t code, int transparent) {
    MessageText record{};
    probsim_msg_record(code, &record);
    (void)text_print_msg_record_flags(&record, column, line, transparent ? TEXT_TRANSPARENT : 0,
                                      COLOR_BLACK);
    probsim_locate_after_text(record.text, column, line);
}

void probsim_print_msg_line(int32_t column, int32_t code) {
    MessageText record{};
    probsim_msg_record(code, &record);
    (void)text_print_msg_record(&record, column, 1, COLOR_BLUE);
}

// Takes y before x, unlike probsim_draw_msg_mini.
int32_t probsim_draw_msg_px(int32_t y, int32_t x, int32_t code) {
    MessageText record{};
    probsim_msg_record(code, &record);
    return text_draw_msg_record(&record, x, y);
}

int32_t probsim_draw_msg_mini(int32_t x, int32_t y, int32_t code, int colour) {
    MessageText record{};
    probsim_msg_record(code, &record);
    return text_draw_msg_record_mini(&record, x, y, colour);
}

void probsim_popup_set(int32_t size) {
    open_popup = size;
}

int32_t probsim_popup_size() {
    return open_popup;
}

void probsim_popup_msg(int32_t column, int32_t line, int32_t code) {
    if (open_popup <= 0) return;
    MessageText record{};
    probsim_msg_record(code, &record);
    popup_print_msg_record_field(&record, open_popup, column, line);
}

void probsim_print_at(int32_t column, int32_t line, const uint8_t* text) {
    (void)text_draw_at(cell_x(column), text, COLOR_BLACK, cell_y(line), 0);
}

void probsim_clear_field(int32_t column, int32_t line, int32_t width) {
    // The right and bottom edges are inclusive, hence the - 1: the fill ends on the last pixel of
    // the last cell.
    disp_fill_content_clipped(cell_x(column), cell_y(line), cell_x(column + width) - 1,
                              cell_y(line) + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
}

void probsim_print_setting_value(int32_t line, int32_t value) {
    uint8_t text[16];
    probsim_int_to_text(text, value);
    // Clearing up to the last column, itself included, removes what a longer value left behind, as
    // when 100 becomes 5.
    probsim_clear_field(VALUE_COLUMN, line, TEXT_COLUMNS - VALUE_COLUMN + 1);
    probsim_print_at(VALUE_COLUMN, line, text);
}

void probsim_draw_number_right(int32_t column, int32_t width, int32_t line, int32_t value) {
    uint8_t text[16];
    const int digits = probsim_int_to_text(text, value);
    probsim_clear_field(column, line, width);
    // Column 10, width 4 and value 25 start at column 12. The value must fit the width, or it
    // would begin left of the cleared field.
    probsim_print_at(column + width - digits, line, text);
}

int probsim_int_to_text(uint8_t* buffer, int32_t value) {
    str_from_int(buffer, value);
    return static_cast<int>(std::strlen(reinterpret_cast<const char*>(buffer)));
}

// Fills from the right, so 500 in four places becomes "0500" and then "05" with two blanks; the
// answer is 2. value must not be negative, and digits beyond the places are dropped. The buffer
// needs digits + 1 bytes, and the terminator stays behind the blanks, so a caller that wants them
// gone must cut at the answer.
int probsim_int_to_fixed_text(uint8_t* buffer, int32_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        buffer[i] = static_cast<uint8_t>('0' + value % 10);
        value /= 10;
    }
    buffer[digits] = 0;
    int kept = digits;
    while (kept > 1 && buffer[kept - 1] == '0') buffer[--kept] = ' ';
    return kept;
}

int32_t probsim_probability_units(const uint16_t* weights, int n, int k) {
    int32_t total = 0;
    for (int i = 0; i < n; ++i) total += weights[i];
    if (total == 0) return 0;
    // One more digit is computed and then rounded away: weight 2 of 3 gives 66666, plus 5 is
    // 66671, and / 10 is 6667. Shares are rounded singly, so three equal weights give 3333 each
    // and add up to 9999. The product fits 32 bits for weights up to 21474.
    return (weights[k] * 100000 / total + 5) / 10;
}

void probsim_probability_text(int32_t units, uint8_t* buffer) {
    // 0 and 1 are written without a point; 10000 would not fit the four places used below.
    if (units <= 0 || units >= UNITS_WHOLE) {
        buffer[0] = units <= 0 ? '0' : '1';
        buffer[1] = 0;
        return;
    }
    buffer[0] = '0';
    buffer[1] = '.';
    const int kept = probsim_int_to_fixed_text(buffer + 2, units, 4);
    // Cuts off the blanks: 5000 gives "0.5" and 125 gives "0.0125". probsim_print_probability
    // needs this, as it aligns by the text's length.
    buffer[2 + kept] = 0;
}

void probsim_print_probability(int32_t column, int32_t line, const uint16_t* weights, int n,
                               int k) {
    uint8_t text[16];
    probsim_probability_text(probsim_probability_units(weights, n, k), text);
    const int32_t length = static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(text)));
    probsim_clear_field(column, line, PROBABILITY_FIELD);
    // The longest text, such as "0.0125", fills the six columns exactly; "0.25" starts two columns
    // further right.
    probsim_print_at(column + PROBABILITY_FIELD - length, line, text);
}

int32_t probsim_draw_small(int32_t x, int32_t y, const uint8_t* text, int colour) {
    // text_draw_mini moves the position through these pointers, which is where the end x comes
    // from.
    int32_t nx = x;
    int32_t ny = y;
    (void)text_draw_mini(&nx, &ny, text, 0, -1, disp_palette_color(colour), RGB565_WHITE, 1,
                         nullptr);
    return nx;
}

// Draws marks but does not erase them, so the caller must clear column 21 when a mark no longer
// applies.
void probsim_print_scroll_marks(int32_t top_line, int32_t bottom_line, bool above, bool below) {
    static constexpr uint8_t kUp[] = {0xE6, 0x9C, 0};
    static constexpr uint8_t kDown[] = {0xE6, 0x9D, 0};
    if (above) probsim_print_at(MARK_COLUMN, top_line, kUp);
    if (below) probsim_print_at(MARK_COLUMN, bottom_line, kDown);
}

// Inverting a second time restores the line, so there is no separate call to remove the highlight.
// Text printed on the line afterwards would not be inverted, so print first.
void probsim_invert_line(int32_t line) {
    const DispArea band{0, cell_y(line), HIGHLIGHT_RIGHT, cell_y(line) + TEXT_CELL_HEIGHT - 1};
    disp_invert_rect(&band);
}

// from must be the line that is highlighted now; otherwise both lines end up inverted.
void probsim_move_line_highlight(int32_t from, int32_t to) {
    if (from == to) return;
    probsim_invert_line(from);
    probsim_invert_line(to);
}
