// Every layer's hook installer, in layer order.
#include "appmgr/layer_hooks.h"

#include <cstring>

#include "appmgr/launcher.h"
#include "apps/equa/equa_linear.h"
#include "apps/graph/graph_hooks.h"
#include "apps/program/program_hooks.h"
#include "eval/eval_hooks.h"
#include "statlib/statlib_hooks.h"
#include "storage/csv_item_targets.h"
#include "storage/storage_hooks.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/sysui_hooks.h"
#include "value/value_hooks.h"

namespace {

// The folder of the running application, where its history lives.
void current_folder(char* destination) {
    std::memcpy(destination, launcher_state.folder, sizeof launcher_state.folder);
}

}  // namespace

void app_install_hooks() {
    csv_install_item_targets();
    value_install_hooks();
    statlib_install_hooks();
    eval_install_hooks();
    sysui_install_hooks();
    graph_install_hooks();
    program_install_hooks();
    mathed_display_install();
    eval_set_stack_room_hook(app_stack_depth);
    // Applications hosted in notebook strips come with the notebook application.
    static const StorageAppHooks storage_hooks = {current_folder, nullptr, nullptr};
    storage_set_app_hooks(&storage_hooks);
    equa_install_hooks();
}
