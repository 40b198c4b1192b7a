// The calculation statement of programs (see stat_calc_command.h).
#include "engines/sgraph/stat_calc_command.h"

#include "base/key_codes.h"
#include "engines/sgraph/sgraph_pages.h"
#include "engines/sgraph/stat_calc.h"
#include "number/number_forms.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "storage/stat_temps.h"

// Writes the caller's lists into C_CND, then either shows the result page or deletes the kept
// results and runs the calculation chosen by the type. The stored record is loaded first because a
// list given as -1 keeps the number already there. A type that is neither one-variable nor
// two-variable returns 0 before anything is read or written, with key already set to EXE.
int sgraph_prog_calc_command(const GraphProfile& profile, int32_t calc_type, int32_t x_list,
                             int32_t show, int32_t y_list, int32_t frequency_list, int32_t& key) {
    key = KEY_CTRL_EXE;
    const bool two = (calc_type >= 9 && calc_type <= 18) || calc_type == 21 || calc_type == 25 ||
                     calc_type == 26;
    if (!two && calc_type != STAT_CALC_ONE_VARIABLE) return 0;
    StatCalcRecord record{};
    if (sgraph_calc_record_load(record) != 0) return CALC_ERR_MEMORY;
    auto set = [](uint16_t& field, int32_t value) {
        if (value != -1) field = static_cast<uint16_t>(value);
    };
    record.type = static_cast<int16_t>(calc_type);
    if (two) {
        set(record.x2, x_list);
        set(record.y2, y_list);
        set(record.f2, frequency_list);
    } else {
        set(record.x1, x_list);
        set(record.f1, frequency_list);
    }
    if (item_calc_cond_write(reinterpret_cast<const uint8_t*>(&record)) != ITEM_STAT_COND_OK) {
        return CALC_ERR_MEMORY;
    }
    if (show != 0) return sgraph_prog_calc_show(profile, key);
    // Old results go before the new run, so a failure cannot leave earlier figures beside the new
    // conditions.
    item_stat_temp_delete();
    sgraph_result_temps_delete();
    int code = 0;
    if (calc_type == STAT_CALC_ONE_VARIABLE) {
        code = sgraph_onevar_calc(record);
    } else if (calc_type == STAT_CALC_TWO_VARIABLE) {
        code = sgraph_twovar_calc(record);
    } else {
        code = sgraph_calc_run(record);
    }
    if (code != 0) item_stat_temp_delete();
    return code;
}
