// Ans, the answer list, the Save Res lists and the residual list (see stat_save.h).
#include "apps/stat/stat_save.h"

#include <cstring>

#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "statlib/stat_lists.h"
#include "storage/alpha.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/stat_results.h"
#include "sysui/error_box.h"

namespace {

// Stores computed results in Ans, the answer list and user lists, and checks beforehand for error
// values, lack of memory and clashes with input lists. The storing functions scan their values
// before writing anything, and on failure go through stat_store_error_exit, whose code they hand
// back. The two memory estimates differ: list_need counts only the growth of a list,
// list_item_bytes the whole size of an item. The residual functions stand apart: they return a
// plain answer or code and leave the error box to their caller.
constexpr int kAnswerCode = ITEM_LIST_CODE_CURRENT_FILE;
constexpr int kAnswerNumber = 0;
// Together with the element size this gives the bytes of a new list: 5 elements need 36 + 5 * 12 =
// 96. Only list_need relies on these two figures.
constexpr uint32_t kListHeadBytes = 36;
constexpr uint32_t kElementBytes = 12;

// Returns the code of the lowest-numbered error value, so with several errors the first in the
// list is the one reported. An n of 0 counts as no error.
int first_error(const BcdNumber* values, int n) {
    for (int i = 0; i < n; ++i) {
        if (number_is_error(values[i])) return gnum_error_code(values[i]);
    }
    return 0;
}

// The list re-created with the values; false (the list deleted) when it cannot be written.
bool write_list(int code, int number, const BcdNumber* values, int n) {
    if (item_list_ensure(static_cast<uint16_t>(n), code, number) != 0) return false;
    for (int i = 0; i < n; ++i) {
        // List elements count from 1, the array from 0. The deletion on failure matters for a save
        // list: the callers' error exit removes only the answer list and would leave a
        // half-written save list behind.
        if (item_list_write_element(code, number, static_cast<uint32_t>(i + 1),
                                    number_value_of(values[i])) != 0) {
            (void)item_list_delete(code, number);
            return false;
        }
    }
    return true;
}

// Bytes a list of k elements needs beyond what it has now.
uint32_t list_need(int code, int number, int k) {
    // A length of 0 is charged as a new list, head included: 10 elements need 156 bytes. Growing
    // from 4 to 10 needs 72, and a list that is already long enough needs nothing.
    const uint16_t have = item_list_length(code, number);
    if (have == 0) return kElementBytes * static_cast<uint32_t>(k) + kListHeadBytes;
    return k > have ? kElementBytes * static_cast<uint32_t>(k - have) : 0;
}

// The bytes of the list's item in main memory; 0 when it is absent.
uint32_t list_item_bytes(int code, int number) {
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(code, number, name);
    uint32_t size = 0;
    return mcs_item_find("main", name, &size, nullptr, nullptr, nullptr) == 0 ? size : 0;
}

// The first error value among the elements of a list; 0 when there is none.
int list_first_error(int code, int number) {
    const uint16_t n = item_list_length(code, number);
    for (uint32_t i = 1; i <= n; ++i) {
        CalcValue v{};
        // An element that cannot be read is passed over, not reported. Of one that can, only the
        // leading number is tested.
        if (item_list_read_pair(v, code, number, i) != 0) continue;
        BcdNumber x{};
        std::memcpy(x.bytes, v.bytes, sizeof x.bytes);
        if (number_is_error(x)) return gnum_error_code(x);
    }
    return 0;
}

}  // namespace

// Returns its argument unchanged so that a caller can clean up, show the box and leave in one
// return statement. The deletions come before the box, so the old answers are already gone while
// it is on show.
int stat_store_error_exit(int code) {
    (void)item_list_delete(kAnswerCode, kAnswerNumber);
    item_stat_temp_delete();
    (void)err_raise(code);
    return code;
}

