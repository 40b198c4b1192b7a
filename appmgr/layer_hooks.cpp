// Every layer's hook installer, in layer order.
#include "appmgr/layer_hooks.h"

#include <cstring>

#include "appmgr/builtin_pictures.h"
#include "appmgr/launcher.h"
#include "appmgr/program_result_screens.h"
#include "appmgr/startup.h"
#include "appmgr/strip_host.h"
#include "apps/finance/fin_list_editor.h"
#include "apps/graph/prog/graph_prog.h"
#include "apps/program/app/prog_textconv.h"
#include "apps/program/prog_disp.h"
#include "apps/program/prog_run.h"
#include "apps/program/program_hooks.h"
#include "apps/runmat/calcscreen/runmat_exec.h"
#include "apps/runmat/linedoc/linedoc_calc.h"
#include "apps/runmat/linedoc/linedoc_host.h"
#include "apps/runmat/linedoc/notebook_strip_menu.h"
#include "apps/stat/sgraph/sgraph_screen.h"
#include "apps/stat/stat_app.h"
#include "devtools/keylog/key_log.h"
#include "eval/eval_hooks.h"
#include "statlib/statlib_hooks.h"
#include "storage/csv_item_targets.h"
#include "storage/graph/recur_values.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_hooks.h"
#include "storage/memfile/memfile_read.h"
#include "storage/notebook/nbpack.h"
#include "storage/storage_hooks.h"
#include "sysui/base/key_queue.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/exam_menu.h"
#include "sysui/exam_mode.h"
#include "sysui/filesel/filesel.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/qr_code.h"
#include "sysui/sysui_hooks.h"
#include "value/value.h"
#include "value/value_hooks.h"

namespace {

// The lines of the mirror's failure box.
constexpr int32_t MSG_MIRROR_DATA = 1763;
constexpr int32_t MSG_MIRROR_CONVERSION = 1764;
constexpr int32_t MSG_MIRROR_FAILED = 1765;
constexpr int32_t MSG_MIRROR_UPDATING = 1846;
constexpr int32_t MSG_MIRROR_MAIN_MEMORY = 2144;

// The memory files' questions and popups.
// F1 stores, AC stops the reading, EXIT, F6 and QUIT keep what main memory holds.
int memfile_overwrite_popup(const char* name) {
    uint16_t wide[16] = {};
    for (size_t i = 0; i < 12 && name[i] != 0; ++i) wide[i] = static_cast<uint8_t>(name[i]);
    const int answer = memmgr_overwrite_ask(wide, 1);
    if (answer == MEMMGR_YES) return MEMFILE_STORE;
    return answer == KEY_CTRL_AC ? MEMFILE_STOP : MEMFILE_KEEP;
}

void memfile_progress(const FlsChar* path, int32_t total, int32_t current) {
    if (total <= 0) {
        (void)popup_close();
        return;
    }
    popup_progress_file(path, total, current);
}

// The mirror restore's progress popup: " Updating" / " Main Memory ".
void memfile_mirror_progress(int32_t total, int32_t current) {
    if (total <= 0) {
        (void)popup_close();
        return;
    }
    static const int32_t messages[3] = {MSG_MIRROR_UPDATING, MSG_MIRROR_MAIN_MEMORY, 0};
    popup_progress(total, nullptr, 1, messages, current);
}

// MENU's lock: while the launcher's menu state is not 0, MENU stays with the application.
int memfile_menu_lock(int level) {
    const int previous = launcher_state.menu_state;
    launcher_state.menu_state = static_cast<decltype(launcher_state.menu_state)>(level);
    return previous;
}

// "Data conversion failed." over the screen, until EXIT.
void memfile_conversion_failed_box() {
    constexpr int32_t SIZE = 4;
    constexpr int32_t LINES[] = {MSG_MIRROR_DATA, MSG_MIRROR_CONVERSION, MSG_MIRROR_FAILED,
                                 ERR_MSG_PRESS_EXIT};
    TextPrintState state{};
    const int opened = popup_open_saving_state(&state, SIZE, nullptr);
    for (int32_t line = 1; line <= 4; ++line) popup_print_msg(LINES[line - 1], SIZE, 1, line);
    (void)err_wait_exit_key();
    if (opened != 0) (void)popup_close();
    text_state_restore(&state);
}

// The browser's memo check: a file that cannot be read is let through, so that opening it
// shows its own error.
int notebook_file_has_memo(const FlsChar* path) {
    return notebook_has_memo(path) == -1 ? 0 : 1;
}

// A line of the calculation screen's linear face runs as a one-line program on a text screen
// that starts as a copy of the calculation screen's rows and colours and is copied back after.
int runmat_run_line(const uint8_t** cursor, CalcValue& value, RunMatScreen& rows, RunMatRun& run) {
    static_assert(sizeof rows.rows == sizeof(ProgTextScreen::cells));
    static_assert(sizeof rows.colours == sizeof(ProgTextScreen::colour_a));
    static ProgTextScreen screen;
    prog_textscreen_reset(screen, 0);
    std::memcpy(screen.cells, rows.rows, sizeof screen.cells);
    std::memcpy(screen.colour_a, rows.colours, sizeof screen.colour_a);
    std::memcpy(screen.colour_b, rows.colours, sizeof screen.colour_b);
    screen.output_row = run.output_row;
    // A line of the math history shows its list or matrix in the document itself.
    if (run.history != 0) {
        for (const int32_t kind : {OUTPUT_MATRIX, OUTPUT_LIST, OUTPUT_VECTOR}) {
            prog_set_result_screen_hook(kind, nullptr);
        }
    }
    const int ok = prog_run(cursor, value, PROG_RUN_TEXT, screen);
    if (run.history != 0) program_result_screens_install();
    run.printed = std::memcmp(screen.cells, rows.rows, sizeof screen.cells) != 0 ? 1 : 0;
    std::memcpy(rows.rows, screen.cells, sizeof rows.rows);
    std::memcpy(rows.colours, screen.colour_a, sizeof rows.colours);
    std::memset(rows.marked, 0, sizeof rows.marked);
    run.output_row = screen.output_row;
    run.output_kind = screen.output_kind;
    run.conversion = screen.conversion;
    return ok;
}

}  // namespace

void app_install_hooks() {
    csv_install_item_targets();
    value_install_hooks();
    statlib_install_hooks();
    eval_install_hooks();
    sysui_install_hooks();
    fkey_label_pictures_install();
    app_builtin_pictures_install();
    program_install_hooks();
    program_result_screens_install();
    graph_prog_set_stat_screen_hook(sgraph_screen);
    fin_set_list_editor(stat_list_editor_hosted);
    runmat_set_line_runner(runmat_run_line);
    mathed_display_install();
    eval_set_stack_room_hook(app_stack_depth);
    app_strip_install_hooks();
    static const MemfileHooks memfile = {
        memfile_overwrite_popup, memfile_progress,  memfile_conversion_failed_box,
        memfile_mirror_progress, memfile_menu_lock, prog_mirror_text_read,
        prog_mirror_name_ask};
    memfile_set_hooks(&memfile);
    linedoc_install_hooks();
    linedoc_set_list_editor(stat_list_editor_hosted);
    capture_set_picture_browser(filesel_choose_picture);
    exam_set_enter_hook(app_strip_exam_enter);
    filesel_set_memo_check(notebook_file_has_memo);
    key_queue_set_taken_hook(keylog_taken_key);
}
