// The calculator's main loop: app_os_main on the main area, the child area's top, the restart
// reasons, the start of an application, the MENU key and the stack report. The resume points
// themselves are restart_points.h; the table and the menu are app_table.h and main_menu.h.
#include "appmgr/launcher.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "appmgr/idle_save.h"
#include "appmgr/layer_hooks.h"
#include "appmgr/main_menu.h"
#include "appmgr/restart_points.h"
#include "appmgr/startup.h"
#include "appmgr/strip_host.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/running_app.h"
#include "base/stack_room.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "storage/app_folders.h"
#include "storage/block_slots.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/stat_temps.h"
#include "sysui/evaltool_notes.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

LauncherState launcher_state;
uint8_t app_saved_screen[VRAM_BYTES];

namespace {

ResumePoint launcher_point{};
ResumePoint child_point{};
ResumePoint main_key_wait_point{};
ResumePoint child_key_wait_point{};
// The notebook application's own point, at its entry on the main area: a strip switch that fails
// with a system error starts the notebook again there.
ResumePoint notebook_point{};
constexpr int NOTEBOOK_AGAIN = 1;
AppEntryFunction hosting_notebook_entry = nullptr;
char hosting_notebook_folder[RUNNING_APP_FOLDER_BYTES] = {};

std::atomic<bool> stop_requested{false};

// The keys of notebook-strip hosting (with SHIFT): the assignment arrow and the comma.
constexpr int32_t kStripKeysRow = 6;
constexpr int32_t kStripSwitchColumn = 2;
constexpr int32_t kStripMenuColumn = 3;

constexpr uint8_t STACK_FILL = 0x55;
constexpr uintptr_t FILL_GAP = 1024;  // left unfilled below the filling frame

uintptr_t frame_address() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

// The area's untouched room is filled and later counted byte by byte; the sanitizer must not
// see this as ordinary stack access (nor its memset, which checks the range). Half a megabyte is
// filled at every application start, so the aligned middle is written a word at a time.
__attribute__((no_sanitize("address"), noinline)) void fill_area(uintptr_t base, uintptr_t end) {
    constexpr uint64_t kWordFill = 0x0101010101010101ULL * STACK_FILL;
    uintptr_t a = base;
    for (; a < end && a % sizeof(uint64_t) != 0; ++a)
        *reinterpret_cast<volatile uint8_t*>(a) = STACK_FILL;
    for (; end - a >= sizeof(uint64_t); a += sizeof(uint64_t)) {
        *reinterpret_cast<volatile uint64_t*>(a) = kWordFill;
    }
    for (; a < end; ++a) *reinterpret_cast<volatile uint8_t*>(a) = STACK_FILL;
}

__attribute__((no_sanitize("address"), noinline)) uint32_t count_fill(uintptr_t base,
                                                                      uintptr_t limit) {
    const volatile uint8_t* p = reinterpret_cast<const volatile uint8_t*>(base);
    uint32_t count = 0;
    for (uintptr_t a = base; a < limit && *p == STACK_FILL; ++a, ++p) ++count;
    return count;
}

void fill_current_area(uintptr_t base) {
    const uintptr_t end = frame_address() - FILL_GAP;
    if (base != 0 && end > base) fill_area(base, end);
}

// The status bar of a newly started application: its text and the icons the last application
// put there cleared (its Financial "365" stayed over the next application's screens), the
// indicator word at its reset value (the battery and SHIFT/ALPHA indicators, the status text
// and the application icons) with colours 7 and 7. An application with indicators of its own
// sets them; one that sets none still shows a status bar rather than an empty band.
void status_area_refresh() {
    constexpr int kResetWord = 1;
    status_clear_text(0);
    status_flags_op(0, nullptr, nullptr, kResetWord);
}

// The exit handler slot of the area the caller runs on.
AppExitHandler& exit_slot() {
    LauncherState& s = launcher_state;
    return rp_current_area() == AREA_CHILD ? s.child_exit : s.main_exit;
}

// ---- Hooks of every key wait ----------------------------------------------------------------

void key_wait_in_point(void (*body)(void*), void* context) {
    app_key_wait_point(body, context);
}

void key_wait_poll() {
    if (stop_requested.load()) rp_unwind_all(AREA_EXIT_STOP);
    (void)app_idle_save_poll();
}

int in_main_menu() {
    return launcher_state.in_menu;
}

const KeyWaitHooks launcher_hooks{key_wait_in_point,    app_menu_key,   key_wait_poll,
                                  in_main_menu,         app_current_is, app_menu_translate_key,
                                  app_current_position, app_menu_lock};

// ---- Reasons 2 and 3 --------------------------------------------------------------------------

void app_restart_start_app() {
    LauncherState& s = launcher_state;
    s.child_flag = 0;
    fill_current_area(rp_area_low(AREA_MAIN));
    app_heap_reset();
    if (s.selection.index != s.current.index || s.selection.sub_index != s.current.sub_index) {
        status_area_refresh();
    }
    s.current = s.selection;
    if (s.current.index == APP_NOTEBOOK_INDEX) {
        // The notebook application hosts strips from the main area.
        app_strip_state_set(1);
        if (app_strip_host_enter() == 0) {
            s.current.sub_index = APP_NO_RETURN;
            s.menu_state = 3;
            return;
        }
        hosting_notebook_entry = s.entry;
        std::memcpy(hosting_notebook_folder, running_app_folder, sizeof hosting_notebook_folder);
        rp_save(notebook_point, [](int reason) {
            LauncherState& st = launcher_state;
            if (reason != NOTEBOOK_AGAIN) {
                app_clear_before_start(1, st.current.sub_index);
                return;
            }
            // Back at the file list as the notebook application, the document and the strip it
            // ran left behind.
            std::memcpy(running_app_folder, hosting_notebook_folder, sizeof running_app_folder);
            st.menu_state = 0;
            st.return_state = 0;
            st.child_flag = 0;
            app_strip_state_set(1);
            text_cursor_hide();
            if (hosting_notebook_entry != nullptr) hosting_notebook_entry(1, st.current.sub_index);
        });
        return;
    }
    app_strip_state_set(0);
    s.main_record = s.current;
    rp_save(main_key_wait_point, [](int reason) {
        launcher_state.child_flag = 0;
        app_restart_dispatch(reason);
        rp_jump(child_point, RESTART_CHILD_START);
    });
}

void app_restart_child_start() {
    LauncherState& s = launcher_state;
    s.child_flag = 1;
    s.return_state = 0;
    s.menu_state = 0;
    fill_current_area(rp_area_low(AREA_CHILD));
    app_heap_reset();
    s.child_record = s.main_record;
    app_strip_state_set(2);
    std::memcpy(app_saved_screen, Vram, VRAM_BYTES);
    app_clear_before_start(s.current.index != APP_NOTEBOOK_INDEX ? 1 : 0, s.child_record.sub_index);
    // An application whose entry returned has ended: the main menu has nothing to go back to,
    // and choosing it again starts it afresh.
    if (s.current.index != APP_NOTEBOOK_INDEX) s.current.sub_index = APP_NO_RETURN;
}

// ---- The areas --------------------------------------------------------------------------------

// Top of the child area: every application started from the launcher runs below this frame.
void app_child_return_point() {
    rp_set_area_low(AREA_CHILD, frame_address() - APP_CHILD_AREA_BYTES);
    rp_save(child_point, [](int reason) {
        launcher_state.child_flag = 1;
        app_restart_dispatch(reason);
        app_jump_launcher(RESTART_MENU_LOOP);
    });
}

void app_os_main() {
    app_heap_reset();
    app_launcher_reset();
    app_os_startup();
    rp_set_area_low(AREA_MAIN, frame_address() - APP_MAIN_AREA_BYTES);
    rp_save(launcher_point, [](int reason) {
        launcher_state.child_flag = 0;
        app_restart_dispatch(reason);
        if (reason == RESTART_FIRST) rp_start_child(app_child_return_point);
        for (;;) {
            launcher_state.menu_state = 3;
            app_menu_run();
        }
    });
}

}  // namespace

