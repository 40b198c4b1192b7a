// The application table: which applications the main menu offers on each regional model and
// with each optional application switched on or off, the examination-mode refusal, and the
// selection and launch of an entry through the launcher's restart points (launcher.h).
// The regional model and the presence switches are written by the window thread (the shell's
// menus) and read here on the calculator thread, hence the atomics.
//
// It does not own the entry functions (app_entries.h), the icon pictures (app_icons.h) or the
// main menu that shows the table (main_menu.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "appmgr/launcher.h"
#include "base/system_state.h"

// The regional model itself is model_region (sysui/system_state.h).
// Presence switches of the optional applications (non-zero = present).
extern std::atomic<int32_t> app_switch_python;
extern std::atomic<int32_t> app_switch_distribution;
extern std::atomic<int32_t> app_switch_conversion;
extern std::atomic<int32_t> app_switch_3dgraph;
extern std::atomic<int32_t> app_switch_elemora;
extern std::atomic<int32_t> app_switch_probsim;

constexpr int APP_TABLE_CAPACITY = 25;
constexpr int APP_ICON_WIDTH = 92;
constexpr int APP_ICON_HEIGHT = 64;
constexpr int APP_ICON_BYTES = APP_ICON_WIDTH * APP_ICON_HEIGHT * 2;  // 11,776
constexpr int APP_FOLDER_CHARS = 8;

// Table sizes with every presence switch on.
constexpr int APP_TABLE_SIZE_GENERAL = 24;
constexpr int APP_TABLE_SIZE_FRANCE = 25;

// Return values of app_launch and app_select.
constexpr int APP_SELECTED = 0;
constexpr int APP_UNAVAILABLE = 1;
constexpr int APP_ALREADY_CURRENT = 3;
constexpr int APP_EXAM_REFUSED = 9;

struct AppTableEntry {
    const char* folder_name;  // launcher name, at most eight characters
    AppEntryFunction entry;   // never null for a built entry
    AppExitHandler exit;      // run when it is left for another one; may be null
    // 92 x 64 RGB565 pixels, high byte first as in Vram (APP_ICON_BYTES each).
    const uint8_t* normal_icon;
    const uint8_t* selected_icon;
};

extern AppTableEntry app_table[APP_TABLE_CAPACITY];
extern int32_t app_table_message[APP_TABLE_CAPACITY];  // message id of each entry's name
extern uint8_t app_table_size;                         // 24, or 25 on the France model

// One entry of the table as the model and the switches lay it out.
struct AppLayoutRow {
    const char* folder_name;
    int32_t message;
};
// The entries the current model and switches give, in table order, into out (room for
// APP_TABLE_CAPACITY rows); answers their number. Leaves the table itself alone.
int app_table_layout(AppLayoutRow* out);
// Rebuilds the table and the message ids from the model and the switches.
void app_table_build();
// Number of entries present.
int app_count();
// 1 when the examination mode refuses the application at that index (by its launcher name; an
// index past the count is never refused). The caller tests the examination state.
int app_exam_blocked(uint16_t index);
// Launches the entry; returns only when it does not: 9 refused, 1 not available, 3 current.
int app_launch(uint16_t index);
// Makes the entry the next to run: 0 selected, 1 failure, 3 already current, 9 refused.
int app_select(uint16_t sub_index, uint16_t index, int force);

// Tests and start-up: the shell's start-up values (France, Python and Distribution present,
// 3D graph, Elemora and probability simulation present, conversion absent).
void app_switches_reset();
