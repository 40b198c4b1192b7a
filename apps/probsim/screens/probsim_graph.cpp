// The frequency graph (see probsim_graph.h).
#include "apps/probsim/screens/probsim_graph.h"

#include <algorithm>

#include "apps/probsim/screens/probsim_pictures.h"
#include "apps/probsim/screens/probsim_table.h"
#include "apps/probsim/screens/probsim_text.h"
#include "base/display.h"
#include "engines/graph/graph_cursor.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace {

// Draws the frequency bars and moves through them when there are more than fit. probsim_draw
// drives it: it settles the cursor flag, lets move turn the key into a new first bar and cursor,
// clears its area and paints axes, bars and labels from the state record. The cursor is stored
// relative to the first visible bar, so the bar it marks is graph_first_bar + graph_cursor_bar.
// Heights are scaled to the tallest of all bars, visible or not, so they do not change while
// scrolling.
constexpr int32_t VISIBLE_GRAPH = 13;
constexpr int32_t VISIBLE_SPLIT = 6;
constexpr int32_t TALLEST_BAR = 106;
constexpr int32_t AXIS_Y = 136;
constexpr int32_t AXIS_TOP = 1;
constexpr int32_t AXIS_TICK_Y = 30;  // the height of the tallest bar
constexpr int32_t AXIS_X_GRAPH = 5;
constexpr int32_t AXIS_X_SPLIT = 194;
constexpr int32_t AXIS_RIGHT = 381;
constexpr int32_t TICK_LENGTH = 3;
constexpr int32_t LABEL_Y = 147;
constexpr int32_t GRAPH_BOTTOM = 168;
constexpr int32_t GRAPH_RIGHT = 381;
constexpr int32_t SPLIT_LEFT = 192;
constexpr int32_t ARROW_LEFT_GRAPH = 5, ARROW_LEFT_SPLIT = 192;
constexpr int32_t ARROW_RIGHT_GRAPH = 369, ARROW_RIGHT_SPLIT = 372;
constexpr int32_t INFO_Y = 1;
constexpr int32_t FREQ_X = 8;
constexpr int32_t PROB_X = 197;
constexpr int32_t SCALE_X_GRAPH = 8, SCALE_X_SPLIT = 198;
constexpr int32_t SCALE_Y = 7;
constexpr int64_t SEVEN_DECIMALS = 10000000;
constexpr int BAR_COLOUR = COLOR_BLUE;
constexpr int BAR_BACK_COLOUR = COLOR_CYAN;

constexpr uint8_t LEFT_MARK[] = {0xE6, 0x9A, 0};
constexpr uint8_t RIGHT_MARK[] = {0xE6, 0x9B, 0};

// Layouts of 2..13 bars in the graph view and of 2..6 in the split view.
constexpr ProbGraphLayout kGraphLayouts[] = {
    {95, 59, 135, 118, 135}, {65, 55, 101, 86, 101}, {30, 51, 92, 49, 92}, {21, 41, 75, 35, 75},
    {21, 33, 61, 31, 61},    {20, 29, 52, 28, 52},   {20, 25, 46, 26, 46}, {20, 23, 41, 25, 41},
    {21, 21, 36, 25, 36},    {21, 21, 32, 25, 32},   {21, 21, 29, 25, 29}, {21, 21, 27, 25, 27},
};
// Entry w - 2 serves w bars. With 6 bars the last one starts at 208 + 5 x 28 = 348 and ends at
// 368, left of GRAPH_RIGHT.
constexpr ProbGraphLayout kSplitLayouts[] = {
    {217, 59, 84, 240, 84}, {214, 37, 56, 226, 56}, {208, 33, 44, 218, 44},
    {208, 25, 34, 214, 34}, {208, 21, 28, 212, 28},
};
constexpr int32_t FEWEST_BARS = 2;

bool is_split(const ProbSimState& s) {
    return (s.view & 0xFF) == PROB_VIEW_SPLIT;
}

