// The launcher as the screen tests of the applications read it.
#include "testsupport/launcher_view.h"

#include "appmgr/app_entries.h"
#include "appmgr/app_table.h"
#include "appmgr/launcher.h"
#include "appmgr/strip_host.h"

// Reads the launcher's state and the application table afresh on each call, or forwards to the
// application manager, so nothing is kept here between calls.
int launcher_app_message() {
    return app_table_message[launcher_state.current.index];
}

int launcher_app_index() {
    return launcher_state.current.index;
}

int launcher_app_index_of(int message) {
    // Scans the whole capacity and takes the first match, so a message shared by two entries gives
    // the lower place.
    for (int i = 0; i < APP_TABLE_CAPACITY; ++i) {
        if (app_table_message[i] == message) return i;
    }
    return -1;
}

int launcher_in_menu() {
    return launcher_state.in_menu;
}

bool launcher_no_return() {
    return launcher_state.current.sub_index == APP_NO_RETURN;
}

int launcher_app_is(const char* name) {
    return app_current_is(name);
}

bool launcher_exit_handler_is(void (*handler)()) {
    // One match is enough: a handler set for just one area counts.
    return launcher_state.main_exit == handler || launcher_state.child_exit == handler;
}

void launcher_entry_override(const char* name, void (*entry)(int mode, uint16_t sub_index)) {
    app_entry_override(name, entry);
}

int launcher_pending_prompt() {
    return app_pending_prompt();
}
