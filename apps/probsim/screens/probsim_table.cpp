// The result table (see probsim_table.h).
#include "apps/probsim/screens/probsim_table.h"

#include <algorithm>

#include "apps/probsim/screens/probsim_pictures.h"
#include "apps/probsim/screens/probsim_text.h"
#include "base/display.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace {

// Content coordinates of the table.
constexpr int32_t HEADER_Y = 9;
constexpr int32_t RULE_Y = 27;
constexpr int32_t FIRST_ROW_Y = 38;
constexpr int32_t ROW_PITCH = 24;
constexpr int32_t GLYPH_DROP = 3;  // small glyphs sit a little below a row's top
constexpr int32_t NUMBER_X = 31;
constexpr int32_t NUMBER_DIGITS = 4;
// The table's left line. Its right line comes from right_edge, since that depends on the
// experiment, the view and the count.
constexpr int32_t LEFT_LINE_X = 14;
constexpr int32_t PLAIN_RIGHT_X = 166;
constexpr int32_t WIDE_STEP = 71;  // coin and dice columns
constexpr int32_t COIN_FIRST_X = 120;
constexpr int32_t DICE_FIRST_X = 114;
constexpr int32_t SECOND_HEADER_X = 102;
constexpr int32_t VALUE_X = 120;
constexpr int32_t CARD_NUMBER_X = 108;
constexpr int32_t SUIT_X = 132;
constexpr int32_t RANDOM_FIRST_X = 108;
constexpr int32_t RANDOM_STEP = 41;
// Where the right line stands with one random number; a further number moves it by RANDOM_STEP.
constexpr int32_t RANDOM_RIGHT_BASE = 137;
constexpr int32_t SUM_GAP = 4;
constexpr int32_t TICK = 5;
constexpr int32_t TABLE_BOTTOM = 168;  // display rows 24..192
constexpr int32_t SPLIT_RIGHT = 191;
constexpr int32_t SMALL_CELL = 12;
constexpr int32_t NORMAL_CELL = 18;
constexpr int32_t VALUE_ACE = 1, VALUE_JACK = 11, VALUE_QUEEN = 12, VALUE_KING = 13;
constexpr int32_t SUIT_HEARTS = 1, SUIT_DIAMONDS = 4;

// Suits 1..4: hearts, clubs, spades, diamonds.
constexpr uint8_t SUIT_SYMBOL[4][3] = {
    {0xE5, 0xE2, 0}, {0xE5, 0xE1, 0}, {0xE5, 0xE0, 0}, {0xE5, 0xE3, 0}};

int32_t row_y(int j) {
    return FIRST_ROW_Y + ROW_PITCH * j;
}

// Card draw and random numbers count as full width even in the split view, so callers that mean
// the view itself must ask probsim_table_is_split.
bool full_width(const ProbSimState& s) {
    return !probsim_table_is_split(s) || s.screen == PROB_CARD || s.screen == PROB_RANDOM;
}

// s.screen indexes the settings directly, so it must name an experiment here. The row painters
// also use the count as the index of the total, which is stored right after the single results.
int count_of(const ProbSimState& s) {
    return s.settings[s.screen].count;
}

// The x of the last column of the coin toss and the dice roll.
int32_t last_column_x(const ProbSimState& s, int32_t first_x) {
    // Two dice at full width give 114 + 71 * 2 = 256, just after the columns at 114 and 185. In
    // the split view the single columns are left out and the total takes the first one's place.
    return full_width(s) ? first_x + WIDE_STEP * count_of(s) : first_x;
}

// The x of the table's right line, shared by the frame and the random numbers' sum column so that
// they move together. Two coins at full width give 166 + 71 * 2 = 308; six random numbers give 137
// + 41 * 5 = 342.
int32_t right_edge(const ProbSimState& s) {
    const int c = count_of(s);
    if ((s.screen == PROB_COIN || s.screen == PROB_DICE) && full_width(s)) {
        return PLAIN_RIGHT_X + WIDE_STEP * c;
    }
    if (s.screen == PROB_RANDOM) return RANDOM_RIGHT_BASE + RANDOM_STEP * (c - 1);
    return PLAIN_RIGHT_X;
}

// ---- Header painters