bool cursor_shown(const ProbSimState& s) {
    return (s.view & PROB_VIEW_CURSOR) != 0;
}

// The key's effect on the first visible bar and the cursor.
void move(ProbSimState& s, int32_t key, int32_t f, int32_t v, int32_t w) {
    // f is the number of bars, v the most the view can show and w = min(f, v) the number drawn.
    // Keys other than left and right just have the stored positions checked against f and w.
    int32_t c = s.graph_cursor_bar;
    int32_t first = s.graph_first_bar;
    const bool cursor = cursor_shown(s);
    if (key == KEY_CTRL_RIGHT && cursor) {
        ++c;
        // With 16 sums and 13 places, the cursor at the right edge stays at 12 and the window
        // moves on: first 2 becomes 3, bar 15. One more step gives 4 + 12 = 16, past the end, and
        // both return to 0.
        if (f > v) {
            if (c >= v) {
                c = v - 1;
                ++first;
            }
            if (first + c >= f) c = first = 0;
        } else if (c >= f) {
            c = 0;
        }
    } else if (key == KEY_CTRL_LEFT && cursor) {
        --c;
        if (f > v) {
            if (c < 0) {
                c = 0;
                --first;
            }
            // Left of bar 0 the last bar follows: with 16 bars, first = 16 - 13 = 3 and cursor 12.
            if (first < 0) {
                first = f - v;
                c = v - 1;
            }
        } else if (c < 0) {
            c = f - 1;
        }
    } else if (key == KEY_CTRL_RIGHT || key == KEY_CTRL_LEFT) {
        const int32_t last_first = f - w;
        if (key == KEY_CTRL_RIGHT) first = first >= last_first ? 0 : first + 1;
        if (key == KEY_CTRL_LEFT) first = first <= 0 ? last_first : first - 1;
        c = 0;
    }
    // A first bar kept from a setting with more bars can be too far right; the window is pulled
    // back to end at the last bar.
    if (first + w > f) {
        first = f - w;
        c = 0;
    }
    s.graph_first_bar = static_cast<int16_t>(std::max<int32_t>(first, 0));
    s.graph_cursor_bar = static_cast<int16_t>(std::clamp<int32_t>(c, 0, w - 1));
}

void draw_label(const ProbSimState& s, int32_t bar, int32_t x) {
    switch (s.screen) {
        case PROB_COIN:
            probsim_graph_label_heads(s, bar, x);
            break;
        case PROB_DICE:
            // Bar 0 is the lowest sum, all dice showing 1, which equals the number of dice.
            probsim_graph_label_number(bar + s.settings[PROB_DICE].count, x);
            break;
        case PROB_SPINNER:
            probsim_graph_label_number(bar + 1, x);
            break;
        default:
            probsim_graph_label_marble(bar, x);
            break;
    }
}

}  // namespace

int32_t probsim_bar_count(const ProbSimState& s) {
    const ProbExperimentSettings& set = s.settings[s.screen];
    switch (s.screen) {
        case PROB_COIN:
            return set.count + 1;
        case PROB_DICE:
            // Sums run from count to count x size: 2 dice of 6 sides give 2 x 5 + 1 = 11 bars, 2
            // to 12.
            return set.count * (set.size - 1) + 1;
        case PROB_SPINNER:
        case PROB_MARBLE:
            return set.count;
        default:
            return 0;
    }
}

ProbGraphLayout probsim_graph_layout(int32_t w, bool split) {
    if (split) {
        // The clamp keeps the index inside the table; a single bar takes the layout for two.
        return kSplitLayouts[std::clamp<int32_t>(w, FEWEST_BARS, VISIBLE_SPLIT) - FEWEST_BARS];
    }
    return kGraphLayouts[std::clamp<int32_t>(w, FEWEST_BARS, VISIBLE_GRAPH) - FEWEST_BARS];
}

