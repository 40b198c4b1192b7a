// The 24 list-data handlers on one driver: open the data lists, run the core per element into
// result blocks, and store the blocks as the result lists only when every element succeeded.
#include "statlib/dist_list_mode.h"

#include <cstring>

#include "base/busy.h"
#include "number/number_utils.h"
#include "statlib/dist_chi_f.h"
#include "statlib/dist_discrete.h"
#include "statlib/dist_discrete_inv.h"
#include "statlib/dist_hypergeo.h"
#include "statlib/dist_normal.h"
#include "statlib/dist_t.h"
#include "statlib/stat_lists.h"
#include "storage/list_items.h"
#include "value/matrix/mat_access.h"

namespace {

constexpr size_t NUMBER_BYTES = 12;
// The element count of a list number that names no list (27 to 100, and any number below 1).
constexpr uint16_t INVALID_LIST_COUNT = 23;
constexpr int MAX_OUTPUTS = 3;
constexpr uint8_t COMPLEX_MARK = 0x80;

// A data list named by a list number, its elements copied into a block.
struct DataList {
    McsHandle handle = MCS_HANDLE_NONE;
    uint16_t count = 0;
    bool complex = false;
    bool invalid = false;
};

void close_data(DataList& d) {
    if (d.handle != MCS_HANDLE_NONE) mcs_block_free(d.handle);
    d.handle = MCS_HANDLE_NONE;
}

// Opens the list the number names; 77 for an empty or missing first list, 4 without a block.
uint16_t open_data(int32_t number, bool first, DataList& d) {
    int code = 0;
    int item_number = 0;
    if (!stat_list_item(number, code, item_number)) {
        d.invalid = true;
        d.count = INVALID_LIST_COUNT;
        return CALC_OK;
    }
    bool complex = false;
    uint16_t count = 0;
    McsHandle handle = MCS_HANDLE_NONE;
    switch (item_list_copy_to_block(code, item_number, count, complex, handle)) {
        case ITEM_COPIED:
            d = DataList{handle, count, complex, false};
            return CALC_OK;
        case ITEM_NO_BLOCK:
            return CALC_ERR_MEMORY;
        default:
            return first ? CALC_ERR_NO_DATA : CALC_OK;
    }
}

// Element i (from 0) in working form; 23 for a list number that names no list, 25 for a
// complex element.
uint16_t read_element(const DataList& d, uint16_t i, BcdWorkNumber& out) {
    if (d.invalid) return CALC_ERR_SYSTEM;
    if (i >= d.count || d.handle == MCS_HANDLE_NONE) return CALC_ERR_NO_DATA;
    BcdNumber real;
    std::memcpy(real.bytes, mcs_handle_data(d.handle) + NUMBER_BYTES * i, NUMBER_BYTES);
    if (d.complex && (real.bytes[0] & COMPLEX_MARK) != 0 && !number_is_error(real)) {
        return CALC_ERR_COMPLEX_IN_LIST;
    }
    number_to_work_a(real, out);
    return CALC_OK;
}

// The result lists of a run: List Ans, or the names of the record.
struct Outputs {
    int count = 0;
    DistListName names[MAX_OUTPUTS] = {};
    McsHandle blocks[MAX_OUTPUTS] = {MCS_HANDLE_NONE, MCS_HANDLE_NONE, MCS_HANDLE_NONE};
};

void delete_outputs(const Outputs& o) {
    // Clean-up after a failure: an output list that was never made is fine.
    for (int k = 0; k < o.count; ++k) (void)item_list_delete(o.names[k].file, o.names[k].list);
}

void free_blocks(Outputs& o) {
    for (int k = 0; k < o.count; ++k) {
        if (o.blocks[k] != MCS_HANDLE_NONE) mcs_block_free(o.blocks[k]);
        o.blocks[k] = MCS_HANDLE_NONE;
    }
}

// Every run: the data lists and their checks, the old result lists deleted, then per element
// step(a, b, results) with the elements read into a (and b with two data lists); each result
// is clamped into its list. A failure leaves no result list.
template <typename Step>
uint16_t run_lists(int32_t list1, const int32_t* list2, Outputs outputs, Step step) {
    DataList first, second;
    uint16_t code = open_data(list1, true, first);
    if (code == 0 && list2 != nullptr) code = open_data(*list2, false, second);
    if (code == 0 && list2 != nullptr && first.count != second.count) code = CALC_ERR_DIMENSION;
    const uint16_t n = first.count;
    // The result lists are replaced only once the data lists have passed their checks.
    const bool replacing = code == 0;
    if (replacing) {
        delete_outputs(outputs);
        for (int k = 0; k < outputs.count && code == 0; ++k) {
            outputs.blocks[k] = mcs_block_alloc(NUMBER_BYTES * n);
            if (outputs.blocks[k] == MCS_HANDLE_NONE) {
                code = CALC_ERR_MEMORY;
            } else {
                std::memset(mcs_handle_data(outputs.blocks[k]), 0, NUMBER_BYTES * n);
            }
        }
    }
    for (uint16_t i = 0; code == 0 && i < n; ++i) {
        BcdWorkNumber a{}, b{};
        code = read_element(first, i, a);
        if (code == 0 && list2 != nullptr) code = read_element(second, i, b);
        BcdWorkNumber results[MAX_OUTPUTS];
        for (BcdWorkNumber& r : results) number_from_small_int(r, 0);
        if (code == 0) code = step(a, b, results);
        for (int k = 0; code == 0 && k < outputs.count; ++k) {
            BcdNumber stored;
            dist_clamp_result(results[k], stored);
            std::memcpy(mcs_handle_data(outputs.blocks[k]) + NUMBER_BYTES * i, stored.bytes,
                        NUMBER_BYTES);
        }
        if (code == 0 && busy_tick_check_break() != 0) code = CALC_ERR_BREAK;
    }
    close_data(first);
    close_data(second);
    for (int k = 0; code == 0 && k < outputs.count; ++k) {
        const McsHandle block = outputs.blocks[k];
        outputs.blocks[k] = MCS_HANDLE_NONE;
        CalcValue list{};
        mat_make_list(list, false, block, n);
        if (item_list_from_block(list, outputs.names[k].file, outputs.names[k].list) != 0) {
            code = CALC_ERR_MEMORY;
        }
    }
    if (code != 0) {
        free_blocks(outputs);
        if (replacing) delete_outputs(outputs);
    }
    return code;
}

Outputs list_ans() {
    Outputs o;
    o.count = 1;
    o.names[0] = DistListName{ITEM_LIST_CODE_CURRENT_FILE, 0};
    return o;
}

Outputs record_lists(const DistListName (&names)[3]) {
    Outputs o;
    o.count = MAX_OUTPUTS;
    for (int k = 0; k < MAX_OUTPUTS; ++k) o.names[k] = names[k];
    return o;
}

// One data list into the input field, one result to List Ans.
template <typename Work, typename Core>
uint16_t one_to_ans(Work& work, BcdWorkNumber& input, const BcdWorkNumber& result, Core core) {
    return run_lists(work.list1, nullptr, list_ans(),
                     [&](const BcdWorkNumber& a, const BcdWorkNumber&, BcdWorkNumber* out) {
                         input = a;
                         const uint16_t code = core(work);
                         out[0] = result;
                         return code;
                     });
}

// Two data lists into the bounds, one result to List Ans.
template <typename Work, typename Core>
uint16_t two_to_ans(Work& work, BcdWorkNumber& lower, BcdWorkNumber& upper,
                    const BcdWorkNumber& result, Core core) {
    return run_lists(work.list1, &work.list2, list_ans(),
                     [&](const BcdWorkNumber& a, const BcdWorkNumber& b, BcdWorkNumber* out) {
                         lower = a;
                         upper = b;
                         const uint16_t code = core(work);
                         out[0] = result;
                         return code;
                     });
}

// Two data lists into the bounds, three results into the record's result lists.
template <typename Work, typename Core>
uint16_t two_to_three(Work& work, const BcdWorkNumber& r1, const BcdWorkNumber& r2,
                      const BcdWorkNumber& r3, Core core) {
    return run_lists(work.list1, &work.list2, record_lists(work.result_lists),
                     [&](const BcdWorkNumber& a, const BcdWorkNumber& b, BcdWorkNumber* out) {
                         work.lower = a;
                         work.upper = b;
                         const uint16_t code = core(work);
                         out[0] = r1;
                         out[1] = r2;
                         out[2] = r3;
                         return code;
                     });
}

template <typename Work, uint16_t (*Core)(int32_t, Work&)>
uint16_t mode0(Work& w) {
    return Core(0, w);
}

template <typename Work, uint16_t (*Core)(int32_t, Work&, int32_t)>
uint16_t inverse0(Work& w) {
    return Core(0, w, 0);
}

}  // namespace

