// One-way analysis of variance by level sums, two-way by effect-coded least-squares fits.
#include "statlib/stest_anova.h"

#include "statlib/stat_lists.h"
#include "statlib/stest_chi_f.h"
#include "statlib/stest_linreg.h"
#include "statlib/stest_lsq.h"
#include "statlib/stest_support.h"
#include "storage/matrix_items.h"

namespace {

// A data list: named by number (mode 0) or a list value.
struct Data {
    // Nonzero sends read and sort to the stored list of that number; by_value leaves it 0, which
    // selects elements and value instead.
    int32_t number = 0;
    const BcdNumber* elements = nullptr;
    CalcValue value{};
    int32_t count = 0;

    static Data by_number(int32_t number) {
        Data d;
        d.number = number;
        // A number that names no list gives 23 here rather than 0, so unless a size comparison
        // refuses first, the first element read reports the error.
        d.count = stat_list_size(number);
        return d;
    }
    static Data by_value(const BcdNumber& slot) {
        Data d;
        d.value = stest_slot_value(slot);
        d.elements = value_elements(d.value);
        // Without elements the count is 0, so the callers' size checks refuse the data before read
        // can use the null pointer.
        d.count = d.elements == nullptr ? 0 : static_cast<int32_t>(value_element_count(d.value));
        return d;
    }
    // Element i (from 1).
    uint16_t read(int32_t i, BcdNumber& out) const {
        // A stored list reports a missing or complex element as a code. The value branch has no
        // such check, so i must stay within 1..count.
        if (number != 0) return stat_list_element_read(static_cast<uint32_t>(i), out, number);
        out = elements[i - 1];
        return CALC_OK;
    }
    // Rearranges index, which holds 0-based positions; code that passes one of them to read has to
    // add 1.
    uint16_t sort(uint16_t* index) const {
        return number != 0 ? stest_index_sort_list(number, index)
                           : stest_index_sort_value(index, value);
    }
};

// Deletes the listed temporary lists when it goes out of scope.
class ListsDeleted {
  public:
    // The array has room for eight list numbers and no bound is checked here; the longest use in
    // this file passes seven.
    ListsDeleted(std::initializer_list<int32_t> lists) : count_(0) {
        for (int32_t l : lists) lists_[count_++] = l;
    }
    // A copy would delete the same lists a second time, possibly while they are still in use.
    ListsDeleted(const ListsDeleted&) = delete;
    ListsDeleted& operator=(const ListsDeleted&) = delete;
    ~ListsDeleted() {
        for (size_t k = 0; k < count_; ++k) stat_list_delete(lists_[k]);
    }
    // Empties the record of lists so that the destructor deletes nothing; from then on the caller
    // of the function owns them.
    void keep() { count_ = 0; }

  private:
    int32_t lists_[8] = {};
    size_t count_;
};

// The stored results of one source: cleaned, a negative sum of squares or mean square 3.
uint16_t store_effect(const BcdNumber& df, const BcdNumber& ss, const BcdNumber& ms,
                      const BcdNumber& f, const BcdNumber& p, AnovaEffect& out) {
    out.df = stest_clean(df);
    out.ss = stest_clean(ss);
    out.ms = stest_clean(ms);
    out.f = stest_clean(f);
    out.p = stest_clean(p);
    return CALC_OK;
}

// Reads back a whole number kept in a work list, either a count of observations or a level number.
// On failure out is left unchanged.
uint16_t read_count(int32_t list, int32_t i, int32_t& out) {
    BcdNumber v{};
    if (const uint16_t code = stat_list_element_read(static_cast<uint32_t>(i), v, list)) {
        return code;
    }
    out = value_to_int32(cv_of(v));
    return CALC_OK;
}

// A new list of count elements holding values.
uint16_t write_list(int32_t list, const BcdNumber* values, int32_t count) {
    // Creating first gives the list exactly count elements, so nothing of a longer earlier list
    // remains behind the new values.
    if (const uint16_t code = stat_list_create(list, static_cast<uint16_t>(count))) return code;
    for (int32_t i = 0; i < count; ++i) {
        if (const uint16_t code = stat_list_element_write(list, i + 1, values[i])) return code;
    }
    return CALC_OK;
}

}  // namespace

