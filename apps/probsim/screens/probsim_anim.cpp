// The animations and the run counter (see probsim_anim.h).
#include "apps/probsim/screens/probsim_anim.h"

#include <algorithm>
#include <cmath>

#include "apps/probsim/screens/probsim_pictures.h"
#include "apps/probsim/screens/probsim_table.h"
#include "base/display.h"
#include "base/host.h"
#include "base/timers.h"
#include "sysui/text.h"

namespace {

// Content coordinates of the stage and of what plays on it.
constexpr int32_t STAGE_X = 113;
constexpr int32_t STAGE_Y = 1;
constexpr int32_t STAGE_WIDTH = 156;
constexpr int32_t STAGE_HEIGHT = 166;
constexpr int32_t CONTENT_FIRST_ROW = 24;  // screen rows shown after every frame
constexpr int32_t CONTENT_LAST_ROW = 215;
constexpr int32_t FINAL_WAIT_US = 5000;
constexpr int32_t COIN_WAIT_US = 400;
constexpr int32_t DICE_WAIT_US = 400;
constexpr int32_t DICE_SETTLE_US = 300;
constexpr int32_t SPIN_WAIT_US = 150;
constexpr int32_t GRAB_WAIT_US = 300;
constexpr int32_t COUNT_WAIT_US = 300;

constexpr int32_t ITEM_SIZE = 40;  // coins and dice
constexpr int32_t ITEM_GAP = 6;
constexpr int32_t ITEM_Y = 70;

constexpr int32_t DISC_X = 141, DISC_Y = 20, DISC_SIZE = 101;
// The centre of the disc is at 141 + 50 = 191 across and 20 + 50 = 70 down. Section lines and
// pointer both start there.
constexpr int32_t DISC_CX = DISC_X + DISC_SIZE / 2, DISC_CY = DISC_Y + DISC_SIZE / 2;
constexpr int32_t POINTER_LENGTH = 42;
constexpr int32_t SECTION_BOX_X = 241, SECTION_BOX_Y = 12;
constexpr int32_t FAST_STEP = 10, SLOW_STEP = 5, FAST_UNTIL = 30;
constexpr int32_t FULL_TURN = 360, HALF_TURN = 180;

constexpr int32_t BAG_X = 142, BAG_Y = 90;
constexpr int32_t MARBLE_X = 170;
constexpr int32_t MARBLE_IN_BAG_Y = 100, MARBLE_OUT_Y = 30;
constexpr int32_t PATH_STEPS = 8;

constexpr int32_t PACK_X = 120, PACK_Y = 10;
constexpr int32_t FACE_X = 155, FACE_Y = 80;
constexpr int32_t SUIT_X = 162, SUIT_Y = 87;
constexpr int32_t VALUE_X = 200, VALUE_TEN_X = 194, VALUE_Y = 93;
constexpr int32_t VALUE_LOW_X = 168, VALUE_LOW_Y = 137;
constexpr int32_t VALUE_TEN = 10;

constexpr int32_t NUMBER_BOX_X = 17, NUMBER_BOX_STEP = 50, NUMBER_BOX_Y = 70;
constexpr int32_t NUMBER_BOX_WIDTH = 44, NUMBER_BOX_HEIGHT = 30;
// Used both as the loop length and inside probsim_counting_value, which relies on it to reach the
// drawn number in the last frame.
constexpr int32_t COUNTING_FRAMES = 12;

constexpr int32_t COUNTER_X1 = 270, COUNTER_Y1 = 3, COUNTER_X2 = 308, COUNTER_Y2 = 25;
constexpr int32_t RANDOM_COUNTER_X1 = 344, RANDOM_COUNTER_Y1 = 10, RANDOM_COUNTER_X2 = 382,
                  RANDOM_COUNTER_Y2 = 32;
constexpr int32_t COUNTER_DIGITS = 3;
constexpr int32_t SMALL_CELL = 12;

// The order matters: the index of a size is added to the first face picture and, times four, to
// the first rolling picture.
constexpr int DIE_KINDS[5] = {4, 6, 8, 12, 20};
constexpr double kPi = 3.14159265358979323846;

void show() {
    lcd_request_rows_update(CONTENT_FIRST_ROW, CONTENT_LAST_ROW);
}

void clear_stage() {
    probsim_draw_picture(PIC_STAGE, STAGE_X, STAGE_Y);
}

// A size that is not in the table falls back to index 1, the six-sided die.
int die_kind_index(int sides) {
    for (int i = 0; i < 5; ++i) {
        if (DIE_KINDS[i] == sides) return i;
    }
    return 1;
}

// Where coin or die i of count stands.
int32_t item_x(int i, int count) {
    // Centres the whole row on the stage. Three items take 3 * 40 + 2 * 6 = 132 pixels and stand
    // at 125, 171 and 217; two take 86 and stand at 148 and 194.
    const int32_t total = count * ITEM_SIZE + (count - 1) * ITEM_GAP;
    return STAGE_X + (STAGE_WIDTH - total) / 2 + i * (ITEM_SIZE + ITEM_GAP);
}

// The height of a toss at frame f of frames: a parabola that starts and ends on the stage.
int32_t arc(int f, int frames, int32_t top) {
    // Counting from f + 1 over frames + 1 leaves out both ends of the parabola, so the first frame
    // is already in the air. With 12 frames and a top of 50, frame 0 is 14 pixels up and frames 5
    // and 6 reach 50; the resting position is drawn separately by the caller.
    const double t = static_cast<double>(f + 1) / (frames + 1);
    return static_cast<int32_t>(std::lround(4.0 * top * t * (1.0 - t)));
}

// ---- Coin toss

constexpr ProbFrame kCoinFrames[] = {
    {PIC_COIN_SPIN_FIRST + 0, 0, 0},
    {PIC_COIN_SPIN_FIRST + 1, 0, 0},
    {PIC_COIN_SPIN_FIRST + 2, 0, 0},
    {PIC_COIN_SPIN_FIRST + 3, 0, 0},
    {PIC_COIN_SPIN_FIRST + 2, 0, 0},
    {PIC_COIN_SPIN_FIRST + 1, 0, 0},
    {PIC_COIN_SPIN_FIRST + 0, 0, 0},
    {PIC_COIN_SPIN_FIRST + 1, 0, 0},
    {PIC_COIN_SPIN_FIRST + 2, 0, 0},
    {PIC_COIN_SPIN_FIRST + 3, 0, 0},
    {PIC_COIN_SPIN_FIRST + 2, 0, 0},
    {PIC_COIN_SPIN_FIRST + 1, 0, 0},
    {-1, 0, 0},
};
// The closing entry with picture -1 is not a frame, so it is not counted.
constexpr int COIN_FRAMES = static_cast<int>(std::size(kCoinFrames)) - 1;
constexpr int32_t COIN_TOSS_HEIGHT = 50;

// All coins share the same height and spin picture in a frame and differ only in their place. The
// frame arrays hold three entries, so the coin count must not exceed 3.
void animate_coin(const ProbSimState& s, const ProbOutcome& outcome) {
    const int count = s.settings[PROB_COIN].count;
    for (int f = 0; kCoinFrames[f].picture >= 0; ++f) {
        ProbFrame frame[3];
        for (int i = 0; i < count; ++i) {
            frame[i] =
                ProbFrame{kCoinFrames[f].picture, static_cast<int16_t>(item_x(i, count)),
                          static_cast<int16_t>(ITEM_Y - arc(f, COIN_FRAMES, COIN_TOSS_HEIGHT))};
        }
        probsim_frame_draw(frame, count);
        tick_delay_us(COIN_WAIT_US);
    }
    ProbFrame faces[3];
    for (int i = 0; i < count; ++i) {
        faces[i] = ProbFrame{outcome.v[i] != 0 ? PIC_COIN_HEADS : PIC_COIN_TAILS,
                             static_cast<int16_t>(item_x(i, count)), ITEM_Y};
    }
    probsim_frame_draw(faces, count);
}

// ---- Dice roll: one frame table a die kind (the rolling outline moving in from the left)

constexpr int DICE_FRAMES = 10;
constexpr int32_t DICE_BOUNCE = 30;
constexpr int32_t DICE_TRAVEL = 10;

// Ten frames make two bounces of five frames each, while the dice slide in from the left to their
// final places. The frame array has room for three dice.
void animate_dice(const ProbSimState& s, const ProbOutcome& outcome) {
    const ProbExperimentSettings& set = s.settings[PROB_DICE];
    const int kind = die_kind_index(set.size);
    const int count = set.count;
    for (int f = 0; f < DICE_FRAMES; ++f) {
        ProbFrame frame[3];
        for (int i = 0; i < count; ++i) {
            // The offset shrinks from 10 pixels in frame 0 to 4 in frame 5 and 0 in frame 9, so
            // the last rolling frame is already at the final column.
            const int32_t travel = DICE_TRAVEL * (DICE_FRAMES - 1 - f) / (DICE_FRAMES - 1);
            // Each die kind has four rolling pictures in a row. Adding i starts neighbouring dice
            // at different pictures, so they don't turn in step.
            frame[i] = ProbFrame{PIC_DIE_ROLL_FIRST + 4 * kind + (f + i) % 4,
                                 static_cast<int16_t>(item_x(i, count) - travel),
                                 static_cast<int16_t>(ITEM_Y - arc(f % 5, 5, DICE_BOUNCE))};
        }
        probsim_frame_draw(frame, count);
        tick_delay_us(DICE_WAIT_US);
    }
    tick_delay_us(DICE_SETTLE_US);
    // Dice other than six-sided take two entries each, the outline and the number on it, which
    // makes six for three dice.
    ProbFrame faces[6];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        // Outcomes count from 0 and faces from 1.
        const int face = outcome.v[i] + 1;
        const int32_t x = item_x(i, count);
        // A pips picture is a complete face, so no outline or number is added.
        if (set.size == 6) {
            faces[n++] = ProbFrame{PIC_PIPS_FIRST + face - 1, static_cast<int16_t>(x), ITEM_Y};
            continue;
        }
        faces[n++] = ProbFrame{PIC_DIE_FACE_FIRST + kind, static_cast<int16_t>(x), ITEM_Y};
        const uint8_t* number = probsim_picture_data(PIC_NUMBER_FIRST + face - 1);
        int32_t nx = x + (ITEM_SIZE - probsim_picture_width(number)) / 2;
        int32_t ny = ITEM_Y + (ITEM_SIZE - probsim_picture_height(number)) / 2 + 1;
        // The number of an eight-sided die sits 2 pixels right and 3 pixels up from where it would
        // stand on the other kinds.
        if (set.size == 8) {
            nx += 2;
            ny -= 3;
        }
        faces[n++] = ProbFrame{PIC_NUMBER_FIRST + face - 1, static_cast<int16_t>(nx),
                               static_cast<int16_t>(ny)};
    }
    probsim_frame_draw(faces, n);
}

