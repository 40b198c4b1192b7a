// The table of application services the line-document engine calls (see linedoc_host.h).
#include "apps/runmat/linedoc/linedoc_host.h"

namespace {

LinedocHostHooks host_hooks{};

}  // namespace

void linedoc_set_host_hooks(const LinedocHostHooks* hooks) {
    host_hooks = hooks != nullptr ? *hooks : LinedocHostHooks{};
}

const LinedocHostHooks& linedoc_host_hooks() {
    return host_hooks;
}
