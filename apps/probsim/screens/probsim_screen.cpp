// The experiment screen, its runs and its views (see probsim_screen.h).
#include "apps/probsim/screens/probsim_screen.h"

#include "apps/probsim/model/probsim_trial.h"
#include "apps/probsim/screens/probsim_anim.h"
#include "apps/probsim/screens/probsim_export.h"
#include "apps/probsim/screens/probsim_graph.h"
#include "apps/probsim/screens/probsim_labels.h"
#include "apps/probsim/screens/probsim_popups.h"
#include "apps/probsim/screens/probsim_settings_screen.h"
#include "apps/probsim/screens/probsim_table.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "engines/graph/graph_cursor.h"
#include "number/number_forms.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"

namespace {

// Runs one experiment's screen: it waits for keys, performs trials and switches between the split,
// table and graph views until the user leaves. ProbSimState carries the trials, the view and the
// cursor flag; ScreenLoop carries the bar wanted, the bar shown and a redraw request. A handler
// that changes the view sets that request, and the next turn of the loop draws the views and then
// the bar. probsim_run_trials instead draws as it goes, and the loop afterwards only checks
// whether the bar must change.
constexpr int32_t MENU_ID = 0;
constexpr int32_t CONTENT_FIRST_ROW = 24;  // screen rows of the content area
constexpr int32_t CONTENT_LAST_ROW = 215;
// The pause that closes a run of several trials: a sleep of the host, so that it costs no
// processor time in the window and no real time on the tests' simulated clock.
constexpr uint32_t CLOSING_PAUSE_MS = 250;
// The low byte of s.view names the view. PROB_VIEW_CURSOR shares the same word, so views are
// compared through view_of, which masks it off.
constexpr uint16_t VIEW_MASK = 0xFF;
constexpr int16_t NO_OUTCOME = -1;

// The registered bar (the table keeps the pointer).
FkeyMenu screen_menu;

constexpr FkeyMenuItem control(int16_t label, int32_t code) {
    return probsim_item(label, code);
}

// System label codes of the bar.
constexpr int16_t LABEL_STORE = 69;
constexpr int16_t LABEL_CLEAR = 511;
constexpr int16_t LABEL_TABLE = 135;
constexpr int16_t LABEL_GRAPH = 784;
constexpr int16_t LABEL_SPLIT = 705;
constexpr int16_t LABEL_TRACE = 558;

struct RunKey {
    int16_t label;
    int32_t code;
};
// By experiment 1..6.
constexpr RunKey kRunKeys[PROB_EXPERIMENTS] = {
    {0, 0},
    {PL_TOSS, PROB_CODE_RUN_COIN},
    {PL_ROLL, PROB_CODE_RUN_DICE},
    {PL_SPIN, PROB_CODE_RUN_SPINNER},
    {PL_GRAB, PROB_CODE_RUN_MARBLE},
    {PL_DRAW, PROB_CODE_RUN_CARD},
    {PL_TRY, PROB_CODE_RUN_RANDOM},
};

// Card draw and random numbers have only a table, which the drawing code shows for them whatever
// the view says.
bool has_graph(const ProbSimState& s) {
    return s.screen != PROB_CARD && s.screen != PROB_RANDOM;
}

int view_of(const ProbSimState& s) {
    return s.view & VIEW_MASK;
}

bool cursor_shown(const ProbSimState& s) {
    return (s.view & PROB_VIEW_CURSOR) != 0;
}

// The search starts at PROB_COIN because entry 0 holds code 0, which would otherwise match a key
// code of 0.
bool is_run_key(int32_t code) {
    for (int e = PROB_COIN; e <= PROB_RANDOM; ++e) {
        if (kRunKeys[e].code == code) return true;
    }
    return false;
}

void show_content() {
    lcd_request_rows_update(CONTENT_FIRST_ROW, CONTENT_LAST_ROW);
}

// Drops the engine's cursor and the flag together. Without the flag it does nothing, so callers
// need not test first.
void hide_cursor(ProbSimState& s) {
    if (!cursor_shown(s)) return;
    graph_cursor_hide();
    s.view = static_cast<uint16_t>(s.view & ~PROB_VIEW_CURSOR);
}

// The first word of the last trial, for the animation that puts a marble or card back.
int16_t previous_word = NO_OUTCOME;

// The screen's own state while it runs.
struct ScreenLoop {
    int kind = PROB_MENU_SPLIT;
    int shown_kind = -1;      // the kind of the bar on screen; -1 none yet
    bool shown_data = false;  // whether the bar on screen was built with trials
    // Starts true so that the first turn of the loop draws the whole screen.
    bool redraw = true;
};

void register_bar(const ProbSimState& s, ScreenLoop& loop) {
    if (!has_graph(s)) loop.kind = PROB_MENU_SPLIT;
    const bool data = s.trials > 0;
    // The presence of trials counts as well as the kind: the first trial in the split view leaves
    // the kind alone but adds the keys F3 to F6, so the bar has to be built again.
    if (loop.kind == loop.shown_kind && data == loop.shown_data) return;
    const FkeyMenu menu = probsim_screen_menu(s, loop.kind);
    (void)probsim_menu_prepare(menu, PROB_LABELS_EXPERIMENT, screen_menu);
    fkey_register_menu(MENU_ID, &screen_menu);
    fkey_draw_bar();
    loop.shown_kind = loop.kind;
    loop.shown_data = data;
}

void redraw_all(ProbSimState& s, ScreenLoop& loop) {
    disp_fill_content(COLOR_WHITE);
    // Without trials the screen returns to the split view, as after clearing from the graph view;
    // its bar is the one that offers the run keys.
    if (s.trials == 0) {
        s.view = PROB_VIEW_SPLIT;
        loop.kind = PROB_MENU_SPLIT;
    }
    probsim_draw_views(s);
    // Forgetting the shown kind keeps register_bar from returning early, so the bar is drawn again
    // even when kind and data are unchanged.
    loop.shown_kind = -1;
    register_bar(s, loop);
    lcd_request_full_update();
    loop.redraw = false;
}

// The kind a SHIFT bar falls back to.
int unshifted_kind(const ProbSimState& s) {
    return cursor_shown(s) ? PROB_MENU_CURSOR : PROB_MENU_GRAPH;
}

void run(ProbSimState& s, int32_t n) {
    ProbOutcome outcome{};
    (void)probsim_run_trials(s, n, outcome, &previous_word);
}

// The cursor key of the graph view: shown, it goes; hidden, it comes.
void toggle_cursor(ProbSimState& s, ScreenLoop& loop) {
    if (cursor_shown(s)) {
        hide_cursor(s);
        // Key 0 asks for a plain drawing. hide_cursor has to come first, so that the graph is
        // drawn with the cursor flag already clear.
        probsim_view_key(s, 0);
        loop.kind = PROB_MENU_GRAPH;
    } else {
        probsim_view_key(s, PROB_CODE_GRAPH_CURSOR);
        loop.kind = PROB_MENU_CURSOR;
    }
    show_content();
}

}  // namespace