// In value mode the result fields rec.f and rec.p bring in the A and Y lists. Results are
// therefore stored only after the last observation has been read. Example: A = 1,1,2,2 and Y =
// 1,3,5,7 give level means 2 and 6, grand mean 4, sums of squares 16 and 4, mean squares 16 and 2,
// and F = 8.
uint16_t stest_one_way_anova(OneWayAnovaRec& rec, int32_t mode) {
    const Data a = mode == 0 ? Data::by_number(rec.a_list) : Data::by_value(rec.f);
    const Data y = mode == 0 ? Data::by_number(rec.y_list) : Data::by_value(rec.p);
    const int32_t n = a.count;
    if (n <= 1) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    if (y.count != n) return CALC_ERR_DIMENSION;
    // Declared before the lists are made, so a failure part way through their creation also
    // removes those already there. The refusals above return without touching the lists.
    const ListsDeleted cleanup{STEST_LIST_INDEX_A, STEST_LIST_LEVELS_B, STEST_LIST_LEVELS_A};
    // There can be at most n levels, so n elements suffice. The new elements are zeros, which lets
    // the sums and counts below accumulate without a separate start.
    for (int32_t list : {STEST_LIST_LEVELS_A, STEST_LIST_LEVELS_B, STEST_LIST_INDEX_A}) {
        if (const uint16_t code = stat_list_create(list, static_cast<uint16_t>(n))) return code;
    }
    // Levels in order of first appearance: value (list 101), sum then mean of Y (102), count
    // (103).
    lstat_arm_break();
    int32_t k = 0;
    BcdNumber grand = cn_zero();
    LstatWork level_of;  // the level of each observation, as a number
    // Remembers the level found for each observation, so the residual pass need not search the
    // levels again.
    if (!level_of.take(static_cast<size_t>(n))) return CALC_ERR_MEMORY;
    for (int32_t j = 1; j <= n; ++j) {
        BcdNumber aj{}, yj{};
        if (const uint16_t code = a.read(j, aj)) return code;
        if (const uint16_t code = y.read(j, yj)) return code;
        int32_t level = 0;
        // Linear search through the levels seen so far; level 0 means not found and also ends the
        // loop condition once a match is set. A = 5, 3, 5 gets levels 1, 2, 1.
        for (int32_t l = 1; l <= k && level == 0; ++l) {
            BcdNumber v{};
            if (const uint16_t code = stat_list_element_read(l, v, STEST_LIST_LEVELS_A)) {
                return code;
            }
            if (stest_holds(v, NUMOP_EQ, aj)) level = l;
        }
        // Only the value has to be written for a new level, because its sum and count elements are
        // still 0.
        if (level == 0) {
            level = ++k;
            if (const uint16_t code = stat_list_element_write(STEST_LIST_LEVELS_A, k, aj)) {
                return code;
            }
        }
        BcdNumber sum{};
        int32_t count = 0;
        if (const uint16_t code = stat_list_element_read(level, sum, STEST_LIST_LEVELS_B)) {
            return code;
        }
        if (const uint16_t code = read_count(STEST_LIST_INDEX_A, level, count)) return code;
        if (const uint16_t code =
                stat_list_element_write(STEST_LIST_LEVELS_B, level, cn_add(sum, yj))) {
            return code;
        }
        if (const uint16_t code =
                stat_list_element_write(STEST_LIST_INDEX_A, level, stest_num(count + 1))) {
            return code;
        }
        level_of[j - 1] = stest_num(level);
        grand = cn_add(grand, yj);
        if (lstat_break()) return CALC_ERR_BREAK;
    }
    const BcdNumber nn = stest_num(n);
    const BcdNumber grand_mean = cn_div(grand, nn);
    BcdNumber ss_a = cn_zero();
    // Replaces each sum in list 102 by its mean, which the residual pass reads. A level exists
    // only because an observation created it, so its count is at least 1 and the division has a
    // nonzero divisor.
    for (int32_t l = 1; l <= k; ++l) {
        BcdNumber sum{};
        int32_t count = 0;
        if (const uint16_t code = stat_list_element_read(l, sum, STEST_LIST_LEVELS_B)) return code;
        if (const uint16_t code = read_count(STEST_LIST_INDEX_A, l, count)) return code;
        const BcdNumber mean = cn_div(sum, stest_num(count));
        if (const uint16_t code = stat_list_element_write(STEST_LIST_LEVELS_B, l, mean)) {
            return code;
        }
        const BcdNumber d = cn_sub(mean, grand_mean);
        // The squared distance of a level mean from the grand mean counts once per observation in
        // the level, which keeps the result right for unequal group sizes.
        ss_a = cn_add(ss_a, cn_mul(stest_num(count), cn_mul(d, d)));
    }
    BcdNumber ss_err = cn_zero();
    // Needs a second pass over Y, since the level means are known only after the first pass has
    // ended.
    for (int32_t j = 1; j <= n; ++j) {
        BcdNumber yj{}, mean{};
        if (const uint16_t code = y.read(j, yj)) return code;
        const int32_t level = value_to_int32(cv_of(level_of[j - 1]));
        if (const uint16_t code = stat_list_element_read(level, mean, STEST_LIST_LEVELS_B)) {
            return code;
        }
        const BcdNumber d = cn_sub(yj, mean);
        ss_err = cn_add(ss_err, cn_mul(d, d));
        if (lstat_break()) return CALC_ERR_BREAK;
    }
    // Both degrees of freedom are divisors below. With n = k each observation is its own level and
    // nothing is left to estimate the error; with k = 1 there are no levels to compare.
    if (n - k <= 0) return CALC_ERR_MATH;
    if (k - 1 == 0) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    const BcdNumber df_err = stest_num(n - k), df_a = stest_num(k - 1);
    const BcdNumber ms_a = cn_div(ss_a, df_a), ms_err = cn_div(ss_err, df_err);
    // No variation between the levels nor within them.
    if (cn_is_zero(ms_a) && cn_is_zero(ms_err)) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    // A zero ms_err with a nonzero ms_a still reaches this call, as only the 0/0 case is stopped
    // above; p is then tested for an error value.
    BcdNumber f{}, p{};
    stest_anova_f_p(ms_err, df_err, p, ms_a, df_a, f);
    if (number_is_error(p)) return lstat_code(p);
    // From here the record is overwritten, including the fields that carried the lists in value
    // mode. The range checks follow the stores, so an error from them leaves the figures in rec.
    rec.df_a = stest_clean(df_a);
    rec.ss_a = stest_clean(ss_a);
    rec.ms_a = stest_clean(ms_a);
    rec.f = stest_clean(f);
    rec.p = stest_clean(p);
    rec.df_err = stest_clean(df_err);
    rec.ss_err = stest_clean(ss_err);
    rec.ms_err = stest_clean(ms_err);
    if (stest_check_probability(rec.p) != 0) return CALC_ERR_MATH;
    for (const BcdNumber* v : {&rec.ss_a, &rec.ms_a, &rec.ss_err, &rec.ms_err}) {
        if (stest_check_nonneg(*v) != 0) return CALC_ERR_MATH;
    }
    return CALC_OK;
}

