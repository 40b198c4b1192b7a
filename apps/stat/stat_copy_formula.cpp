// The installed regression-line picker (see stat_copy_formula.h).
#include "apps/stat/stat_copy_formula.h"

namespace {

StatCopyFormula installed = nullptr;

}  // namespace

void stat_set_copy_formula(StatCopyFormula pick) {
    installed = pick;
}

int stat_copy_formula_pick(const BcdNumber& a, const BcdNumber& b) {
    return installed != nullptr ? installed(a, b) : -2;
}