// ---- Spinner

void draw_pointer(const ProbSimState& s, int32_t angle) {
    // Angles are degrees clockwise from the top, which is why x adds the sine and y subtracts the
    // cosine: 90 points right, 180 down. The stage and disc are repainted on every call to remove
    // the previous pointer.
    const ProbExperimentSettings& set = s.settings[PROB_SPINNER];
    clear_stage();
    probsim_draw_picture(PIC_SPIN_DISC, DISC_X, DISC_Y);
    // Each pass draws the line at the end of section k. The last section ends at 360 degrees,
    // which also gives the line at the top where section 0 begins.
    for (int k = 0; k < set.count; ++k) {
        const double a =
            probsim_spinner_boundary(s.weights[PROB_SPINNER].w, set.count, k) * kPi / HALF_TURN;
        disp_line_solid(
            DISC_CX, DISC_CY,
            DISC_CX + static_cast<int32_t>(std::lround((DISC_SIZE / 2 - 1) * std::sin(a))),
            DISC_CY - static_cast<int32_t>(std::lround((DISC_SIZE / 2 - 1) * std::cos(a))),
            COLOR_BLACK);
    }
    const double a = angle * kPi / HALF_TURN;
    disp_line_solid(
        DISC_CX, DISC_CY, DISC_CX + static_cast<int32_t>(std::lround(POINTER_LENGTH * std::sin(a))),
        DISC_CY - static_cast<int32_t>(std::lround(POINTER_LENGTH * std::cos(a))), COLOR_RED);
    show();
}