void header_coin(const ProbSimState& s) {
    probsim_draw_msg_mini(NUMBER_X, HEADER_Y, PM_TB_TOSS);
    if (full_width(s)) {
        for (int i = 0; i < count_of(s); ++i) {
            probsim_draw_number_px(1, i + 1, COIN_FIRST_X + WIDE_STEP * i, HEADER_Y,
                                   PROB_FONT_SMALL);
        }
    }
    probsim_draw_small(last_column_x(s, COIN_FIRST_X), HEADER_Y, PROB_HEADS_SYMBOL);
}

void header_dice(const ProbSimState& s) {
    probsim_draw_msg_mini(NUMBER_X, HEADER_Y, PM_TB_ROLL);
    if (full_width(s)) {
        for (int i = 0; i < count_of(s); ++i) {
            // Two cells wide, like the results in row_dice, so that a one-digit column number
            // stands over their units digit.
            probsim_draw_number_px(2, i + 1, DICE_FIRST_X + WIDE_STEP * i, HEADER_Y,
                                   PROB_FONT_SMALL);
        }
    }
    probsim_draw_msg_mini(last_column_x(s, DICE_FIRST_X), HEADER_Y, PM_TB_SUM);
}

void header_named(int32_t first, int32_t second) {
    probsim_draw_msg_mini(NUMBER_X, HEADER_Y, first);
    probsim_draw_msg_mini(SECOND_HEADER_X, HEADER_Y, second);
}

void header_random(const ProbSimState& s) {
    probsim_draw_msg_mini(NUMBER_X, HEADER_Y, PM_TB_TRY);
    for (int i = 0; i < count_of(s); ++i) {
        probsim_draw_number_px(2, i + 1, RANDOM_FIRST_X + RANDOM_STEP * i, HEADER_Y,
                               PROB_FONT_SMALL);
    }
    // The sum stands outside the right line, and row_random uses the same x for its values.
    probsim_draw_msg_mini(right_edge(s) + SUM_GAP, HEADER_Y, PM_TB_SUM);
}

void draw_header(const ProbSimState& s) {
    switch (s.screen) {
        case PROB_COIN:
            header_coin(s);
            break;
        case PROB_DICE:
            header_dice(s);
            break;
        case PROB_SPINNER:
            header_named(PM_TB_SPIN, PM_TB_SECT);
            break;
        case PROB_MARBLE:
            header_named(PM_TB_GRAB, PM_TB_TYPE);
            break;
        case PROB_CARD:
            header_named(PM_TB_DRAW, PM_TB_CARD);
            break;
        default:
            header_random(s);
            break;
    }
}

// ---- Row painters

void row_coin(const ProbSimState& s, int32_t y, const ProbTrialRow& row) {
    // w[0] to w[c - 1] are the single coins, not zero for heads, and w[c] is the total.
    const int c = count_of(s);
    if (full_width(s)) {
        for (int i = 0; i < c; ++i) {
            probsim_draw_small(COIN_FIRST_X + WIDE_STEP * i, y,
                               row.w[i] != 0 ? PROB_HEADS_SYMBOL : PROB_TAILS_SYMBOL);
        }
    }
    // With one coin the last column gets a four-cell field: a value of 7 is drawn three cells, or
    // 36 pixels, to the right of the column's x. With more coins one cell is reserved.
    const int digits = c == 1 ? NUMBER_DIGITS : 1;
    probsim_draw_number_px(digits, row.w[c], last_column_x(s, COIN_FIRST_X), y, PROB_FONT_SMALL);
}

void row_dice(const ProbSimState& s, int32_t y, const ProbTrialRow& row) {
    const int c = count_of(s);
    if (full_width(s)) {
        for (int i = 0; i < c; ++i) {
            probsim_draw_number_px(2, row.w[i], DICE_FIRST_X + WIDE_STEP * i, y, PROB_FONT_SMALL);
        }
    }
    probsim_draw_number_px(2, row.w[c], last_column_x(s, DICE_FIRST_X), y, PROB_FONT_SMALL);
}