// Fills one design row of ka·kb codes: the intercept, the interaction products, then the A and B
// codes. For ka = 3, kb = 2 and the cell a = 3, b = 1 the row is 1, -1, -1, -1, -1, 1. Blocks and
// the cell-mean formulas rely on this layout.
void stest_anova2_effect_codes(int32_t ka, int8_t* codes, int32_t a, int32_t b, int32_t kb) {
    const auto code = [](int32_t level, int32_t position, int32_t k) -> int8_t {
        // Coding the last level as -1 in each position makes the effects of a factor add up to
        // zero, so k levels need only k - 1 columns.
        if (level == k) return -1;
        return level == position ? 1 : 0;
    };
    const int32_t n_ab = (ka - 1) * (kb - 1);
    codes[0] = 1;
    for (int32_t q = 1; q < kb; ++q) {
        for (int32_t p = 1; p < ka; ++p) {
            // The A position p runs fastest within each B position q; gamma_inner uses the same
            // index formula, and the two must change together.
            codes[1 + (q - 1) * (ka - 1) + (p - 1)] =
                static_cast<int8_t>(code(a, p, ka) * code(b, q, kb));
        }
    }
    for (int32_t p = 1; p < ka; ++p) codes[1 + n_ab + (p - 1)] = code(a, p, ka);
    for (int32_t q = 1; q < kb; ++q) codes[n_ab + ka + (q - 1)] = code(b, q, kb);
}