void animate_spinner(const ProbSimState& s, const ProbOutcome& outcome, int16_t previous) {
    const ProbExperimentSettings& set = s.settings[PROB_SPINNER];
    const uint16_t* w = s.weights[PROB_SPINNER].w;
    // The pointer continues from the middle of the section drawn last. Without a usable previous
    // section, either none or one beyond the present count, it starts in the middle of section 0.
    const int32_t start = previous >= 0 && previous < set.count
                              ? probsim_spinner_middle(w, set.count, previous)
                              : probsim_spinner_boundary(w, set.count, 0) / 2;
    const int32_t target = probsim_spinner_middle(w, set.count, outcome.v[0]);
    int32_t remaining = probsim_spinner_turn(start, target);
    int32_t angle = start;
    while (remaining > 0) {
        // Steps are 10 degrees until 30 or less remain, then 5, and the minimum lets the last one
        // land exactly. From 34 left the steps are 10, 5, 5, 5, 5 and 4.
        const int32_t step = remaining > FAST_UNTIL ? FAST_STEP : std::min(SLOW_STEP, remaining);
        angle = (angle + step) % FULL_TURN;
        remaining -= step;
        draw_pointer(s, angle);
        // Only the slow steps wait, so the fast part runs as quickly as it can be drawn.
        if (step <= SLOW_STEP) tick_delay_us(SPIN_WAIT_US);
    }
    draw_pointer(s, target);
    // The section number comes after the last pointer drawing, because each of those repaints the
    // stage that this box stands on.
    probsim_draw_box(SECTION_BOX_X, SECTION_BOX_Y, SECTION_BOX_X + SMALL_CELL + 5,
                     SECTION_BOX_Y + 22);
    probsim_draw_number_px(1, outcome.v[0] + 1, SECTION_BOX_X + 3, SECTION_BOX_Y + 3,
                           PROB_FONT_SMALL);
    show();
}