// Starts from six empty keys and fills in those the kind needs. For a coin without trials that is
// TOSS and +n; after the first trial the store, clear, table and graph keys join them.
FkeyMenu probsim_screen_menu(const ProbSimState& s, int kind) {
    FkeyMenu m = probsim_blank_menu();
    const bool data = s.trials > 0;
    // With data F3 and F4 export and clear; F5 and F6 change the view.
    auto view_keys = [&m](int16_t f5, int32_t f5_code, int16_t f6, int32_t f6_code) {
        m.items[2] = control(LABEL_STORE, PROB_CODE_EXPORT);
        m.items[3] = control(LABEL_CLEAR, PROB_CODE_CLEAR);
        m.items[4] = control(f5, f5_code);
        m.items[5] = control(f6, f6_code);
    };
    switch (kind) {
        case PROB_MENU_SPLIT: {
            m.items[0] = control(kRunKeys[s.screen].label, kRunKeys[s.screen].code);
            m.items[1] = control(PL_PLUS_N, PROB_CODE_RUN_N);
            if (!data) break;
            view_keys(LABEL_TABLE, PROB_CODE_TABLE_VIEW, LABEL_GRAPH, PROB_CODE_GRAPH_VIEW);
            // Without a graph there is no other view to change to, so the two view keys just set
            // are emptied again.
            if (!has_graph(s)) m.items[4] = m.items[5] = probsim_item_empty();
            break;
        }
        case PROB_MENU_TABLE:
            view_keys(LABEL_SPLIT, PROB_CODE_SPLIT_VIEW, LABEL_GRAPH, PROB_CODE_GRAPH_VIEW);
            break;
        case PROB_MENU_GRAPH:
            view_keys(LABEL_TABLE, PROB_CODE_TABLE_VIEW, LABEL_SPLIT, PROB_CODE_SPLIT_VIEW);
            break;
        case PROB_MENU_GRAPH_SHIFT:
            m.items[0] = control(LABEL_TRACE, PROB_CODE_GRAPH_CURSOR);
            break;
        // PROB_MENU_CURSOR ends here with a blank bar. Its empty F1 passes KEY_CTRL_F1 through,
        // which the screen loop uses to take the cursor away.
        default:
            break;
    }
    return m;
}