int stat_store_values(const BcdNumber* values, int n, int to_ans, int32_t save_list) {
    // The scan comes before the first write, so an error value anywhere in the array leaves Ans
    // and the save list untouched.
    if (const int code = first_error(values, n)) return stat_store_error_exit(code);
    if (to_ans != 0 && n == 1) {
        if (item_alpha_set(number_value_of(values[0]), ALPHA_CODE_ANS) != 0) {
            return stat_store_error_exit(CALC_ERR_MEMORY);
        }
    } else if (to_ans != 0 && n > 1) {
        if (!write_list(kAnswerCode, kAnswerNumber, values, n)) {
            return stat_store_error_exit(CALC_ERR_MEMORY);
        }
    }
    // Independent of to_ans: a single value can go both to Ans and to a list of one element. A
    // save_list outside the range means no list and is no error.
    if (save_list >= 1 && save_list <= STAT_LIST_USER_LAST) {
        if (!write_list(ITEM_LIST_CODE_CURRENT_FILE, save_list, values, n)) {
            return stat_store_error_exit(CALC_ERR_MEMORY);
        }
    }
    return 0;
}

// Reads values[0] unconditionally, so n must be at least 1. The final call passes 0 for to_ans,
// which keeps the answer list from being written even when n is larger than 1.
int stat_store_ans_and_list(const BcdNumber* values, int32_t save_list, int n) {
    if (const int code = first_error(values, n)) return stat_store_error_exit(code);
    if (item_alpha_set(number_value_of(values[0]), ALPHA_CODE_ANS) != 0) {
        return stat_store_error_exit(CALC_ERR_MEMORY);
    }
    return stat_store_values(values, n, 0, save_list);
}

int stat_answer_list_save(int32_t save_list) {
    // Runs even when no save list is chosen, so an error value in the answer list is reported
    // either way.
    if (const int code = list_first_error(kAnswerCode, kAnswerNumber)) {
        return stat_store_error_exit(code);
    }
    if (save_list < 1 || save_list > STAT_LIST_USER_LAST) return 0;
    if (item_list_copy(kAnswerCode, kAnswerNumber, save_list, 1) != 0) {
        return stat_store_error_exit(CALC_ERR_MEMORY);
    }
    return 0;
}

int stat_result_lists_save(int32_t target, int count, const StatListItem* sources) {
    uint32_t room = mcs_free_room();
    uint32_t need = 0;
    // The items the copies replace give their room back; each copy takes its source's size (a
    // complex list's imaginary parts included).
    for (int i = 0; i < count; ++i) {
        // Example: with 100 bytes free, two targets of 96 bytes each raise the room to 292, enough
        // for two sources of 120 bytes.
        if (target >= 1) room += list_item_bytes(ITEM_LIST_CODE_CURRENT_FILE, target + i);
        need += list_item_bytes(sources[i].code, sources[i].number);
        // All sources are scanned in this loop before the first copy is made, so an error value in
        // the last one still leaves every target list as it was.
        if (const int code = list_first_error(sources[i].code, sources[i].number)) {
            return stat_store_error_exit(code);
        }
    }
    if (target == 0) return 0;
    if (room < need) return stat_store_error_exit(CALC_ERR_MEMORY);
    for (int i = 0; i < count; ++i) {
        // The range is checked for each copy because the targets are consecutive: target 25 with
        // count 3 would reach list 27.
        if (target + i > STAT_LIST_USER_LAST ||
            item_list_copy(sources[i].code, sources[i].number, target + i, 1) != 0) {
            return stat_store_error_exit(CALC_ERR_MEMORY);
        }
    }
    return 0;
}