// ---- Marble grab and card draw: an item moved along a path

void move_item(int picture, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int backdrop,
               int32_t backdrop_x, int32_t backdrop_y) {
    // The bound is inclusive, giving nine frames: frame 0 shows the start point and frame 8
    // exactly the end point. The backdrop is listed first, so the moving item is drawn over it.
    for (int f = 0; f <= PATH_STEPS; ++f) {
        const ProbFrame frame[2] = {
            {backdrop, static_cast<int16_t>(backdrop_x), static_cast<int16_t>(backdrop_y)},
            {picture, static_cast<int16_t>(x1 + (x2 - x1) * f / PATH_STEPS),
             static_cast<int16_t>(y1 + (y2 - y1) * f / PATH_STEPS)}};
        probsim_frame_draw(frame, 2);
        tick_delay_us(GRAB_WAIT_US);
    }
}

void animate_marble(const ProbSimState& s, const ProbOutcome& outcome, int16_t previous) {
    // With replacement the marble drawn before is first moved back into the bag. Without it, or on
    // a first draw with a negative previous value, only the new marble moves.
    if (previous >= 0 && previous < PROB_MARBLE_TYPES && s.settings[PROB_MARBLE].replacement != 0) {
        move_item(PIC_MARBLE_FIRST + previous, MARBLE_X, MARBLE_OUT_Y, MARBLE_X, MARBLE_IN_BAG_Y,
                  PIC_BAG, BAG_X, BAG_Y);
    }
    move_item(PIC_MARBLE_FIRST + outcome.v[0], MARBLE_X, MARBLE_IN_BAG_Y, MARBLE_X, MARBLE_OUT_Y,
              PIC_BAG, BAG_X, BAG_Y);
}