uint16_t stest_anova2_prepare(int32_t& kb, const TwoWayAnovaRec& rec, int32_t mode, int32_t& n,
                              int32_t& ka) {
    // In value mode the A, B and Y lists arrive in the result fields rec.a.f, rec.a.p and
    // rec.a.df, which this function only reads.
    const Data a = mode == 0 ? Data::by_number(rec.a_list) : Data::by_value(rec.a.f);
    const Data b = mode == 0 ? Data::by_number(rec.b_list) : Data::by_value(rec.a.p);
    const Data y = mode == 0 ? Data::by_number(rec.y_list) : Data::by_value(rec.a.df);
    if (a.count != b.count || a.count != y.count) return CALC_ERR_DIMENSION;
    n = a.count;
    if (n <= 0) return CALC_ERR_NO_DATA;
    // Guards the five work lists on each return from here on; the keep call at the end hands them
    // to the caller, who must then delete them.
    ListsDeleted cleanup{STEST_LIST_INDEX_A, STEST_LIST_INDEX_B, STEST_LIST_RESPONSE,
                         STEST_LIST_LEVELS_A, STEST_LIST_LEVELS_B};
    for (int32_t list : {STEST_LIST_INDEX_A, STEST_LIST_INDEX_B, STEST_LIST_RESPONSE}) {
        if (const uint16_t code = stat_list_create(list, static_cast<uint16_t>(n))) return code;
    }
    // Work: the observation indexes, each observation's B level, the distinct values.
    LstatWork index_room, b_level, distinct;
    const size_t count = static_cast<size_t>(n);
    // The index room is counted at six 16-bit entries per number, rounded up: 7 observations take
    // (7 + 5) / 6 = 2 numbers.
    if (!index_room.take((count + 5) / 6) || !b_level.take(count) || !distinct.take(count)) {
        return CALC_ERR_MEMORY;
    }
    auto* index = reinterpret_cast<uint16_t*>(index_room.data());
    // Starts with the observations in their given order; the two sorts then rearrange this one
    // array.
    for (size_t i = 0; i < count; ++i) index[i] = static_cast<uint16_t>(i);
    lstat_arm_break();

    // Levels numbered by ascending value along a sorted order.
    const auto number_levels = [&](const Data& d, int32_t& levels, auto on_observation) {
        levels = 0;
        BcdNumber previous{};
        for (size_t t = 0; t < count; ++t) {
            BcdNumber v{};
            if (const uint16_t code = d.read(index[t] + 1, v)) return code;
            // Along ascending values a new level begins exactly where the value grows. The test on
            // t comes first because previous holds no observation yet.
            if (t == 0 || stest_holds(v, NUMOP_GT, previous)) distinct[levels++] = v;
            previous = v;
            if (const uint16_t code = on_observation(t, levels)) return code;
            if (lstat_break()) return static_cast<uint16_t>(CALC_ERR_BREAK);
        }
        return static_cast<uint16_t>(CALC_OK);
    };
    if (const uint16_t code = b.sort(index)) return code;
    uint16_t code = number_levels(b, kb, [&](size_t t, int32_t level) {
        // Stored by observation and not by sorted position, because the sort by A rearranges index
        // afterwards.
        b_level[index[t]] = stest_num(level);
        return static_cast<uint16_t>(CALC_OK);
    });
    // The B values must be saved before A is numbered, since both passes collect their levels in
    // the same distinct buffer.
    if (code == 0) code = write_list(STEST_LIST_LEVELS_B, distinct.data(), kb);
    // Starts from the B order left in index, so equal A values keep their B order and the
    // observations of one cell end up side by side.
    if (code == 0) code = a.sort(index);
    if (code != 0) return code;
    // In A order (B order kept within a level): the levels and the response.
    code = number_levels(a, ka, [&](size_t t, int32_t level) {
        // Rows follow the sorted order, so the A level, B level and response of an observation
        // share one row number in the three lists.
        const uint32_t row = static_cast<uint32_t>(t + 1);
        BcdNumber yv{};
        if (const uint16_t c = y.read(index[t] + 1, yv)) return c;
        if (const uint16_t c = stat_list_element_write(STEST_LIST_INDEX_A, row, stest_num(level))) {
            return c;
        }
        if (const uint16_t c =
                stat_list_element_write(STEST_LIST_INDEX_B, row, b_level[index[t]])) {
            return c;
        }
        return stat_list_element_write(STEST_LIST_RESPONSE, row, yv);
    });
    if (code == 0) code = write_list(STEST_LIST_LEVELS_A, distinct.data(), ka);
    if (code != 0) return code;
    // Cells present: changes of the (A level, B level) pair along the order.
    int32_t cells = 0, last_a = 0, last_b = 0;
    for (int32_t row = 1; row <= n; ++row) {
        int32_t la = 0, lb = 0;
        if (const uint16_t c = read_count(STEST_LIST_INDEX_A, row, la)) return c;
        if (const uint16_t c = read_count(STEST_LIST_INDEX_B, row, lb)) return c;
        // Counting changes works only because equal pairs are adjacent. A = 2,1,2,1 with B =
        // 1,1,2,2 gives the rows (1,1), (1,2), (2,1), (2,2), hence 4 cells.
        if (row == 1 || la != last_a || lb != last_b) ++cells;
        last_a = la;
        last_b = lb;
    }
    // Fewer cells than ka·kb means some combination of levels has no observation, and the design
    // used here needs each of them filled.
    if (cells != ka * kb) return CALC_ERR_DIMENSION;
    if (ka <= 1 || kb <= 1 || n < ka * kb) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    // Success: the level, index and response lists stay for the fits.
    cleanup.keep();
    return CALC_OK;
}