void probsim_draw_views(ProbSimState& s, bool data_only) {
    const int view = view_of(s);
    const int32_t key = data_only ? PROB_KEY_DATA_ONLY : 0;
    // The cursor belongs to the graph view alone, so drawing any other view drops a leftover flag.
    if (view != PROB_VIEW_GRAPH) s.view = static_cast<uint16_t>(s.view & ~PROB_VIEW_CURSOR);
    if (view == PROB_VIEW_SPLIT || view == PROB_VIEW_TABLE || !has_graph(s)) {
        (void)probsim_table_draw(s, key);
    }
    if (has_graph(s) && (view == PROB_VIEW_SPLIT || view == PROB_VIEW_GRAPH)) {
        (void)probsim_draw(s, key, nullptr);
    }
}

// Shares a key out between the visible parts. In the split view UP and DOWN go to the table, LEFT
// and RIGHT to the graph, and key 0 redraws both; in the graph view alone UP and DOWN have no
// effect.
void probsim_view_key(ProbSimState& s, int32_t key) {
    const int view = view_of(s);
    const bool table = view == PROB_VIEW_SPLIT || view == PROB_VIEW_TABLE || !has_graph(s);
    const bool graph = has_graph(s) && (view == PROB_VIEW_SPLIT || view == PROB_VIEW_GRAPH);
    const bool vertical = key == KEY_CTRL_UP || key == KEY_CTRL_DOWN;
    if (table && (key == 0 || vertical)) (void)probsim_table_draw(s, key);
    if (graph && !vertical) (void)probsim_draw(s, key, nullptr);
}