int stat_save_res_conflict(const StatApRecord& settings, const StatApXRecord& settings_x,
                           int32_t target, uint32_t flags) {
    if (settings.data_mode != 1 || target == 0) return 0;
    // Number of consecutive lists the results will occupy, starting at target. With target 4 and
    // three lists, an input in list 4, 5 or 6 clashes.
    int targets = 1;
    if (settings.screen_id == 'D' || settings.screen_id == 'G') targets = 3;
    if (settings.screen_id == 'E' && settings.tail == STAT_TAIL_CENTRAL) targets = 2;
    auto among = [&](int32_t list, int k) { return list >= target && list < target + k; };
    bool clash = false;
    if ((flags & STAT_CHECK_LIST1) != 0 && among(settings.list1, targets)) clash = true;
    if ((flags & STAT_CHECK_LIST2) != 0 && among(settings.list2, targets)) clash = true;
    // A frequency list number of 0 means that no list is chosen, so it is left out of the
    // comparison.
    if ((flags & STAT_CHECK_FREQ) != 0 && settings.freq_list != 0 &&
        among(settings.freq_list, targets)) {
        clash = true;
    }
    if ((flags & STAT_CHECK_FREQ2) != 0 && settings.freq2_list != 0 &&
        settings.freq2_list == target) {
        clash = true;
    }
    // Uses its own width of 5 lists, whatever targets holds. Factor B is looked at only inside
    // this branch, so its flag has no effect alone.
    if ((flags & STAT_CHECK_ANOVA) != 0) {
        if (among(settings.factor_a_list, 5) || among(settings.dep_list, 5)) clash = true;
        if ((flags & STAT_CHECK_FACTOR_B) != 0 && among(settings.factor_b_list, 5)) clash = true;
    }
    if ((flags & STAT_CHECK_OBSERVED) != 0 && settings_x.observed_list == target) clash = true;
    if ((flags & STAT_CHECK_EXPECTED) != 0 && settings_x.expected_list == target) clash = true;
    if ((flags & STAT_CHECK_CNTRB) != 0 && settings_x.cntrb_list == target) clash = true;
    if ((flags & STAT_CHECK_SAVE_RES) != 0 && settings.save_res == target) clash = true;
    // Clashes are gathered first and reported once, so several of them still raise a single error
    // box.
    if (!clash) return 0;
    (void)err_raise(CALC_ERR_DATA_IN_USE);
    return CALC_ERR_DATA_IN_USE;
}

int stat_resid_memory_check(int n, int32_t save_list, int32_t x_list) {
    uint32_t need = 0;
    // A single value goes to Ans and not to the answer list, so the list is counted only from two
    // values up.
    if (n >= 2) need += list_need(kAnswerCode, kAnswerNumber, n);
    if (save_list >= 1) need += list_need(ITEM_LIST_CODE_CURRENT_FILE, save_list, n);
    const int resid = system_state.resid_list;
    if (resid >= 1 && x_list >= 1 && x_list <= STAT_LIST_USER_LAST) {
        // The needs are added up because all these lists have to fit at the same time; the
        // residual list is sized by the X list, not by n.
        need += list_need(ITEM_LIST_CODE_CURRENT_FILE, resid,
                          item_list_length(ITEM_LIST_CODE_CURRENT_FILE, x_list));
    }
    return mcs_free_room() >= need ? 1 : 0;
}

int stat_resid_list_store(int32_t x_list, int32_t y_list, const BcdNumber& b, const BcdNumber& a) {
    const int resid = system_state.resid_list;
    // No residual list chosen is a normal case and answers 0 before any list is touched.
    if (resid < 1 || resid > STAT_LIST_USER_LAST) return 0;
    const int32_t n = stat_list_size(x_list);
    if (n <= 0) return CALC_ERR_MEMORY;
    if (stat_list_create(resid, static_cast<uint16_t>(n)) != 0) return CALC_ERR_MEMORY;
    for (int32_t i = 1; i <= n; ++i) {
        BcdNumber x{};
        BcdNumber y{};
        uint16_t code = stat_list_element_read(static_cast<uint32_t>(i), x, x_list);
        // y is read only if x was, so the code returned belongs to the first read that failed. A Y
        // list shorter than X is not checked beforehand.
        if (code == 0) code = stat_list_element_read(static_cast<uint32_t>(i), y, y_list);
        if (code != 0) {
            stat_list_delete(resid);
            return code;
        }
        // With b = 2, a = 1 and the point (3, 8) the fit is 7 and the residual 1. An error value
        // arising in the calculation is caught by the test on e, and the partly filled list is
        // then deleted.
        const BcdNumber fit = gnum_clean(gnum_add(gnum_clean(gnum_mul(b, x)), a));
        const BcdNumber e = gnum_sub(y, fit);
        if (number_is_error(e)) {
            stat_list_delete(resid);
            return gnum_error_code(e);
        }
        if (stat_list_element_write(resid, static_cast<uint32_t>(i), e) != 0) {
            stat_list_delete(resid);
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}