uint16_t dist_normal_pd_list(NormalDistWork& work) {
    return one_to_ans(work, work.x, work.density, mode0<NormalDistWork, dist_normal_pd_core>);
}

uint16_t dist_normal_cd_list(NormalDistWork& work) {
    return two_to_three(work, work.prob, work.z_low, work.z_up,
                        mode0<NormalDistWork, dist_normal_cd_core>);
}

uint16_t dist_inv_normal_list(NormalDistWork& work) {
    // Result list 1 keeps the areas, list 2 collects the lower bounds and list 3 the upper.
    return run_lists(work.list1, nullptr, record_lists(work.result_lists),
                     [&](const BcdWorkNumber& a, const BcdWorkNumber&, BcdWorkNumber* out) {
                         out[0] = a;
                         work.area = a;
                         const uint16_t code = dist_inv_normal_core(0, work, nullptr, 0);
                         if (work.tail == DIST_TAIL_RIGHT) {
                             out[1] = work.inv1;
                         } else {
                             out[2] = work.inv1;
                             if (work.tail == DIST_TAIL_CENTRAL) out[1] = work.inv2;
                         }
                         return code;
                     });
}

uint16_t dist_t_pd_list(TDistWork& work) {
    return one_to_ans(work, work.x, work.density, mode0<TDistWork, dist_t_pd_core>);
}