void animate_card(const ProbSimState& s, const ProbOutcome& outcome, int16_t previous) {
    // As with the marbles, the earlier card goes back to the pack only under replacement. It
    // travels face down, so its value is not needed here.
    if (previous >= 0 && s.settings[PROB_CARD].replacement != 0) {
        move_item(PIC_CARD_BACK, FACE_X, FACE_Y, PACK_X, PACK_Y, PIC_CARD_BACK, PACK_X, PACK_Y);
    }
    move_item(PIC_CARD_BACK, PACK_X, PACK_Y, FACE_X, FACE_Y, PIC_CARD_BACK, PACK_X, PACK_Y);
    // Cards are numbered suit by suit, 13 to a suit, from 0. Card 22 gives suit 22 / 13 = 1 and
    // value 22 % 13 + 1 = 10, whose upper picture starts 6 pixels further left than the others.
    const int card = outcome.v[0];
    const int suit = card / 13;
    const int value = card % 13 + 1;
    const int value_picture = PIC_VALUE_FIRST + value - 1;
    const ProbFrame face[5] = {
        {PIC_CARD_BACK, PACK_X, PACK_Y},
        {PIC_CARD_FACE, FACE_X, FACE_Y},
        {PIC_SUIT_FIRST + suit, SUIT_X, SUIT_Y},
        {value_picture, static_cast<int16_t>(value == VALUE_TEN ? VALUE_TEN_X : VALUE_X), VALUE_Y},
        {value_picture, VALUE_LOW_X, VALUE_LOW_Y},
    };
    probsim_frame_draw(face, 5);
}

// ---- Random numbers: counting up to the drawn numbers

void animate_numbers(const ProbSimState& s, const ProbOutcome& outcome) {
    const ProbExperimentSettings& set = s.settings[PROB_RANDOM];
    for (int f = 0; f < COUNTING_FRAMES; ++f) {
        for (int i = 0; i < set.count; ++i) {
            const int32_t x = NUMBER_BOX_X + NUMBER_BOX_STEP * i;
            probsim_draw_box(x, NUMBER_BOX_Y, x + NUMBER_BOX_WIDTH - 1,
                             NUMBER_BOX_Y + NUMBER_BOX_HEIGHT - 1);
            const int32_t shown = probsim_counting_value(outcome.v[i], set.size, set.range_end, f);
            probsim_draw_number_px(2, shown, x + 4, NUMBER_BOX_Y + 3, PROB_FONT_NORMAL);
        }
        show();
        tick_delay_us(COUNT_WAIT_US);
    }
}

}  // namespace

void probsim_frame_draw(const ProbFrame* pictures, int count) {
    clear_stage();
    // Entries are drawn in order, later ones on top. A negative picture number ends the list
    // early, before the count is reached.
    for (int i = 0; i < count && pictures[i].picture >= 0; ++i) {
        probsim_draw_picture(pictures[i].picture, pictures[i].x, pictures[i].y);
    }
    show();
}

// Gives the angle where section k ends. Weights 1, 1, 2 end at 90, 180 and 360 degrees. A total of
// zero gives 0 instead of a division by zero.
int32_t probsim_spinner_boundary(const uint16_t* weights, int n, int k) {
    int32_t total = 0;
    int32_t cumulative = 0;
    for (int i = 0; i < n; ++i) {
        total += weights[i];
        if (i <= k) cumulative += weights[i];
    }
    return total > 0 ? FULL_TURN * cumulative / total : 0;
}

// Section 0 begins at 0 degrees, any other where its predecessor ends. For weights 1, 1, 2 the
// middles are 45, 135 and 270.
int32_t probsim_spinner_middle(const uint16_t* weights, int n, int k) {
    const int32_t end = probsim_spinner_boundary(weights, n, k);
    if (k == 0) return end / 2;
    const int32_t begin = probsim_spinner_boundary(weights, n, k - 1);
    return (begin + end) / 2;
}

