// The Geometry application's pull-down menus: each function key (and OPTN) opens a list of
// commands under a tab bar of one or two menus, from which an entry is chosen by the cursor
// keys, EXE or its number or letter; LEFT and RIGHT step to the neighbouring tab or hand the key
// back to the caller, which opens the menu of the neighbouring key. This module holds the menu
// tables, the runner with its drawing, and one dispatcher per key that runs the chosen command.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/screens/geo_app.h"
#include "base/key_queue.h"

// The command codes of the entries of File and View, Edit, Animate, and Option and Properties
// (Draw and Draw Spec answer GeoTool codes, Construct and Transform GeoCommandCode).
enum GeoFileViewCommand : int16_t {
    GEO_MENU_NEW = 1,
    GEO_MENU_OPEN = 2,
    GEO_MENU_SAVE_AS = 3,
    GEO_MENU_KEY_HELP = 5,
    GEO_MENU_ZOOM_BOX = 10,
    GEO_MENU_PAN = 11,
    GEO_MENU_SCROLL = 12,
    GEO_MENU_ZOOM_IN = 13,
    GEO_MENU_ZOOM_OUT = 14,
    GEO_MENU_ZOOM_FIT = 15,
};
enum GeoEditCommand : int16_t {
    GEO_MENU_UNDO = 1,
    GEO_MENU_SELECT_ALL = 5,
    GEO_MENU_DESELECT_ALL = 6,
    GEO_MENU_SELECT_FIGURE = 7,
    GEO_MENU_DELETE = 9,
    GEO_MENU_CLEAR_ALL = 10,
};
enum GeoAnimateCommand : int16_t {
    GEO_MENU_ADD_ANIMATION = 1,
    GEO_MENU_REPLACE_ANIMATION = 2,
    GEO_MENU_TRACE = 3,
    GEO_MENU_EDIT_ANIMATION = 4,
    GEO_MENU_GO_ONCE = 5,
    GEO_MENU_GO_REPEAT = 6,
    GEO_MENU_ADD_TABLE = 7,
    GEO_MENU_DISPLAY_TABLE = 11,
};
enum GeoOptionCommand : int16_t {
    GEO_MENU_TEXT = 1,
    GEO_MENU_EXPRESSION = 2,
    GEO_MENU_NUMBER_FORMAT = 3,
    GEO_MENU_CLEAR_CONSTRAINT = 4,
    GEO_MENU_SHOW_ALL = 5,
    GEO_MENU_HIDE = 6,
    GEO_MENU_AREA_CALC = 7,
    GEO_MENU_TO_THE_FRONT = 8,
    GEO_MENU_TO_THE_BACK = 9,
    GEO_MENU_ALL_TEXT = 10,
    GEO_MENU_FADE_IN_OUT = 11,
    GEO_MENU_STORE_PICTURE = 12,
};

struct GeoMenuEntry {
    int32_t message;  // a Geometry message
    int16_t icon;     // tool icon key; 0 none
    int16_t code;     // the command code the runner answers
};

struct GeoMenu {
    int32_t title;  // a Geometry message
    const GeoMenuEntry* entries;
    int32_t count;
    int32_t key_position;  // 1..6 for F1..F6, 0 for OPTN
};

// The menus of a key (OPTN or F1-F6) and their number (1 or 2); null for any other key.
const GeoMenu* geo_menus_of_key(KeyCode key, int32_t* count);

// Runs the menus: code names the entry to start on and takes the chosen entry's command code (0
// when nothing was chosen); key takes a key the caller must act on (LEFT, RIGHT, OPTN, F1..F6),
// or 0. Answers the index of the chosen entry's menu (1 or 2), or 0.
int geo_menu_run(const GeoMenu* menus, int32_t count, int16_t* code, KeyCode* key);
// The menu (1-based) and entry (1-based) holding the code; 0 when none does.
int geo_menu_find_code(const GeoMenu* menus, int32_t count, int16_t code, int32_t* entry);
// The entry's number or letter as the runner shows it: '1'..'9' for 1-9, 'A'.. from 10 on.
char geo_menu_entry_char(int32_t entry);
// The entry a character key chooses (1-21), 0 for none.
int32_t geo_menu_entry_of_char(KeyCode code);

// The dispatcher of a menu key: runs its menus from the code it starts on and calls the chosen
// command. Answers 1 when a command changed the screen; reset takes whether the interaction
// mode must be reset; key takes the key the ring goes on with (0 none).
int geo_menu_dispatch(KeyCode menu_key, GeoModeState& mode, int* reset, KeyCode* key);
