// Every layer's hook installer, in layer order.
#include "appmgr/layer_hooks.h"

#include <cstring>

#include "appmgr/builtin_pictures.h"
#include "appmgr/launcher.h"
#include "appmgr/msgview_apps.h"
#include "appmgr/startup.h"
#include "appmgr/strip_host.h"
#include "apps/program/prog_run.h"
#include "apps/program/program_hooks.h"
#include "apps/runmat/calcscreen/runmat_exec.h"
#include "base/key_queue.h"
#include "devtools/keylog/key_log.h"
#include "devtools/testmode/testmode.h"
#include "engines/linedoc/linedoc_calc.h"
#include "engines/linedoc/notebook_strip_menu.h"
#include "storage/graph/recur_values.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "storage/notebook/nbpack.h"
#include "storage/storage_hooks.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/exam_menu.h"
#include "sysui/exam_mode.h"
#include "sysui/filesel/filesel.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/qr_code.h"
#include "sysui/sysui_hooks.h"
#include "value/value.h"
#include "value/value_hooks.h"

namespace {

// A line of the calculation screen's linear face runs as a one-line program on the caller's text
// screen, which takes the calculation screen's rows and colours first and gives them back after.
int runmat_run_line(const uint8_t** cursor, CalcValue& value, RunMatScreen& rows,
                    ProgTextScreen& screen, RunMatRun& run) {
    static_assert(sizeof rows.rows == sizeof(ProgTextScreen::cells));
    std::memcpy(screen.cells, rows.rows, sizeof screen.cells);
    runmat_copy_colours(&screen, &rows, 0);
    screen.output_row = run.output_row;
    // A line of the math history shows its list or matrix in the document itself.
    const int mode = PROG_RUN_TEXT | (run.history != 0 ? PROG_RUN_NO_ITEM_SCREENS : 0);
    const int ok = prog_run(cursor, value, mode, screen,
                            run.profile != nullptr ? *run.profile : kGraphProfileNone);
    run.printed = std::memcmp(screen.cells, rows.rows, sizeof screen.cells) != 0 ? 1 : 0;
    std::memcpy(rows.rows, screen.cells, sizeof rows.rows);
    runmat_copy_colours(&screen, &rows, 1);
    std::memset(rows.marked, 0, sizeof rows.marked);
    run.output_row = screen.output_row;
    run.output_kind = screen.output_kind;
    run.conversion = screen.conversion;
    return ok;
}

// TEST MODE holds MENU with the launcher's menu state and reports the stack and heap through
// the launcher, both of this layer.
void testmode_menu_with_services() {
    testmode_menu(TestModeServices{app_menu_lock, app_stack_heap_report, app_msgview_apps()});
}

}  // namespace

void app_install_hooks() {
    value_install_hooks();
    sysui_install_hooks();
    app_builtin_pictures_install();
    program_install_hooks();
    runmat_set_line_runner(runmat_run_line);
    app_strip_install_hooks();
    key_queue_set_taken_hook(keylog_taken_key);
    key_wait_set_testmode_menu(testmode_menu_with_services);
}
