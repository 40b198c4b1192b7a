// The add-in list: the applications a strip of a notebook document can open, 22 fixed entries
// and, from index 22 on, the optional 3D graph (two entries), Elemora and probability
// simulation entries whose switches are on; and the selection of an entry as the next
// application to run. Built with the application table (app_table_build). Calculator thread
// only.
#pragma once

#include <cstdint>

#include "appmgr/launcher.h"

constexpr int APP_ADDIN_CAPACITY = 26;
constexpr int APP_ADDIN_FIXED = 22;
// app_addin_select's refusal of an entry that is not in the list.
constexpr int APP_ADDIN_NOT_LISTED = 6;

// Lives only in this process; never stored.
struct AddinEntry {
    uint16_t index;
    uint16_t sub_index;
    const char* name;  // launcher name
    int32_t message;   // the strip kind's name
    AppEntryFunction entry;
    AppExitHandler exit;  // may be null
    const uint8_t* icon;  // the strip icon, APP_STRIP_ICON_BYTES
};

constexpr int APP_STRIP_ICON_WIDTH = 24;
constexpr int APP_STRIP_ICON_HEIGHT = 18;
constexpr int APP_STRIP_ICON_BYTES = APP_STRIP_ICON_WIDTH * APP_STRIP_ICON_HEIGHT * 2;

// Rebuilds the list from the presence switches.
void app_addin_build();
// The number of entries (22 to 26).
int app_addin_count();
// Entry index into out: 1, or 0 when index is not below the count.
int app_addin_entry(int32_t index, AddinEntry* out);
// Finds the entry of entry->name (eight characters) and entry->sub_index and copies it over
// *entry: 1; otherwise the default strip icon goes into entry->icon and 0.
int app_addin_find(AddinEntry* entry);
// 6 when not listed; 1 when it has no name or its folder cannot be made; else makes its entry
// the next to run with the main-area record {0, sub-index}: 0.
int app_addin_select(const AddinEntry* entry);
// The default strip icon.
const uint8_t* app_addin_default_icon();
