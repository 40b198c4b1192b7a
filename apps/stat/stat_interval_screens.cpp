// The six confidence-interval screens of the INTR menu (see stat_screens.h).
#include <cstring>

#include "apps/stat/stat_form.h"
#include "apps/stat/stat_result_screen.h"
#include "apps/stat/stat_save.h"
#include "apps/stat/stat_screen_common.h"
#include "apps/stat/stat_screens.h"
#include "eval/stat_result_vars.h"
#include "statlib/stest_intervals.h"
#include "storage/graph/graph_numbers.h"
#include "storage/stat_results.h"
#include "sysui/error_box.h"

namespace {

// Runs a confidence-interval screen from input form to result page. The menu character selects a
// table row, and the data mode selects which of its two line lists the form shows. On execute, the
// settings go through the save conflict check, the interval computation, the storing of result
// variables and the saving of the displayed values, in that order; a failure at one of these steps
// leads back to the form. The settings record carries the input through the whole path, while a
// fresh result list collects what the result page shows.
struct IntervalForm {
    char id;
    StatFormLines variable_lines;
    StatFormLines list_lines;  // empty: no Data line
    uint32_t conflicts;
};

// The numbers are FormLineKind codes from top to bottom. Row '=' in variable mode reads Data (1),
// C-Level (11), sigma (20), x-bar (23), n (17), Save Res (61), Execute (63); in list mode List
// (35) and Freq (26) replace x-bar and n. A new row also needs a case in compute(), which
// otherwise answers CALC_ERR_SYSTEM.
constexpr IntervalForm kForms[] = {
    {'=',
     {1, 11, 20, 23, 17, 61, 63},
     {1, 11, 20, 35, 26, 61, 63},
     STAT_CHECK_LIST1 | STAT_CHECK_FREQ},
    {'>',
     {1, 11, 21, 22, 24, 18, 25, 19, 61, 63},
     {1, 11, 21, 22, 36, 37, 40, 41, 61, 63},
     STAT_CHECK_LIST1 | STAT_CHECK_LIST2 | STAT_CHECK_FREQ | STAT_CHECK_FREQ2},
    {'?', {11, 13, 17, 61, 63}, {}, 0},
    {'@', {11, 14, 18, 15, 19, 61, 63}, {}, 0},
    {'A', {1, 11, 23, 43, 17, 61, 63}, {1, 11, 35, 26, 61, 63}, STAT_CHECK_LIST1 | STAT_CHECK_FREQ},
    {'B',
     {1, 11, 24, 44, 18, 25, 45, 19, 12, 61, 63},
     {1, 11, 36, 37, 40, 41, 12, 61, 63},
     STAT_CHECK_LIST1 | STAT_CHECK_LIST2 | STAT_CHECK_FREQ | STAT_CHECK_FREQ2},
};

const IntervalForm* form_of(int32_t id) {
    for (const IntervalForm& f : kForms) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

using Out = StatResultList;

// The computation, the result variables and the display values of the screen: 0, or the code
// (already shown).
uint16_t compute(int32_t id, const StatApRecord& ap, int32_t list_mode, Out& out) {
    const int32_t angle = system_state.angle_unit;
    const bool list = list_mode == 1;
    uint16_t code = 0;
    switch (id) {
        case '=': {
            // The record is filled by position, so the order here must follow its fields: the
            // inputs first, then empty outputs for the computation to fill. The other cases do the
            // same.
            OneSampleZIntervalRec r{angle,        ap.c_level, ap.sigma, ap.xbar, ap.n, ap.list1,
                                    ap.freq_list, {},         {},       {},      {},   {}};
            {
                // The inner block ends the life of exact_off right after the computation, before
                // the results are stored. The other cases keep the same scope.
                const StatExactOff exact_off;
                code = stest_one_sample_z_interval(r, list_mode);
            }
            // A computation error leaves the switch to be shown once at the end of the function. A
            // store error returns directly, so no second error box is raised for it here.
            if (code != 0) break;
            if ((code = stat_store_z1_interval(list_mode, r, 1)) != 0) return code;
            out.add(r.left, RES_LOWER);
            out.add(r.right, RES_UPPER);
            // In list mode the statistics come from the record, computed from the list; in
            // variable mode the numbers the user typed are shown again.
            out.add(list ? r.mean_out : ap.xbar, RES_XBAR);
            // Variable mode has no Sx to show: this form asks for sigma, not for a sample
            // deviation.
            if (list) out.add(r.sx_out, RES_SX);
            out.add(list ? r.n_out : ap.n, RES_N);
            break;
        }
        case '>': {
            // The first sample uses the fields shared with the one-sample screens (sigma, xbar, n,
            // list1, freq_list), the second those marked with a 2.
            TwoSampleZIntervalRec r{angle,    ap.c_level, ap.sigma,     ap.sigma2,
                                    ap.xbar,  ap.xbar2,   ap.n,         ap.n2,
                                    ap.list1, ap.list2,   ap.freq_list, ap.freq2_list,
                                    {},       {},         {},           {},
                                    {},       {},         {},           {}};
            {
                const StatExactOff exact_off;
                code = stest_two_sample_z_interval(r, list_mode);
            }
            if (code != 0) break;
            if ((code = stat_store_z2_interval(list_mode, r, 1)) != 0) return code;
            out.add(r.left, RES_LOWER);
            out.add(r.right, RES_UPPER);
            out.add(list ? r.mean1_out : ap.xbar, RES_XBAR1);
            out.add(list ? r.mean2_out : ap.xbar2, RES_XBAR2);
            if (list) {
                out.add(r.sx1_out, RES_SX1);
                out.add(r.sx2_out, RES_SX2);
            }
            out.add(list ? r.n1_out : ap.n, RES_N1);
            out.add(list ? r.n2_out : ap.n2, RES_N2);
            break;
        }
        case '?': {
            OnePropZIntervalRec r{angle, ap.c_level, ap.x, ap.n, {}, {}, {}};
            {
                const StatExactOff exact_off;
                code = stest_one_prop_z_interval(r);
            }
            if (code != 0) break;
            // The result variables n, Lower, Upper, p̂ written here.
            const BcdNumber values[4] = {ap.n, r.left, r.right, r.p_hat};
            // The count 4 must match the length of values, and the order of the array decides
            // which variable receives which number.
            if ((code = stat_store_results(STAT_SCREEN_ZP1_INTERVAL, 0, 0, 4, values, 1)) != 0) {
                return code;
            }
            out.add(r.left, RES_LOWER);
            out.add(r.right, RES_UPPER);
            out.add(r.p_hat, RES_PHAT);
            out.add(ap.n, RES_N);
            break;
        }
        case '@': {
            // The record takes both x values before both n values, although the form asks for them
            // in pairs: x1, n1, x2, n2.
            TwoPropZIntervalRec r{angle, ap.c_level, ap.x, ap.x2, ap.n, ap.n2, {}, {}, {}, {}};
            {
                const StatExactOff exact_off;
                code = stest_two_prop_z_interval(r);
            }
            if (code != 0) break;
            if ((code = stat_store_zp2_interval(r, 1)) != 0) return code;
            out.add(r.left, RES_LOWER);
            out.add(r.right, RES_UPPER);
            out.add(r.p_hat1, RES_PHAT1);
            out.add(r.p_hat2, RES_PHAT2);
            out.add(ap.n, RES_N1);
            out.add(ap.n2, RES_N2);
            break;
        }
        case 'A': {
            OneSampleTIntervalRec r{angle,        ap.c_level, ap.xbar, ap.sx, ap.n, ap.list1,
                                    ap.freq_list, {},         {},      {},    {},   {}};
            {
                const StatExactOff exact_off;
                code = stest_one_sample_t_interval(r, list_mode);
            }
            if (code != 0) break;
            if ((code = stat_store_t1_interval(list_mode, r, 1)) != 0) return code;
            out.add(r.left, RES_LOWER);
            out.add(r.right, RES_UPPER);
            out.add(list ? r.mean_out : ap.xbar, RES_XBAR);
            out.add(list ? r.sx_out : ap.sx, RES_SX);
            out.add(list ? r.n_out : ap.n, RES_N);
            break;
        }
        case 'B': {
            // The Pooled setting reaches the computation as 1 or 0: a stored value other than 1
            // counts as not pooled. The same test below decides whether sp is shown.
            TwoSampleTIntervalRec r{angle,
                                    ap.c_level,
                                    ap.xbar,
                                    ap.xbar2,
                                    ap.sx,
                                    ap.sx2,
                                    ap.n,
                                    ap.n2,
                                    ap.list1,
                                    ap.list2,
                                    ap.freq_list,
                                    ap.freq2_list,
                                    ap.pooled == 1 ? 1 : 0,
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {}};
            {
                const StatExactOff exact_off;
                code = stest_two_sample_t_interval(r, list_mode);
            }
            if (code != 0) break;
            if ((code = stat_store_t2_interval(list_mode, r, 1)) != 0) return code;
            out.add(r.left, RES_LOWER);
            out.add(r.right, RES_UPPER);
            out.add(r.df, RES_DF);
            out.add(list ? r.mean1_out : ap.xbar, RES_XBAR1);
            out.add(list ? r.mean2_out : ap.xbar2, RES_XBAR2);
            out.add(list ? r.sx1_out : ap.sx, RES_SX1);
            out.add(list ? r.sx2_out : ap.sx2, RES_SX2);
            if (ap.pooled == 1) out.add(r.sp, RES_SP);
            out.add(list ? r.n1_out : ap.n, RES_N1);
            out.add(list ? r.n2_out : ap.n2, RES_N2);
            break;
        }
        default:
            // Not reached from stat_interval_screen, because form_of() accepts just the six ids
            // that have a case here.
            return CALC_ERR_SYSTEM;
    }
    if (code != 0) {
        (void)err_raise(code);
        return code;
    }
    return 0;
}

}  // namespace

int stat_interval_screen(int32_t menu_char, StatApRecord& settings, StatApXRecord& settings_x) {
    const IntervalForm* form = form_of(menu_char);
    if (form == nullptr) return STAT_SCREEN_EXIT;
    const bool has_data_line = !form->list_lines.empty();
    // Cursor and scroll position live outside the loop, so the user comes back to the same line
    // after an error or a result page.
    int32_t cur = 1;
    int32_t top = 1;
    for (;;) {
        // Evaluated on each pass, because the form may have changed data_mode; the other line list
        // then takes effect at once. Forms without a Data line ignore a data_mode left at 1 by
        // another screen.
        const bool list = has_data_line && settings.data_mode == 1;
        const StatFormLines& lines = list ? form->list_lines : form->variable_lines;
        // The engine takes the number of lines from the settings, so this must be set before the
        // form runs.
        settings.line_count = static_cast<int16_t>(lines.count);
        BcdNumber values[STAT_FORM_MAX_LINES] = {};
        stat_form_values(settings, settings_x, lines, values);
        const FormResult r = stat_input_form(settings, cur, top, settings_x, values, lines.kinds);
        if (r == stat_form_quit) return STAT_SCREEN_QUIT;
        if (r == stat_form_exit) return STAT_SCREEN_EXIT;
        // A changed form, DRAW and the graph switch all come here and simply show the form again
        // with freshly read values.
        if (r != stat_form_execute) continue;
        // The proportion forms '?' and '@' use no lists, so they skip the check.
        if (has_data_line &&
            stat_save_res_conflict(settings, settings_x, settings.save_res, form->conflicts) != 0) {
            continue;
        }
        // Comes before compute(), which stores the new results; deleting later could remove them.
        item_stat_temp_delete();
        stat_calc_start();
        Out out;
        // Errors have already been shown, so the form just returns with the input unchanged.
        if (compute(menu_char, settings, list ? 1 : 0, out) != 0) continue;
        if (stat_store_values(out.results.values, out.results.count, 1, settings.save_res) != 0) {
            continue;
        }
        // An answer other than QUIT falls through to the loop and reopens the form.
        if (stat_result_screen(out.results, out.kinds, 0, settings, settings_x) ==
            STAT_RESULT_QUIT) {
            return STAT_SCREEN_QUIT;
        }
    }
}
