// Depreciation schedules (see fin_depr.h).
#include "value/finance/fin_depr.h"

#include <cstring>

#include "base/busy.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "value/finance/fin_num.h"
#include "value/value.h"

namespace {

// Builds a depreciation schedule row by row in the matrix FIN_DEPR_MATRIX and answers the figure
// for one year. fin_depreciation_run first has the inputs checked and the matrix created with its
// row count, then checks the year against that count and picks a method. The four schedule methods
// share one loop, schedule, and differ in the YearFn that gives a year's amount. The rate
// calculation writes no rows and updates the record instead.
BcdNumber num(int32_t n) {
    return gnum_int(n);
}

// The values every method starts from.
struct DeprBase {
    BcdNumber dep;       // PV - FV
    BcdNumber fraction;  // YR1 / 12
    BcdNumber life;      // n
    BcdNumber rate;      // I% / 100
};

DeprBase base_of(const FinMem& record) {
    DeprBase b{};
    b.dep = gnum_sub(record.pv, record.fv);
    b.fraction = gnum_div(record.yr1, num(12));
    b.life = record.n;
    b.rate = fnum_scale(record.rate, -2);
    return b;
}

// Keeps the first year's amount from exceeding what there is to depreciate.
BcdNumber at_most(const BcdNumber& x, const BcdNumber& limit) {
    return gnum_gt(x, limit) ? limit : x;
}

// The depreciation of year i >= 1 of a method, from the depreciable value left before it.
using YearFn = BcdNumber (*)(const FinMem& record, const DeprBase& b, int32_t year,
                             const BcdNumber& left, const BcdNumber& first);

BcdNumber straight_line(const FinMem&, const DeprBase& b, int32_t year, const BcdNumber&,
                        const BcdNumber&) {
    // PV 1000, FV 100, n = 3 and YR1 = 6 give 300 a year and 150 in year 1. The missing half year
    // falls into a fourth row, which schedule fills with the rest.
    const BcdNumber full = gnum_div(b.dep, b.life);
    return year == 1 ? gnum_mul(full, b.fraction) : full;
}

BcdNumber fixed_percentage(const FinMem& record, const DeprBase& b, int32_t year,
                           const BcdNumber& left, const BcdNumber&) {
    if (year == 1) return at_most(gnum_mul(gnum_mul(record.pv, b.rate), b.fraction), b.dep);
    // left excludes the residual value, so adding FV gives the book value: with PV 1000, FV 100
    // and 20 %, year 1 takes 200 and year 2 takes (700 + 100)·0.2 = 160.
    return gnum_mul(gnum_add(left, record.fv), b.rate);
}

BcdNumber declining_balance(const FinMem& record, const DeprBase& b, int32_t year,
                            const BcdNumber& left, const BcdNumber&) {
    // I% acts as a factor spread over the life: 200 with n = 5 gives 0.4 a year.
    const BcdNumber rate = gnum_div(b.rate, b.life);
    if (year == 1) return at_most(gnum_mul(gnum_mul(record.pv, rate), b.fraction), b.dep);
    return gnum_mul(gnum_add(left, record.fv), rate);
}

BcdNumber sum_of_digits(const FinMem&, const DeprBase& b, int32_t year, const BcdNumber&,
                        const BcdNumber& first) {
    if (year == 1) {
        const BcdNumber sum =
            gnum_div(gnum_mul(b.life, gnum_add(b.life, num(1))), num(2));  // n(n + 1)/2
        return gnum_mul(gnum_mul(b.dep, gnum_div(b.life, sum)), b.fraction);
    }
    // The digits n', n' - 1, ..., F of the life left after year 1.
    const BcdNumber left_life = gnum_sub(b.life, b.fraction);
    const BcdNumber whole = fnum_int_part(left_life);
    const BcdNumber part = fnum_frac_part(left_life);
    // For n = 3 and YR1 = 6 the life left is 2.5, and (2 + 1)·(2 + 2·0.5)/2 = 4.5 is the sum of
    // 2.5, 1.5 and 0.5.
    const BcdNumber sum = gnum_div(
        gnum_mul(gnum_add(whole, num(1)), gnum_add(whole, gnum_mul(num(2), part))), num(2));
    // The later years share one fixed amount, what year 1 left over, so this uses first and not
    // the shrinking left.
    const BcdNumber rest = gnum_sub(b.dep, first);
    // Year 2 gets the largest digit, the whole life left, and each later year one less.
    return gnum_div(gnum_mul(rest, gnum_add(gnum_sub(left_life, num(year)), num(2))), sum);
}

uint16_t store(int32_t year, const BcdNumber& dep, const BcdNumber& left) {
    return fin_depr_store_row(num(year), dep, year, left);
}

// The common frame: years 1..R - 1 by the method with the exhaustion rule, the last row the
// rest. result: the first year's depreciation (first_year) or year j's.
uint16_t schedule(const FinMem& record, int32_t rows, YearFn year_fn, bool first_year,
                  BcdNumber& result) {
    const DeprBase b = base_of(record);
    int32_t j = 0;
    (void)fnum_to_int32(record.year, j);
    // With one row the loop below would not run, and straight line, which takes its result inside
    // the loop, would leave result unset.
    if (rows == 1) {
        result = b.dep;
        return store(1, b.dep, num(0));
    }
    BcdNumber left = b.dep;
    BcdNumber first = num(0);
    bool exhausted = false;
    for (int32_t year = 1; year < rows; ++year) {
        BcdNumber dep{};
        if (exhausted) {
            dep = num(0);
            left = num(0);
        } else {
            dep = year_fn(record, b, year, left, first);
            const BcdNumber after = gnum_sub(left, dep);
            // A year cannot take more than is left: with 100 left and 160 computed, the row gets
            // 100 and the years after it get 0. A remainder of exactly 0 does not count as
            // exhausted yet.
            if (gnum_is_negative(after)) {
                dep = left;
                left = num(0);
                exhausted = true;
            } else {
                left = after;
            }
        }
        // Kept for sum_of_digits, which needs it from year 2 on.
        if (year == 1) first = dep;
        // SL answers year 1 whatever j is: a later year j must not overwrite it.
        if (first_year ? year == 1 : year == j) result = dep;
        if (const uint16_t code = store(year, dep, left); code != 0) return code;
        // Tested after the row is stored, so a break keeps the rows written so far.
        if (busy_tick_check_break() != 0) {
            result = gnum_error(CALC_ERR_BREAK);
            return CALC_ERR_BREAK;
        }
    }
    // The last row takes what remains instead of calling the method, so the schedule adds up to PV
    // - FV and rounding differences end up here.
    const BcdNumber last = exhausted ? num(0) : left;
    if (rows == j && !first_year) result = last;
    return store(rows, last, num(0));
}

uint16_t check_not_negative(const BcdNumber& x) {
    return gnum_is_negative(x) ? uint16_t{CALC_ERR_DOMAIN} : uint16_t{0};
}

}  // namespace

