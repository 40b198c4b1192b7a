// The boxes of what the data logger's model answers (see dlog_boxes.h).
#include "apps/datalogger/screens/dlog_boxes.h"

#include "apps/datalogger/model/dlog_store.h"
#include "base/display.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"

// Turns what the model answers into an error box on the screen and a plain 1 or 0 for the caller.
// Yes-or-no results go through dlog_memory_ok and results with an error code through dlog_done,
// which raises the code only when the work was not done. A caller therefore just tests the answer
// and shows no second box.
int dlog_done(DlogDone done) {
    if (done.done) return 1;
    if (done.error != CALC_OK) (void)err_raise(done.error);
    return 0;
}

bool dlog_memory_ok(bool ok) {
    if (!ok) (void)err_box(CALC_ERR_MEMORY, 1);
    return ok;
}

void dlog_memory_errors(int count) {
    for (int i = 0; i < count; ++i) (void)err_box(CALC_ERR_MEMORY, 1);
}

int dlog_setup_load(DlogSetupRecord& setup) {
    if (!dlog_memory_ok(dlog_setup_read_quiet(setup))) return 0;
    // The cleaned setup is written back at once so that storage and the caller's copy agree. A
    // failed write shows its box, but the load still answers 1.
    if (dlog_setup_drop_lost_probes(setup)) (void)dlog_setup_save(setup);
    return 1;
}

int dlog_setup_save(const DlogSetupRecord& setup) {
    return dlog_memory_ok(dlog_setup_write(setup)) ? 1 : 0;
}

int dlog_setup_memory_read(DlogItemId id, DlogSetupRecord& setup) {
    return dlog_memory_ok(dlog_setup_item_read(id, setup)) ? 1 : 0;
}

int dlog_sample_data(DlogItemId id, const uint8_t** data_pointer) {
    return dlog_done(dlog_sample_bytes(id, data_pointer));
}

int dlog_channel_data_create(const DlogSetupRecord& setup, int channel) {
    return dlog_done(dlog_channel_data_make(setup, channel));
}

void dlog_check_entry_memory() {
    if (!dlog_entry_memory_low()) return;
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        fkey_open_level(0);
        fkey_draw_bar();
        (void)err_box(CALC_ERR_MEMORY_FULL, 1);
        fkey_close_level();
    }
}

int dlog_check_sampling_memory(const DlogSetupRecord& setup) {
    if (dlog_sampling_memory_fits(setup)) return 1;
    (void)err_box(CALC_ERR_MEMORY_FULL, 1);
    return 0;
}
