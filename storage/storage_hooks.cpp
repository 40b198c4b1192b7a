// The hook tables of the typed items.
#include "storage/storage_hooks.h"

namespace {

StorageUiHooks ui_hooks{};
StorageAppHooks app_hooks{};
StorageStatHooks stat_hooks{};
StorageGraphHooks graph_hooks{};

}  // namespace

void storage_set_ui_hooks(const StorageUiHooks* hooks) {
    ui_hooks = hooks != nullptr ? *hooks : StorageUiHooks{};
}

void storage_error_box(int32_t code) {
    if (ui_hooks.error_box != nullptr) ui_hooks.error_box(code);
}

void storage_set_app_hooks(const StorageAppHooks* hooks) {
    app_hooks = hooks != nullptr ? *hooks : StorageAppHooks{};
}

const StorageAppHooks& storage_app_hooks() {
    return app_hooks;
}

void storage_set_stat_hooks(const StorageStatHooks* hooks) {
    stat_hooks = hooks != nullptr ? *hooks : StorageStatHooks{};
}

const StorageStatHooks& storage_stat_hooks() {
    return stat_hooks;
}

void storage_set_graph_hooks(const StorageGraphHooks* hooks) {
    graph_hooks = hooks != nullptr ? *hooks : StorageGraphHooks{};
}

const StorageGraphHooks& storage_graph_hooks() {
    return graph_hooks;
}
