// The installed services of the layers above (see memfile_hooks.h).
#include "storage/memfile/memfile_hooks.h"

namespace {

const MemfileHooks NO_HOOKS{};
const MemfileHooks* installed = &NO_HOOKS;

}  // namespace

void memfile_set_hooks(const MemfileHooks* hooks) {
    installed = hooks != nullptr ? hooks : &NO_HOOKS;
}

const MemfileHooks& memfile_hooks() {
    return *installed;
}
