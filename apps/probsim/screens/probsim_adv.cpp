// The advanced settings: weights and probabilities (see probsim_adv.h).
#include "apps/probsim/screens/probsim_adv.h"

#include <numeric>

#include "apps/probsim/model/probsim_random.h"
#include "apps/probsim/screens/probsim_labels.h"
#include "apps/probsim/screens/probsim_popups.h"
#include "apps/probsim/screens/probsim_text.h"
#include "base/display.h"
#include "base/host.h"
#include "number/number_forms.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"
#include "value/calc_numbers.h"

namespace {

// Runs the screen that edits the outcome weights of the open experiment, and turns a typed
// probability into small whole weights. The screen function copies the experiment's weights into a
// private record, then loops: it redraws everything, waits for a key, and moves the selection,
// edits a value or restores the defaults. A typed weight is stored directly, while a typed
// probability is scaled to ten-thousandths and may rewrite the weights of the other classes too.
// The private weights return to the state when the loop ends, whichever key ended it.
constexpr int32_t UNITS = 10000;  // ten-thousandths of 1
constexpr int VISIBLE = 5;        // rows on lines 2..6
constexpr int32_t FIRST_LINE = 2;
constexpr int32_t VALUE_LINE = 7;
constexpr int32_t HEADER_SECOND = 9;
constexpr int32_t HEADER_THIRD = 16;
constexpr int32_t WEIGHT_COLUMN = 10;
constexpr int32_t WEIGHT_DIGITS = 3;
constexpr int32_t PROBABILITY_COLUMN = 15;
constexpr int32_t WEIGHT_X1 = 162, WEIGHT_X2 = 215;
constexpr int32_t PROBABILITY_X1 = 252, PROBABILITY_X2 = 359;
constexpr uint16_t MAX_WEIGHT = 999;
constexpr uint16_t PLAIN_WEIGHT = 1;
constexpr uint16_t MARBLE_WEIGHT = 10;
constexpr int16_t LABEL_INITIAL = 95;
constexpr int32_t CODE_DEFAULTS = 15;

FkeyMenu adv_menu;

// The weights here are a working copy of the whole block, although only the first n entries are
// shown and edited. Row is an index into the classes, not a screen line; scroll is the class shown
// on the first list line.
struct AdvScreen {
    int e;
    int n;
    uint16_t w[PROB_WEIGHTS];
    int row = 0;
    int column = 0;  // 0 weight, 1 probability
    int scroll = 0;
};

// Marbles show only their numbers. Because left and right also ask this function, the column stays
// 0 for marbles and the probability editor is not reached.
bool with_probability(const AdvScreen& a) {
    return a.e != PROB_MARBLE;
}

int32_t row_line(const AdvScreen& a, int row) {
    return FIRST_LINE + row - a.scroll;
}

// Zero only while another class keeps a weight.
bool zero_allowed(const uint16_t* w, int n, int k) {
    for (int i = 0; i < n; ++i) {
        if (i != k && w[i] != 0) return true;
    }
    return false;
}

void draw_class_name(const AdvScreen& a, int k, int32_t line) {
    switch (a.e) {
        case PROB_COIN:
            probsim_print_msg(line, 1, k == 0 ? PM_TAILS : PM_HEADS);
            break;
        case PROB_MARBLE: {
            probsim_print_msg(line, 1, PM_ADV_MARBLE);
            const uint8_t letter[3] = {' ', static_cast<uint8_t>('A' + k), 0};
            probsim_print_at(text_cursor_column() + 1, line, letter);
            break;
        }
        default:
            probsim_draw_number_right(1, 2, line, k + 1);
            break;
    }
}

// Text lines count from 1 and pixel rows from 0, hence the subtraction. The cell is inverted, not
// painted, so its text must already be drawn, and each pass must repaint it before inverting
// again.
void highlight(const AdvScreen& a) {
    const int32_t top = TEXT_CELL_HEIGHT * (row_line(a, a.row) - 1);
    const DispArea cell =
        a.column == 0 ? DispArea{WEIGHT_X1, top, WEIGHT_X2, top + TEXT_CELL_HEIGHT - 1}
                      : DispArea{PROBABILITY_X1, top, PROBABILITY_X2, top + TEXT_CELL_HEIGHT - 1};
    disp_invert_rect(&cell);
}

void draw_value_line(const AdvScreen& a) {
    probsim_clear_field(1, VALUE_LINE, TEXT_COLUMNS);
    uint8_t text[16];
    if (a.column == 0) {
        probsim_int_to_text(text, a.w[a.row]);
    } else {
        probsim_probability_text(probsim_probability_units(a.w, a.n, a.row), text);
    }
    probsim_print_at(1, VALUE_LINE, text);
}

void draw(const AdvScreen& a) {
    disp_fill_content(COLOR_WHITE);
    if (a.e == PROB_MARBLE) {
        probsim_print_msg(1, 1, PM_ADV_MARBLES);
    } else {
        probsim_print_msg(1, 1, a.e == PROB_SPINNER ? PM_ADV_SECTION : PM_ADV_SIDE);
        probsim_print_msg(1, HEADER_SECOND, PM_ADV_WEIGHT);
        probsim_print_msg(1, HEADER_THIRD, PM_ADV_PROB);
    }
    for (int k = a.scroll; k < a.n && k < a.scroll + VISIBLE; ++k) {
        const int32_t line = row_line(a, k);
        draw_class_name(a, k, line);
        probsim_draw_number_right(WEIGHT_COLUMN, WEIGHT_DIGITS, line, a.w[k]);
        if (with_probability(a)) probsim_print_probability(PROBABILITY_COLUMN, line, a.w, a.n, k);
    }
    probsim_print_scroll_marks(FIRST_LINE, FIRST_LINE + VISIBLE - 1, a.scroll > 0,
                               a.scroll + VISIBLE < a.n);
    draw_value_line(a);
    highlight(a);
    fkey_draw_bar();
    lcd_request_full_update();
}

// Scrolls no further than needed. Moving down to row 7 from the top gives scroll 3, which shows
// rows 3 to 7; a wrap from the last row to row 0 sets scroll back to 0.
void keep_visible(AdvScreen& a) {
    if (a.row < a.scroll) a.scroll = a.row;
    if (a.row >= a.scroll + VISIBLE) a.scroll = a.row - VISIBLE + 1;
}

// Up and down keep the column and wrap at both ends. Left and right walk the cells in reading
// order, so right from a probability goes to the weight of the next row, and left from a weight
// goes to the probability of the row before.
void move(AdvScreen& a, KeyCode key) {
    switch (key) {
        case KEY_CTRL_UP:
            a.row = a.row == 0 ? a.n - 1 : a.row - 1;
            break;
        case KEY_CTRL_DOWN:
            a.row = a.row == a.n - 1 ? 0 : a.row + 1;
            break;
        case KEY_CTRL_RIGHT:
            if (!with_probability(a)) break;
            if (a.column == 0) {
                a.column = 1;
            } else {
                a.column = 0;
                a.row = a.row == a.n - 1 ? 0 : a.row + 1;
            }
            break;
        case KEY_CTRL_LEFT:
            if (!with_probability(a)) break;
            if (a.column == 1) {
                a.column = 0;
            } else {
                a.column = 1;
                a.row = a.row == 0 ? a.n - 1 : a.row - 1;
            }
            break;
        default:
            break;
    }
    keep_visible(a);
}

// The conversion of a probability of t ten-thousandths for class k: every class's probability
// from the weights, k's set to t, the others in order cut to what is left of 10000, the rest
// added to the smallest of them (a later class winning ties), then the thousandths reduced by
// their greatest common divisor.
void convert(uint16_t* weights, int n, int k, int32_t ten_thousandths) {
    int32_t p[PROB_WEIGHTS] = {};
    for (int i = 0; i < n; ++i) p[i] = probsim_probability_units(weights, n, i);
    p[k] = ten_thousandths;
    int32_t acc = ten_thousandths;
    int smallest = -1;
    for (int i = 0; i < n; ++i) {
        if (i == k) continue;
        // Earlier classes keep their share and later ones lose theirs. With weights 1, 1, 1, 1 and
        // 6000 set for class 0, the others go from 2500 each to 2500, 1500 and 0.
        if (acc + p[i] > UNITS) p[i] = UNITS - acc;
        acc += p[i];
        if (smallest < 0 || p[i] <= p[smallest]) smallest = i;  // a later class wins ties
    }
    if (acc < UNITS && smallest >= 0) p[smallest] += UNITS - acc;
    int32_t q[PROB_WEIGHTS] = {};
    int32_t g = 0;
    for (int i = 0; i < n; ++i) {
        // Dropping to thousandths keeps the results within three digits: two or more nonzero
        // values are each at most 999, and a single one is divided by itself to 1. The shares
        // 6000, 2500, 1500, 0 become 600, 250, 150, 0, and the divisor 50 gives weights 12, 5, 3,
        // 0.
        q[i] = p[i] / 10;
        if (q[i] != 0) g = std::gcd(g, q[i]);
    }
    // The divisor is still 0 when every share is below one thousandth, and the division below
    // needs at least 1.
    if (g == 0) g = 1;
    for (int i = 0; i < n; ++i) weights[i] = static_cast<uint16_t>(q[i] / g);
}

// The digit that started the edit is already the first character of the input. Any end other than
// acceptance leaves the weight alone, and the next redraw restores the value line.
void edit_weight(AdvScreen& a, KeyCode digit) {
    uint8_t digits[WEIGHT_DIGITS + 2] = {static_cast<uint8_t>(digit), 0};
    probsim_clear_field(1, VALUE_LINE, TEXT_COLUMNS);
    if (input_digits_line(VALUE_LINE, digits, 1, WEIGHT_DIGITS, 1) != INPUT_ACCEPTED) return;
    const int32_t value = input_digits_value(digits);
    if (value > MAX_WEIGHT) {
        (void)probsim_notice_out_of_domain();
        return;
    }
    // A zero is refused when it would leave all classes at zero, since probabilities are shares of
    // the total weight.
    if (value == 0 && !zero_allowed(a.w, a.n, a.row)) {
        (void)probsim_notice_out_of_domain();
        return;
    }
    a.w[a.row] = static_cast<uint16_t>(value);
}

void edit_probability(AdvScreen& a, KeyCode first) {
    BcdNumber p = cn_zero();
    KeyCode key = first;
    probsim_clear_field(1, VALUE_LINE, TEXT_COLUMNS);
    if (input_number_at_line(nullptr, &p, 1, &key, VALUE_LINE, 0) != INPUT_ACCEPTED) return;
    const BcdNumber one = cn_from_int(1);
    if (number_is_error(p) || cn_is_negative(p) || cn_rel(p, NUMOP_GT, one) == 1) {
        (void)err_box(CALC_ERR_DOMAIN, 1);
        return;
    }
    int whole = 0;
    int units = 0;
    // Exactly 1 takes its own path because the ten-thousandths passed on below must stay under
    // 10000.
    if (cn_rel(p, NUMOP_EQ, one) == 1) {
        whole = 1;
    } else if (!cn_is_zero(p)) {
        BcdNumber scaled{};
        // The fraction is dropped, not rounded: 0.12345 gives 1234.5 and then 1234.
        number_unop(scaled, NUMOP_INT, cn_mul(p, cn_from_int(UNITS)));
        uint32_t t = 0;
        if (probsim_number_to_u32(scaled, t) != 0) {
            (void)err_box(CALC_ERR_DOMAIN, 1);
            return;
        }
        units = static_cast<int>(t);
        // Only a nonzero entry comes here, such as 0.00004, which scales to 0.4 and then 0. A
        // typed 0 skips this block and clears just the one weight, without rescaling the others.
        if (units == 0) {
            // Below one ten-thousandth: converted as such, the class keeping nothing.
            convert(a.w, a.n, a.row, 0);
            return;
        }
    }
    if (probsim_adv_set_probability(a.w, a.n, a.row, whole, units) < 0) {
        (void)probsim_notice_out_of_domain();
    }
}

// Fills the whole block, including entries beyond the classes in use, so a later increase of the
// class count finds default weights there.
void reset(AdvScreen& a) {
    const uint16_t weight = a.e == PROB_MARBLE ? MARBLE_WEIGHT : PLAIN_WEIGHT;
    for (uint16_t& w : a.w) w = weight;
}

}  // namespace

