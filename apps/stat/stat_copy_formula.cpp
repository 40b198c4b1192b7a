// The regression-line picker (see stat_copy_formula.h).
#include "apps/stat/stat_copy_formula.h"

#include "apps/stat/stat_formula_copy.h"

int stat_copy_formula_pick(const BcdNumber& a, const BcdNumber& b) {
    return stat_formula_copy_run(a, b);
}
