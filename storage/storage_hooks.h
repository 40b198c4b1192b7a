// The services of the layers above storage that the typed items call: each group is installed
// at start-up by the layer that owns it (app_install_hooks, appmgr/layer_hooks.h). A missing
// hook makes the operation take its quiet road, which each function names: no box, no
// adjustment, no hosting. The running application's folder is data, not a hook
// (base/running_app.h). Calculator thread only.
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

// ---- From the application manager ----------------------------------------------------------

struct StorageAppHooks {
    // While an application runs hosted inside a notebook strip: true with the room recorded
    // when the hosting began. false otherwise.
    bool (*hosting_room)(uint32_t& room);
};
void storage_set_app_hooks(const StorageAppHooks* hooks);
const StorageAppHooks& storage_app_hooks();