// Adds a full turn whenever the way forward is half a turn or less, so the pointer always travels
// more than 180 degrees. From 45 to 270 it turns 225; from 270 to 90 the way is 180 and becomes
// 540.
int32_t probsim_spinner_turn(int32_t start, int32_t target) {
    int32_t d = target - start;
    if (d < 0) d += FULL_TURN;
    if (d <= HALF_TURN) d += FULL_TURN;
    return d;
}

int32_t probsim_counting_value(int32_t drawn, int32_t low, int32_t high, int32_t frame) {
    const int32_t span = high - low + 1;
    if (span <= 0) return drawn;
    // The offset grows by one each frame, wraps within the range and equals drawn - low in frame
    // 11. The second remainder is needed because C++ keeps the sign of a negative one. For 3 drawn
    // from 1 to 6, frame 0 has -9, which becomes offset 3 and shows 4; the count then runs 5, 6, 1
    // and so on to 3.
    const int32_t offset = ((drawn - low - COUNTING_FRAMES + frame + 1) % span + span) % span;
    return low + offset;
}

void probsim_animate(ProbSimState& s, const ProbOutcome& outcome, int16_t previous) {
    // Random numbers don't use the stage; their case clears the full width instead, as their boxes
    // begin to the left of it.
    if (s.screen != PROB_RANDOM) clear_stage();
    switch (s.screen) {
        case PROB_COIN:
            animate_coin(s, outcome);
            break;
        case PROB_DICE:
            animate_dice(s, outcome);
            break;
        case PROB_SPINNER:
            animate_spinner(s, outcome, previous);
            break;
        case PROB_MARBLE:
            animate_marble(s, outcome, previous);
            break;
        case PROB_CARD:
            animate_card(s, outcome, previous);
            break;
        case PROB_RANDOM:
            probsim_clear_rect(0, 0, DISP_WIDTH - 1, STAGE_HEIGHT);
            animate_numbers(s, outcome);
            break;
        default:
            // Returning here also skips the closing wait, since nothing was animated.
            return;
    }
    tick_delay_us(FINAL_WAIT_US);
}

void probsim_progress_draw(const ProbSimState& s, int32_t i) {
    // Random numbers have a counter of their own further to the right. Drawing and clearing must
    // choose the same rectangle, or a box is left on the screen.
    const bool random = s.screen == PROB_RANDOM;
    const int32_t x1 = random ? RANDOM_COUNTER_X1 : COUNTER_X1;
    const int32_t y1 = random ? RANDOM_COUNTER_Y1 : COUNTER_Y1;
    const int32_t x2 = random ? RANDOM_COUNTER_X2 : COUNTER_X2;
    const int32_t y2 = random ? RANDOM_COUNTER_Y2 : COUNTER_Y2;
    probsim_draw_box(x1, y1, x2, y2);
    // The frame is 39 x 23 pixels: three digits of the normal font (54 x 24) would run over it,
    // so the count is written in the small font, which fits.
    const int32_t width = COUNTER_DIGITS * SMALL_CELL;
    // Three small digits take 36 of the 39 pixels, so the number starts (39 - 36) / 2 = 1 pixel
    // inside the left edge.
    probsim_draw_number_px(COUNTER_DIGITS, i, x1 + (x2 - x1 + 1 - width) / 2, y1 + 3,
                           PROB_FONT_SMALL);
}

void probsim_progress_clear(const ProbSimState& s) {
    const bool random = s.screen == PROB_RANDOM;
    if (random) {
        probsim_clear_rect(RANDOM_COUNTER_X1, RANDOM_COUNTER_Y1, RANDOM_COUNTER_X2,
                           RANDOM_COUNTER_Y2);
    } else {
        probsim_clear_rect(COUNTER_X1, COUNTER_Y1, COUNTER_X2, COUNTER_Y2);
    }
}
