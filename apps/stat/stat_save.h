// Where the tests, intervals and distributions leave their results beside the result variables:
// Ans, the answer list (list 0, "0LIST0") and the list chosen on the form's Save Res line; the
// check that a Save Res list is none of the form's input lists; the residual list of the
// linear-regression t test. Every store first looks for an error value among what it stores
// and then leaves through one error exit: the answer list and the result variables go, the
// error box shows the code and the code is returned. Not here: the result variables
// (stat_result_vars.h), the viewers of result lists (stat_list_viewers.h). Calculator thread
// only.
#pragma once

#include <cstdint>

#include "engines/sgraph/stat_ap.h"
#include "number/number_forms.h"

// A list by name code (storage/list_items.h) and number.
struct StatListItem {
    int code;
    int number;
};

// Ans := values[0] when to_ans and n = 1; the answer list := the n values when to_ans and n > 1;
// then, with save_list 1..26, that list := the n values. 0 or the error code.
[[nodiscard]] int stat_store_values(const BcdNumber* values, int n, int to_ans, int32_t save_list);
// Ans := values[0], then the save list as stat_store_values. 0 or the error code.
[[nodiscard]] int stat_store_ans_and_list(const BcdNumber* values, int32_t save_list, int n);
// The answer list (which a list-data calculation wrote) checked for error values and copied to
// the save list when it is not 0. 0 or the error code.
[[nodiscard]] int stat_answer_list_save(int32_t save_list);
// count (2 or 3) source lists checked and copied to lists target .. target + count - 1 (target
// 0: checked only). 0 or the error code (4 when the room does not suffice).
[[nodiscard]] int stat_result_lists_save(int32_t target, int count, const StatListItem* sources);

// Inputs a Save Res list must differ from.
enum StatSaveResFlag : uint32_t {
    STAT_CHECK_LIST1 = 0x001,
    STAT_CHECK_LIST2 = 0x002,
    STAT_CHECK_FREQ = 0x004,
    STAT_CHECK_FREQ2 = 0x008,
    STAT_CHECK_ANOVA = 0x010,     // Factor A and Dependnt against target .. target + 4
    STAT_CHECK_FACTOR_B = 0x020,  // with STAT_CHECK_ANOVA: Factor B too
    STAT_CHECK_OBSERVED = 0x080,
    STAT_CHECK_EXPECTED = 0x100,
    STAT_CHECK_CNTRB = 0x200,
    STAT_CHECK_SAVE_RES = 0x400,
};
// In List mode with target not 0: 87 (shown) when one of the flagged inputs is one of the
// targets (3 for the screens 'D' and 'G', 2 for 'E' with the Central tail, else 1), else 0.
[[nodiscard]] int stat_save_res_conflict(const StatApRecord& settings,
                                         const StatApXRecord& settings_x, int32_t target,
                                         uint32_t flags);

// Whether free main memory holds the answer list (n >= 2), the save list (n elements) and the
// residual list (as many as the X list): non-zero when it does.
int stat_resid_memory_check(int n, int32_t save_list, int32_t x_list);
// The residuals y - (b·x + a) of the lists into the SETUP residual list (none: nothing). 0 or
// the error code; a failure leaves no residual list.
[[nodiscard]] int stat_resid_list_store(int32_t x_list, int32_t y_list, const BcdNumber& b,
                                        const BcdNumber& a);

// The error exit of the stores: the answer list with its companion and the result variables
// deleted, the error box of the code shown. Returns the code.
int stat_store_error_exit(int code);
