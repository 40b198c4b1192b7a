// The memory files' services of the application manager.
#include "appmgr/app_memfile_ui.h"

#include "appmgr/launcher.h"
#include "apps/program/app/prog_textconv.h"
#include "sysui/memmgr_popups.h"

namespace {

// MENU's lock: while the launcher's menu state is not 0, MENU stays with the application.
int memfile_menu_lock(int level) {
    const int previous = launcher_state.menu_state;
    launcher_state.menu_state = static_cast<decltype(launcher_state.menu_state)>(level);
    return previous;
}

}  // namespace

const MemfileUi& app_memfile_ui() {
    static const MemfileUi ui = [] {
        MemfileUi whole = memmgr_memfile_ui();
        whole.menu_lock = memfile_menu_lock;
        whole.program_text_read = prog_mirror_text_read;
        whole.program_name_ask = prog_mirror_name_ask;
        return whole;
    }();
    return ui;
}
