// The statistics calculations (see stat_calc.h).
#include "engines/sgraph/stat_calc.h"

#include <cstring>

#include "base/system_state.h"
#include "engines/sgraph/sgraph_extremes.h"
#include "engines/sgraph/sgraph_records.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "statlib/list_mode.h"
#include "statlib/list_moments.h"
#include "statlib/list_quartiles.h"
#include "statlib/lstat_support.h"
#include "statlib/regression.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/sgraph_list_read.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "storage/stat_temps.h"
#include "value/value.h"

namespace {

// Sixteen is the largest result set here. A two-variable calculation fills slots 0..7 for x and
// 8..15 for y, while a one-variable calculation uses slots 0..11 of the same array.
constexpr int SLOTS = 16;
constexpr uint16_t MARKER_NO_FIT = CALC_ERR_INVALID_SETTING;  // fit statistics not computable
constexpr uint16_t MARKER_UNDEFINED = CALC_ERR_DOMAIN;        // too few data, negative frequency
constexpr uint16_t kVarA = 17;  // the result variable a; b, c, d and e follow it

// A data list loaded into a work block, as a list value over it.
struct Loaded {
    // The elements, counted from 0. `value` is built over this block's handle, so it must not be
    // used once the block is gone.
    LstatWork work;
    // Stays 0 for a list that was not named (number 0), because load_all skips it. Code therefore
    // tests the list number, not the count, to decide whether frequencies apply.
    int32_t count = 0;
    CalcValue value{};
};

// The Spreadsheet's copies of its ranges, List 27 .. 43 of the current list file, are read as
// List 1 .. 26 are; the statistics list numbers themselves name nothing from 27 to 100.
bool sheet_copy(int32_t number) {
    return number >= STAT_SHEET_LIST_FIRST && number <= STAT_SHEET_LIST_LAST;
}

int32_t list_size(int32_t number) {
    // The copies are addressed by item number in the current list file, since the statistics
    // numbering gives 27 to 43 no meaning.
    return sheet_copy(number) ? item_list_length(ITEM_LIST_CODE_CURRENT_FILE, number)
                              : stat_list_size(number);
}

// `index` counts from 1. Callers get codes from two different readers, so the branch for the
// copies turns a memory code into "no data" before passing it on.
uint16_t element_read(uint32_t index, BcdNumber& out, int32_t number) {
    if (!sheet_copy(number)) return stat_list_element_read(index, out, number);
    const uint16_t code = sgraph_list_element_read(ITEM_LIST_CODE_CURRENT_FILE, number, index, out);
    return code == CALC_ERR_MEMORY ? uint16_t{CALC_ERR_NO_DATA} : code;
}

uint16_t load(int32_t number, int32_t count, Loaded& out) {
    // The work block must be taken before the first read. The caller supplies `count` from
    // list_size, so the list is not measured again here.
    if (!out.work.take(static_cast<size_t>(count))) return CALC_ERR_MEMORY;
    for (int32_t i = 0; i < count; ++i) {
        // List elements count from 1 and the work block from 0, so element 1 lands in work[0]. The
        // first unreadable element ends the load with its code, and `count` and `value` stay
        // unset.
        if (const uint16_t code = element_read(i + 1, out.work[i], number)) return code;
    }
    out.count = count;
    out.value = lstat_list_over(out.work.handle(), static_cast<size_t>(count));
    return 0;
}

// Every list present, equal lengths, real: 77, 9 or 25; then loaded.
uint16_t load_all(const int32_t* numbers, Loaded* lists, int n) {
    // -1 means no list has been measured yet, so the first named list sets the length that the
    // others must match.
    int32_t count = -1;
    for (int i = 0; i < n; ++i) {
        // Number 0 stands for "no list", usually an absent frequency. Callers that require a list
        // must reject 0 themselves before calling, because nothing is reported here.
        if (numbers[i] == 0) continue;
        const int32_t size = list_size(numbers[i]);
        if (size <= 0) return CALC_ERR_NO_DATA;
        if (count >= 0 && size != count) return CALC_ERR_DIMENSION;
        count = size;
    }
    // Loading waits until every length has been checked, so a mismatch such as 10 x values with 9
    // y values ends with the dimension code before any work block is taken.
    for (int i = 0; i < n; ++i) {
        if (numbers[i] == 0) continue;
        if (const uint16_t code = load(numbers[i], count, lists[i])) return code;
    }
    return 0;
}

BcdNumber marker(uint16_t code) {
    // The code travels inside a number, so a single slot can show an error while the remaining
    // results stay usable. gnum_error_code reads it back.
    return gnum_error(code);
}

BcdNumber first_of(const CalcValue& v) {
    // Copies only the leading number-sized part of the value, which is where a single real result
    // lies.
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    return n;
}

bool is_final(uint16_t code) {
    // Splits errors in two: a final one ends the whole calculation, any other stays in its own
    // slot as an error value.
    return sgraph_error_is_final(code) != 0;
}

// Writes the slots as the elements of a new STATV0 of the kind; 0 or 4 (STATV0 then deleted).
uint16_t store_results(int kind, const BcdNumber* slots, int count) {
    // The record is created at its full length first, then slot i is written as element i + 1. A
    // failed write removes the record, so no partly filled STATV0 remains.
    if (item_stat_result_store(0, static_cast<uint8_t>(kind), 0, 0, static_cast<uint16_t>(count)) !=
        0) {
        return CALC_ERR_MEMORY;
    }
    for (int i = 0; i < count; ++i) {
        if (item_statv0_write(number_value_of(slots[i]), static_cast<uint32_t>(i + 1)) != 0) {
            item_statv0_delete();
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

// The sum of the frequencies (the count without them); a negative one 16.
uint16_t frequency_total(const Loaded* freq, int32_t count, BcdNumber& total) {
    // Without frequencies every element counts once, so the total is simply the number of
    // elements.
    total = gnum_int(count);
    if (freq == nullptr) return 0;
    total = BcdNumber{};
    for (int32_t i = 0; i < freq->count; ++i) {
        // The sum stops at the first negative frequency, and `total` then holds just the part
        // before it. Callers must look at the code before using the total.
        if (gnum_is_negative(freq->work[i])) return CALC_ERR_DOMAIN;
        total = gnum_add(total, freq->work[i]);
    }
    return 0;
}

// minX and maxX of the list (over the elements of nonzero frequency when one is named): the
// codes that end a calculation are answered, the others stay in their slot as error values.
uint16_t extremes(int32_t list, int32_t frequency, BcdNumber& largest, BcdNumber& smallest) {
    // The minimum is at index 0 although the parameters name the largest first, so side 0 must
    // pair with the minimum reader below.
    BcdNumber* const out[2] = {&smallest, &largest};
    for (int side = 0; side < 2; ++side) {
        const int code = side == 0 ? sgraph_list_min_checked(frequency, list, *out[side])
                                   : sgraph_list_max_checked(frequency, list, *out[side]);
        if (code == 0) continue;
        // A final code leaves at once, and if it came from the minimum, the maximum is not
        // attempted.
        if (is_final(static_cast<uint16_t>(code))) return static_cast<uint16_t>(code);
        *out[side] = gnum_error(static_cast<uint16_t>(code));
    }
    return 0;
}

// n, mean, Σx, Σx², σx, sx into slots[0..5].
uint16_t sums(const Loaded& data, const Loaded* freq, BcdNumber* slots) {
    // The names are references into the caller's array, so the library calls below write straight
    // into the slots and the closing loop can check them by index.
    BcdNumber& n = slots[0];
    BcdNumber& mean = slots[1];
    BcdNumber& sum = slots[2];
    BcdNumber& sum2 = slots[3];
    BcdNumber& sigma = slots[4];
    BcdNumber& sx = slots[5];
    if (freq == nullptr) {
        // Exact results are switched off while the library works, so that the slots receive plain
        // numbers.
        const SetupOverride exact_off(&SystemState::exact_results, 0);
        BcdNumber pop_var{};
        BcdNumber sample_var{};
        (void)lstat_mean_sd(mean, sum, sx, data.value, n, sum2, sigma, pop_var, sample_var);
    } else {
        (void)lstat_list_variance_call(freq->value, sum, n, mean, data.value, sum2, sigma, sx);
    }
    // The library's return value is ignored, and errors are found as markers in the slots instead.
    // A marker that is not final is kept, so one undefined statistic does not discard the other
    // five.
    for (int i = 0; i < 6; ++i) {
        const uint16_t code = gnum_error_code(slots[i]);
        if (code != 0 && is_final(code)) return code;
    }
    return 0;
}

// Q1, Med and Q3 into out[0..2]; the codes that end a calculation are answered, the others
// stay in their slot as error values.
uint16_t quartiles(int32_t x, int32_t f, BcdNumber* out) {
    // The order Q1, median, Q3 fixes the output slots. Each bridge loads the lists again from
    // their numbers, so nothing already loaded is passed in.
    int (*const bridge[3])(int32_t, BcdNumber&, int32_t) = {sgraph_list_q1, sgraph_list_median,
                                                            sgraph_list_q3};
    for (int i = 0; i < 3; ++i) {
        const int code = bridge[i](x, out[i], f);
        // These codes end the calculation. For any other code that the library marked, the bridge
        // has already put the error value into out[i], so the loop goes on.
        if (code == CALC_ERR_BREAK || code == CALC_ERR_MEMORY || code == CALC_ERR_NO_DATA ||
            code == CALC_ERR_ELEMENT_COUNT || code == CALC_ERR_NOT_ENOUGH_ELEMENTS) {
            return static_cast<uint16_t>(code);
        }
    }
    return 0;
}

// One quartile of the list through the statistics library (f 0 none) into out: 0, a load's
// code, or the code of the error marker the library leaves.
int quartile(int which, int32_t x, BcdNumber& out, int32_t f) {
    // With f = 0 the second entry is skipped by load_all and lists[1] stays empty, which is why
    // the branches below test f before touching it.
    const int32_t numbers[2] = {x, f};
    Loaded lists[2];
    if (const uint16_t code = load_all(numbers, lists, 2)) return code;
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    // Indexed by `which`: 0 is Q1, 1 the median, 2 Q3. The versions with frequencies take their
    // arguments in differing orders, so they are called one by one instead of through a table.
    int (*const plain[3])(const CalcValue&, CalcValue&) = {lstat_list_q1, lstat_list_median,
                                                           lstat_list_q3};
    CalcValue result{};
    if (f == 0) {
        (void)plain[which](lists[0].value, result);
    } else if (which == 0) {
        (void)lstat_list_q1_freq(lists[1].value, lists[0].value, result);
    } else if (which == 1) {
        (void)lstat_list_median_freq(lists[0].value, result, lists[1].value);
    } else {
        (void)lstat_list_q3_freq(lists[1].value, lists[0].value, result);
    }
    // `out` is filled before the code is returned, so an error marker reaches the caller's slot as
    // well. quartiles relies on this for the codes it does not treat as final.
    out = first_of(result);
    return value_error_code(result);
}

// --- Regression models ------------------------------------------------------------------------

BcdNumber power(const BcdNumber& base, const BcdNumber& exponent) {
    BcdNumber out{};
    // number_binop takes the exponent first and the base last. Swapping them would turn x^b into
    // b^x.
    number_binop(exponent, out, NUMOP_POW, base);
    return out;
}

BcdNumber sine_radians(const BcdNumber& x) {
    BcdNumber out{};
    number_op_int(1, out, NUMOP_SIN, x);
    return out;
}

BcdNumber mul_clean(const BcdNumber& a, const BcdNumber& b) {
    // Cleaning follows each single product or sum, not just the end result, so regrouping the
    // formulas in model_value can change the last digits.
    return gnum_clean(gnum_mul(a, b));
}

BcdNumber add_clean(const BcdNumber& a, const BcdNumber& b) {
    return gnum_clean(gnum_add(a, b));
}

// The model of the type at x with the coefficients a, b, c, d, e in k[0..4].
BcdNumber model_value(int type, const BcdNumber* k, const BcdNumber& x) {
    // The coefficients must be in stored order. Type 9 is a·x + b but type 25 is a + b·x, so the
    // same line has its two coefficients exchanged between them.
    switch (type) {
        case 9:
        case 10:
            return add_clean(mul_clean(k[0], x), k[1]);
        case 25:
            return add_clean(k[0], mul_clean(k[1], x));
        case 11:
        case 12:
        case 13: {
            BcdNumber y = k[0];
            // Horner's scheme, with the degree type - 9. For type 11 it is 2: y starts as a,
            // becomes a·x + b, then (a·x + b)·x + c. Types 12 and 13 take three and four rounds.
            for (int i = 1; i <= type - 9; ++i) y = add_clean(mul_clean(y, x), k[i]);  // degree
            return y;
        }
        case 14:
            return add_clean(k[0], mul_clean(k[1], gnum_ln(x)));
        case 15:
            return mul_clean(k[0], gnum_exp(mul_clean(k[1], x)));
        case 16:
            // Type 16 raises x to the power b, while type 26 below raises b to the power x.
            return mul_clean(k[0], power(x, k[1]));
        case 26:
            return mul_clean(k[0], power(k[1], x));
        case 17:
            // a·sin(b·x + c) + d, with the angle in radians.
            return add_clean(mul_clean(k[0], sine_radians(add_clean(mul_clean(k[1], x), k[2]))),
                             k[3]);
        case 18:
            // c / (1 + a·e^(-b·x)), so the third coefficient is the numerator.
            return gnum_div(
                k[2],
                add_clean(gnum_int(1), mul_clean(k[0], gnum_exp(gnum_negate(mul_clean(k[1], x))))));
        default:
            // An unknown type gives an error value instead of a number, which residual code can
            // detect with gnum_error_code.
            return marker(CALC_ERR_SYNTAX);
    }
}

// The residual of the fit statistics: in the logarithm for the models fitted there.
BcdNumber fit_residual(int type, const BcdNumber* k, const BcdNumber& x, const BcdNumber& y) {
    // These three models become straight lines after taking logarithms, so ln y is compared with
    // the line. For type 15, y = a·e^(b·x) gives ln y - (ln a + b·x). The residual list does not
    // use this but the plain y - model.
    switch (type) {
        case 15:
            return gnum_sub(gnum_ln(y), add_clean(gnum_ln(k[0]), mul_clean(k[1], x)));
        case 16:
            return gnum_sub(gnum_ln(y), add_clean(gnum_ln(k[0]), mul_clean(k[1], gnum_ln(x))));
        case 26:
            return gnum_sub(gnum_ln(y), add_clean(gnum_ln(k[0]), mul_clean(x, gnum_ln(k[1]))));
        default:
            return gnum_sub(y, model_value(type, k, x));
    }
}

// The least number of data of a calculation: the regression types' own, 2 for any other.
int minimum_data(int type) {
    return sgraph_is_regression(type) ? sgraph_model_shape(type).least_data : 2;
}

bool without_frequency(int type) {
    // The sine and logistic workers take no frequency list, so every entry point drops the
    // frequency number for these types before loading.
    return type == 17 || type == 18;
}

// Runs the worker of the type and orders its results into slots (a, b, ... as stored).
uint16_t regression_compute(int type, const Loaded& x, const Loaded& y, const Loaded* freq,
                            BcdNumber* slots) {
    // A null pointer tells the workers that there are no frequencies.
    const CalcValue* f = freq != nullptr ? &freq->value : nullptr;
    CalcValue out{};
    int ok = 0;
    {
        const SetupOverride exact_off(&SystemState::exact_results, 0);
        switch (type) {
            case 9:
            case 25:
                // Both straight-line types run the same degree 1 fit, and their coefficients are
                // put in different orders further down.
                ok = lstat_regression_poly(y.value, 1, x.value, f, out);
                break;
            case 11:
            case 12:
            case 13:
                // The second argument is the degree: 2, 3 or 4 for types 11, 12 and 13.
                ok = lstat_regression_poly(y.value, type - 9, x.value, f, out);
                break;
            case 10:
                ok = lstat_regression_medmed(out, x.value, y.value, f);
                break;
            case 14:
                ok = lstat_regression_log(f, y.value, out, x.value);
                break;
            case 15:
                ok = lstat_regression_exp(f, y.value, out, x.value);
                break;
            case 16:
                ok = lstat_regression_power(f, y.value, out, x.value);
                break;
            case 26:
                ok = lstat_regression_exp_ab(f, y.value, out, x.value);
                break;
            case 17:
                ok = lstat_regression_sin(y.value, x.value, out);
                break;
            case 18:
                ok = lstat_regression_logistic(x.value, out, y.value);
                break;
            default:
                return 0;
        }
    }
    // Anything but 1 is a failed fit, and its reason is read from the error value left in `out`.
    if (ok != 1) return value_error_code(out);
    BcdNumber r[8] = {};
    const ValueRef ref = value_ref(out);
    // The bound protects r, which has eight places, before the results are copied into it.
    if (ref.count > 8) return CALC_ERR_MEMORY;
    lstat_free_work(r, out);
    switch (type) {
        case 9:
        case 14:
        case 15:
        case 16:
        case 26:
            // Two coefficients come first, then values 5 and 6 of the worker move up to slots 2
            // and 3, so the four stored results lie side by side.
            slots[0] = r[0], slots[1] = r[1], slots[2] = r[5], slots[3] = r[6];
            break;
        case 25:
            // The worker gives the slope first. For y = 3x + 2 it answers 3, 2: type 9 stores a =
            // 3, b = 2, while type 25 stores a = 2, b = 3 to match a + b·x.
            slots[0] = r[1], slots[1] = r[0], slots[2] = r[5], slots[3] = r[6];
            break;
        default:
            for (int i = 0; i < 8; ++i) slots[i] = r[i];
            break;
    }
    return 0;
}

// MSe and r² of the fitted model with the coefficients k.
void fit_statistics(int type, const BcdNumber* k, const Loaded& x, const Loaded& y,
                    const Loaded* freq, BcdNumber& mse, BcdNumber& r2) {
    const bool unweighted = freq == nullptr || without_frequency(type);
    // A negative frequency does not stop the sums. It is remembered here and turns the finished
    // statistics into error markers.
    bool negative = false;
    BcdNumber w{};
    BcdNumber sum_fy{};
    for (int32_t i = 0; i < y.count; ++i) {
        const BcdNumber f = unweighted ? gnum_int(1) : freq->work[i];
        if (gnum_is_negative(f)) negative = true;
        // The sum of the weights takes the place of the number of data, in the mean as well as in
        // the divisor of MSe.
        w = gnum_add(w, f);
        sum_fy = gnum_add(sum_fy, gnum_mul(f, y.work[i]));
    }
    const BcdNumber mean_y = gnum_div(sum_fy, w);
    BcdNumber sse{};
    BcdNumber sst{};
    for (int32_t i = 0; i < y.count; ++i) {
        const BcdNumber f = unweighted ? gnum_int(1) : freq->work[i];
        const BcdNumber e = fit_residual(type, k, x.work[i], y.work[i]);
        sse = gnum_add(sse, gnum_mul(f, gnum_mul(e, e)));
        const BcdNumber d = gnum_sub(y.work[i], mean_y);
        sst = gnum_add(sst, gnum_mul(f, gnum_mul(d, d)));
    }
    // The number of fitted coefficients, taken from the weight sum to get the divisor. A type 11
    // fit over six unweighted points divides by 6 - 3 = 3.
    const int parameters = type == 11 ? 3 : type == 12 ? 4 : type == 13 ? 5 : 2;
    if (without_frequency(type)) {
        // The sine and logistic models divide by n - 2 whatever their number of coefficients, so
        // 10 points give a divisor of 8.
        mse = gnum_div(sse, gnum_int(y.count - 2));
    } else if (!gnum_gt(w, gnum_int(parameters))) {
        // The weights must add up to more than the number of coefficients, or the divisor would be
        // zero or negative. Three unweighted points under type 11 end here.
        mse = marker(MARKER_UNDEFINED);
    } else {
        mse = gnum_div(sse, gnum_sub(w, gnum_int(parameters)));
    }
    // Error markers are not cleaned, and the negative-frequency marker is set afterwards so that
    // it replaces whatever was computed.
    if (gnum_error_code(mse) == 0) mse = gnum_clean(mse);
    if (negative) mse = marker(MARKER_UNDEFINED);
    if (without_frequency(type)) {
        // r² is not given for the sine and logistic models, so an error value fills its place and
        // the stored record keeps its layout.
        r2 = marker(CALC_ERR_MATH);
        return;
    }
    r2 = gnum_clean(gnum_sub(gnum_int(1), gnum_div(sse, sst)));
    // An r² below zero, or one computed with a negative frequency, is replaced by a marker. One
    // that is already an error keeps its own code.
    if (gnum_error_code(r2) == 0 && (gnum_is_negative(r2) || negative)) {
        r2 = marker(MARKER_UNDEFINED);
    }
}

// Σxy (Σf·x·y with frequencies) into out: 0 or the code of the error marker it holds.
int xy_sum(const Loaded& x, const Loaded& y, const Loaded* f, BcdNumber& out) {
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    const int ok = f == nullptr ? lstat_sum_xy(y.value, out, x.value)
                                : lstat_sum_xy_freq(x.value, y.value, out, f->value);
    // The code comes from the marker in `out`, so on failure the caller has both the code and a
    // slot that already shows the error.
    return ok == 0 ? gnum_error_code(out) : 0;
}

// The modes of List x (frequencies f, 0 none): their frequency into slot, the modes into STATV1
// through the scratch list 0LIST0.
int onevar_mode_of(int32_t x, int32_t f, BcdNumber& slot) {
    CalcValue mode_frequency{};
    // Must run before the rebuild below, which draws on the modes that this call leaves in the
    // scratch list.
    if (const uint16_t code = lstat_mode(mode_frequency, x, f)) return code;
    slot = first_of(mode_frequency);
    // The former STATV1 goes first, so if the rebuild fails, old modes cannot be taken for those
    // of this calculation.
    item_statv1_delete();
    return item_statv1_rebuild() != 0 ? int{CALC_ERR_MEMORY} : 0;
}

// The scratch list 0LIST0 and its companion gone; the code passed on.
int scratch_failed(int code) {
    (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, 0);
    return code;
}

int finish_onevar(uint16_t code) {
    // Every exit of the one-variable calculation passes through here, so a failure at any stage
    // clears the temporary results and success leaves them.
    if (code != 0) item_stat_temp_delete();
    return code;
}

}  // namespace

int sgraph_calc_record_load(StatCalcRecord& out) {
    if (item_calc_cond_read(reinterpret_cast<uint8_t*>(&out)) == ITEM_STAT_COND_OK) return 0;
    // When the record cannot be read, defaults are used and also written back, so that code
    // reading the stored record directly, as sgraph_onevar_mode does, finds the same settings.
    out = StatCalcRecord{STAT_CALC_ONE_VARIABLE, 1, 0, 1, 2, 0};
    return item_calc_cond_write(reinterpret_cast<const uint8_t*>(&out)) == ITEM_STAT_COND_OK
               ? 0
               : CALC_ERR_MEMORY;
}

int sgraph_onevar_calc(const StatCalcRecord& record) {
    const int32_t numbers[2] = {record.x1, record.f1};
    Loaded lists[2];
    // load_all would silently skip number 0, so a missing x list has to be refused here.
    if (record.x1 == 0) return finish_onevar(CALC_ERR_NO_DATA);
    if (const uint16_t code = load_all(numbers, lists, 2)) return finish_onevar(code);
    const Loaded& x = lists[0];
    const Loaded* f = record.f1 != 0 ? &lists[1] : nullptr;
    BcdNumber slots[SLOTS] = {};
    BcdNumber total{};
    if (const uint16_t code = frequency_total(f, x.count, total)) return finish_onevar(code);
    // A zero total means there are no data to work on, for example when each frequency is 0. The
    // total serves this check alone, and n itself comes from sums.
    if (gnum_is_zero(total)) return finish_onevar(CALC_ERR_NOT_ENOUGH_ELEMENTS);
    // Slots 8, 9 and 10 receive Q1, the median and Q3.
    if (const uint16_t code = quartiles(record.x1, record.f1, slots + 8)) {
        return finish_onevar(code);
    }
    // The largest value goes to slot 7 and the smallest to slot 6.
    if (const uint16_t code = extremes(record.x1, record.f1, slots[7], slots[6])) {
        return finish_onevar(code);
    }
    if (const uint16_t code = sums(x, f, slots)) return finish_onevar(code);
    // The modes of the record's own lists, which its callers have stored as the settings that
    // sgraph_onevar_mode reads.
    if (const int code = onevar_mode_of(record.x1, record.f1, slots[11])) {
        return finish_onevar(static_cast<uint16_t>(code));
    }
    // The twelve stored results are the six sums, the minimum, the maximum, the three quartiles
    // and the mode frequency, in that order. STATV1 has been rebuilt by this point.
    return finish_onevar(store_results(STAT_CALC_ONE_VARIABLE, slots, 12));
}

int sgraph_twovar_calc(const StatCalcRecord& record) {
    const int32_t numbers[3] = {record.x2, record.y2, record.f2};
    Loaded lists[3];
    if (record.x2 == 0 || record.y2 == 0) return CALC_ERR_NO_DATA;
    if (const uint16_t code = load_all(numbers, lists, 3)) return code;
    const Loaded& x = lists[0];
    const Loaded& y = lists[1];
    const Loaded* f = record.f2 != 0 ? &lists[2] : nullptr;
    BcdNumber total{};
    if (const uint16_t code = frequency_total(f, x.count, total)) return code;
    // A zero total is reported as a domain error here, unlike in the one-variable calculation.
    if (gnum_is_zero(total)) return CALC_ERR_DOMAIN;
    BcdNumber slots[SLOTS] = {};
    if (const uint16_t code = extremes(record.x2, record.f2, slots[7], slots[6])) return code;
    if (const uint16_t code = extremes(record.y2, record.f2, slots[15], slots[14])) return code;
    if (const uint16_t code = sums(x, f, slots)) return code;
    // Puts the six values of y into slots 8..13. Slot 8 then holds the n of y, which equals that
    // of x because both lists share length and frequencies.
    if (const uint16_t code = sums(y, f, slots + 8)) return code;
    // Overwrites the repeated n in slot 8 with Σxy, so it must come after the sums of y. A code
    // that is not final leaves its marker in the slot and the results are still stored.
    if (const int code = xy_sum(x, y, f, slots[8]); is_final(static_cast<uint16_t>(code))) {
        return static_cast<uint16_t>(code);
    }
    return store_results(STAT_CALC_TWO_VARIABLE, slots, 16);
}

int sgraph_calc_run(const StatCalcRecord& record) {
    const int type = record.type;
    const bool use_frequency = record.f2 != 0 && !without_frequency(type);
    // The effective frequency list is settled here once. numbers[2] is passed on later, so the fit
    // statistics use the same choice as the fit.
    const int32_t numbers[3] = {record.x2, record.y2, use_frequency ? record.f2 : 0};
    Loaded lists[3];
    if (record.x2 == 0 || record.y2 == 0) return CALC_ERR_NO_DATA;
    if (const uint16_t code = load_all(numbers, lists, 3)) return code;
    if (lists[0].count < minimum_data(type)) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    // Old results are dropped before the fit, so a failed fit leaves no STATV0. The checks above
    // return earlier and leave the previous one in place.
    item_statv0_delete();
    // Types 9 to 18, 25 and 26 go on. Any other type counts as success but has no results stored.
    if (type < 9 || type > 26 || (type >= 19 && type <= 24)) return 0;
    const Loaded* f = use_frequency ? &lists[2] : nullptr;
    BcdNumber slots[8] = {};
    if (const uint16_t code = regression_compute(type, lists[0], lists[1], f, slots)) return code;
    // `count` is the number of slots the fit itself yields, and `extra` the fit statistics after
    // them. The default of 4 and 1 suits two coefficients, two further fit values and MSe.
    int count = 4;
    int extra = 1;
    switch (type) {
        case 10:
            count = 8, extra = 0;
            break;
        case 11:
        case 18:
            count = 3, extra = 2;
            break;
        case 12:
        case 17:
            count = 4, extra = 2;
            break;
        case 13:
            count = 5, extra = 2;
            break;
        default:
            break;
    }
    // The record is sized for the fit statistics too, though they are written later. Type 11
    // reserves 3 + 2 = 5 elements.
    if (item_stat_result_store(0, static_cast<uint8_t>(type), 0, 0,
                               static_cast<uint16_t>(count + extra)) != 0) {
        return CALC_ERR_MEMORY;
    }
    // The coefficients must be stored before the fit statistics are computed, because
    // sgraph_regression_fit_stats reads them back as result variables.
    for (int i = 0; i < count; ++i) {
        if (item_statv0_write(number_value_of(slots[i]), static_cast<uint32_t>(i + 1)) != 0) {
            item_statv0_delete();
            return CALC_ERR_MEMORY;
        }
    }
    // Type 10 ends here: its eight slots are the whole result, with no MSe and no residual list.
    if (type == 10) return 0;
    BcdNumber mse{};
    BcdNumber r2{};
    if (sgraph_regression_fit_stats(mse, type, record.x2, record.y2, numbers[2], r2) != 0) {
        // Failing to get the fit statistics does not undo the regression. Their elements show an
        // error value and the coefficients stay valid.
        mse = r2 = marker(MARKER_NO_FIT);
    }
    const BcdNumber fit[2] = {r2, mse};
    for (int i = 0; i < extra; ++i) {
        // With two extras r² comes before MSe, and with one only MSe is written. For type 11
        // element 4 is r² and element 5 MSe; for type 13 they are elements 6 and 7.
        const BcdNumber& v = extra == 2 ? fit[i] : mse;
        if (item_statv0_write(number_value_of(v), static_cast<uint32_t>(count + 1 + i)) != 0) {
            item_statv0_delete();
            return CALC_ERR_MEMORY;
        }
    }
    // The residuals come from the slots in memory. If they cannot be stored, the finished
    // regression is withdrawn as well and the code returned.
    if (const int code = sgraph_residuals_store(record.x2, record.y2, type, slots)) {
        item_statv0_delete();
        return code;
    }
    return 0;
}

int sgraph_regression_fit_stats(BcdNumber& mse, int type, int32_t x_list, int32_t y_list,
                                int32_t frequency_list, BcdNumber& r2) {
    if (list_size(y_list) <= 0) return CALC_ERR_NO_DATA;
    // The coefficients as stored: a, b, c, d, e are the result variables 17 .. 21.
    BcdNumber k[5] = {};
    // Must agree with the number of coefficients model_value uses for the type; for type 13 that
    // means variables 17 to 21. Types not named here have two.
    const int coefficients = type == 13                 ? 5
                             : type == 12 || type == 17 ? 4
                             : type == 11 || type == 18 ? 3
                                                        : 2;
    for (int i = 0; i < coefficients; ++i) {
        CalcValue v{};
        // This relies on a STATV0 of the same type being stored already. The function does not fit
        // anything itself.
        if (item_stat_result_get(static_cast<uint16_t>(kVarA + i), v) == ITEM_STAT_RESULT_NONE) {
            return CALC_ERR_MEMORY;
        }
        k[i] = first_of(v);
    }
    const int32_t frequency = without_frequency(type) ? 0 : frequency_list;
    const int32_t numbers[3] = {x_list, y_list, frequency};
    Loaded lists[3];
    if (const uint16_t code = load_all(numbers, lists, 3)) return code;
    fit_statistics(type, k, lists[0], lists[1], frequency != 0 ? &lists[2] : nullptr, mse, r2);
    return 0;
}

int sgraph_residuals_store(int32_t x_list, int32_t y_list, int type, const BcdNumber slots[8]) {
    const int32_t list = system_state.resid_list;
    // Residual list 0 means none is wanted, which is a success and not an error.
    if (list == 0) return 0;
    const int32_t n = list_size(x_list);
    if (n <= 0) return CALC_ERR_NO_DATA;
    // The residuals gather in the scratch list first; the residual list takes them whole.
    (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, 0);
    // Any earlier scratch list was deleted above, so this one starts at exactly the length of the
    // x list.
    if (item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 0, static_cast<uint16_t>(n)) != 0) {
        return scratch_failed(CALC_ERR_MEMORY);
    }
    BcdNumber y{};
    for (int32_t i = 1; i <= n; ++i) {
        BcdNumber x{};
        if (const uint16_t code = element_read(static_cast<uint32_t>(i), x, x_list)) {
            // A complex element is reported as such, while every other read failure of x is passed
            // on as a memory error.
            return scratch_failed(code == CALC_ERR_COMPLEX_IN_LIST ? int{code}
                                                                   : int{CALC_ERR_MEMORY});
        }
        // An unreadable or complex y keeps the one before it.
        BcdNumber next{};
        if (element_read(static_cast<uint32_t>(i), next, y_list) == 0) y = next;
        // The plain difference y - model is stored, even for types whose fit statistics work in
        // logarithms.
        const BcdNumber residual = gnum_sub(y, model_value(type, slots, x));
        // One residual that cannot be computed abandons the whole list. The user's residual list
        // has not been touched at this point, because the copy comes after the loop.
        if (const uint16_t code = gnum_error_code(residual)) return scratch_failed(code);
        if (item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 0, static_cast<uint32_t>(i),
                                    number_value_of(residual)) != 0) {
            return scratch_failed(CALC_ERR_MEMORY);
        }
    }
    if (item_list_copy(ITEM_LIST_CODE_CURRENT_FILE, 0, list, 0) != 0) {
        return scratch_failed(CALC_ERR_MEMORY);
    }
    return 0;
}

int sgraph_onevar_mode(BcdNumber& slot, int from_sheet) {
    int32_t x = 0;
    int32_t f = 0;
    if (from_sheet != 0) {
        StatCalcCond settings{};
        if (sheet_sc_cnd_read(settings) != 0) return CALC_ERR_MEMORY;
        // The Spreadsheet's data are read from fixed list numbers, so its ranges must already have
        // been copied there.
        x = STAT_SHEET_ONE_X;
        // An unset frequency range becomes 0, which means no frequencies throughout this code.
        f = cell_range_unset(settings.var1_freq) ? 0 : STAT_SHEET_ONE_FREQ;
    } else {
        StatCalcRecord record{};
        // Reads the stored settings directly and does not fall back to defaults, so the record
        // must have been written before.
        if (item_calc_cond_read(reinterpret_cast<uint8_t*>(&record)) != ITEM_STAT_COND_OK) {
            return CALC_ERR_MEMORY;
        }
        x = record.x1;
        f = record.f1;
    }
    return onevar_mode_of(x, f, slot);
}

int sgraph_list_q1(int32_t data, BcdNumber& out, int32_t frequency) {
    return quartile(0, data, out, frequency);
}

int sgraph_list_median(int32_t data, BcdNumber& out, int32_t frequency) {
    return quartile(1, data, out, frequency);
}

int sgraph_list_q3(int32_t data, BcdNumber& out, int32_t frequency) {
    return quartile(2, data, out, frequency);
}

int sgraph_xy_product_sum(int32_t x_list, BcdNumber& out, int32_t frequency_list, int32_t y_list) {
    const int32_t numbers[3] = {x_list, y_list, frequency_list};
    Loaded lists[3];
    // The frequency list is checked for length like the other two, and 0 leaves it out.
    if (const uint16_t code = load_all(numbers, lists, 3)) return code;
    return xy_sum(lists[0], lists[1], frequency_list != 0 ? &lists[2] : nullptr, out);
}

int sgraph_onevar_sums(int32_t x_list, int32_t frequency_list, BcdNumber slots[6]) {
    const int32_t numbers[2] = {x_list, frequency_list};
    Loaded lists[2];
    if (const uint16_t code = load_all(numbers, lists, 2)) return code;
    return sums(lists[0], frequency_list != 0 ? &lists[1] : nullptr, slots);
}

int sgraph_box_summary(int32_t x_list, int32_t frequency_list, BcdNumber out[5]) {
    const int32_t numbers[2] = {x_list, frequency_list};
    Loaded lists[2];
    // The loaded copies are not used further. This call checks that the lists exist, match in
    // length and can be read, before the steps below read them again by number.
    if (const uint16_t code = load_all(numbers, lists, 2)) return code;
    if (const uint16_t code = quartiles(x_list, frequency_list, out + 1)) return code;
    // With the quartiles in out[1..3], the minimum in out[0] and the maximum in out[4], the five
    // numbers stand in ascending order.
    return extremes(x_list, frequency_list, out[4], out[0]);
}

int sgraph_regression_slot_count(int type) {
    // These numbers must stay equal to `count` in sgraph_calc_run. For types with two coefficients
    // the default of 4 includes the two values that follow a and b.
    switch (type) {
        case 10:
            return 8;
        case 11:
        case 18:
            return 3;
        case 13:
            return 5;
        default:
            return 4;
    }
}

int sgraph_regression_compute(int32_t y_list, BcdNumber slots[8], int type, int32_t x_list,
                              int32_t frequency_list) {
    // Fits into the caller's slots without touching STATV0, so it can be used without disturbing
    // stored results.
    const int32_t frequency = without_frequency(type) ? 0 : frequency_list;
    const int32_t numbers[3] = {x_list, y_list, frequency};
    Loaded lists[3];
    if (const uint16_t code = load_all(numbers, lists, 3)) return code;
    return regression_compute(type, lists[0], lists[1], frequency != 0 ? &lists[2] : nullptr,
                              slots);
}

int sgraph_onevar_run_stat() {
    StatCalcRecord record{};
    int code = sgraph_calc_record_load(record);
    if (code == 0) code = sgraph_onevar_calc(record);
    // sgraph_onevar_calc clears up after its own failures. This also covers a settings record that
    // could not be loaded, where the calculation never started.
    if (code != 0) item_stat_temp_delete();
    return code;
}

int sgraph_twovar_run_stat() {
    StatCalcRecord record{};
    if (const int code = sgraph_calc_record_load(record)) return code;
    return sgraph_twovar_calc(record);
}

int sgraph_regression_run_stat() {
    StatCalcRecord record{};
    if (const int code = sgraph_calc_record_load(record)) return code;
    return sgraph_calc_run(record);
}