// The row holds one entry per marble type, and the first that is not zero names the type drawn:
// w[2] set gives "C". A row of zeros leaves the cell blank.
void row_marble(int32_t y, const ProbTrialRow& row) {
    for (int k = 0; k < PROB_MARBLE_TYPES; ++k) {
        if (row.w[k] == 0) continue;
        const uint8_t letter[2] = {static_cast<uint8_t>('A' + k), 0};
        probsim_draw_small(VALUE_X, y, letter);
        return;
    }
}

void row_card(int32_t y, const ProbTrialRow& row) {
    const int32_t value = row.w[0];
    // The clamp keeps the index into SUIT_SYMBOL within 0..3 whatever the row holds.
    const int32_t suit = std::clamp<int32_t>(row.w[1], SUIT_HEARTS, SUIT_DIAMONDS);
    const char* letter = nullptr;
    if (value == VALUE_ACE) letter = "A";
    if (value == VALUE_JACK) letter = "J";
    if (value == VALUE_QUEEN) letter = "Q";
    if (value == VALUE_KING) letter = "K";
    if (letter != nullptr) {
        probsim_draw_small(VALUE_X, y, reinterpret_cast<const uint8_t*>(letter));
    } else {
        // The two-cell field starts one cell left of VALUE_X, so the units digit lands at 108 + 12
        // = 120, the same x as the letters of ace, jack, queen and king.
        probsim_draw_number_px(2, value, CARD_NUMBER_X, y, PROB_FONT_SMALL);
    }
    const bool red = suit == SUIT_HEARTS || suit == SUIT_DIAMONDS;
    probsim_draw_small(SUIT_X, y, SUIT_SYMBOL[suit - 1], red ? COLOR_RED : COLOR_BLACK);
}

void row_random(const ProbSimState& s, int32_t y, const ProbTrialRow& row) {
    const int c = count_of(s);
    for (int i = 0; i < c; ++i) {
        probsim_draw_number_px(2, row.w[i], RANDOM_FIRST_X + RANDOM_STEP * i, y, PROB_FONT_SMALL);
    }
    probsim_draw_number_px(3, row.w[c], right_edge(s) + SUM_GAP, y, PROB_FONT_SMALL);
}

// number is the trial number to print, not the index of the stored row. y is the top of the row;
// the drop is added here once, so the row painters take the lowered y as it is.
void draw_row(const ProbSimState& s, int32_t y, int32_t number, const ProbTrialRow& row) {
    const int32_t text_y = y + GLYPH_DROP;
    probsim_draw_number_px(NUMBER_DIGITS, number, NUMBER_X, text_y, PROB_FONT_SMALL);
    switch (s.screen) {
        case PROB_COIN:
            row_coin(s, text_y, row);
            break;
        case PROB_DICE:
            row_dice(s, text_y, row);
            break;
        case PROB_SPINNER:
            probsim_draw_number_px(1, row.w[0], VALUE_X, text_y, PROB_FONT_SMALL);
            break;
        case PROB_MARBLE:
            row_marble(text_y, row);
            break;
        case PROB_CARD:
            row_card(text_y, row);
            break;
        default:
            row_random(s, text_y, row);
            break;
    }
}

// The two sides, closed at an end by short ticks where the first or newest row shows.
void draw_frame(const ProbSimState& s, int shown, int32_t held) {
    const int32_t right = right_edge(s);
    probsim_rule(LEFT_LINE_X, RULE_Y, right, RULE_Y);
    // An empty table keeps the rule under the header but gets no sides.
    if (shown == 0) return;
    // The last pixel line of the last shown row: five rows give 38 + 24 * 5 - 1 = 157, still
    // inside the cleared area.
    const int32_t bottom = row_y(shown) - 1;
    probsim_rule(LEFT_LINE_X, FIRST_ROW_Y, LEFT_LINE_X, bottom);
    probsim_rule(right, FIRST_ROW_Y, right, bottom);
    auto ticks = [&](int32_t y) {
        probsim_rule(LEFT_LINE_X, y, LEFT_LINE_X + TICK, y);
        probsim_rule(right - TICK, y, right, y);
    };
    // A missing tick tells the user that there are more rows in that direction. With 12 rows held
    // and table_top at 3, rows 3 to 7 show and both ends stay open.
    if (s.table_top == 0) ticks(FIRST_ROW_Y);
    if (s.table_top + shown >= held) ticks(bottom);
}

