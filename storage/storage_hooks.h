// The services of the layers above storage that the typed items call: each group is installed
// at start-up by the layer that owns it (app_install_hooks, appmgr/layer_hooks.h). A missing
// hook makes the operation take its quiet road, which each function names: no box, no
// adjustment, the application's folder unknown. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"
#include "number/number_forms.h"

struct VWindow;

// ---- From the system interface (sysui) -----------------------------------------------------

struct StorageUiHooks {
    // Shows the error box of the code and waits for it to be closed (err_raise); 0.
    int (*error_box)(int32_t code);
};
void storage_set_ui_hooks(const StorageUiHooks* hooks);
// Shows the box when the hook is installed; nothing otherwise.
void storage_error_box(int32_t code);

// ---- From the application manager ----------------------------------------------------------

struct StorageAppHooks {
    // The folder name of the running application (8 characters and a terminator) into
    // destination; an empty name when none runs.
    void (*current_folder)(char* destination);
    // While an application runs hosted inside a notebook strip: true with the room recorded
    // when the hosting began. false otherwise.
    bool (*hosting_room)(uint32_t& room);
    // After the user-interface part of a settings snapshot was saved: keeps the screen and the
    // popup save areas in the strip host's screen store, copied when the current strip's first
    // data word is 0, else exchanged with what the store holds.
    void (*strip_screen_keep)();
};
void storage_set_app_hooks(const StorageAppHooks* hooks);
const StorageAppHooks& storage_app_hooks();

// ---- From the statistics library -----------------------------------------------------------

struct StorageStatHooks {
    // Fills index[1..count] with the order that sorts the key list value ascending (descending);
    // complex non-zero compares complex keys by their absolute values. 0, or an error code that
    // is also written into the key's value.
    int (*sort_ascending)(uint16_t* index, uint16_t count, int complex, CalcValue& key);
    int (*sort_descending)(uint16_t* index, uint16_t count, int complex, CalcValue& key);
    // Reorders the list value so that element i becomes the former element index[i]. 0, or an
    // error code.
    int (*sort_apply)(CalcValue& list, uint16_t count, const uint16_t* index);
};
void storage_set_stat_hooks(const StorageStatHooks* hooks);
const StorageStatHooks& storage_stat_hooks();

// ---- From the graph engine -----------------------------------------------------------------

struct StorageGraphHooks {
    // Reads the V-Window record "VWIN": 0, or non-zero when it is missing.
    int (*vwin_read)(VWindow& out);
    // Stores the initial window (preset 304 with the T/θ defaults of the angle unit) as "VWIN":
    // 0, or non-zero when it cannot be written.
    int (*vwin_store_initial)();
    // Writes the table range (start, end, step) into @TABLE and clears the graph work records.
    int (*table_range_write)(const BcdNumber& start, const BcdNumber& end, const BcdNumber& step);
};
void storage_set_graph_hooks(const StorageGraphHooks* hooks);
const StorageGraphHooks& storage_graph_hooks();
