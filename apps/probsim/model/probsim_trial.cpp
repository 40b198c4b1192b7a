// The drawing and recording of one trial (see probsim_trial.h).
#include "apps/probsim/model/probsim_trial.h"

#include "apps/probsim/model/probsim_random.h"

namespace {

// Every pick in this file draws through here rather than from probsim_rand_int, so the stored
// state keeps up with the sequence. A trial of three dice therefore writes the item three times.
uint32_t draw(uint32_t a, uint32_t b) {
    const uint32_t r = probsim_rand_int(a, b);
    probsim_rand_save();
    return r;
}

// Values 2 to 6 are left out of a 32-card deck.
bool in_deck(int value_index, int deck_size) {
    return deck_size == 52 || value_index == 0 || value_index >= 6;
}

// Returns a type index, or -1 for an empty bag. Without replacement the marbles left serve as the
// weights, so a type's chance shrinks as it is drawn.
int pick_marble(ProbSimState& s) {
    const ProbExperimentSettings& set = s.settings[PROB_MARBLE];
    if (set.replacement != 0) return probsim_pick_weighted(s.weights[PROB_MARBLE].w, set.count);
    // This must come before the pick: with nothing left probsim_pick_weighted answers 0, and the
    // decrement would wrap that count to 65535. It looks at s.screen, so the marble screen has to
    // be the current one.
    if (probsim_any_left(s) < 0) return -1;
    const int type = probsim_pick_weighted(s.marbles_left, set.count);
    --s.marbles_left[type];
    return type;
}

// Returns suit * 13 + value index, 0..51 for both deck sizes, or -1 when the pack is used up.
int pick_card(ProbSimState& s) {
    const ProbExperimentSettings& set = s.settings[PROB_CARD];
    const int deck_size = set.size;
    if (set.replacement != 0) {
        const int r = static_cast<int>(draw(0, static_cast<uint32_t>(deck_size - 1)));
        if (deck_size == 52) return r;
        // A 32-card suit has 8 cards: m = 0 keeps value index 0 and m = 1..7 become 6..12, the
        // values in_deck lets through. For r = 19 the suit is 2 and m is 3, giving 2 * 13 + 8 =
        // 34.
        const int m = r % 8;
        return r / 8 * 13 + (m == 0 ? 0 : m + 5);
    }
    if (probsim_any_left(s) < 0) return -1;
    // Without replacement the cards still present are counted first, then the n-th of them is
    // taken, so each remaining card is equally likely. Both passes must skip the same cards, or n
    // could run past the last one.
    int total = 0;
    for (int d = 0; d < set.count; ++d) {
        for (int suit = 0; suit < 4; ++suit) {
            for (int v = 0; v < 13; ++v) {
                total += in_deck(v, deck_size) && s.card_present[d][suit][v] != 0;
            }
        }
    }
    int n = static_cast<int>(draw(0, static_cast<uint32_t>(total - 1)));
    for (int d = 0; d < set.count; ++d) {
        for (int suit = 0; suit < 4; ++suit) {
            for (int v = 0; v < 13; ++v) {
                if (!in_deck(v, deck_size) || s.card_present[d][suit][v] == 0) continue;
                if (n-- == 0) {
                    s.card_present[d][suit][v] = 0;
                    return suit * 13 + v;
                }
            }
        }
    }
    return -1;
}

// Each number is redrawn until it differs from the earlier ones of the trial; with replacement the
// comparing loop never runs and the first draw stands. Without it, the range must hold at least
// count numbers for this to end, which the check on loaded settings keeps.
void pick_numbers(ProbSimState& s, ProbOutcome& outcome) {
    const ProbExperimentSettings& set = s.settings[PROB_RANDOM];
    for (int i = 0; i < set.count; ++i) {
        bool repeated = false;
        do {
            outcome.v[i] = static_cast<int16_t>(draw(set.size, set.range_end));
            repeated = false;
            for (int j = 0; j < i && set.replacement == 0; ++j) {
                repeated = repeated || outcome.v[j] == outcome.v[i];
            }
        } while (repeated);
    }
}

}  // namespace

// Adds up the weights until the sum passes the drawn b. With weights 1, 3, 2 the draw is 0..5: 0
// picks index 0, 1..3 pick 1, and 4 or 5 pick 2.
int probsim_pick_weighted(const uint16_t* weights, int n) {
    uint32_t total = 0;
    for (int k = 0; k < n; ++k) total += weights[k];
    // A zero total answers index 0 without a draw; total - 1 would otherwise wrap around.
    if (total == 0) return 0;
    const uint32_t b = draw(0, total - 1);
    uint32_t sum = 0;
    for (int k = 0; k < n; ++k) {
        if (weights[k] == 0) continue;
        sum += weights[k];
        if (sum > b) return k;
    }
    return n - 1;
}

// Decides by s.screen and that screen's settings; an experiment with replacement, or without a bag
// or pack, gives 1.
int probsim_any_left(const ProbSimState& s) {
    if (s.screen == PROB_MARBLE && s.settings[PROB_MARBLE].replacement == 0) {
        for (int k = 0; k < s.settings[PROB_MARBLE].count; ++k) {
            if (s.marbles_left[k] > 0) return 1;
        }
        return -1;
    }
    if (s.screen == PROB_CARD && s.settings[PROB_CARD].replacement == 0) {
        const ProbExperimentSettings& set = s.settings[PROB_CARD];
        for (int d = 0; d < set.count; ++d) {
            for (int suit = 0; suit < 4; ++suit) {
                for (int v = 0; v < 13; ++v) {
                    if (in_deck(v, set.size) && s.card_present[d][suit][v] != 0) return 1;
                }
            }
        }
        return -1;
    }
    return 1;
}

