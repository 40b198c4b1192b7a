// DefG of the statistical-graph screen (see sgraph_yeq.h).
#include "apps/stat/sgraph/sgraph_yeq.h"

namespace {

SgraphYeqLoopFn yeq_loop_hook = nullptr;

}  // namespace

void sgraph_set_yeq_loop_hook(SgraphYeqLoopFn hook) {
    yeq_loop_hook = hook;
}

int32_t sgraph_yeq_edit(int& changed, GraphContext& /*ctx*/) {
    changed = 0;
    if (yeq_loop_hook == nullptr) return -2;
    return yeq_loop_hook(changed);
}