namespace {

// The column blocks of the two-way design, as ranges of the effect-code row.
struct Blocks {
    // The ranges must match the row written by stest_anova2_effect_codes. With ka = 3 and kb = 2
    // the interaction takes codes 1 to 2, A starts at 3 and B at 5.
    int32_t ka, kb;
    int32_t ab_first() const { return 1; }
    int32_t ab_count() const { return (ka - 1) * (kb - 1); }
    int32_t a_first() const { return 1 + ab_count(); }
    int32_t b_first() const { return a_first() + ka - 1; }
};

enum Block { INTERCEPT, INTERACTION, FACTOR_A, FACTOR_B };

// Writes the columns of the blocks into the design matrix, factorises them and answers the
// residual sum of squares of the fit (coefficients into list 107 when asked).
uint16_t fit(const Blocks& blocks, std::initializer_list<Block> model, int32_t n, BcdNumber& rss,
             int coefficients) {
    // A full row has ka·kb one-byte codes, and the room is counted at twelve per number with one
    // to spare.
    const int32_t m = blocks.ka * blocks.kb;
    LstatWork room;
    if (!room.take(static_cast<size_t>(m) / 12 + 1)) return CALC_ERR_MEMORY;
    auto* codes = reinterpret_cast<int8_t*>(room.data());
    uint32_t columns = 0;
    for (int32_t row = 1; row <= n; ++row) {
        int32_t la = 0, lb = 0;
        if (const uint16_t c = read_count(STEST_LIST_INDEX_A, row, la)) return c;
        if (const uint16_t c = read_count(STEST_LIST_INDEX_B, row, lb)) return c;
        stest_anova2_effect_codes(blocks.ka, codes, la, lb, blocks.kb);
        // Columns are packed from 1 in the order of model, whatever their place in the code row.
        // With ka = 3 and kb = 2, intercept, A and B fill 4 of the 6 matrix columns, and only
        // those are passed on to the factorisation.
        uint32_t column = 0;
        const auto put = [&](int32_t first, int32_t count) -> uint16_t {
            for (int32_t k = 0; k < count; ++k) {
                const CalcValue v = cv_of(stest_num(codes[first + k]));
                if (item_matrix_write_element(STEST_DESIGN_MATRIX, static_cast<uint32_t>(row),
                                              ++column, v, ITEM_MATRIX) != 0) {
                    return CALC_ERR_MEMORY;
                }
            }
            return CALC_OK;
        };
        for (Block block : model) {
            uint16_t c = 0;
            switch (block) {
                case INTERCEPT:
                    c = put(0, 1);
                    break;
                case INTERACTION:
                    c = put(blocks.ab_first(), blocks.ab_count());
                    break;
                case FACTOR_A:
                    c = put(blocks.a_first(), blocks.ka - 1);
                    break;
                case FACTOR_B:
                    c = put(blocks.b_first(), blocks.kb - 1);
                    break;
            }
            if (c != 0) return c;
        }
        columns = column;
        if (lstat_break()) return CALC_ERR_BREAK;
    }
    // The factorisation has to precede the residual step and works on the column count of this
    // model, so columns beyond it from a wider fit play no part.
    if (const uint16_t c = stest_householder(1, columns)) return c;
    return stest_reflect_rss(1, columns, rss, coefficients, 0, coefficients == 0 ? 1 : 0);
}

// The work items of the fits: lists 106 and 107 and the design matrix of n rows.
uint16_t make_fit_items(int32_t n, int32_t m) {
    // Sized for the full model with its m coefficients; the reduced models use fewer. Callers set
    // up their cleanup first, so a failure here leaves no items behind.
    if (const uint16_t c = stat_list_create(STEST_LIST_R_DIAGONAL, static_cast<uint16_t>(m))) {
        return c;
    }
    if (const uint16_t c = stat_list_create(STEST_LIST_COEFFICIENTS, static_cast<uint16_t>(m))) {
        return c;
    }
    return item_matrix_recreate(STEST_DESIGN_MATRIX, static_cast<uint16_t>(n),
                                static_cast<uint16_t>(m), ITEM_MATRIX) == 0
               ? CALC_OK
               : CALC_ERR_MEMORY;
}

// One source of the two-way table: MS, then F and p against the error.
uint16_t effect(const BcdNumber& ss, int32_t df, const BcdNumber& ms_err, const BcdNumber& df_err,
                AnovaEffect& out) {
    // Both factors have at least two levels by now, so df is at least 1 and the division is
    // defined. If p is an error, out keeps its former contents.
    const BcdNumber d = stest_num(df);
    const BcdNumber ms = cn_div(ss, d);
    BcdNumber f = cn_zero(), p{};
    stest_anova_f_p(ms_err, df_err, p, ms, d, f);
    if (number_is_error(p)) return lstat_code(p);
    return store_effect(d, ss, ms, f, p, out);
}

}  // namespace

