// The services of the layers above storage that the typed items call: each group is installed
// at start-up by the layer that owns it (app_install_hooks, appmgr/layer_hooks.h). A missing
// hook makes the operation take its quiet road, which each function names: no box, no
// adjustment. The running application's folder is data, not a hook (base/running_app.h), and so
// is the room of a hosted strip application (storage/strip_room.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"
#include "number/number_forms.h"

// ---- From the system interface (sysui) -----------------------------------------------------

struct StorageUiHooks {
    // Shows the error box of the code and waits for it to be closed (err_raise); 0.
    int (*error_box)(int32_t code);
    // After the graph work records were discarded: the SHIFT menus of the calculation and
    // program applications, whose items depend on them, are built again.
    void (*graph_menus_rebuild)();
};
void storage_set_ui_hooks(const StorageUiHooks* hooks);
// Shows the box when the hook is installed; nothing otherwise.
void storage_error_box(int32_t code);
// Rebuilds the menus when the hook is installed; nothing otherwise.
void storage_graph_menus_rebuild();