// ---- Start and stop -----------------------------------------------------------------------------

void app_system_start() {
    app_install_hooks();
    key_queue_set_hooks(&launcher_hooks);
    // The system point: a restart begins again at app_os_main with memory as it is.
    while (!stop_requested.load()) {
        if (rp_run_areas(app_os_main) == AREA_EXIT_STOP) break;
    }
    key_queue_set_hooks(nullptr);
    // Closing: main memory as it was before a notebook hosted strips is what the next start
    // finds. When it could not be brought back, the image of the last save stays as it is rather
    // than taking the cleared memory over it.
    if (app_strip_host_close()) (void)app_mainmem_image_save();
    stop_requested.store(false);
}

void app_system_request_stop() {
    stop_requested.store(true);
    // A key wait blocked on the empty queue leaves from its poll hook.
    key_queue_wake();
}

bool app_system_stop_requested() {
    return stop_requested.load();
}

void app_system_restart() {
    rp_unwind_all(AREA_EXIT_RESTART);
}

// ---- Launcher ---------------------------------------------------------------------------------

void app_launcher_reset() {
    LauncherState& s = launcher_state;
    s.menu_state = 2;
    s.return_state = 0;
    s.child_flag = 0;
    app_strip_state_set(0);
    s.current = {0, APP_NO_RETURN};
    s.child_record = {APP_NO_RETURN, APP_NO_RETURN};
    s.main_exit = nullptr;
    s.child_exit = nullptr;
    app_menu_state_reset();
}

