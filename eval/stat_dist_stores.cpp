// The stores of the distribution calculations (see stat_dist_stores.h).
#include "eval/stat_dist_stores.h"

#include "eval/stat_result_vars.h"
#include "storage/list_items.h"
#include "storage/sgraph_list_read.h"
#include "storage/storage_hooks.h"

namespace {

// List Ans, where the calculations with one result write their result list.
constexpr DistListName LIST_ANS = {ITEM_LIST_CODE_CURRENT_FILE, 0};

// The result lists of the normal inverse (dist_inv_normal_list): the areas, then the lower
// bounds (also the bound of tail Right), then the upper bounds (also the bound of tail Left).
constexpr int INV_LOWER_LIST = 1;
constexpr int INV_UPPER_LIST = 2;

// The last element of a result list into out: 0, or the reader's code (shown when asked).
uint16_t last_element(const DistListName& list, BcdNumber& out, int show_error) {
    // The record names the temporary families by negative codes; the item names take the byte.
    const int code = static_cast<uint8_t>(list.file);
    const uint16_t length = item_list_length(code, list.list);
    const uint16_t status = sgraph_list_element_read(code, list.list, length, out);
    if (status != CALC_OK && show_error != 0) storage_error_box(status);
    return status;
}

// In list mode, each value replaced by the last element of its list; 0 or the reader's code.
uint16_t from_lists(int32_t list_mode, const DistListName* lists, BcdNumber* values, int count,
                    int show_error) {
    if (list_mode == 0) return CALC_OK;
    for (int i = 0; i < count; ++i) {
        if (const uint16_t code = last_element(lists[i], values[i], show_error)) return code;
    }
    return CALC_OK;
}

// A calculation with one result, kept under the screen id of the calculation.
template <typename Record, BcdNumber Record::*Result, uint8_t Kind>
uint16_t store_single(int32_t list_mode, const void* record, int show_error) {
    BcdNumber value = static_cast<const Record*>(record)->*Result;
    if (const uint16_t code = from_lists(list_mode, &LIST_ANS, &value, 1, show_error)) return code;
    return stat_store_results(Kind, 0, 0, 1, &value, show_error);
}

uint16_t store_normcd(int32_t list_mode, const void* record, int show_error) {
    return stat_store_normcd_results(list_mode, *static_cast<const NormalDistRecord*>(record),
                                     show_error);
}

uint16_t store_tcd(int32_t list_mode, const void* record, int show_error) {
    return stat_store_tcd_results(list_mode, *static_cast<const TDistRecord*>(record), show_error);
}

uint16_t store_invnorm(int32_t list_mode, const void* record, int show_error) {
    return stat_store_invnorm_results(list_mode, *static_cast<const NormalDistRecord*>(record),
                                      show_error);
}

using N = NormalDistRecord;
using T = TDistRecord;
using Chi = ChiDistRecord;
using F = FDistRecord;
using Bin = BinomialDistRecord;
using Poi = PoissonDistRecord;
using Hyp = HypergeoDistRecord;

}  // namespace

const StatDistStore stat_dist_store_table[DIST_ENTRY_COUNT] = {
    store_single<N, &N::density, STAT_SCREEN_NORMAL_PD>,
    store_normcd,
    store_invnorm,
    store_single<T, &T::density, STAT_SCREEN_T_PD>,
    store_tcd,
    store_single<T, &T::inv1, STAT_SCREEN_INV_T>,
    store_single<Chi, &Chi::density, STAT_SCREEN_CHI_PD>,
    store_single<Chi, &Chi::prob, STAT_SCREEN_CHI_CD>,
    store_single<Chi, &Chi::inv, STAT_SCREEN_INV_CHI>,
    store_single<F, &F::density, STAT_SCREEN_F_PD>,
    store_single<F, &F::prob, STAT_SCREEN_F_CD>,
    store_single<F, &F::inv, STAT_SCREEN_INV_F>,
    store_single<Bin, &Bin::result, STAT_SCREEN_BINOMIAL_PD>,
    store_single<Bin, &Bin::result, STAT_SCREEN_BINOMIAL_CD>,
    store_single<Bin, &Bin::result, STAT_SCREEN_INV_BINOMIAL>,
    store_single<Poi, &Poi::result, STAT_SCREEN_POISSON_PD>,
    store_single<Poi, &Poi::result, STAT_SCREEN_POISSON_CD>,
    store_single<Poi, &Poi::result, STAT_SCREEN_INV_POISSON>,
    store_single<Poi, &Poi::result, STAT_SCREEN_GEO_PD>,
    store_single<Poi, &Poi::result, STAT_SCREEN_GEO_CD>,
    store_single<Poi, &Poi::result, STAT_SCREEN_INV_GEO>,
    store_single<Hyp, &Hyp::result, STAT_SCREEN_HYPERGEO_PD>,
    store_single<Hyp, &Hyp::result, STAT_SCREEN_HYPERGEO_CD>,
    store_single<Hyp, &Hyp::result, STAT_SCREEN_INV_HYPERGEO>,
};

uint16_t stat_store_normcd_results(int32_t list_mode, const NormalDistRecord& record,
                                   int show_error) {
    BcdNumber values[] = {record.prob, record.z_low, record.z_up};
    if (const uint16_t code = from_lists(list_mode, record.result_lists, values, 3, show_error)) {
        return code;
    }
    return stat_store_results(STAT_SCREEN_NORMAL_CD, 0, 0, 3, values, show_error);
}

uint16_t stat_store_tcd_results(int32_t list_mode, const TDistRecord& record, int show_error) {
    BcdNumber values[] = {record.prob, record.inv1, record.inv2};
    if (const uint16_t code = from_lists(list_mode, record.result_lists, values, 3, show_error)) {
        return code;
    }
    return stat_store_results(STAT_SCREEN_T_CD, 0, 0, 3, values, show_error);
}

uint16_t stat_store_invnorm_results(int32_t list_mode, const NormalDistRecord& record,
                                    int show_error) {
    const DistListName* lists = record.result_lists;
    if (record.tail == DIST_TAIL_CENTRAL) {
        BcdNumber values[] = {record.inv2, record.inv1};
        if (const uint16_t code =
                from_lists(list_mode, &lists[INV_LOWER_LIST], values, 2, show_error)) {
            return code;
        }
        return stat_store_results(STAT_SCREEN_INV_NORMAL, 0, 0, 2, values, show_error);
    }
    BcdNumber value = record.inv1;
    const int list = record.tail == DIST_TAIL_RIGHT ? INV_LOWER_LIST : INV_UPPER_LIST;
    if (const uint16_t code = from_lists(list_mode, &lists[list], &value, 1, show_error)) {
        return code;
    }
    return stat_store_results(STAT_SCREEN_INV_NORMAL, 0, 0, 1, &value, show_error);
}

uint16_t stat_dist_store(int slot, int list_mode, void* record, int raise) {
    if (slot < 0 || slot >= DIST_ENTRY_COUNT) return CALC_ERR_SYSTEM;
    return stat_dist_store_table[slot](list_mode, record, raise);
}
