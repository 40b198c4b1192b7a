// The memory files' services of the application manager.
#include "appmgr/app_memfile_ui.h"

#include "appmgr/launcher.h"
#include "apps/program/app/prog_textconv.h"
#include "sysui/memmgr_popups.h"

// Copies the memory manager's record on the first call, puts in the launcher's menu lock and the
// program text routines, and shares that one constant afterwards.
const MemfileUi& app_memfile_ui() {
    static const MemfileUi ui = [] {
        MemfileUi whole = memmgr_memfile_ui();
        whole.menu_lock = app_menu_lock;
        whole.program_text_read = prog_mirror_text_read;
        whole.program_name_ask = prog_mirror_name_ask;
        return whole;
    }();
    return ui;
}