int app_restart_dispatch(int reason) {
    LauncherState& s = launcher_state;
    switch (reason) {
        case RESTART_START_APP:
            timer_remove_all();
            app_restart_start_app();
            break;
        case RESTART_CHILD_START:
            timer_remove_all();
            app_restart_child_start();
            break;
        case RESTART_MENU_OVER_APP:
            app_menu_run();
            s.menu_state = s.return_state;
            rp_jump(child_key_wait_point, RESTART_CHILD_RESUME);
        case RESTART_CHILD_RESUME:
        case RESTART_STRIP_RESUME:
            s.child_flag = 1;
            break;
        case RESTART_STRIP_RESTORE:
            s.child_flag = 0;
            (void)app_strip_restore(0);
            break;
        case RESTART_STRIP_MENU:
            s.child_flag = 0;
            (void)app_restart_strip();
            rp_jump(child_key_wait_point, RESTART_STRIP_MENU_DONE);
        case RESTART_STRIP_MENU_DONE:
            if (system_state.shift_state == KEY_STATE_SHIFT) {
                const int32_t position = -2;
                // A full queue loses the re-sent SHIFT as it would lose a typed key.
                (void)key_queue_put(&position, &position, static_cast<int16_t>(KEY_CTRL_SHIFT), 0);
            }
            s.child_flag = 1;
            break;
        case RESTART_CHILD_EXIT: {
            s.child_flag = 1;
            const AppExitHandler handler = s.child_exit;
            s.child_exit = nullptr;
            if (handler != nullptr) handler();
            rp_jump(main_key_wait_point, RESTART_CHILD_EXIT_DONE);
        }
        case RESTART_CHILD_EXIT_DONE:
            s.child_flag = 0;
            break;
        default:
            break;
    }
    return reason;
}

void app_key_wait_point(void (*body)(void*), void* context) {
    if (launcher_state.menu_state != 0) {
        body(context);
        return;
    }
    ResumePoint& point =
        rp_current_area() == AREA_CHILD ? child_key_wait_point : main_key_wait_point;
    rp_save(point, [body, context](int reason) {
        app_restart_dispatch(reason);
        body(context);
    });
}

int app_menu_key(int32_t* column, int32_t* row) {
    LauncherState& s = launcher_state;
    if (s.menu_state != 0) return 1;
    if (*column == 4 && *row == 9) {
        // SHIFT (or the clip state) with MENU is SETUP: the application's key.
        if (s.in_menu == 1 || (system_state.shift_state & 0x03) != 0) return 1;
        s.menu_state = 3;
        if (rp_current_area() == AREA_CHILD) {
            s.child_flag = 0;
            rp_jump(main_key_wait_point, RESTART_MENU_OVER_APP);
        }
        app_menu_run();
        return 0;
    }
    // The strip keys: SHIFT with the assignment arrow switches between the document and its
    // strip application, SHIFT with the comma opens the strip menu over the strip.
    const bool strip_key = system_state.shift_state == KEY_STATE_SHIFT && s.in_menu == 0 &&
                           s.current.index == APP_NOTEBOOK_INDEX;
    if (strip_key && *column == kStripSwitchColumn && *row == kStripKeysRow && s.strip_state >= 2) {
        if (rp_current_area() == AREA_CHILD) {
            s.child_flag = 0;
            rp_jump(main_key_wait_point, RESTART_STRIP_RESTORE);
        }
        if (app_strip_menu_return() == 0) {
            app_strip_state_set(1);
            return 1;
        }
        rp_jump(child_key_wait_point, RESTART_STRIP_RESUME);
    }
    if (strip_key && *column == kStripMenuColumn && *row == kStripKeysRow && s.child_flag == 1) {
        rp_jump(main_key_wait_point, RESTART_STRIP_MENU);
    }
    return 1;
}