// Values are zero-based classes for dice, spinner and marbles, a card code for cards, and the
// numbers themselves for the random experiment. Only the first count entries, or the first one
// alone, are written.
int16_t probsim_run_one(ProbSimState& s, ProbOutcome& outcome) {
    const ProbExperimentSettings& set = s.settings[s.screen];
    const uint16_t* w = s.weights[s.screen].w;
    switch (s.screen) {
        case PROB_COIN:
            for (int c = 0; c < set.count; ++c) {
                const uint32_t tails = w[0], heads = w[1];
                // A side of weight 0 cannot come up, so the result is settled without a draw and
                // the sequence does not advance.
                if (heads == 0) {
                    outcome.v[c] = 0;
                } else if (tails == 0) {
                    outcome.v[c] = 1;
                } else {
                    // The lowest tails values of the draw mean tails. With tails 3 and heads 1 the
                    // draw is 0..3, and only 3 gives heads.
                    outcome.v[c] = draw(0, tails + heads - 1) >= tails ? 1 : 0;
                }
            }
            break;
        case PROB_DICE:
            for (int d = 0; d < set.count; ++d) {
                outcome.v[d] = static_cast<int16_t>(probsim_pick_weighted(w, set.size));
            }
            break;
        case PROB_SPINNER:
            outcome.v[0] = static_cast<int16_t>(probsim_pick_weighted(w, set.count));
            break;
        case PROB_MARBLE:
            outcome.v[0] = static_cast<int16_t>(pick_marble(s));
            break;
        case PROB_CARD:
            outcome.v[0] = static_cast<int16_t>(pick_card(s));
            break;
        case PROB_RANDOM:
            pick_numbers(s, outcome);
            break;
        default:
            break;
    }
    return outcome.v[0];
}

// The caller raises s.trials first, so k is the zero-based number of this trial. An outcome of -1
// must not be passed in, since a marble's type indexes the row.
int probsim_record_trial(ProbSimState& s, const ProbOutcome& outcome) {
    const int k = s.trials - 1;
    const int c = s.settings[s.screen].count;
    if (k == 0) {
        s.graph_first_bar = 0;
        s.graph_cursor_bar = 0;
    }
    ProbTrialRow row{};
    // Stays -1 for cards and random numbers, which have no frequency bars.
    int bar = -1;
    switch (s.screen) {
        case PROB_COIN: {
            int heads = 0;
            for (int i = 0; i < c; ++i) {
                row.w[i] = static_cast<uint16_t>(outcome.v[i]);
                heads += outcome.v[i];
            }
            bar = heads;
            row.w[c] = static_cast<uint16_t>(heads);
            break;
        }
        case PROB_DICE: {
            int sum = 0;
            // The bar is the sum less the number of dice, so the lowest throw lands on bar 0.
            // Faces 4, 2, 6 give sum 12 and bar 9; three 20-sided dice reach bar 57, within
            // PROB_BARS.
            bar = 0;
            for (int i = 0; i < c; ++i) {
                row.w[i] = static_cast<uint16_t>(outcome.v[i] + 1);
                sum += outcome.v[i] + 1;
                bar += outcome.v[i];
            }
            row.w[c] = static_cast<uint16_t>(sum);
            break;
        }
        case PROB_SPINNER:
            row.w[0] = static_cast<uint16_t>(outcome.v[0] + 1);
            bar = outcome.v[0];
            break;
        case PROB_MARBLE:
            // One column per type: the drawn one holds 1, the others stay 0.
            row.w[outcome.v[0]] = 1;
            bar = outcome.v[0];
            break;
        case PROB_CARD:
            // Undoes the card code, counting from 1: code 34 gives value 9 and suit 3.
            row.w[0] = static_cast<uint16_t>(outcome.v[0] % 13 + 1);
            row.w[1] = static_cast<uint16_t>(outcome.v[0] / 13 + 1);
            break;
        case PROB_RANDOM: {
            int sum = 0;
            for (int i = 0; i < c; ++i) {
                row.w[i] = static_cast<uint16_t>(outcome.v[i]);
                sum += outcome.v[i];
            }
            // Six numbers and their sum fill all seven words of a row.
            row.w[c] = static_cast<uint16_t>(sum);
            break;
        }
        default:
            break;
    }
    if (bar >= 0 && bar < PROB_BARS) ++s.frequency[bar];
    int index = k;
    // Once the table is full, the rows move up by one and the new trial takes index 998.
    if (k >= PROB_ROWS) {
        for (int i = 0; i + 1 < PROB_ROWS; ++i) s.rows[i] = s.rows[i + 1];
        index = PROB_ROWS - 1;
    }
    // A single coin's last column counts the heads of all trials so far.
    if (s.screen == PROB_COIN && c == 1 && index > 0) {
        // The running count survives the shift above, because row index - 1 still holds the trial
        // just before this one.
        row.w[1] = static_cast<uint16_t>(row.w[1] + s.rows[index - 1].w[1]);
    }
    s.rows[index] = row;
    // Keeps the new row last in a window of five: index 10 gives top 6 and cursor 4, index 2 gives
    // top 0 and cursor 2.
    s.table_top = static_cast<int16_t>(index > 4 ? index - 4 : 0);
    s.table_cursor = static_cast<int16_t>(index - s.table_top);
    return index;
}