uint16_t fin_depreciation_prepare(const FinMem& record, int32_t& rows) {
    int32_t months = 0;
    if (const uint16_t code = fin_check_count(record.yr1, 12, months); code != 0) return code;
    int32_t life = 0;
    // A first year of fewer than 12 months adds a row at the end, so the life must leave room for
    // it: n = 5 with YR1 = 9 fills 6 rows.
    const int32_t limit = months == 12 ? FIN_DEPR_MAX_ROWS : FIN_DEPR_MAX_ROWS - 1;
    if (const uint16_t code = fin_check_count(record.n, limit, life); code != 0) return code;
    for (const BcdNumber* v : {&record.rate, &record.pv, &record.fv}) {
        if (const uint16_t code = check_not_negative(*v); code != 0) return code;
    }
    rows = months == 12 ? life : life + 1;
    // The three columns hold the year, its depreciation and the value left after it. The checks
    // above come first, so input they refuse does not replace an existing schedule.
    if (item_matrix_recreate(FIN_DEPR_MATRIX, static_cast<uint16_t>(rows), 3, ITEM_MATRIX) != 0) {
        return CALC_ERR_MEMORY;
    }
    return 0;
}

// Needs the row count from fin_depreciation_prepare as the upper limit of the year. FV equal to PV
// passes and depreciates nothing.
uint16_t fin_depreciation_check_year(const FinMem& record, int32_t rows) {
    int32_t j = 0;
    if (const uint16_t code = fin_check_count(record.year, rows, j); code != 0) return code;
    if (gnum_gt(record.fv, record.pv)) return CALC_ERR_WRONG_ARGUMENT_SIZE;
    return 0;
}