// Performs up to n trials, stopping early at the trial limit, when probsim_run_one answers -1, or
// on a break. On entry *last holds the first word of the trial before, which the animation needs;
// on return it holds that of the newest trial. A negative answer means nothing is left to draw.
int probsim_run_trials(ProbSimState& s, int32_t n, ProbOutcome& outcome, int16_t* last) {
    const ProbExperimentSettings& set = s.settings[s.screen];
    if (cursor_shown(s)) {
        hide_cursor(s);
        show_content();
    }
    // Any refresh setting other than 1, 20 or 50 becomes 0, which leaves the data undrawn until
    // the run ends.
    const int32_t period =
        set.refresh == 1 || set.refresh == 20 || set.refresh == 50 ? set.refresh : 0;
    busy_show_first_frame();
    (void)busy_arm_break();
    const int16_t previous = *last;
    bool last_on_screen = false;
    bool drew_any = false;
    // After the first whole drawing of the run only the rows and the bars change.
    bool drawn_whole = false;
    auto redraw = [&s, &drawn_whole]() {
        probsim_draw_views(s, drawn_whole);
        drawn_whole = true;
    };
    for (int32_t i = 0; i < n; ++i) {
        // Tested before each trial, so the count stops at the limit and the trials already made
        // are kept.
        if (s.trials >= PROB_MAX_TRIALS) {
            (void)probsim_notice_too_many();
            break;
        }
        outcome = ProbOutcome{};
        if (probsim_run_one(s, outcome) == -1) break;
        drew_any = true;
        // Only the first trial of a run is animated. The views are then redrawn before that trial
        // is counted and recorded, so they still show the data without it.
        if (i == 0 && set.animation != 0) {
            probsim_animate(s, outcome, previous);
            drawn_whole = false;  // the animation drew over the views
            redraw();
        }
        ++s.trials;
        (void)probsim_record_trial(s, outcome);
        last_on_screen = false;
        // With a refresh of 20 and n = 50 the data is drawn after trials 20 and 40. The last ten
        // leave last_on_screen false, so the closing step draws once more.
        if (period != 0 && (i + 1) % period == 0) {
            redraw();
            last_on_screen = true;
        }
        if (n > 1) probsim_progress_draw(s, i + 1);
        show_content();
        // Polled after the trial is recorded, so a break keeps the trial just made and gives up
        // only the rest.
        if (n > 1 && busy_tick_check_break() != 0) {
            (void)err_raise(CALC_ERR_BREAK);
            break;
        }
    }
    if (n > 1) {
        host_sleep_ms(CLOSING_PAUSE_MS);
        if (s.screen == PROB_RANDOM) {
            // The random numbers' counter box lies on the table's headings, above the rows a
            // redraw of the data clears: the table is drawn again whole.
            probsim_draw_views(s, false);
        } else if (last_on_screen) {
            probsim_progress_clear(s);
        } else {
            redraw();
        }
    } else if (!last_on_screen) {
        redraw();
    }
    show_content();
    const int left = probsim_any_left(s);
    *last = left < 0 ? NO_OUTCOME : (drew_any ? outcome.v[0] : previous);
    // The notice waits until the final data has been drawn, so its popup opens over the finished
    // result.
    if (left < 0) {
        if (s.screen == PROB_CARD) (void)probsim_notice_no_cards();
        if (s.screen == PROB_MARBLE) (void)probsim_notice_no_marbles();
    }
    return left;
}

