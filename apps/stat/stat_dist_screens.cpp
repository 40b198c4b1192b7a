// The twenty-four distribution screens of the DIST menu (see stat_screens.h): one loop driven by
// a table of the screens' forms, records, results and graphs.
#include <cstring>

#include "apps/stat/stat_form.h"
#include "apps/stat/stat_list_viewers.h"
#include "apps/stat/stat_profile.h"
#include "apps/stat/stat_result_screen.h"
#include "apps/stat/stat_save.h"
#include "apps/stat/stat_screen_common.h"
#include "apps/stat/stat_screens.h"
#include "engines/sgraph/stat_invdist.h"
#include "engines/sgraph/stat_result_graph.h"
#include "eval/stat_dist_stores.h"
#include "statlib/dist_entries.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/stat_results.h"
#include "sysui/error_box.h"

namespace {

// The order matters: compute tests family >= FAM_BINOMIAL to pick out the discrete distributions,
// so a continuous family must stand before FAM_BINOMIAL and a discrete one after it.
enum DistFamily : uint8_t {
    FAM_NORMAL,
    FAM_T,
    FAM_CHI,
    FAM_F,
    FAM_BINOMIAL,
    FAM_POISSON,
    FAM_GEO,
    FAM_HYPER
};
enum DistCalc : uint8_t { CALC_PD, CALC_CD, CALC_INV };

// The temporary application lists ("APST" + n) as the records name them.
constexpr int8_t kApst = static_cast<int8_t>(ITEM_LIST_CODE_APST);
// The temporary list of zeros of Binomial C.D's zero choice: STAT2.
constexpr int32_t kZeroList = STAT_LIST_TEMP_BASE + 2;

// One row describes a whole screen: the form lines for each data mode, the calculation to call
// through slot, and how its result is labelled and graphed. A new row also needs its slot in both
// outside tables and, if graph is not 0, a case in graph_of.
struct DistScreen {
    char id;
    uint8_t slot;  // in dist_entry_table and stat_dist_store_table
    DistFamily family;
    DistCalc calc;
    StatFormLines variable_lines;
    StatFormLines list_lines;
    int32_t result_kind;  // the one result (not D, E, G)
    int32_t label_column;
    int32_t graph;  // 0: none
};

constexpr DistScreen kScreens[] = {
    {'C',
     0,
     FAM_NORMAL,
     CALC_PD,
     {1, 13, 20, 55, 61, 75, 62},
     {1, 35, 20, 55, 61, 63},
     RES_P,
     4,
     10},
    {'D',
     1,
     FAM_NORMAL,
     CALC_CD,
     {1, 5, 6, 20, 55, 61, 75, 62},
     {1, 69, 68, 20, 55, 73, 63},
     RES_P,
     0,
     14},
    {'E',
     2,
     FAM_NORMAL,
     CALC_INV,
     {1, 64, 10, 20, 55, 61, 63},
     {1, 64, 35, 20, 55, 61, 63},
     RES_XINV,
     1,
     0},
    {'F', 3, FAM_T, CALC_PD, {1, 13, 9, 61, 75, 62}, {1, 35, 9, 61, 63}, RES_P, 4, 11},
    {'G', 4, FAM_T, CALC_CD, {1, 5, 6, 9, 61, 75, 62}, {1, 69, 68, 9, 73, 63}, RES_P, 0, 15},
    {'Z', 5, FAM_T, CALC_INV, {1, 10, 9, 61, 63}, {1, 35, 9, 61, 63}, RES_XINV, 0, 0},
    {'H', 6, FAM_CHI, CALC_PD, {1, 13, 9, 61, 75, 62}, {1, 35, 9, 61, 63}, RES_P, 4, 12},
    {'I', 7, FAM_CHI, CALC_CD, {1, 5, 6, 9, 61, 75, 62}, {1, 69, 68, 9, 61, 63}, RES_P, 4, 16},
    {'[', 8, FAM_CHI, CALC_INV, {1, 10, 9, 61, 63}, {1, 35, 9, 61, 63}, RES_XINV, 1, 0},
    {'J', 9, FAM_F, CALC_PD, {1, 13, 7, 8, 61, 75, 62}, {1, 35, 7, 8, 61, 63}, RES_P, 4, 13},
    {'K', 10, FAM_F, CALC_CD, {1, 5, 6, 7, 8, 61, 75, 62}, {1, 69, 68, 7, 8, 61, 63}, RES_P, 4, 17},
    {'\\', 11, FAM_F, CALC_INV, {1, 10, 7, 8, 61, 63}, {1, 35, 7, 8, 61, 63}, RES_XINV, 1, 0},
    {'L', 12, FAM_BINOMIAL, CALC_PD, {1, 13, 4, 3, 61, 63}, {1, 35, 4, 3, 61, 63}, RES_P, 4, 0},
    {'M',
     13,
     FAM_BINOMIAL,
     CALC_CD,
     {1, 5, 6, 4, 3, 61, 63},
     {1, 77, 68, 4, 3, 61, 63},
     RES_P,
     4,
     0},
    {']', 14, FAM_BINOMIAL, CALC_INV, {1, 10, 4, 3, 61, 63}, {1, 35, 4, 3, 61, 63}, RES_XINV, 1, 0},
    {'N', 15, FAM_POISSON, CALC_PD, {1, 13, 76, 61, 63}, {1, 35, 76, 61, 63}, RES_P, 4, 0},
    {'O', 16, FAM_POISSON, CALC_CD, {1, 5, 6, 76, 61, 63}, {1, 69, 68, 76, 61, 63}, RES_P, 4, 0},
    {'^', 17, FAM_POISSON, CALC_INV, {1, 10, 76, 61, 63}, {1, 35, 76, 61, 63}, RES_XINV, 1, 0},
    {'P', 18, FAM_GEO, CALC_PD, {1, 13, 3, 61, 63}, {1, 35, 3, 61, 63}, RES_P, 4, 0},
    {'Q', 19, FAM_GEO, CALC_CD, {1, 5, 6, 3, 61, 63}, {1, 69, 68, 3, 61, 63}, RES_P, 4, 0},
    {'_', 20, FAM_GEO, CALC_INV, {1, 10, 3, 61, 63}, {1, 35, 3, 61, 63}, RES_XINV, 1, 0},
    {'`',
     21,
     FAM_HYPER,
     CALC_PD,
     {1, 13, 17, 66, 67, 61, 63},
     {1, 35, 17, 66, 67, 61, 63},
     RES_P,
     4,
     0},
    {'a',
     22,
     FAM_HYPER,
     CALC_CD,
     {1, 5, 6, 17, 66, 67, 61, 63},
     {1, 69, 68, 17, 66, 67, 61, 63},
     RES_P,
     4,
     0},
    {'b',
     23,
     FAM_HYPER,
     CALC_INV,
     {1, 10, 17, 66, 67, 61, 63},
     {1, 35, 17, 66, 67, 61, 63},
     RES_XINV,
     1,
     0},
};

// A linear search by menu character. Null means the id has no row, which stat_dist_screen turns
// into EXIT.
const DistScreen* screen_of(int32_t id) {
    for (const DistScreen& s : kScreens) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

// One record of each family; the screen uses the one of its family.
struct DistRecords {
    NormalDistRecord normal;
    TDistRecord t;
    ChiDistRecord chi;
    FDistRecord f;
    BinomialDistRecord binomial;
    PoissonDistRecord poisson;
    HypergeoDistRecord hyper;
};

// The result is untyped because the functions in dist_entry_table and stat_dist_store_table are
// called with one common pointer for every family. The family must therefore match the row's slot.
// Geometric has no record of its own and shares the Poisson one, as it does in fill and
// results_of.
void* record_of(DistFamily family, DistRecords& r) {
    switch (family) {
        case FAM_NORMAL:
            return &r.normal;
        case FAM_T:
            return &r.t;
        case FAM_CHI:
            return &r.chi;
        case FAM_F:
            return &r.f;
        case FAM_BINOMIAL:
            return &r.binomial;
        case FAM_POISSON:
        case FAM_GEO:
            return &r.poisson;
        default:
            return &r.hyper;
    }
}

// The record of the screen filled from the settings.
void fill(const DistScreen& s, const StatApRecord& ap, const StatApXRecord& apx, DistRecords& r,
          int32_t data_list) {
    const int32_t angle = system_state.angle_unit;
    const bool cd = s.calc == CALC_CD;
    switch (s.family) {
        case FAM_NORMAL: {
            NormalDistRecord& n = r.normal;
            // Each case clears its record before filling it, so results and list names from an
            // earlier pass do not linger in it.
            n = NormalDistRecord{};
            n.header = angle;
            n.tail = ap.tail;
            n.list1 = data_list;
            // Only a C.D calculation takes a second list, the upper bounds; for the others it is
            // 0. The same holds in every family below.
            n.list2 = cd ? ap.list2 : 0;
            n.x = ap.x;
            n.lower = ap.lower;
            n.upper = ap.upper;
            n.area = ap.area;
            n.sigma = ap.sigma;
            n.mu = ap.mu;
            // The entries filled here are the ones compute later hands to the viewers: all three
            // for C.D, and entries 1 and 2 for the Central inverse. A P.D calculation leaves them
            // cleared.
            if (cd) {
                n.result_lists[0] = {0, 0};
                n.result_lists[1] = {kApst, 2};
                n.result_lists[2] = {kApst, 3};
            } else if (s.calc == CALC_INV) {
                n.result_lists[0] = {kApst, 1};
                // The tail decides which of entries 1 and 2 gets the {0, 0} name and which gets
                // APST 2. The else branch serves every tail but Left, so for Central the viewer
                // shows {0, 0} first and APST 2 second.
                if (ap.tail == STAT_TAIL_LEFT) {
                    n.result_lists[1] = {kApst, 2};
                    n.result_lists[2] = {0, 0};
                } else {
                    n.result_lists[1] = {0, 0};
                    n.result_lists[2] = {kApst, 2};
                }
            }
            break;
        }
        case FAM_T: {
            TDistRecord& t = r.t;
            t = TDistRecord{};
            t.header = angle;
            t.list1 = data_list;
            t.list2 = cd ? ap.list2 : 0;
            t.x = ap.x;
            t.lower = ap.lower;
            t.upper = ap.upper;
            t.area = ap.area;
            t.df = ap.df;
            // Student-t uses APST 1 and 2 for its two extra lists where the normal C.D uses 2 and
            // 3. Since compute reads the names back from the record, the numbers need to be right
            // only here.
            if (cd) {
                t.result_lists[0] = {0, 0};
                t.result_lists[1] = {kApst, 1};
                t.result_lists[2] = {kApst, 2};
            }
            break;
        }
        case FAM_CHI: {
            ChiDistRecord& c = r.chi;
            c = ChiDistRecord{};
            c.header = angle;
            c.list1 = data_list;
            c.list2 = cd ? ap.list2 : 0;
            c.x = ap.x;
            c.lower = ap.lower;
            c.upper = ap.upper;
            c.df = ap.df;
            c.area = ap.area;
            break;
        }
        case FAM_F: {
            FDistRecord& f = r.f;
            f = FDistRecord{};
            f.header = angle;
            f.list1 = data_list;
            f.list2 = cd ? ap.list2 : 0;
            f.x = ap.x;
            f.lower = ap.lower;
            f.upper = ap.upper;
            f.ndf = ap.ndf;
            f.ddf = ap.ddf;
            f.area = ap.area;
            break;
        }
        case FAM_BINOMIAL: {
            BinomialDistRecord& b = r.binomial;
            b = BinomialDistRecord{};
            b.header = angle;
            b.list1 = data_list;
            b.list2 = cd ? ap.list2 : 0;
            b.numtrial = ap.numtrial;
            b.p = ap.p;
            b.area = ap.area;
            // The discrete records have no separate upper field in use: for C.D, x carries the
            // upper bound. With Lower 2 and Upper 5 the record gets lower = 2 and x = 5. Poisson,
            // geometric and hypergeometric do the same.
            b.x = cd ? ap.upper : ap.x;
            b.lower = ap.lower;
            break;
        }
        case FAM_POISSON:
        case FAM_GEO: {
            PoissonDistRecord& p = r.poisson;
            p = PoissonDistRecord{};
            p.header = angle;
            p.list1 = data_list;
            p.list2 = cd ? ap.list2 : 0;
            // The one parameter field serves both families: lambda for Poisson, which lives in the
            // extended settings, and the probability p for geometric.
            p.mean = s.family == FAM_POISSON ? apx.lambda : ap.p;
            p.x = cd ? ap.upper : ap.x;
            p.lower = ap.lower;
            p.area = ap.area;
            break;
        }
        case FAM_HYPER: {
            HypergeoDistRecord& h = r.hyper;
            h = HypergeoDistRecord{};
            h.header = angle;
            h.list1 = data_list;
            h.list2 = cd ? ap.list2 : 0;
            h.x = cd ? ap.upper : ap.x;
            h.lower = ap.lower;
            h.n = ap.n;
            // N and M come from the extended settings, while n is in the main ones.
            h.N = apx.N;
            h.M = apx.M;
            h.area = ap.area;
            break;
        }
    }
}

// The results of a Variable-mode computation in display order, with their kinds: the count.
int results_of(const DistScreen& s, const DistRecords& r, BcdNumber* values, int32_t* kinds) {
    // The screens with more than one result are handled by id and return early. The family switch
    // further down then deals with single results only. The caller's arrays must have room for
    // three entries.
    switch (s.id) {
        case 'D':
            values[0] = r.normal.prob;
            values[1] = r.normal.z_low;
            values[2] = r.normal.z_up;
            kinds[0] = RES_P;
            kinds[1] = RES_Z_LOW;
            kinds[2] = RES_Z_UP;
            return 3;
        case 'G':
            values[0] = r.t.prob;
            values[1] = r.t.inv1;
            values[2] = r.t.inv2;
            kinds[0] = RES_P;
            kinds[1] = RES_T_LOW;
            kinds[2] = RES_T_UP;
            return 3;
        case 'E':
            // The tail is read from the record, where fill put it, so it is the one the
            // calculation was given. With Central and bounds inv1 = 3 and inv2 = -1, the values
            // come out as -1 and 3.
            if (r.normal.tail == DIST_TAIL_CENTRAL) {
                // Smaller first; equal bounds, or inv2 the greater, stay in record order.
                const bool swap = gnum_gt(r.normal.inv1, r.normal.inv2);
                values[0] = swap ? r.normal.inv2 : r.normal.inv1;
                values[1] = swap ? r.normal.inv1 : r.normal.inv2;
                kinds[0] = RES_X1INV;
                kinds[1] = RES_X2INV;
                return 2;
            }
            values[0] = r.normal.inv1;
            kinds[0] = RES_XINV;
            return 1;
        default:
            break;
    }
    // The kind comes from the table row, so only the value remains to be picked by family.
    kinds[0] = s.result_kind;
    switch (s.family) {
        case FAM_NORMAL:
            // Only the P.D screen reaches this point for the normal family, as D and E have
            // returned above.
            values[0] = r.normal.density;
            break;
        case FAM_T:
            // G has returned above, so what is not P.D here is the inverse.
            values[0] = s.calc == CALC_PD ? r.t.density : r.t.inv1;
            break;
        case FAM_CHI:
            values[0] = s.calc == CALC_PD   ? r.chi.density
                        : s.calc == CALC_CD ? r.chi.prob
                                            : r.chi.inv;
            break;
        case FAM_F:
            values[0] = s.calc == CALC_PD ? r.f.density : s.calc == CALC_CD ? r.f.prob : r.f.inv;
            break;
        case FAM_BINOMIAL:
            values[0] = r.binomial.result;
            break;
        case FAM_POISSON:
        case FAM_GEO:
            values[0] = r.poisson.result;
            break;
        case FAM_HYPER:
            values[0] = r.hyper.result;
            break;
    }
    return 1;
}

// The Save Res targets beside the first: 3 for the C.D screens of the normal and Student-t
// distributions, 2 for the Central inverse normal.
uint32_t conflict_flags(const DistScreen& s, bool zero_choice) {
    // Chooses the input lists that Save Res is checked against. With the zero choice the first
    // list is replaced by the temporary zeros, so only the upper list counts. Otherwise C.D checks
    // both lists, and P.D and inverse only the first.
    if (zero_choice) return STAT_CHECK_LIST2;
    return s.calc == CALC_CD ? STAT_CHECK_LIST1 | STAT_CHECK_LIST2 : STAT_CHECK_LIST1;
}

// The zero list of Binomial C.D: as long as U.List (empty for an empty U.List, which a
// Variable-mode computation does not read). False after error 4 (list deleted).
bool zero_list_make(const StatApRecord& ap) {
    // A negative size counts as a failure and goes to the error path. For a U.List of four
    // elements the zero list gets elements 1 to 4; for an empty one the loop does not run and the
    // empty list is a success.
    const int32_t n = stat_list_size(ap.list2);
    if (n >= 0 && stat_list_create(kZeroList, static_cast<uint16_t>(n)) == 0) {
        bool ok = true;
        for (int32_t i = 1; i <= n && ok; ++i) {
            ok = stat_list_element_write(kZeroList, static_cast<uint32_t>(i), gnum_int(0)) == 0;
        }
        if (ok) return true;
    }
    // Reached after any failure, including a write that failed halfway, so a partly filled list is
    // not left behind.
    stat_list_delete(kZeroList);
    (void)err_raise(CALC_ERR_MEMORY);
    return false;
}

// Shared by the first drawing and by showing the graph again; mode tells them apart. The cases are
// exactly the rows whose graph field is not 0, and callers check that field first, so the default
// is not reached in normal use.
int graph_of(const DistScreen& s, DistRecords& r, int mode) {
    switch (s.id) {
        case 'C':
            return stat_result_graph_normal_pd(kStatAppProfile, r.normal, mode);
        case 'D':
            return stat_result_graph_normal_cd(kStatAppProfile, r.normal, mode);
        case 'F':
            return stat_result_graph_t_pd(kStatAppProfile, r.t, mode);
        case 'G':
            return stat_result_graph_t_cd(kStatAppProfile, r.t, mode);
        case 'H':
            return stat_result_graph_chi_pd(kStatAppProfile, r.chi, mode);
        case 'I':
            return stat_result_graph_chi_cd(kStatAppProfile, r.chi, mode);
        case 'J':
            return stat_result_graph_f_pd(kStatAppProfile, r.f, mode);
        case 'K':
            return stat_result_graph_f_cd(kStatAppProfile, r.f, mode);
        default:
            return 0;
    }
}

// A computation from the form: its results shown. The screen's answer, or 0 to go on with a new
// pass; leave set when the screen must return -2 at once (the zero list could not be made).
int compute(const DistScreen& s, StatApRecord& ap, StatApXRecord& apx, DistRecords& r, bool draw,
            int32_t& graph_flag, bool& leave) {
    // Only data mode 1 means list data; any other value is computed as Variable.
    const int32_t list_mode = ap.data_mode == 1 ? 1 : 0;
    const bool zero_choice = s.id == 'M' && stat_lower_list_zero();
    // The check comes before anything is deleted or computed, so a refused Save Res list sends the
    // user back to the form with the earlier temporaries still in place.
    if (stat_save_res_conflict(ap, apx, ap.save_res, conflict_flags(s, zero_choice)) != 0) return 0;
    // Old temporaries go before the zero list is made, since that list is itself a temporary STAT
    // list.
    item_stat_temp_delete();
    int32_t data_list = ap.list1;
    if (zero_choice) {
        if (!zero_list_make(ap)) {
            leave = true;
            return STAT_SCREEN_EXIT;
        }
        data_list = kZeroList;
    }
    fill(s, ap, apx, r, data_list);
    void* record = record_of(s.family, r);
    stat_calc_start();
    uint16_t code = 0;
    {
        // The inner block limits the lifetime of exact_off to the calculation, so it has ended
        // before results are stored or an error is shown.
        const StatExactOff exact_off;
        code = dist_entry_table[s.slot](list_mode, record);
    }
    // Deleted before the code is looked at, so that the failing path drops the zero list too.
    if (zero_choice) stat_list_delete(kZeroList);
    if (code != 0) {
        (void)err_raise(code);
        return 0;
    }
    // The record's results are stored for the system before Save Res and the display. A failure
    // here, as in the later saving steps, returns 0 and brings the form back.
    if (stat_dist_store_table[s.slot](list_mode, record, 1) != 0) return 0;
    StatResultRecord results{};
    int32_t kinds[3] = {};
    if (list_mode == 0) {
        results.count = results_of(s, r, results.values, kinds);
        // A single value and a group of two or three are saved by different functions; both take
        // the user's Save Res choice.
        const int saved = results.count == 1
                              ? stat_store_values(results.values, 1, 1, ap.save_res)
                              : stat_store_ans_and_list(results.values, ap.save_res, results.count);
        if (saved != 0) return 0;
        if (s.calc == CALC_INV && s.family >= FAM_BINOMIAL) (void)stat_invdist_result_print();
        // Drawing replaces the result screen. Each result is stored under its kind first, then the
        // graph is drawn from the record just computed.
        if (draw && s.graph != 0) {
            for (int i = 0; i < results.count; ++i) {
                stat_ap_store_statistic(results.values[i], ap, kinds[i]);
            }
            const int outcome = graph_of(s, r, STAT_GRAPH_DRAW);
            // graph_flag belongs to stat_dist_screen and is passed on by reference, so the outcome
            // of the drawing reaches settings.graph_valid on the next pass.
            return stat_graph_outcome(outcome, STAT_GRAPH_DRAW, graph_flag) ? 0 : STAT_SCREEN_QUIT;
        }
        // The two bounds of the Central inverse normal stand from the first column.
        const int32_t column = s.id == 'E' && results.count == 2 ? 0 : s.label_column;
        return stat_result_screen(results, kinds, column, ap, apx) == STAT_RESULT_QUIT
                   ? STAT_SCREEN_QUIT
                   : 0;
    }
    // List data: the result lists in viewers.
    int viewed = 0;
    // These screens produce several lists, whose names are in the record. For the inverse normal
    // the live setting is tested, which fill copied into the record unchanged.
    if (s.id == 'D' || s.id == 'G' || (s.id == 'E' && ap.tail == STAT_TAIL_CENTRAL)) {
        // The inverse normal skips entry 0, which holds APST 1, and takes its two bounds from
        // entries 1 and 2; hence the count of 2 below.
        const DistListName* lists = s.id == 'D'   ? r.normal.result_lists
                                    : s.id == 'G' ? r.t.result_lists
                                                  : r.normal.result_lists + 1;
        const int count = s.id == 'E' ? 2 : 3;
        StatListItem sources[3] = {};
        StatViewColumn columns[3] = {};
        static constexpr int32_t kHeadingsD[3] = {1378, 2083, 2084};
        static constexpr int32_t kHeadingsG[3] = {1378, 2085, 2086};
        static constexpr int32_t kHeadingsE[2] = {2091, 2092};
        const int32_t* headings = s.id == 'D' ? kHeadingsD : s.id == 'G' ? kHeadingsG : kHeadingsE;
        for (int i = 0; i < count; ++i) {
            // The record keeps the file code as a signed byte. The cast brings back the unsigned
            // value, so a code above 127 does not arrive as a negative number.
            const uint8_t code_byte = static_cast<uint8_t>(lists[i].file);
            sources[i] = {code_byte, lists[i].list};
            columns[i] = {headings[i], code_byte, lists[i].list};
        }
        // Saving comes before viewing, so the user sees the lists only when Save Res has
        // succeeded.
        if (stat_result_lists_save(ap.save_res, count, sources) != 0) return 0;
        viewed = stat_result_lists_view(columns, s.id, count);
    } else {
        // The remaining screens have one result list, the answer list, so no names from the record
        // are needed.
        if (stat_answer_list_save(ap.save_res) != 0) return 0;
        if (s.calc == CALC_INV && s.family >= FAM_BINOMIAL) (void)stat_invdist_result_print();
        viewed = stat_answer_list_view(s.id);
    }
    return viewed == STAT_VIEW_QUIT ? STAT_SCREEN_QUIT : 0;
}

}  // namespace

// Runs the form in a loop until the user leaves. Each pass picks the lines, shows the form and
// acts on its answer; an answer not handled below simply starts another pass, which is how a
// changed setting gets its new lines. The caller's settings are modified in place.
int stat_dist_screen(int32_t menu_char, StatApRecord& settings, StatApXRecord& settings_x) {
    const DistScreen* found = screen_of(menu_char);
    if (found == nullptr) return STAT_SCREEN_EXIT;
    const DistScreen& s = *found;
    const bool graph_screen = s.graph != 0;
    // Cursor, scroll position, graph flag and records live outside the loop, so a new pass does
    // not reset them.
    int32_t cur = 1;
    int32_t top = 1;
    int32_t graph_flag = 0;
    DistRecords records{};
    for (;;) {
        // Graph screens read the settings afresh on each pass. The read overwrites the whole
        // record, so the screen id and graph flag have to be put back afterwards. The other
        // screens keep working on the caller's record.
        if (graph_screen) {
            if (stat_ap_read(settings, settings_x) != 0) {
                (void)err_raise(CALC_ERR_MEMORY);
                return 0;
            }
            settings.screen_id = static_cast<int16_t>(s.id);
            settings.graph_valid = static_cast<int16_t>(graph_flag);
        }
        // A copy chosen on every pass, because data_mode may have changed in the form. Being a
        // copy, it can be altered without touching the table.
        StatFormLines lines = settings.data_mode == 1 ? s.list_lines : s.variable_lines;
        // Inverse Normal on list data: the Central tail saves two lists.
        if (s.id == 'E' && settings.data_mode == 1 && settings.tail == STAT_TAIL_CENTRAL) {
            // The Save Res line is the last but one. For E the list lines are 1, 64, 35, 20, 55,
            // 61, 63, so of seven lines index 5 changes, the one holding 61.
            lines.kinds[lines.count - 2] = FORM_SAVE_RES_25;
        }
        settings.line_count = static_cast<int16_t>(lines.count);
        BcdNumber values[STAT_FORM_MAX_LINES] = {};
        stat_form_values(settings, settings_x, lines, values);
        const FormResult r = stat_input_form(settings, cur, top, settings_x, values, lines.kinds);
        if (r == stat_form_quit) return STAT_SCREEN_QUIT;
        if (r == stat_form_exit) return STAT_SCREEN_EXIT;
        // DRAW counts only on a screen with a graph and with Variable data. Elsewhere it computes
        // nothing and the form comes up again.
        const bool draw = r == stat_form_draw && graph_screen && settings.data_mode == 0;
        if (r == stat_form_execute || draw) {
            bool leave = false;
            const int answer = compute(s, settings, settings_x, records, draw, graph_flag, leave);
            // Zero means carry on with the form; anything else is the screen's own answer to its
            // caller.
            if (answer != 0) return answer;
            continue;
        }
        // Shows the graph again from the records still held, without computing. It needs the flag
        // set by an earlier drawing, which starts at 0 whenever the screen is opened.
        if (r == stat_form_show_graph && graph_screen && settings.graph_valid == 1) {
            const int outcome = graph_of(s, records, STAT_GRAPH_AGAIN);
            if (!stat_graph_outcome(outcome, STAT_GRAPH_AGAIN, graph_flag)) return STAT_SCREEN_QUIT;
        }
    }
}