void app_menu_run() {
    TextPrintState print_state{};
    text_state_save_full(&print_state);
    // The menu has no text cursor; the application's comes back with its print state.
    text_cursor_hide();
    const uint8_t shift_state = system_state.shift_state;
    status_set_shift_state(KEY_STATE_NONE);
    const KeyMask saved_mask = key_mask;
    key_mask = KEY_MASK_OPTN | KEY_MASK_VARS | KEY_MASK_PRGM | KEY_MASK_SHIFT_MENU |
               KEY_MASK_ALPHA_MENU | KEY_MASK_CATALOG;
    const int timers_ran = timer_stop_all();
    const uint8_t saved_colour_setting = disp_state_color_setting;
    const uint8_t saved_full_colour = status_full_colour_mode;
    status_full_colour_mode = 1;

    std::memcpy(app_saved_screen, Vram, VRAM_BYTES);
    app_main_menu();
    std::memcpy(Vram, app_saved_screen, VRAM_BYTES);
    disp_dirty_all();

    disp_state_color_setting = saved_colour_setting;
    status_full_colour_mode = saved_full_colour;
    AppStatusBarSwitch = 1;
    if (timers_ran != 0) timer_start_all();
    status_set_shift_state(shift_state);
    key_mask = saved_mask;
    text_state_restore(&print_state);
    status_redraw();
    lcd_request_full_update();
}

void app_child_launch() {
    LauncherState& s = launcher_state;
    const ResumePoint kept = main_key_wait_point;
    rp_save(main_key_wait_point, [](int reason) {
        launcher_state.child_flag = 0;
        app_restart_dispatch(reason);
        // The child's exit handler runs on the child area, where its stack is still whole.
        if (reason == RESTART_FIRST && launcher_state.child_exit != nullptr) {
            rp_jump(child_key_wait_point, RESTART_CHILD_EXIT);
        }
    });
    main_key_wait_point = kept;
    const AppExitHandler handler = s.main_exit;
    s.main_exit = nullptr;
    if (handler != nullptr) handler();
}

void app_jump_launcher(RestartReason reason) {
    rp_jump(launcher_point, reason);
}

void app_jump_child_point(RestartReason reason) {
    rp_jump(child_point, reason);
}

void app_jump_main_key_wait(RestartReason reason) {
    rp_jump(main_key_wait_point, reason);
}

void app_jump_child_key_wait(RestartReason reason) {
    rp_jump(child_key_wait_point, reason);
}

void app_jump_notebook_restart() {
    rp_jump(notebook_point, NOTEBOOK_AGAIN);
}

void app_main_key_wait_run(void (*body)(int reason, void* context), void* context) {
    rp_save(main_key_wait_point, [body, context](int reason) { body(reason, context); });
}

void app_clear_exit_handler() {
    exit_slot() = nullptr;
}

void app_heap_reset() {
    heap_free_all();
    mcs_block_free_all();
}

int app_stack_depth() {
    // Outside the areas (tests of single modules) there is always room.
    return stack_room_measured();
}

uint32_t app_stack_untouched(int32_t area) {
    const uintptr_t low = rp_area_low(area == AREA_CHILD ? AREA_CHILD : AREA_MAIN);
    return count_fill(low, low + (area == AREA_CHILD ? APP_CHILD_AREA_BYTES : APP_MAIN_AREA_BYTES));
}