int probsim_experiment_screen(ProbSimState& s) {
    const FkeyMenusKept menus_kept(0, 1, FkeyKept::app_menus);
    // The menu table keeps the pointer, so the bar is blanked before it is registered; otherwise
    // it would still hold the keys of the experiment shown before.
    screen_menu = probsim_blank_menu();
    fkey_register_menu(MENU_ID, &screen_menu);
    fkey_open_level(MENU_ID);
    s.view = PROB_VIEW_SPLIT;
    previous_word = NO_OUTCOME;
    ScreenLoop loop;
    int answer = PROB_ANSWER_EXIT;
    for (bool done = false; !done;) {
        if (loop.redraw) redraw_all(s, loop);
        // Needed even without a redraw: a run or a SHIFT key changes the trials or the kind
        // without setting loop.redraw. It returns at once when the bar is still right.
        register_bar(s, loop);
        KeyCode key = 0;
        const int is_char = key_wait(&key);
        // Once the shift state has ended, any key but SHIFT takes the shifted bar away. This comes
        // before the key is handled, so the handlers below see the unshifted kind.
        if (loop.kind == PROB_MENU_GRAPH_SHIFT && key != KEY_CTRL_SHIFT &&
            system_state.shift_state != KEY_STATE_SHIFT) {
            loop.kind = unshifted_kind(s);
        }
        if (is_char != 0) continue;
        // EXE repeats the run key in the split view only; in the table and graph views it falls
        // through to the switch and does nothing.
        if (is_run_key(key) || (key == KEY_CTRL_EXE && view_of(s) == PROB_VIEW_SPLIT)) {
            run(s, static_cast<int32_t>(s.settings[s.screen].attempts));
            continue;
        }
        switch (key) {
            case PROB_CODE_RUN_N: {
                hide_cursor(s);
                // A local copy: the number typed serves this one run and the attempts setting
                // stays as it was.
                int32_t n = static_cast<int32_t>(s.settings[s.screen].attempts);
                if (probsim_ask_attempts(&n) == 1) run(s, n);
                break;
            }
            case PROB_CODE_EXPORT:
                hide_cursor(s);
                if (probsim_export_screen(s) == PROB_ANSWER_QUIT) {
                    answer = PROB_ANSWER_QUIT;
                    done = true;
                }
                loop.redraw = true;
                break;
            case KEY_CTRL_SETUP:
                hide_cursor(s);
                // The cursor has just been hidden, so the shifted bar falls back to the graph bar
                // and not to the cursor bar.
                if (loop.kind == PROB_MENU_GRAPH_SHIFT) loop.kind = PROB_MENU_GRAPH;
                if (probsim_settings_screen(s) == PROB_ANSWER_QUIT) {
                    answer = PROB_ANSWER_QUIT;
                    done = true;
                }
                loop.redraw = true;
                break;
            case PROB_CODE_TABLE_VIEW:
                s.view = PROB_VIEW_TABLE;
                loop.kind = PROB_MENU_TABLE;
                loop.redraw = true;
                break;
            case PROB_CODE_GRAPH_VIEW:
                s.view = PROB_VIEW_GRAPH;
                loop.kind = PROB_MENU_GRAPH;
                loop.redraw = true;
                break;
            case PROB_CODE_SPLIT_VIEW:
                hide_cursor(s);
                s.view = PROB_VIEW_SPLIT;
                loop.kind = PROB_MENU_SPLIT;
                loop.redraw = true;
                break;
            case PROB_CODE_CLEAR:
                if (s.trials <= 0) break;
                hide_cursor(s);
                // The saved word is dropped with the data, since the next animation must not put
                // back a marble or card from the cleared run. The redraw follows whatever was
                // answered.
                if (probsim_confirm_clear() == 1) {
                    probsim_experiment_reset(s);
                    previous_word = NO_OUTCOME;
                }
                loop.redraw = true;
                break;
            case PROB_CODE_GRAPH_CURSOR:
                if (view_of(s) == PROB_VIEW_GRAPH) toggle_cursor(s, loop);
                break;
            // Arrives when F1 has no item, as on the graph and cursor bars, and does the same
            // there as the trace key of the shifted bar.
            case KEY_CTRL_F1:
                if (view_of(s) == PROB_VIEW_GRAPH && s.trials > 0) toggle_cursor(s, loop);
                break;
            case KEY_CTRL_SHIFT:
                if (loop.kind == PROB_MENU_GRAPH_SHIFT) {
                    loop.kind = unshifted_kind(s);
                } else if (view_of(s) == PROB_VIEW_GRAPH && s.trials > 0 &&
                           system_state.shift_state == KEY_STATE_SHIFT) {
                    loop.kind = PROB_MENU_GRAPH_SHIFT;
                }
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                probsim_view_key(s, key);
                show_content();
                break;
            case KEY_CTRL_EXIT:
                // EXIT works in two steps: with the cursor shown it only returns to the split
                // view, and without it the user is asked before the screen is left.
                if (cursor_shown(s)) {
                    hide_cursor(s);
                    s.view = PROB_VIEW_SPLIT;
                    loop.kind = PROB_MENU_SPLIT;
                    loop.redraw = true;
                } else if (probsim_confirm_clear() == 1) {
                    answer = PROB_ANSWER_EXIT;
                    done = true;
                }
                break;
            case KEY_CTRL_QUIT:
                if (loop.kind == PROB_MENU_GRAPH_SHIFT) loop.kind = unshifted_kind(s);
                if (probsim_confirm_clear() == 1) {
                    answer = PROB_ANSWER_QUIT;
                    done = true;
                }
                break;
            default:
                break;
        }
    }
    // Hiding the cursor first keeps its flag out of previous_view. Screen and view are saved
    // before they are overwritten with the menu's values.
    hide_cursor(s);
    fkey_close_level();
    s.previous_screen = s.screen;
    s.previous_view = s.view;
    s.screen = PROB_MENU;
    s.view = 0;
    return answer;
}