uint16_t stest_two_way_anova(TwoWayAnovaRec& rec, int32_t mode) {
    int32_t ka = 0, kb = 0, n = 0;
    // Note the argument order, with kb first and ka last; swapping them would compile and exchange
    // the factors.
    if (const uint16_t code = stest_anova2_prepare(kb, rec, mode, n, ka)) return code;
    // Takes over the five lists that the preparation kept and adds the two that make_fit_items
    // creates.
    const ListsDeleted cleanup{STEST_LIST_COEFFICIENTS, STEST_LIST_R_DIAGONAL, STEST_LIST_LEVELS_A,
                               STEST_LIST_LEVELS_B,     STEST_LIST_RESPONSE,   STEST_LIST_INDEX_B,
                               STEST_LIST_INDEX_A};
    struct MatrixDeleted {
        // Runs on early returns too, even before the matrix exists, which is why the result is
        // ignored.
        ~MatrixDeleted() { static_cast<void>(item_matrix_delete(STEST_DESIGN_MATRIX)); }
    } matrix_cleanup;
    const int32_t m = ka * kb;
    rec.one_per_cell = n == m ? 1 : 0;
    if (n < m) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    if (const uint16_t code = make_fit_items(n, m)) return code;
    const Blocks blocks{ka, kb};
    BcdNumber rss1{}, rss2{}, rss3{}, rss4{};
    // Each of these three fits leaves out one source: the interaction, then A, then B. What the
    // residual sum gains over the full model is that source's sum of squares, adjusted for the
    // others.
    if (const uint16_t c = fit(blocks, {INTERCEPT, FACTOR_A, FACTOR_B}, n, rss1, 0)) return c;
    if (const uint16_t c = fit(blocks, {INTERCEPT, INTERACTION, FACTOR_B}, n, rss2, 0)) return c;
    if (const uint16_t c = fit(blocks, {INTERCEPT, INTERACTION, FACTOR_A}, n, rss3, 0)) return c;
    const bool replicated = rec.one_per_cell == 0;
    BcdNumber ss_err{}, ss_a{}, ss_b{}, ss_ab{};
    int32_t df_err = 0;
    if (replicated) {
        if (const uint16_t c =
                fit(blocks, {INTERCEPT, INTERACTION, FACTOR_A, FACTOR_B}, n, rss4, 0)) {
            return c;
        }
        ss_err = rss4;
        // The full model has one coefficient per cell: 8 observations in a 2 × 2 design leave 8 -
        // 4 = 4 degrees of freedom.
        df_err = n - m;
        // Removing columns cannot lower the exact residual sum, so a negative difference can come
        // only from rounding; the absolute value takes off the sign.
        ss_a = cn_abs(cn_sub(rss2, ss_err));
        ss_b = cn_abs(cn_sub(rss3, ss_err));
        ss_ab = cn_abs(cn_sub(rss1, ss_err));
    } else {
        // With one observation per cell the full model fits exactly and leaves no error, so the
        // interaction serves as the error term. A 3 × 2 design then has 2 error degrees of
        // freedom. As the full residual is 0, rss2 and rss3 are already the sums of squares of A
        // and B.
        ss_err = cn_abs(rss1);
        df_err = (ka - 1) * (kb - 1);
        ss_a = cn_abs(rss2);
        ss_b = cn_abs(rss3);
    }
    const BcdNumber d_err = stest_num(df_err);
    const BcdNumber ms_err = cn_div(ss_err, d_err);
    // The first store into rec.a, whose fields carried the lists in value mode; the observations
    // are no longer read from them at this point.
    if (const uint16_t c = effect(ss_a, ka - 1, ms_err, d_err, rec.a)) return c;
    if (const uint16_t c = effect(ss_b, kb - 1, ms_err, d_err, rec.b)) return c;
    // Without replication rec.ab is left as the caller passed it, so one_per_cell tells whether it
    // holds a result.
    if (replicated) {
        if (const uint16_t c = effect(ss_ab, (ka - 1) * (kb - 1), ms_err, d_err, rec.ab)) return c;
    }
    rec.df_err = stest_clean(d_err);
    rec.ss_err = stest_clean(ss_err);
    rec.ms_err = stest_clean(ms_err);
    return CALC_OK;
}