void app_stack_heap_report() {
    std::memset(Vram, 0xFF, VRAM_BYTES);
    disp_dirty_all();
    auto print_at = [](int32_t column, int32_t row, const char* text) {
        text_locate(column, row);
        text_print_black(reinterpret_cast<const uint8_t*>(text));
    };
    char line[32];
    print_at(0, 0, "[STACK/HEAP REMAIN]");
    std::snprintf(line, sizeof line, "MAIN 510 : %u", app_stack_untouched(AREA_MAIN));
    print_at(0, 1, line);
    print_at(20, 1, "P");
    std::snprintf(line, sizeof line, "CHLD 500 : %u", app_stack_untouched(AREA_CHILD));
    print_at(0, 3, line);
    print_at(20, 3, "P");
    const int now_row = rp_current_area() == AREA_CHILD ? 4 : 2;
    std::snprintf(line, sizeof line, "%d", app_stack_depth());
    print_at(13, now_row, line);
    print_at(20, now_row, "N");
    print_at(2, 5, "HEAP    : --");
    print_at(0, 6, "       (P:Peak N:Now)");
    print_at(0, 7, "       QUIT  : [EXIT]");
    lcd_request_full_update();
    for (;;) {
        KeyCode code = 0;
        key_wait(&code);
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) return;
    }
}

int app_current_is(const char* name) {
    return std::strncmp(running_app_folder, name, sizeof running_app_folder) == 0 ? 1 : 0;
}

void app_current_position(uint16_t* sub_index, int* standalone) {
    const LauncherState& s = launcher_state;
    if (s.current.index == APP_NOTEBOOK_INDEX) {
        *sub_index = s.child_record.sub_index;
        *standalone = 0;
    } else {
        *sub_index = s.current.sub_index;
        *standalone = 1;
    }
}

int app_menu_lock(int state) {
    const int previous = launcher_state.menu_state;
    launcher_state.menu_state = static_cast<decltype(launcher_state.menu_state)>(state);
    return previous;
}

void app_clear_before_start(int mode, uint16_t sub_index) {
    LauncherState& s = launcher_state;
    std::memset(Vram, 0xFF, VRAM_BYTES);
    disp_dirty_all();
    // Each application shows a text cursor of its own where it has one.
    text_cursor_hide();
    fkey_reset_menus();
    status_area_state(0, nullptr, nullptr);
    system_state.base_n_mode = 0;
    system_state.exact_results = 0;

    // Work items of a kind nobody knows are left over from an interrupted application.
    // A missing @APLWORK simply has nothing left over.
    (void)mcs_delete_unknown_kinds(FOLDER_APLWORK);

    status_set_shift_state(KEY_STATE_NONE);
    // A launch from the main menu leaves it by a jump, past the menu's own restore.
    AppStatusBarSwitch = 1;
    status_dirty = 1;
    system_state.graph_eval_mode = 0;
    popup_stack_clear();
    evaltool_note_error_text(0);
    // The statistical work lists of the application before (the Spreadsheet's range copies, the
    // graphs' and results' lists) do not outlive it.
    sgraph_stat_temps_delete();
    sgraph_sheet_graph_lists_delete();
    sgraph_temp_items_delete_set();

    // The plain screen style: the full colour of the menu the application was chosen from
    // does not carry over. It is put in force now rather than at the next key wait, so that a
    // screen that sets the colour mode while it draws keeps what it set.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    key_apply_display_mode_request();

    s.return_state = 0;
    s.menu_state = 0;
    if (s.entry == nullptr) return;
    if (s.exit != nullptr) exit_slot() = s.exit;
    s.entry(mode, sub_index);
}

void app_launcher_state_reset_for_tests() {
    launcher_state = LauncherState{};
    rp_set_area_low(AREA_MAIN, 0);
    rp_set_area_low(AREA_CHILD, 0);
    std::memset(running_app_folder, 0, sizeof running_app_folder);
    std::memset(app_saved_screen, 0, sizeof app_saved_screen);
    launcher_point = child_point = main_key_wait_point = child_key_wait_point = ResumePoint{};
    notebook_point = ResumePoint{};
    hosting_notebook_entry = nullptr;
    std::memset(hosting_notebook_folder, 0, sizeof hosting_notebook_folder);
    stop_requested.store(false);
}
