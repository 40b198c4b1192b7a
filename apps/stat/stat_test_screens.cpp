// The eleven hypothesis-test screens of the TEST menu (see stat_screens.h): one loop, with the
// forms, computations and graphs of each test in tables and switches.
#include <cstring>

#include "apps/stat/stat_anova_screen.h"
#include "apps/stat/stat_form.h"
#include "apps/stat/stat_profile.h"
#include "apps/stat/stat_result_screen.h"
#include "apps/stat/stat_save.h"
#include "apps/stat/stat_screen_common.h"
#include "apps/stat/stat_screens.h"
#include "engines/sgraph/stat_result_graph.h"
#include "eval/stat_result_vars.h"
#include "statlib/stest_anova.h"
#include "statlib/stest_chi_f.h"
#include "statlib/stest_linreg.h"
#include "statlib/stest_tests.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/stat_results.h"
#include "sysui/error_box.h"

namespace {

// Runs the hypothesis tests through one loop driven by a table of forms. Each entry point passes
// its menu character to test_screen, which shows the form, checks the lists, calls compute and
// then opens either a graph or the result screen before returning to the form. The character
// selects the table row and the cases in compute, graph_of and extra_checks, so a new test needs
// an entry in each place that applies to it. The computed records outlive a pass of the loop,
// which lets a graph be shown again without computing. The checks must come before compute,
// because compute overwrites lists, matrices and result variables.
struct TestForm {
    char id;
    StatFormLines list_lines;
    StatFormLines variable_lines;  // empty: the list form always
    // STAT_CHECK bits naming the lists that must not clash with the Save Res list; 0 skips that
    // check.
    uint32_t conflicts;
    // Handed to stat_result_screen. ANOVA has its own result screen, so the value in its row is
    // not used.
    int32_t label_column;
    // False for ';' alone, which keeps working on the records its caller passed in; screen_id and
    // graph_valid are then not set by the loop either.
    bool rereads;  // the settings read again at each pass
};

// For the tests on one sample, '5' and '9'. The check with these bits runs only while the form is
// in list mode.
constexpr uint32_t kOneList = STAT_CHECK_LIST1 | STAT_CHECK_FREQ;
constexpr uint32_t kTwoLists =
    STAT_CHECK_LIST1 | STAT_CHECK_LIST2 | STAT_CHECK_FREQ | STAT_CHECK_FREQ2;

// The numbers are line kinds in display order, list form first and variable form second. The last
// kind matters to the loop: only a form that ends in FORM_EXECUTE_DRAW can draw or show a graph.
// No form may have more than STAT_FORM_MAX_LINES lines, because the loop's array of shown values
// has that size.
constexpr TestForm kForms[] = {
    {'5',
     {1, 59, 53, 20, 35, 26, 61, 75, 62},
     {1, 59, 53, 20, 23, 17, 61, 75, 62},
     kOneList,
     1,
     true},
    {'6',
     {1, 60, 21, 22, 36, 37, 40, 41, 61, 75, 62},
     {1, 60, 21, 22, 24, 18, 25, 19, 61, 75, 62},
     kTwoLists,
     0,
     true},
    {'7', {57, 2, 13, 17, 61, 75, 62}, {}, 0, 1, true},
    {'8', {58, 14, 18, 15, 19, 61, 75, 62}, {}, 0, 3, true},
    {'9', {1, 59, 53, 35, 26, 61, 75, 62}, {1, 59, 53, 23, 43, 17, 61, 75, 62}, kOneList, 1, true},
    {':',
     {1, 60, 36, 37, 40, 41, 12, 61, 75, 62},
     {1, 60, 24, 44, 18, 25, 45, 19, 12, 61, 75, 62},
     kTwoLists,
     0,
     true},
    {';',
     {51, 38, 39, 26, 61, 63},
     {},
     STAT_CHECK_LIST1 | STAT_CHECK_LIST2 | STAT_CHECK_FREQ,
     2,
     false},
    {'2', {49, 50, 61, 75, 62}, {}, 0, 3, true},
    {'R',
     {70, 71, 9, 72, 61, 75, 62},
     {},
     STAT_CHECK_OBSERVED | STAT_CHECK_EXPECTED | STAT_CHECK_CNTRB,
     3,
     true},
    {'3',
     {1, 34, 36, 37, 40, 41, 61, 75, 62},
     {1, 34, 44, 18, 45, 19, 61, 75, 62},
     kTwoLists,
     0,
     true},
    {'4', {29, 27, 28, 65, 63}, {}, STAT_CHECK_ANOVA, 0, true},
};
// ANOVA with two factors.
constexpr StatFormLines kAnova2Lines{29, 30, 31, 28, 65, 75, 62};

// Searches the table from the top, so ids must be unique. An id without a row gives nullptr, which
// test_screen answers with STAT_SCREEN_EXIT.
const TestForm* form_of(int32_t id) {
    for (const TestForm& f : kForms) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

// The records of the last computation, kept so that G<->T can draw its graph again.
struct TestRecords {
    OneSampleZTestRec z1;
    TwoSampleZTestRec z2;
    OnePropZTestRec zp1;
    TwoPropZTestRec zp2;
    OneSampleTTestRec t1;
    TwoSampleTTestRec t2;
    LinRegTTestRec linreg;
    ChiTwoWayRec chi2way;
    ChiGofRec gof;
    TwoSampleFTestRec f2;
    // Passed along with f2 for both drawing and showing again; compute does not touch it.
    BcdNumber f2_bounds[2];
    // Used for storing and for the result screen; graph_of has no case that draws it.
    OneWayAnovaRec anova1;
    TwoWayAnovaRec anova2;
    // 1 when the last computation read lists. It is kept here because the Data setting may have
    // been changed in the form before the graph is shown again.
    int32_t list_flag;
};

using Out = StatResultList;

// A back end run with the exact results off; its error shown.
template <typename Run>
bool run_backend(Run run) {
    // 0 means success; another value is the error number that is raised below.
    uint16_t code = 0;
    {
        // The inner block ends the guard's life before err_raise, so the user's exact-results
        // setting is back in force while the error is shown.
        const StatExactOff exact_off;
        code = run();
    }
    if (code != 0) (void)err_raise(code);
    return code == 0;
}

// The results after the hypothesis line to Ans or the answer list and the Save Res list.
bool save_after_hypothesis(const Out& out, int32_t save_res) {
    // Skips entry 0, so the caller must have added its hypothesis line first. For '7' five entries
    // are collected and the last four are saved. The chi-square tests have no such line and call
    // stat_store_values themselves.
    return stat_store_values(out.results.values + 1, out.results.count - 1, 1, save_res) == 0;
}

// Draws from the stored records and not from the settings, so a graph shown again matches the last
// computation even if the form was edited since. The mode tells the graph whether this is a first
// draw or a return to it.
int graph_of(int32_t id, TestRecords& r, int mode) {
    switch (id) {
        case '5':
            return stat_result_graph_z1(kStatAppProfile, r.z1, mode);
        case '6':
            return stat_result_graph_z2(kStatAppProfile, r.z2, mode);
        case '7':
            return stat_result_graph_zp1(kStatAppProfile, r.zp1, mode);
        case '8':
            return stat_result_graph_zp2(kStatAppProfile, r.zp2, mode);
        case '9':
            return stat_result_graph_t1(kStatAppProfile, r.t1, r.list_flag, mode);
        case ':':
            return stat_result_graph_t2(kStatAppProfile, r.t2, mode);
        case '2':
            return stat_result_graph_chi_twoway(kStatAppProfile, r.chi2way, mode);
        case 'R':
            return stat_result_graph_chi_gof(kStatAppProfile, r.gof, mode);
        case '3':
            return stat_result_graph_f2(kStatAppProfile, r.f2, r.list_flag, mode, r.f2_bounds);
        case '4':
            // Takes the two-factor record only. A one-factor run fills anova1 and leaves this
            // record as it was.
            return stat_result_graph_anova(kStatAppProfile, r.anova2, mode);
        default:
            // Reached by ';', which has no graph. stat_graph_outcome treats 0 like a refused
            // graph, so the screen carries on.
            return 0;
    }
}

// The computation of the test: results stored and saved. false when a step failed (its error
// shown) and the form comes back.
bool compute(int32_t id, StatApRecord& ap, StatApXRecord& apx, TestRecords& r, Out& out) {
    const int32_t angle = system_state.angle_unit;
    // Only 1 selects lists; another value means the numbers typed into the form. Tests that have
    // no variable form do not use this local, though it is still recorded in list_flag.
    const int32_t list = ap.data_mode == 1 ? 1 : 0;
    const int32_t cond = ap.condition;
    r.list_flag = list;
    switch (id) {
        case '5': {
            // The initialisers are positional and must follow the member order of the record. The
            // empty braces at the end clear the outputs, so nothing is left from an earlier run.
            // The other cases build their records in the same way.
            r.z1 = OneSampleZTestRec{angle,        cond, ap.mu0, ap.sigma, ap.xbar, ap.n, ap.list1,
                                     ap.freq_list, {},   {},     {},       {},      {}};
            if (!run_backend([&] { return stest_one_sample_z(r.z1, list); })) return false;
            // The hypothesis line goes first because save_after_hypothesis drops entry 0.
            out.add(ap.mu0, RES_COND_MU);
            out.add(r.z1.z, RES_Z);
            out.add(r.z1.p, RES_P);
            // In list mode the back end has worked this out from the data; in variable mode the
            // number the user typed is shown again.
            out.add(list != 0 ? r.z1.mean_out : ap.xbar, RES_XBAR);
            // Only lists yield this value, so list mode collects six entries and variable mode
            // five, of which five and four are saved.
            if (list != 0) out.add(r.z1.sx_out, RES_SX);
            out.add(list != 0 ? r.z1.n_out : ap.n, RES_N);
            // The result variables come first; if storing them fails, the && keeps Ans and the
            // Save Res list from being written.
            return stat_store_z1_results(list, r.z1, 1) == 0 &&
                   save_after_hypothesis(out, ap.save_res);
        }
        case '6': {
            r.z2 = TwoSampleZTestRec{angle, cond,  ap.sigma, ap.sigma2, ap.xbar,      ap.xbar2,
                                     ap.n,  ap.n2, ap.list1, ap.list2,  ap.freq_list, ap.freq2_list,
                                     {},    {},    {},       {},        {},           {},
                                     {},    {}};
            if (!run_backend([&] { return stest_two_sample_z(r.z2, list); })) return false;
            // This hypothesis compares two means and has no number of its own. The blank entry
            // still has to be there, or saving would drop the first real result instead.
            out.add(BcdNumber{}, RES_COND_MU1);
            out.add(r.z2.z, RES_Z);
            out.add(r.z2.p, RES_P);
            out.add(list != 0 ? r.z2.mean1_out : ap.xbar, RES_XBAR1);
            out.add(list != 0 ? r.z2.mean2_out : ap.xbar2, RES_XBAR2);
            // With these two the list has nine entries, without them seven.
            if (list != 0) {
                out.add(r.z2.sx1_out, RES_SX1);
                out.add(r.z2.sx2_out, RES_SX2);
            }
            out.add(list != 0 ? r.z2.n1_out : ap.n, RES_N1);
            out.add(list != 0 ? r.z2.n2_out : ap.n2, RES_N2);
            return stat_store_z2_results(list, r.z2, 1) == 0 &&
                   save_after_hypothesis(out, ap.save_res);
        }
        case '7': {
            // There is no list mode here: the inputs always come from the form, and so the store
            // call takes no list flag.
            r.zp1 = OnePropZTestRec{angle, cond, ap.p0, ap.x, ap.n, {}, {}, {}};
            if (!run_backend([&] { return stest_one_prop_z(r.zp1); })) return false;
            out.add(ap.p0, RES_COND_PROP);
            out.add(r.zp1.z, RES_Z);
            out.add(r.zp1.p, RES_P);
            out.add(r.zp1.p_hat, RES_PHAT);
            out.add(ap.n, RES_N);
            return stat_store_zp1_results(r.zp1, 1) == 0 && save_after_hypothesis(out, ap.save_res);
        }
        case '8': {
            r.zp2 = TwoPropZTestRec{angle, cond, ap.x, ap.x2, ap.n, ap.n2, {}, {}, {}, {}, {}};
            if (!run_backend([&] { return stest_two_prop_z(r.zp2); })) return false;
            // Blank for the same reason as in '6': the hypothesis sets one proportion against the
            // other.
            out.add(BcdNumber{}, RES_COND_P1);
            out.add(r.zp2.z, RES_Z);
            out.add(r.zp2.p, RES_P);
            out.add(r.zp2.p_hat1, RES_PHAT1);
            out.add(r.zp2.p_hat2, RES_PHAT2);
            out.add(r.zp2.p_hat, RES_PHAT);
            out.add(ap.n, RES_N1);
            out.add(ap.n2, RES_N2);
            return stat_store_zp2_results(r.zp2, 1) == 0 && save_after_hypothesis(out, ap.save_res);
        }
        case '9': {
            r.t1 = OneSampleTTestRec{angle,        cond, ap.mu0, ap.xbar, ap.sx, ap.n, ap.list1,
                                     ap.freq_list, {},   {},     {},      {},    {}};
            if (!run_backend([&] { return stest_one_sample_t(r.t1, list); })) return false;
            out.add(ap.mu0, RES_COND_MU);
            out.add(r.t1.t, RES_T);
            out.add(r.t1.p, RES_P);
            out.add(list != 0 ? r.t1.mean_out : ap.xbar, RES_XBAR);
            // Unlike '5', this line appears in both modes, because the variable form asks for the
            // value too. The result is six entries either way.
            out.add(list != 0 ? r.t1.sx_out : ap.sx, RES_SX);
            out.add(list != 0 ? r.t1.n_out : ap.n, RES_N);
            return stat_store_t1_results(list, r.t1, 1) == 0 &&
                   save_after_hypothesis(out, ap.save_res);
        }
        case ':': {
            r.t2 = TwoSampleTTestRec{angle,
                                     cond,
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
            if (!run_backend([&] { return stest_two_sample_t(r.t2, list); })) return false;
            out.add(BcdNumber{}, RES_COND_MU1);
            out.add(r.t2.t, RES_T);
            out.add(r.t2.p, RES_P);
            out.add(r.t2.df, RES_DF);
            out.add(list != 0 ? r.t2.mean1_out : ap.xbar, RES_XBAR1);
            out.add(list != 0 ? r.t2.mean2_out : ap.xbar2, RES_XBAR2);
            out.add(list != 0 ? r.t2.sx1_out : ap.sx, RES_SX1);
            out.add(list != 0 ? r.t2.sx2_out : ap.sx2, RES_SX2);
            // Added only for a pooled test, giving eleven entries instead of ten. That is the
            // longest list built here, and STAT_RESULT_MAX has to cover it.
            if (ap.pooled == 1) out.add(r.t2.sp, RES_SP);
            out.add(list != 0 ? r.t2.n1_out : ap.n, RES_N1);
            out.add(list != 0 ? r.t2.n2_out : ap.n2, RES_N2);
            return stat_store_t2_results(list, r.t2, 1) == 0 &&
                   save_after_hypothesis(out, ap.save_res);
        }
        case ';': {
            r.linreg = LinRegTTestRec{angle, cond, ap.list1, ap.list2, ap.freq_list, {}, {},
                                      {},    {},   {},       {},       {},           {}};
            // The data always comes from lists, so the flag passed is a fixed 0 and not the local
            // one.
            if (!run_backend([&] { return stest_linreg_t(r.linreg, 0); })) return false;
            out.add(BcdNumber{}, RES_COND_BETA);
            out.add(r.linreg.t, RES_T);
            out.add(r.linreg.p, RES_P);
            out.add(r.linreg.df, RES_DF);
            out.add(r.linreg.a, RES_A);
            out.add(r.linreg.b, RES_B);
            out.add(r.linreg.s, RES_SE);
            out.add(r.linreg.r, RES_R);
            out.add(r.linreg.r2, RES_R2);
            if (stat_store_treg_results(r.linreg, 1) != 0) return false;
            // Here 0 means too little room, the reverse of the store calls around it. Asking
            // before the save keeps Ans and the Save Res list unchanged when the residuals would
            // not fit; the result variables have already been written by then.
            if (stat_resid_memory_check(8, ap.save_res, ap.list1) == 0) {
                (void)err_raise(CALC_ERR_MEMORY);
                item_stat_temp_delete();
                return false;
            }
            if (!save_after_hypothesis(out, ap.save_res)) return false;
            // Comes last and returns its own error number. If it fails, the results saved above
            // stay and only the temporary items are removed. Note that b is passed before a.
            if (const int code =
                    stat_resid_list_store(ap.list1, ap.list2, r.linreg.b, r.linreg.a)) {
                (void)err_raise(code);
                item_stat_temp_delete();
                return false;
            }
            return true;
        }
        case '2': {
            r.chi2way = ChiTwoWayRec{angle, ap.observed_mat, {}, {}, {}};
            if (!run_backend([&] { return stest_chi_two_way(r.chi2way, 0); })) return false;
            // There is no hypothesis line in this test, so the values start at entry 0.
            out.add(r.chi2way.chi2, RES_CHI2);
            out.add(r.chi2way.p, RES_P);
            out.add(r.chi2way.df, RES_DF);
            if (stat_store_twoway_results(r.chi2way, 1) != 0) return false;
            // The expected counts the test left in the answer matrix go to Expected.
            if (item_matrix_vector_convert(0, ap.expected_mat, 1, 1) != 0) {
                (void)item_matrix_delete(ap.expected_mat);
                (void)err_raise(CALC_ERR_MEMORY);
                // The error has been raised and the target matrix deleted, so no partly written
                // Expected remains. The result variables stored above are kept.
                return false;
            }
            // Saves from entry 0, since there is no hypothesis line to skip.
            return stat_store_values(out.results.values, 3, 1, ap.save_res) == 0;
        }
        case 'R': {
            r.gof = ChiGofRec{angle, apx.observed_list, apx.expected_list, ap.df, {}, {}, {}};
            if (!run_backend([&] { return stest_chi_gof(r.gof, 0); })) return false;
            out.add(r.gof.chi2, RES_CHI2);
            out.add(r.gof.p, RES_P);
            out.add(r.gof.df_out, RES_DF);
            // A line for the result screen that carries no number. It is the fourth entry, and the
            // saves below stop at three to leave it out.
            out.add(BcdNumber{}, RES_CNTRB);
            if (stat_store_gof_results(r.gof, 1) != 0) return false;
            // The contributions must be copied out of list 0 now, because its first three elements
            // are overwritten with the results below.
            if (item_list_copy(ITEM_LIST_CODE_CURRENT_FILE, 0, apx.cntrb_list, 1) != 0) {
                (void)err_raise(CALC_ERR_MEMORY);
                return false;
            }
            // Elements 1 to 3 are written next, so a list of two elements must grow first. A list
            // that is already longer is left at its length, and its elements from 4 on stay as
            // they were.
            if (item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0) < 3 &&
                item_list_ensure(3, ITEM_LIST_CODE_CURRENT_FILE, 0) != 0) {
                return false;
            }
            // List elements count from 1 while the results count from 0, so results 0, 1 and 2 go
            // to elements 1, 2 and 3.
            for (uint32_t k = 0; k < 3; ++k) {
                CalcValue v{};
                std::memcpy(v.bytes, out.results.values[k].bytes, sizeof v.bytes);
                (void)item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 0, k + 1, v);
            }
            // The third argument is 0 here and 1 in the other saves of this function; this is the
            // one case that has filled list 0 by itself.
            return stat_store_values(out.results.values, 3, 0, ap.save_res) == 0;
        }
        case '3': {
            r.f2 = TwoSampleFTestRec{angle, cond,   ap.list1, ap.list2, ap.freq_list, ap.freq2_list,
                                     ap.sx, ap.sx2, ap.n,     ap.n2,    {},           {},
                                     {},    {},     {},       {},       {},           {}};
            if (!run_backend([&] { return stest_two_sample_f(r.f2, list); })) return false;
            out.add(BcdNumber{}, RES_COND_SIGMA1);
            out.add(r.f2.f, RES_F);
            out.add(r.f2.p, RES_P);
            // The variable form supplies no means, so they appear only for lists: nine entries
            // with them, seven without.
            if (list != 0) {
                out.add(r.f2.mean1_out, RES_XBAR1);
                out.add(r.f2.mean2_out, RES_XBAR2);
            }
            out.add(list != 0 ? r.f2.sx1_out : ap.sx, RES_SX1);
            out.add(list != 0 ? r.f2.sx2_out : ap.sx2, RES_SX2);
            out.add(list != 0 ? r.f2.n1_out : ap.n, RES_N1);
            out.add(list != 0 ? r.f2.n2_out : ap.n2, RES_N2);
            return stat_store_f2_results(list, r.f2, 1) == 0 &&
                   save_after_hypothesis(out, ap.save_res);
        }
        case '4': {
            // Only 2 selects the two-factor analysis; another value runs the one-factor one.
            // Either way nothing is added to out, and callers must not expect results there.
            if (ap.how_many == 2) {
                r.anova2 = TwoWayAnovaRec{};
                r.anova2.header = angle;
                r.anova2.a_list = ap.factor_a_list;
                r.anova2.b_list = ap.factor_b_list;
                r.anova2.y_list = ap.dep_list;
                if (!run_backend([&] { return stest_two_way_anova(r.anova2, 0); })) return false;
                if (stat_store_anova2_results(r.anova2, 1) != 0) return false;
            } else {
                r.anova1 = OneWayAnovaRec{};
                r.anova1.header = angle;
                r.anova1.a_list = ap.factor_a_list;
                r.anova1.y_list = ap.dep_list;
                if (!run_backend([&] { return stest_one_way_anova(r.anova1, 0); })) return false;
                if (stat_store_anova_results(r.anova1, 1) != 0) return false;
            }
            // Receives both records and the number of factors. The record of the kind not run
            // still holds its earlier contents, so how_many must be the value used just above.
            return stat_anova_store_table(r.anova2, r.anova1, ap.save_res, ap.how_many) == 0;
        }
        default:
            return false;
    }
}

// The checks before a computation beyond the Save Res list: false after error 87.
bool extra_checks(int32_t id, const StatApRecord& ap, const StatApXRecord& apx) {
    // Raises the error and yields false in one step, so that each check below can return it
    // directly.
    auto refuse = [] {
        (void)err_raise(CALC_ERR_DATA_IN_USE);
        return false;
    };
    // compute writes the expected counts into the second matrix, which would destroy the observed
    // data if both were the same.
    if (id == '2' && ap.observed_mat == ap.expected_mat) return refuse();
    // The contributions are copied into cntrb_list after the test, so it must not be one of the
    // two input lists.
    if (id == 'R' && (apx.cntrb_list == apx.observed_list || apx.cntrb_list == apx.expected_list)) {
        return refuse();
    }
    if (id == ';') {
        const int32_t resid = system_state.resid_list;
        // The residuals are written to this list, with 0 meaning that none is set. With residuals
        // going to list 3 and list2 also 3, the run is refused, as it would replace its own input;
        // sharing the Save Res list would let one output overwrite the other.
        if (resid != 0 && (resid == ap.list1 || resid == ap.list2 ||
                           (ap.freq_list != 0 && resid == ap.freq_list) || resid == ap.save_res)) {
            return refuse();
        }
    }
    return true;
}

// Each continue leads back to the form, also after an error. The loop ends only on QUIT, on EXIT,
// or with 0 when the settings cannot be read.
int test_screen(int32_t id, StatApRecord& ap, StatApXRecord& apx) {
    const TestForm* form = form_of(id);
    if (form == nullptr) return STAT_SCREEN_EXIT;
    int32_t cur = 1;
    int32_t top = 1;
    int32_t graph_flag = 0;
    // Static, so there is a single copy for whichever test is running, and two screens cannot be
    // active at once.
    static TestRecords records;
    // Cleared on entry so that no computation of an earlier screen can be drawn; graph_flag starts
    // at 0 to match.
    records = TestRecords{};
    for (;;) {
        if (form->rereads) {
            if (stat_ap_read(ap, apx) != 0) {
                (void)err_raise(CALC_ERR_MEMORY);
                return 0;
            }
            // Set after the read, which has just filled the record from storage and would
            // otherwise replace these two fields.
            ap.screen_id = static_cast<int16_t>(id);
            ap.graph_valid = static_cast<int16_t>(graph_flag);
        }
        const bool has_variable = !form->variable_lines.empty();
        const StatFormLines* lines =
            has_variable && ap.data_mode == 0 ? &form->variable_lines : &form->list_lines;
        // The number of factors can change in the form, so the choice between the two ANOVA forms
        // is made anew on each pass.
        if (id == '4' && ap.how_many == 2) lines = &kAnova2Lines;
        const int32_t count = lines->count;
        const int32_t* kinds = lines->kinds;
        ap.line_count = static_cast<int16_t>(count);
        BcdNumber values[STAT_FORM_MAX_LINES] = {};
        stat_form_values(ap, apx, *lines, values);
        const FormResult r = stat_input_form(ap, cur, top, apx, values, kinds);
        if (r == stat_form_quit) return STAT_SCREEN_QUIT;
        if (r == stat_form_exit) return STAT_SCREEN_EXIT;
        // The last line of the form tells whether the test can draw at all.
        const bool has_graph = kinds[count - 1] == FORM_EXECUTE_DRAW;
        if (r == stat_form_show_graph) {
            // Without an earlier graph the key does nothing and the form comes back.
            if (has_graph && ap.graph_valid == 1) {
                if (!stat_graph_outcome(graph_of(id, records, STAT_GRAPH_AGAIN), STAT_GRAPH_AGAIN,
                                        graph_flag)) {
                    return STAT_SCREEN_QUIT;
                }
            }
            continue;
        }
        const bool draw = r == stat_form_draw && has_graph;
        // A draw request on a form without a graph line ends here too, with nothing computed.
        if (r != stat_form_execute && !draw) continue;
        // The lists-only tests check their lists whatever the Data line says.
        const bool lists_checked = has_variable ? ap.data_mode == 1 : form->conflicts != 0;
        if (lists_checked && form->conflicts != 0) {
            // For a lists-only test the Data setting may still be 0 from another test. The check
            // gets a copy set to list mode, so the setting in ap itself does not change.
            StatApRecord as_list = ap;
            as_list.data_mode = 1;
            uint32_t flags = form->conflicts;
            // The second factor list is read only with two factors; with one, a clash with it does
            // not matter.
            if (id == '4' && ap.how_many == 2) flags |= STAT_CHECK_FACTOR_B;
            if (stat_save_res_conflict(as_list, apx, ap.save_res, flags) != 0) continue;
        }
        // Must precede the deletion below, so that a refused run leaves the temporary results in
        // place.
        if (!extra_checks(id, ap, apx)) continue;
        item_stat_temp_delete();
        stat_calc_start();
        // Built anew on each pass, because add appends and would otherwise carry on after the
        // previous results.
        Out out;
        if (!compute(id, ap, apx, records, out)) continue;
        if (draw) {
            // ANOVA keeps its results in its own records and leaves out empty.
            if (id != '4') {
                for (int i = 0; i < out.results.count; ++i) {
                    stat_ap_store_statistic(out.results.values[i], ap, out.kinds[i]);
                }
            }
            const int outcome = graph_of(id, records, STAT_GRAPH_DRAW);
            // A graph the user left sets the flag to 1, and the next pass hands it to the form as
            // graph_valid.
            if (!stat_graph_outcome(outcome, STAT_GRAPH_DRAW, graph_flag)) return STAT_SCREEN_QUIT;
            continue;
        }
        int shown = 0;
        if (id == '4') {
            shown = stat_anova_result_screen(records.anova2, ap.how_many, records.anova1);
        } else {
            // add fills in only values and kinds, so the chosen condition has to be set before the
            // results are shown.
            out.results.condition = ap.condition;
            shown = stat_result_screen(out.results, out.kinds, form->label_column, ap, apx);
        }
        // Other answers reopen the form. This path does not change graph_flag, so after an earlier
        // graph G<->T stays available and draws the records of this newer run.
        if (shown == STAT_RESULT_QUIT) return STAT_SCREEN_QUIT;
    }
}

}  // namespace