uint16_t fin_depr_straight_line(const FinMem& record, int32_t rows, BcdNumber& result) {
    return schedule(record, rows, straight_line, true, result);
}

uint16_t fin_depr_fixed_percentage(const FinMem& record, int32_t rows, BcdNumber& result) {
    return schedule(record, rows, fixed_percentage, false, result);
}

uint16_t fin_depr_sum_of_digits(const FinMem& record, int32_t rows, BcdNumber& result) {
    return schedule(record, rows, sum_of_digits, false, result);
}

uint16_t fin_depr_declining_balance(const FinMem& record, int32_t rows, BcdNumber& result) {
    return schedule(record, rows, declining_balance, false, result);
}

uint16_t fin_depr_fp_rate(FinMem& record, BcdNumber& result) {
    // The yearly rate that brings PV down to FV in n years: 1000 to 125 in 3 years has the root
    // 0.5, so the rate is 50.
    const BcdNumber root = fnum_pow(gnum_div(record.fv, record.pv), gnum_div(num(1), record.n));
    result = gnum_mul(gnum_sub(num(1), root), num(100));
    if (fnum_is_error(result)) return fnum_code(result);
    result = gnum_clean(result);
    // Set before the write, so the caller's record holds the new rate even when storing it fails.
    record.rate = result;
    return mcs_write_ok(fin_mem_write(record)) ? uint16_t{0} : uint16_t{CALC_ERR_MEMORY};
}

uint16_t fin_depr_store_row(const BcdNumber& j, const BcdNumber& dep, int32_t row,
                            const BcdNumber& rdv) {
    const BcdNumber values[3] = {gnum_clean(j), gnum_clean(dep), gnum_clean(rdv)};
    // The three values are checked before the first write, so an error value does not leave a row
    // half updated.
    for (int column = 0; column < 3; ++column) {
        if (fnum_is_error(values[column])) return fnum_code(values[column]);
    }
    for (int column = 0; column < 3; ++column) {
        CalcValue v{};
        // The number's bytes go to the front of a zeroed CalcValue.
        std::memcpy(v.bytes, values[column].bytes, sizeof values[column].bytes);
        if (item_matrix_write_element(FIN_DEPR_MATRIX, static_cast<uint32_t>(row),
                                      static_cast<uint32_t>(column + 1), v, ITEM_MATRIX) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

uint16_t fin_depreciation_run(FinMem& record, int32_t method, int32_t& rows, BcdNumber& result) {
    // This fills rows, which the year check and the schedules depend on, so it must come first.
    if (const uint16_t code = fin_depreciation_prepare(record, rows); code != 0) return code;
    if (const uint16_t code = fin_depreciation_check_year(record, rows); code != 0) return code;
    switch (method) {
        case FIN_DEPR_SL:
            return fin_depr_straight_line(record, rows, result);
        case FIN_DEPR_FP:
            return fin_depr_fixed_percentage(record, rows, result);
        case FIN_DEPR_SYD:
            return fin_depr_sum_of_digits(record, rows, result);
        case FIN_DEPR_DB:
            return fin_depr_declining_balance(record, rows, result);
        // A method other than the four schedules computes the rate, after the same checks.
        default:
            return fin_depr_fp_rate(record, result);
    }
}

BcdNumber fin_depr_schedule_value(int32_t row, int32_t column) {
    CalcValue v{};
    // Tested before the casts, which would turn a negative index into a large unsigned one.
    if (row < 1 || column < 1 ||
        item_matrix_read_element(FIN_DEPR_MATRIX, v, static_cast<uint32_t>(row),
                                 static_cast<uint32_t>(column), ITEM_MATRIX) != 0) {
        return gnum_error(CALC_ERR_MEMORY);
    }
    return value_real_part(v);
}

int32_t fin_depr_schedule_rows() {
    uint16_t rows = 0, columns = 0;
    // An unreadable matrix counts as a schedule without rows.
    return item_matrix_dims(FIN_DEPR_MATRIX, rows, columns, ITEM_MATRIX) == 0 ? rows : 0;
}