int probsim_adv_classes(int experiment, const ProbExperimentSettings& working) {
    switch (experiment) {
        case PROB_COIN:
            return 2;
        case PROB_DICE:
            return working.size;
        case PROB_SPINNER:
        case PROB_MARBLE:
            return working.count;
        default:
            return 0;
    }
}

int probsim_adv_set_probability(uint16_t* weights, int n, int k, int whole, int ten_thousandths) {
    // The upper limit on n matches the fixed arrays in convert. All refusals come before the first
    // write, which keeps the weights unchanged on -1.
    if (n <= 0 || k < 0 || k >= n || n > PROB_WEIGHTS) return -1;
    if (whole == 1 && ten_thousandths == 0) {
        for (int i = 0; i < n; ++i) weights[i] = i == k ? 1 : 0;
        return 0;
    }
    if (whole != 0 || ten_thousandths < 0 || ten_thousandths >= UNITS) return -1;
    // The other weights are not touched, so they keep their ratio: 2, 1, 1 with class 0 set to
    // zero becomes 0, 1, 1, and the remaining two have one half each.
    if (ten_thousandths == 0) {
        if (!zero_allowed(weights, n, k)) return -1;
        weights[k] = 0;
        return 0;
    }
    convert(weights, n, k, ten_thousandths);
    return 0;
}