// The character passed here and in the functions below must have a row in kForms, or the screen
// ends at once as if the user had chosen EXIT.
int stat_test_z1_screen(StatApRecord& settings, StatApXRecord& settings_x) {
    return test_screen('5', settings, settings_x);
}
int stat_test_z2_screen(StatApRecord& settings, StatApXRecord& settings_x) {
    return test_screen('6', settings, settings_x);
}
int stat_test_zp1_screen(StatApRecord& settings, StatApXRecord& settings_x) {
    return test_screen('7', settings, settings_x);
}
int stat_test_zp2_screen(StatApRecord& settings, StatApXRecord& settings_x) {
    return test_screen('8', settings, settings_x);
}
int stat_test_t1_screen(StatApRecord& settings, StatApXRecord& settings_x) {
    return test_screen('9', settings, settings_x);
}
int stat_test_t2_screen(StatApRecord& settings, StatApXRecord& settings_x) {
    return test_screen(':', settings, settings_x);
}
int stat_test_linreg_t_screen(StatApRecord& settings, StatApXRecord& settings_x) {
    return test_screen(';', settings, settings_x);
}
int stat_test_chi_twoway_screen(StatApRecord& settings, StatApXRecord& settings_x) {
    return test_screen('2', settings, settings_x);
}
int stat_test_chi_gof_screen(StatApRecord& settings, StatApXRecord& settings_x) {
    return test_screen('R', settings, settings_x);
}
int stat_test_f2_screen(StatApRecord& settings, StatApXRecord& settings_x) {
    return test_screen('3', settings, settings_x);
}
// Serves both analyses; how_many in the settings decides between them on each pass of the loop.
int stat_test_anova_screen(StatApRecord& settings, StatApXRecord& settings_x) {
    return test_screen('4', settings, settings_x);
}