int32_t probsim_bar_height(int32_t frequency, int32_t tallest) {
    if (frequency <= 0 || tallest <= 0) return 0;
    // Division rounds down: 50 with a tallest of 80 gives 5300 / 80 = 66. One with a tallest of
    // 1000 would give 0 and is raised to 1, so that a rare outcome stays visible.
    return std::max<int32_t>(frequency * TALLEST_BAR / tallest, 1);
}

void probsim_relative_text(int32_t frequency, int32_t trials, uint8_t* buffer) {
    if (frequency <= 0 || trials <= 0 || frequency >= trials) {
        buffer[0] = frequency <= 0 || trials <= 0 ? '0' : '1';
        buffer[1] = 0;
        return;
    }
    // Rounds to the nearest seventh decimal; doubling both parts lets half a trial count be added
    // in whole numbers. For 2 of 3: (40000000 + 3) / 6 = 6666667, shown as 0.6666667. The 64-bit
    // type is needed because the doubled product passes the int32_t range from a frequency of 108
    // on.
    const int64_t units =
        (int64_t{frequency} * SEVEN_DECIMALS * 2 + trials) / (2 * int64_t{trials});
    buffer[0] = '0';
    buffer[1] = '.';
    (void)probsim_int_to_fixed_text(buffer + 2, static_cast<int32_t>(units), 7);
}

void probsim_graph_axes(bool split) {
    const int32_t x = split ? AXIS_X_SPLIT : AXIS_X_GRAPH;
    probsim_rule(x, AXIS_TOP, x, AXIS_Y);
    probsim_rule(x - TICK_LENGTH, AXIS_TICK_Y, x, AXIS_TICK_Y);
    probsim_rule(x, AXIS_Y, AXIS_RIGHT, AXIS_Y);
}

void probsim_graph_bar(int32_t x, int32_t width, int32_t height) {
    if (height <= 0) return;
    const int32_t top = AXIS_Y - height;
    const int32_t right = x + width - 1;
    probsim_rule(x, top, right, top);
    probsim_rule(x, top, x, AXIS_Y);
    probsim_rule(right, top, right, AXIS_Y);
    // A bar of height 1 or width 2 has no inside, and its rectangle would have its edges crossed.
    if (height > 1 && width > 2) {
        FillRect inside{x + 1, top + 1, right - 1, AXIS_Y - 1, FILL_COLOR, {}};
        disp_area_fill_code(&inside, BAR_BACK_COLOUR);
        // The checker goes over the solid back colour, so the order of the two fills matters.
        inside.mode = FILL_CHECKER;
        disp_area_fill_code(&inside, BAR_COLOUR);
    }
}

void probsim_graph_label_heads(const ProbSimState& s, int32_t bar, int32_t x) {
    if (s.settings[PROB_COIN].count == 1) {
        probsim_draw_small(x, LABEL_Y, bar != 0 ? PROB_HEADS_SYMBOL : PROB_TAILS_SYMBOL);
        return;
    }
    uint8_t text[8];
    probsim_int_to_text(text, bar);
    probsim_draw_small(probsim_draw_small(x, LABEL_Y, text), LABEL_Y, PROB_HEADS_SYMBOL);
}

void probsim_graph_label_number(int32_t number, int32_t x) {
    uint8_t text[8];
    probsim_int_to_text(text, number);
    probsim_draw_small(x, LABEL_Y, text);
}

void probsim_graph_label_marble(int32_t type, int32_t x) {
    const uint8_t letter[2] = {static_cast<uint8_t>('A' + type), 0};
    probsim_draw_small(x, LABEL_Y, letter);
}