// Expects list 107 to hold the ka·kb coefficients of the full model, fitted with its blocks in the
// order of the effect-code row, because they are looked up by those positions.
uint16_t stest_anova2_cell_means_matrix(int32_t ka, int32_t kb) {
    const int32_t m = ka * kb;
    LstatWork coef;
    if (!coef.take(static_cast<size_t>(m))) return CALC_ERR_MEMORY;
    for (int32_t i = 0; i < m; ++i) {
        if (const uint16_t c = stat_list_element_read(i + 1, coef[i], STEST_LIST_COEFFICIENTS)) {
            return c;
        }
    }
    const Blocks blocks{ka, kb};
    // An effect of a last level is minus the sum of the others.
    const auto alpha = [&](int32_t i) {
        if (i < ka) return coef[blocks.a_first() + i - 1];
        // Starting at 0 and subtracting gives the negated sum: with effects 2 and -0.5 for the
        // first two levels, the third gets -1.5.
        BcdNumber s = cn_zero();
        for (int32_t p = 1; p < ka; ++p) s = cn_sub(s, coef[blocks.a_first() + p - 1]);
        return s;
    };
    const auto beta = [&](int32_t j) {
        if (j < kb) return coef[blocks.b_first() + j - 1];
        BcdNumber s = cn_zero();
        for (int32_t q = 1; q < kb; ++q) s = cn_sub(s, coef[blocks.b_first() + q - 1]);
        return s;
    };
    const auto gamma_inner = [&](int32_t p, int32_t q) {
        return coef[blocks.ab_first() + (q - 1) * (ka - 1) + (p - 1)];
    };
    const auto gamma_row = [&](int32_t p, int32_t q) {  // p < ka
        if (q < kb) return gamma_inner(p, q);
        BcdNumber s = cn_zero();
        for (int32_t r = 1; r < kb; ++r) s = cn_sub(s, gamma_inner(p, r));
        return s;
    };
    // The last row is taken from gamma_row, which already handles the last column, so the corner
    // cell needs no case of its own. In a 2 × 2 design with inner value 3, the cells are 3, -3, -3
    // and 3.
    const auto gamma = [&](int32_t i, int32_t j) {
        if (i < ka) return gamma_row(i, j);
        BcdNumber s = cn_zero();
        for (int32_t p = 1; p < ka; ++p) s = cn_sub(s, gamma_row(p, j));
        return s;
    };
    // Replaces the answer matrix only after the coefficients have been read; a failure before this
    // point leaves its former contents.
    if (item_matrix_recreate(ITEM_MATRIX_ANS, static_cast<uint16_t>(ka), static_cast<uint16_t>(kb),
                             ITEM_MATRIX) != 0) {
        return CALC_ERR_MEMORY;
    }
    for (int32_t i = 1; i <= ka; ++i) {
        for (int32_t j = 1; j <= kb; ++j) {
            // Intercept, A effect, B effect and interaction add up to the fitted value of the
            // cell. As the full model has one coefficient per cell, that is the mean of the cell's
            // observations.
            const BcdNumber cell =
                stest_clean(cn_add(cn_add(cn_add(coef[0], alpha(i)), beta(j)), gamma(i, j)));
            const CalcValue v = cv_of(cell);
            if (item_matrix_write_element(ITEM_MATRIX_ANS, static_cast<uint32_t>(i),
                                          static_cast<uint32_t>(j), v, ITEM_MATRIX) != 0) {
                return CALC_ERR_MEMORY;
            }
        }
    }
    return CALC_OK;
}

