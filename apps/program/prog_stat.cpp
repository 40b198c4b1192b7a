// The statistics application's services as the interpreter reaches them (see prog_stat.h).
#include "apps/program/prog_stat.h"

namespace {

const ProgStatHooks NO_HOOKS{};
const ProgStatHooks* installed = &NO_HOOKS;

}  // namespace

void prog_set_stat_hooks(const ProgStatHooks* hooks) {
    installed = hooks != nullptr ? hooks : &NO_HOOKS;
}

const ProgStatHooks& prog_stat_hooks() {
    return *installed;
}