// This asks for the split view itself and not for full_width, so cards and random numbers show the
// mark there although their table is wide.
bool replacement_shown(const ProbSimState& s) {
    return probsim_table_is_split(s) &&
           (s.screen == PROB_MARBLE || s.screen == PROB_CARD || s.screen == PROB_RANDOM) &&
           s.settings[s.screen].replacement != 0;
}

}  // namespace

bool probsim_table_is_split(const ProbSimState& s) {
    // Just the low byte of view is compared, so bits set above it do not affect the answer.
    return (s.view & 0xFF) == PROB_VIEW_SPLIT;
}

int32_t probsim_table_trial_number(const ProbSimState& s, int32_t row) {
    // Once the rows are full they stand for the newest trials. After 1005 trials the offset is 6,
    // so row 0 carries number 7 and row 998 carries 1005.
    return row + 1 + (s.trials > PROB_ROWS ? s.trials - PROB_ROWS : 0);
}

// The digits are placed one by one at a fixed pitch, so columns line up whatever the glyphs' own
// widths. Cells left of the number are not painted, so the caller must clear the field first. A
// minus sign takes a cell too.
void probsim_draw_number_px(int32_t width, int32_t value, int32_t x, int32_t y, int font) {
    uint8_t text[16];
    const int digits = probsim_int_to_text(text, value);
    const int32_t cell = font == PROB_FONT_NORMAL ? NORMAL_CELL : SMALL_CELL;
    // Width 4 and value 42 skip two cells, so from x 31 the small font starts at 55. A number
    // longer than the field starts at x and runs past its right end.
    int32_t at = x + cell * std::max<int32_t>(width - digits, 0);
    for (int i = 0; i < digits; ++i, at += cell) {
        const uint8_t one[2] = {text[i], 0};
        if (font == PROB_FONT_NORMAL) {
            (void)text_draw_at(at, one, COLOR_BLACK, y, 0);
        } else {
            probsim_draw_small(at, y, one);
        }
    }
}

int probsim_table_draw(ProbSimState& s, int32_t key) {
    const int32_t held = std::min<int32_t>(s.trials, PROB_ROWS);
    // Leaves before anything is cleared or drawn, so the display stays as it was.
    if ((key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) && held == 0) return 0;
    // Up to five rows fit without scrolling, so the arrow keys then just redraw. With 12 rows
    // last_top is 7: up from 0 goes to 7, and down from 7 goes back to 0.
    if (held > PROB_TABLE_LINES) {
        const int32_t last_top = held - PROB_TABLE_LINES;
        if (key == KEY_CTRL_UP)
            s.table_top = static_cast<int16_t>(s.table_top == 0 ? last_top : s.table_top - 1);
        if (key == KEY_CTRL_DOWN) {
            s.table_top = static_cast<int16_t>(s.table_top >= last_top ? 0 : s.table_top + 1);
        }
    }
    // In the split view the clearing stops at x 191, which leaves the right half of the display
    // untouched.
    const int32_t right = full_width(s) ? DISP_WIDTH - 1 : SPLIT_RIGHT;
    if (key == PROB_KEY_DATA_ONLY) {
        // Starts just below the rule, so the header from an earlier whole redraw survives. Without
        // such a redraw there would be no header on screen.
        probsim_clear_rect(0, RULE_Y + 1, right, TABLE_BOTTOM);
    } else {
        probsim_clear_rect(0, 0, right, TABLE_BOTTOM);
        draw_header(s);
    }
    // Negative if table_top lies beyond the held rows; the loop then draws nothing and draw_frame
    // is given 0.
    const int shown = static_cast<int>(std::min<int32_t>(held - s.table_top, PROB_TABLE_LINES));
    for (int j = 0; j < shown; ++j) {
        const int32_t stored = s.table_top + j;
        draw_row(s, row_y(j), probsim_table_trial_number(s, stored), s.rows[stored]);
    }
    draw_frame(s, std::max(shown, 0), held);
    // Drawn last, because the clearing and the header painter above work on the same corner.
    if (replacement_shown(s)) probsim_draw_picture(PIC_REPLACE, 0, 0);
    return 1;
}