uint16_t stest_anova_cell_means(TwoWayAnovaRec& rec) {
    int32_t ka = 0, kb = 0, n = 0;
    // Mode is fixed at 0, so the data come from the numbered lists of the record.
    if (const uint16_t code = stest_anova2_prepare(kb, rec, 0, n, ka)) return code;
    const ListsDeleted cleanup{STEST_LIST_COEFFICIENTS, STEST_LIST_R_DIAGONAL, STEST_LIST_RESPONSE,
                               STEST_LIST_INDEX_B, STEST_LIST_INDEX_A};
    // Lists 101 and 102 stay for the graph, once there are cell means to draw.
    ListsDeleted levels{STEST_LIST_LEVELS_A, STEST_LIST_LEVELS_B};
    struct MatrixDeleted {
        ~MatrixDeleted() { static_cast<void>(item_matrix_delete(STEST_DESIGN_MATRIX)); }
    } matrix_cleanup;
    const int32_t m = ka * kb;
    rec.one_per_cell = n == m ? 1 : 0;
    // One observation per cell is refused here, unlike in the two-way test, which carries on with
    // the interaction as error.
    if (n == m) return CALC_ERR_MATH;
    if (n < m) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    if (const uint16_t code = make_fit_items(n, m)) return code;
    BcdNumber unused{};
    // The last argument asks for the coefficients, and naming the blocks in code-row order puts
    // them where stest_anova2_cell_means_matrix looks for them. The residual sum is not needed.
    if (const uint16_t c =
            fit(Blocks{ka, kb}, {INTERCEPT, INTERACTION, FACTOR_A, FACTOR_B}, n, unused, 1)) {
        return c;
    }
    // Removed early so that the design matrix and the answer matrix need not take up memory
    // together; the later deletion by matrix_cleanup ignores its result.
    static_cast<void>(item_matrix_delete(STEST_DESIGN_MATRIX));
    const uint16_t code = stest_anova2_cell_means_matrix(ka, kb);
    if (code == 0) levels.keep();
    return code;
}

uint16_t stest_one_way_anova_plain(OneWayAnovaRec& rec, int32_t mode) {
    return stest_plain(stest_one_way_anova, rec, mode);
}
uint16_t stest_two_way_anova_plain(TwoWayAnovaRec& rec, int32_t mode) {
    return stest_plain(stest_two_way_anova, rec, mode);
}