uint16_t dist_t_cd_list(TDistWork& work) {
    return two_to_three(work, work.prob, work.inv1, work.inv2, mode0<TDistWork, dist_t_cd_core>);
}

uint16_t dist_inv_t_list(TDistWork& work) {
    return one_to_ans(work, work.area, work.inv1, mode0<TDistWork, dist_inv_t_core>);
}

uint16_t dist_chi_pd_list(ChiDistWork& work) {
    return one_to_ans(work, work.x, work.density, mode0<ChiDistWork, dist_chi_pd_core>);
}

uint16_t dist_chi_cd_list(ChiDistWork& work) {
    return two_to_ans(work, work.lower, work.upper, work.prob,
                      mode0<ChiDistWork, dist_chi_cd_core>);
}

uint16_t dist_inv_chi_list(ChiDistWork& work) {
    return one_to_ans(work, work.area, work.inv, mode0<ChiDistWork, dist_inv_chi_core>);
}

uint16_t dist_f_pd_list(FDistWork& work) {
    return one_to_ans(work, work.x, work.density, mode0<FDistWork, dist_f_pd_core>);
}

uint16_t dist_f_cd_list(FDistWork& work) {
    return two_to_ans(work, work.lower, work.upper, work.prob, mode0<FDistWork, dist_f_cd_core>);
}

uint16_t dist_inv_f_list(FDistWork& work) {
    return one_to_ans(work, work.area, work.inv, mode0<FDistWork, dist_inv_f_core>);
}

uint16_t dist_binomial_pd_list(BinomialDistWork& work) {
    return one_to_ans(work, work.x, work.result, mode0<BinomialDistWork, dist_binomial_pd_core>);
}

uint16_t dist_binomial_cd_list(BinomialDistWork& work) {
    return two_to_ans(work, work.lower, work.x, work.result,
                      mode0<BinomialDistWork, dist_binomial_cd_core>);
}

uint16_t dist_inv_binomial_list(BinomialDistWork& work) {
    return one_to_ans(work, work.area, work.result,
                      inverse0<BinomialDistWork, dist_inv_binomial_core>);
}

uint16_t dist_poisson_pd_list(PoissonDistWork& work) {
    return one_to_ans(work, work.x, work.result, mode0<PoissonDistWork, dist_poisson_pd_core>);
}

uint16_t dist_poisson_cd_list(PoissonDistWork& work) {
    return two_to_ans(work, work.lower, work.x, work.result,
                      mode0<PoissonDistWork, dist_poisson_cd_core>);
}

uint16_t dist_inv_poisson_list(PoissonDistWork& work) {
    return one_to_ans(work, work.area, work.result,
                      inverse0<PoissonDistWork, dist_inv_poisson_core>);
}

uint16_t dist_geo_pd_list(PoissonDistWork& work) {
    return one_to_ans(work, work.x, work.result, mode0<PoissonDistWork, dist_geo_pd_core>);
}

uint16_t dist_geo_cd_list(PoissonDistWork& work) {
    return two_to_ans(work, work.lower, work.x, work.result,
                      mode0<PoissonDistWork, dist_geo_cd_core>);
}

uint16_t dist_inv_geo_list(PoissonDistWork& work) {
    return one_to_ans(work, work.area, work.result, inverse0<PoissonDistWork, dist_inv_geo_core>);
}

uint16_t dist_hypergeo_pd_list(HypergeoDistWork& work) {
    return one_to_ans(work, work.x, work.result, [](HypergeoDistWork& w) {
        return dist_hypergeo_prob(w.x, w.n, w.M, w.N, w.result);
    });
}

uint16_t dist_hypergeo_cd_list(HypergeoDistWork& work) {
    return two_to_ans(work, work.lower, work.x, work.result, [](HypergeoDistWork& w) {
        return dist_hypergeo_range_sum(&w.lower, w.x, w.n, w.M, w.N, w.result);
    });
}

uint16_t dist_inv_hypergeo_list(HypergeoDistWork& work) {
    return one_to_ans(work, work.area, work.result,
                      inverse0<HypergeoDistWork, dist_inv_hypergeo_core>);
}