int probsim_adv_screen(ProbSimState& s, const ProbExperimentSettings& working) {
    AdvScreen a{};
    a.e = s.screen;
    a.n = probsim_adv_classes(a.e, working);
    // This return must stay ahead of opening the menu level, which is closed only at the end of
    // the function.
    if (a.n <= 0) return PROB_ANSWER_EXIT;
    for (int i = 0; i < PROB_WEIGHTS; ++i) a.w[i] = s.weights[a.e].w[i];
    FkeyMenu menu = probsim_blank_menu();
    menu.items[5] = probsim_item(LABEL_INITIAL, CODE_DEFAULTS);
    ProbMenuLevel level{};
    probsim_menu_level_open(level, menu, PROB_LABELS_SETTINGS, adv_menu);
    int answer = PROB_ANSWER_EXIT;
    for (bool done = false; !done;) {
        draw(a);
        KeyCode key = 0;
        // A nonzero answer means a character key, zero a control or function key. Digits start an
        // edit in either column, a decimal point only in the probability column.
        const int is_char = key_wait(&key);
        if (is_char != 0) {
            if (key >= '0' && key <= '9') {
                if (a.column == 0) {
                    edit_weight(a, key);
                } else {
                    edit_probability(a, key);
                }
            } else if (key == '.' && a.column == 1) {
                edit_probability(a, key);
            }
            continue;
        }
        switch (key) {
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                move(a, key);
                break;
            case CODE_DEFAULTS:
                reset(a);
                break;
            case KEY_CTRL_EXIT:
                done = true;
                break;
            case KEY_CTRL_EXE:
                answer = PROB_ANSWER_CONFIRMED;
                done = true;
                break;
            case KEY_CTRL_QUIT:
                // Without confirmation the loop goes on with the edits intact.
                if (probsim_confirm_clear() == 1) {
                    answer = PROB_ANSWER_QUIT;
                    done = true;
                }
                break;
            default:
                break;
        }
    }
    // EXIT stores the edits as well; the answer tells the caller only how the screen was left.
    for (int i = 0; i < PROB_WEIGHTS; ++i) s.weights[a.e].w[i] = a.w[i];
    probsim_menu_level_close(level);
    return answer;
}
