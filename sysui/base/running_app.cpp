// The running application's folder and its leave hook.
#include "sysui/base/running_app.h"

char running_app_folder[RUNNING_APP_FOLDER_BYTES];

namespace {
AppLeaveHook leave_hook = nullptr;
}  // namespace

void app_set_leave_hook(AppLeaveHook hook) {
    leave_hook = hook;
}

void app_run_leave_hook() {
    const AppLeaveHook hook = leave_hook;
    leave_hook = nullptr;
    if (hook != nullptr) hook();
}