void probsim_graph_cursor_info(const ProbSimState& s, int32_t bar) {
    const int32_t frequency = s.frequency[bar];
    uint8_t text[24] = {':'};
    probsim_int_to_text(text + 1, frequency);
    probsim_draw_small(probsim_draw_msg_mini(FREQ_X, INFO_Y, PM_GRAPH_FREQ), INFO_Y, text);
    probsim_relative_text(frequency, s.trials, text + 1);
    probsim_draw_small(probsim_draw_msg_mini(PROB_X, INFO_Y, PM_GRAPH_PROB), INFO_Y, text);
}

int probsim_draw(ProbSimState& s, int32_t key, ProbCursorPlace* cursor_out) {
    const int32_t f = probsim_bar_count(s);
    if (f <= 0) return 0;
    const bool split = is_split(s);
    // The flag is settled before move, which reads it to choose between moving the cursor and
    // scrolling.
    if (key == 0 || split) s.view = static_cast<uint16_t>(s.view & ~PROB_VIEW_CURSOR);
    if (key == PROB_KEY_GRAPH_CURSOR && !split) s.view |= PROB_VIEW_CURSOR;
    const int32_t v = split ? VISIBLE_SPLIT : VISIBLE_GRAPH;
    const int32_t w = std::min(f, v);
    move(s, key, f, v, w);

    graph_cursor_hide();
    const bool data_only = key == PROB_KEY_DATA_ONLY;
    // A data-only redraw stops the clearing at row 135, above the axis, so the labels and arrows
    // below stay on screen.
    probsim_clear_rect(split ? SPLIT_LEFT : 0, 0, split ? DISP_WIDTH - 1 : GRAPH_RIGHT,
                       data_only ? AXIS_Y - 1 : GRAPH_BOTTOM);
    int32_t tallest = 0;
    for (int32_t i = 0; i < f; ++i) tallest = std::max<int32_t>(tallest, s.frequency[i]);
    probsim_graph_axes(split);
    const ProbGraphLayout layout = probsim_graph_layout(w, split);
    for (int32_t i = 0; i < w; ++i) {
        const int32_t bar = s.graph_first_bar + i;
        const int32_t height = s.trials > 0 ? probsim_bar_height(s.frequency[bar], tallest) : 0;
        probsim_graph_bar(layout.first_x + layout.step * i, layout.width, height);
        if (!data_only) draw_label(s, bar, layout.label_x + layout.label_step * i);
    }
    if (f > v && !data_only) {
        if (s.graph_first_bar > 0) {
            probsim_draw_small(split ? ARROW_LEFT_SPLIT : ARROW_LEFT_GRAPH, LABEL_Y, LEFT_MARK,
                               COLOR_MAGENTA);
        }
        if (s.graph_first_bar + v < f) {
            probsim_draw_small(split ? ARROW_RIGHT_SPLIT : ARROW_RIGHT_GRAPH, LABEL_Y, RIGHT_MARK,
                               COLOR_MAGENTA);
        }
    }
    if (cursor_shown(s)) {
        const int32_t bar = s.graph_first_bar + s.graph_cursor_bar;
        probsim_graph_cursor_info(s, bar);
        const int32_t height = s.trials > 0 ? probsim_bar_height(s.frequency[bar], tallest) : 0;
        // Marks the middle of the bar's top edge, or the axis when the bar has no height.
        ProbCursorPlace place{layout.first_x + layout.step * s.graph_cursor_bar + layout.width / 2,
                              AXIS_Y - height, 1};
        graph_cursor_show(place.x, place.y);
        if (cursor_out != nullptr) *cursor_out = place;
    } else {
        if (cursor_out != nullptr) *cursor_out = ProbCursorPlace{};
        // The scale number shares the top left corner with the cursor's frequency text, so it is
        // drawn only while the cursor is off.
        if (s.settings[s.screen].max_scale != 0 && s.trials > 0) {
            uint8_t text[8];
            probsim_int_to_text(text, tallest);
            probsim_draw_small(split ? SCALE_X_SPLIT : SCALE_X_GRAPH, SCALE_Y, text);
        }
    }
    return 1;
}
