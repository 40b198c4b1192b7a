// The upward hooks of the statistics library and their stand-ins before installation.
#include "statlib/stat_upper_hooks.h"

namespace {

int no_solver(CalcValue& result, int, const CalcValue&, const CalcValue&) {
    result = CalcValue{};
    value_set_error(result, CALC_ERR_SYSTEM);
    return 0;
}

const StatUpperHooks stand_ins = {no_solver};
const StatUpperHooks* installed = &stand_ins;

}  // namespace

void stat_set_upper_hooks(const StatUpperHooks* hooks) {
    installed = hooks != nullptr ? hooks : &stand_ins;
}

const StatUpperHooks& stat_upper_hooks() {
    return *installed;
}
