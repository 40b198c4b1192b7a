// The popup conventions (see popup_state.h).
#include "sysui/popup_state.h"

#include "base/system_state.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

// Copies print, cursor and shift state into the caller's PopupEntry and later puts them back from
// it, so each save must run before its matching restore, which would otherwise apply fields that
// were not yet set.
void save_print_and_cursor(PopupEntry* entry) {
    text_state_save_full(&entry->print);
    popup_graph_cursor_take(&entry->cursor);
    text_cursor_hide();
}

void restore_print_and_cursor(const PopupEntry* entry) {
    text_state_restore(&entry->print);
    popup_graph_cursor_put_back(&entry->cursor);
}

void cancel_shift_state(PopupEntry* entry) {
    entry->shift_state = system_state.shift_state;
    if (entry->shift_state != 0) status_set_shift_state(0);
}

void restore_shift_state(const PopupEntry* entry) {
    if (system_state.shift_state != entry->shift_state) {
        status_set_shift_state(entry->shift_state);
    }
}
