// The hook tables of the typed items.
#include "storage/storage_hooks.h"

namespace {

// Both pointers start null, so calls made before installation do nothing.
StorageUiHooks ui_hooks{};

}  // namespace

void storage_set_ui_hooks(const StorageUiHooks* hooks) {
    // The table is copied whole, not merged: a member left null drops the hook installed before,
    // and a null argument drops both.
    ui_hooks = hooks != nullptr ? *hooks : StorageUiHooks{};
}

void storage_error_box(int32_t code) {
    if (ui_hooks.error_box != nullptr) ui_hooks.error_box(code);
}

void storage_graph_menus_rebuild() {
    if (ui_hooks.graph_menus_rebuild != nullptr) ui_hooks.graph_menus_rebuild();
}
