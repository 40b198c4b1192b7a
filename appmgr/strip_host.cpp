// Notebook-strip hosting (see strip_host.h): the start and end of hosting, the start of a
// strip, the two switches, the strip menu over a running strip and the kept state of each side.
#include "appmgr/strip_host.h"
#include "appmgr/strip_screen_store.h"
#include "appmgr/strip_snapshot.h"

#include <cstdio>
#include <cstring>

#include "appmgr/launcher.h"
#include "apps/runmat/notebook/notebook_files.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/running_app.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_view.h"
#include "engines/linedoc/notebook_strip_menu.h"
#include "python/port/pyapp_editor.h"
#include "storage/app_folders.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_workfile.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/notebook/nbpack.h"
#include "storage/notebook/nbpack_folders.h"
#include "storage/strip_room.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kAppMenuLast = 128;

// The status bar as one side left it: its indicator word with its colours, its text with the
// text's style and its application icons.
struct SideStatus {
    uint32_t flags;
    uint8_t colours[2];
    uint8_t text[STATUS_TEXT_BYTES];
    StatusTextAttr style;
    StatusUserIcon icons[STATUS_USER_ICON_COUNT];
};

// What one side (the document or the strip application) finds again when it gets the screen
// back: its screen and status bar, its function-key menus and families, its key mask and print
// state.
struct SideState {
    uint8_t screen[VRAM_BYTES];
    SideStatus status;
    FkeyMenuStack stack;
    const FkeyMenu* menus[kAppMenuLast + 1];
    FkeyFamilyState families;
    KeyMask mask;
    TextPrintState print;
    LineDocState linedoc;  // a strip application may edit a line document of its own
};

struct HostState {
    uint32_t page = 0;   // the host page's table entry; 0 without hosting
    uint32_t room = 0;   // bytes in use when hosting began (the strips' room limit)
    int timers_ran = 0;  // calculator timers ran when the strip application was left
    SideState document{};
    SideState strip{};
};

HostState host;

void status_save(SideStatus& status) {
    status.flags = status_flags_op(0, &status.colours[0], &status.colours[1], 2);
    std::memcpy(status.text, status_area_state(1, nullptr, &status.style), sizeof status.text);
    std::memcpy(status.icons, status_user_icons, sizeof status.icons);
}

// The other side's status text and icons would stay in the bar (the sheet's name over the
// document) until the side drew its own, which a side that has none never does.
void status_restore(const SideStatus& status) {
    uint8_t first = status.colours[0];
    uint8_t second = status.colours[1];
    (void)status_flags_op(status.flags, &first, &second, 3);
    StatusTextAttr style = status.style;
    (void)status_area_state(2, status.text, &style);
    std::memcpy(status_user_icons, status.icons, sizeof status.icons);
    status_dirty = 1;
}

void side_save(SideState& side) {
    std::memcpy(side.screen, Vram, VRAM_BYTES);
    status_save(side.status);
    side.stack = fkey_menu_stack;
    fkey_save_app_menus(0, kAppMenuLast, side.menus);
    fkey_save_family_state(&side.families);
    side.mask = key_mask;
    text_state_save_full(&side.print);
    side.linedoc = linedoc_state;
}

void side_restore(const SideState& side) {
    std::memcpy(Vram, side.screen, VRAM_BYTES);
    disp_dirty_all();
    status_restore(side.status);
    fkey_menu_stack = side.stack;
    // By hand, not FkeyMenusKept: a side's menus are swapped out and back across the switches,
    // not kept for one scope.
    fkey_restore_app_menus(0, kAppMenuLast, side.menus);
    fkey_restore_family_state(&side.families);
    key_mask = side.mask;
    text_state_restore(&side.print);
    linedoc_state = side.linedoc;
    lcd_request_full_update();
}

// A SHIFT still on from the switching key is turned off as the key reader would.
void shift_off() {
    if (system_state.shift_state != KEY_STATE_SHIFT) return;
    const int32_t position = -2;
    (void)key_queue_put(&position, &position, static_cast<int16_t>(KEY_CTRL_SHIFT), 0);
}

// The side that gets the screen asks for the status bar of its own screen: full-colour colours
// when its full-colour mode byte (restored with its settings) is set, else the plain ones.
void status_bar_follow_side() {
    status_display_mode = status_full_colour_mode != 0
                              ? STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR
                              : STATUS_DISPLAY_MODE_PENDING;
}

// The document as the user left it, after a failed packing: the status bar's indicators as
// they are in their plain colours, the lines and the function keys.
void document_redraw() {
    uint8_t plain = COLOR_WHITE;
    (void)status_flags_op(status_flags_op(0, nullptr, nullptr, 2), &plain, &plain, 3);
    linedoc_redraw(1);
    fkey_draw_bar();
}

// Shows the error of a restore of main memory; only a full storage memory lets the step go on.
bool restore_image_shown() {
    const int restored = nbpack_restore_image();
    if (restored == NBPACK_OK) return true;
    (void)err_raise(restored);
    return restored == NBPACK_STORAGE_FULL;
}

// The packing keeps "@FOLV" out of a strip's items by its own slot: a "@FOLV" that the
// launcher's selection named in a user slot moves there while it is empty.
bool notebook_folder_placed() {
    int index = 0;
    if (mcs_folder_find(FOLDER_FOLV, nullptr, &index) == 0 &&
        index == NBPACK_NOTEBOOK_FOLDER_INDEX) {
        return true;
    }
    mcs_current_clear();
    (void)mcs_folder_delete(FOLDER_FOLV);
    nbpack_create_app_folders();
    return mcs_folder_find(FOLDER_FOLV, nullptr, &index) == 0 &&
           index == NBPACK_NOTEBOOK_FOLDER_INDEX;
}

// The document's own items, parked while a strip application runs.
constexpr char EDIT_PACK_ITEM[] = "EDIT_PAC";

bool edit_state_parked() {
    return mcs_item_find(FOLDER_FOLV, EDIT_PACK_ITEM, nullptr, nullptr, nullptr, nullptr) == 0;
}

// Stores the open document into its file as hosting ends (older ".jn1"/".jn2" become ".jn3").
// false when the store failed (its box was shown over the saved screen).
bool document_store() {
    if (edit_state_parked()) (void)app_strip_restore(1);
    if (notebook_save(KEY_CTRL_EXIT) != 0) return true;
    std::memcpy(Vram, app_saved_screen, VRAM_BYTES);
    disp_dirty_all();
    return false;
}

// Gives the page back and brings main memory back: steps shared by every end of hosting.
bool host_release(bool show_errors) {
    mcs_page_release_all();
    host.page = 0;
    const int restored = nbpack_restore_image();
    key_queue_clear();
    app_strip_state_set(0);
    if (restored == NBPACK_OK) return true;
    if (show_errors) (void)err_raise(restored);
    return restored == NBPACK_STORAGE_FULL;
}

// The calculator stops with main memory back: nothing is parked in the work file any more, and
// the next start would drop it anyway, so it goes now (also one that an earlier hosting of this
// run left).
void work_file_drop() {
    (void)fls_delete(FLS_WORKFILE_PATH);
}

// The error box of a failed packing with a full-screen update after it; after a system error
// the strip application can no longer be resumed.
void error_refreshed(int code) {
    (void)err_raise(code);
    lcd_request_full_update();
    if (code == CALC_ERR_SYSTEM) app_strip_state_set(1);
}

// A failed step of the switch back to the document. As hosting ends (flag 1) the launch goes on
// and main memory comes back from the work file, so nothing starts the notebook again.
void restore_error(int code, int flag) {
    if (flag == 0) {
        app_strip_error_refresh(code);
    } else {
        error_refreshed(code);
    }
}

// ---- The notebook's strip source ----------------------------------------------------------

int strip_kind_count() {
    return app_addin_count();
}

int strip_kind_entry(int32_t index, LinedocStripKind* out) {
    AddinEntry entry{};
    if (app_addin_entry(index, &entry) == 0) return 0;
    *out = LinedocStripKind{};
    out->index = entry.index;
    out->sub_index = entry.sub_index;
    std::strncpy(out->folder, entry.name, 8);
    out->name_message = entry.message;
    return 1;
}

int strip_kind_start(const LinedocStripKind* kind) {
    AddinEntry entry{};
    entry.name = kind->folder;
    entry.sub_index = kind->sub_index;
    if (app_addin_find(&entry) == 0) return APP_ADDIN_NOT_LISTED;
    return app_addin_start(&entry, 1);
}

// The add-in list's icon of the kind (the default icon for a kind no longer listed).
const uint8_t* strip_kind_icon(const LinedocStripKind* kind) {
    static_assert(APP_STRIP_ICON_WIDTH == NOTEBOOK_STRIP_ICON_WIDTH &&
                  APP_STRIP_ICON_HEIGHT == NOTEBOOK_STRIP_ICON_HEIGHT);
    AddinEntry entry{};
    entry.name = kind->folder;
    entry.sub_index = kind->sub_index;
    (void)app_addin_find(&entry);
    return entry.icon;
}

// The room of a hosted strip application as storage reads it (storage/strip_room.h): in force
// while the notebook hosts (a page is taken) and a strip application runs on the child area.
void strip_room_refresh() {
    strip_room.hosted = host.page != 0 && launcher_state.strip_state == 2 ? 1 : 0;
    strip_room.room = host.room;
}

// Reason 0 of the strip start from the document, and every later return to this point.
struct StartContext {
    const AddinEntry* entry;
    int result;
};

void start_from_document(int reason, void* context) {
    LauncherState& s = launcher_state;
    auto* start = static_cast<StartContext*>(context);
    s.child_flag = 0;
    if (reason == RESTART_FIRST) {
        s.menu_state = 0;
        if (app_strip_start() == 0) {
            app_strip_state_set(1);
            start->result = APP_STRIP_START_FAILED;
            return;
        }
        s.menu_state = 3;
        std::strncpy(running_app_folder, start->entry->name, 8);
        running_app_folder[8] = '\0';
        app_jump_child_point(RESTART_CHILD_START);
    }
    // The strip application was left for the document.
    app_restart_dispatch(reason);
    s.menu_state = s.return_state;
}

}  // namespace

// ---- Hosting --------------------------------------------------------------------------------

int app_strip_hosting() {
    return host.page != 0 ? 1 : 0;
}

int app_strip_host_enter() {
    // The clipboard folder comes back with main memory: while strips run it must stay below
    // the room there was when hosting began.
    host.room = mcs_free_room() + mcs_folder_extent(mcs_kind_folder(MCS_KIND_REV2));
    const int stored = nbpack_store_default(NBPACK_MODE_IMAGE);
    if (stored != NBPACK_OK) {
        app_strip_error(stored);
        return 0;
    }
    // No document is open until the notebook's file list has loaded one.
    linedoc_state.modified = 0;
    std::memset(linedoc_state.path, 0, sizeof linedoc_state.path);
    if (nbpack_clear_app_folders(NBPACK_MODE_IMAGE) != NBPACK_OK || !notebook_folder_placed() ||
        (host.page = mcs_page_alloc()) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        (void)restore_image_shown();
        return 0;
    }
    strip_room_refresh();
    return 1;
}

int app_strip_host_leave() {
    if (host.page == 0) return 1;
    std::memcpy(app_saved_screen, Vram, VRAM_BYTES);
    // While a strip application runs, the document's own record is the one kept aside.
    if (edit_state_parked()) linedoc_state = host.document.linedoc;
    if (notebook_save_prompt() == 1) (void)document_store();
    return host_release(true) ? 1 : 0;
}

bool app_strip_host_close() {
    if (host.page == 0) {
        work_file_drop();
        return true;
    }
    // The window is closing and nothing can be asked any more: a changed document is stored as
    // it stands rather than dropped with the parked main memory coming back.
    bool document = true;
    if (edit_state_parked()) {
        // A strip application runs: its items go back into the document's strip line first.
        const LineDocState strip_linedoc = linedoc_state;
        linedoc_state = host.document.linedoc;
        document = nbpack_store_strip(notebook_nbpack_strip()) == NBPACK_OK &&
                   nbpack_restore(nullptr, NBPACK_MODE_EDIT, 0) == NBPACK_OK;
        if (!document) linedoc_state = strip_linedoc;
    }
    const int stored = document ? notebook_store_quietly() : NBPACK_FAILED;
    if (stored != NBPACK_OK) {
        char text[96];
        std::snprintf(text, sizeof text, "The open notebook could not be saved (%d)", stored);
        debug_trace_text(reinterpret_cast<const uint8_t*>(text));
    }
    linedoc_state.modified = 0;
    // Without the work file (its folder out of reach) main memory is now cleared: the caller
    // must not take it for the user's.
    if (!host_release(false)) return false;
    work_file_drop();
    return true;
}

int app_strip_exam_end() {
    if (host.page == 0) return 0;
    if (edit_state_parked()) linedoc_state = host.document.linedoc;
    if (linedoc_state.modified != 0) (void)document_store();
    const bool restored = host_release(true);
    linedoc_state.modified = 0;
    return restored ? 0 : 1;
}

// ---- Strips ---------------------------------------------------------------------------------

int app_addin_start(const AddinEntry* entry, int from_document) {
    LauncherState& s = launcher_state;
    s.menu_state = 3;
    const int selected = app_addin_select(entry);
    if (selected != 0) {
        s.menu_state = s.return_state;
        return selected;
    }
    std::memcpy(app_saved_screen, Vram, VRAM_BYTES);
    s.child_exit = nullptr;
    if (from_document == 0) {
        // The replaced application's manual-simplification mark does not pass to the next one.
        system_state.manual_simplify = 0;
        std::strncpy(running_app_folder, entry->name, 8);
        running_app_folder[8] = '\0';
        app_jump_child_point(RESTART_CHILD_START);
    }
    StartContext context{entry, 0};
    app_main_key_wait_run(start_from_document, &context);
    return context.result;
}

int app_restart_strip() {
    LinedocStripKind kind{};
    if (notebook_strip_menu_of(&app_strip_source(), &kind) == 0) return 0;
    AddinEntry entry{};
    entry.name = kind.folder;
    entry.sub_index = kind.sub_index;
    if (app_addin_find(&entry) == 0) return 1;
    // Replaces the strip application: does not come back unless the selection refuses.
    return app_addin_start(&entry, 0) != 0 ? 1 : 0;
}

int app_strip_start() {
    if (app_stack_depth() <= APP_STRIP_STACK_ROOM) return 0;
    side_save(host.document);
    uint32_t word = 0;
    const int32_t offset = notebook_strip_data_offset();
    if (offset >= 0)
        (void)mcs_notebook_read_bytes("FOLV1", static_cast<uint32_t>(offset), 4, &word);
    int packed = nbpack_store_default(NBPACK_MODE_EDIT);
    if (packed == NBPACK_OK) packed = nbpack_restore_strip(notebook_nbpack_strip());
    if (packed != NBPACK_OK) {
        document_redraw();
        app_strip_error_refresh(packed);
        return 0;
    }
    if (word == 0) {
        // A new strip: its application starts with no timers of the document's.
        host.timers_ran = 0;
        (void)timer_stop_all();
        // A new strip starts in math input; the document's own setting comes back with its
        // settings when the user switches back to it.
        system_state.linear_input = 0;
    }
    return 1;
}

int app_strip_restore(int flag) {
    // The strip's data goes behind the document's open strip line.
    const LineDocState strip_linedoc = linedoc_state;
    linedoc_state = host.document.linedoc;
    const int packed = nbpack_store_strip(notebook_nbpack_strip());
    if (packed != NBPACK_OK) {
        linedoc_state = strip_linedoc;
        restore_error(packed, flag);
        return 0;
    }
    side_save(host.strip);
    host.strip.linedoc = strip_linedoc;
    // Unpacking the document's items can take a while: the indicator says so at once, unless
    // long work that shows it already is under way.
    if (break_check_enabled.load() == 0) busy_draw_first_frame();
    const int unpacked = nbpack_restore(nullptr, NBPACK_MODE_EDIT, 0);
    if (unpacked != NBPACK_OK) {
        restore_error(unpacked, flag);
        return 0;
    }
    host.timers_ran = timer_stop_all();
    key_queue_clear();
    side_restore(host.document);
    shift_off();
    // When hosting ends (flag 1) the main menu follows and sets the status bar itself.
    if (flag == 0) status_bar_follow_side();
    return 1;
}

int app_strip_menu_return() {
    if (app_stack_depth() <= APP_STRIP_STACK_ROOM) return 0;
    side_save(host.document);
    int packed = nbpack_store_default(NBPACK_MODE_EDIT);
    if (packed == NBPACK_OK) packed = nbpack_restore_strip(notebook_nbpack_strip());
    if (packed != NBPACK_OK) {
        shift_off();
        document_redraw();
        app_strip_error_refresh(packed);
        return 0;
    }
    side_restore(host.strip);
    if (host.timers_ran != 0) timer_start_all();
    shift_off();
    status_bar_follow_side();
    return 1;
}

// ---- The examination mode --------------------------------------------------------------------

int app_pending_prompt() {
    if (pyapp_pending_script() == 0) return 1;
    if (pyapp_pending_save() != KEY_CTRL_EXE) return 0;
    pyapp_pending_clear();
    return 1;
}

void app_strip_exam_enter() {
    (void)app_strip_exam_end();
    (void)app_pending_prompt();
}

// ---- Errors and flags -----------------------------------------------------------------------

void app_strip_error(int code) {
    const int32_t bar = AppStatusBarSwitch;
    AppStatusBarSwitch = 0;
    (void)err_raise(code);
    AppStatusBarSwitch = bar;
    if (code == CALC_ERR_SYSTEM) app_system_restart();
}

void app_strip_error_refresh(int code) {
    error_refreshed(code);
    if (code != CALC_ERR_SYSTEM) return;
    // The packing broke off between the two sides: neither can go on. The notebook starts again
    // at its file list, with no document open; the document parked for the strip is given up
    // (its file keeps what was saved last).
    (void)mcs_item_delete(FOLDER_FOLV, EDIT_PACK_ITEM);
    linedoc_state.modified = 0;
    app_jump_notebook_restart();
}

void app_strip_reset() {
    if (launcher_state.strip_state >= 2) app_strip_state_set(1);
}

const NotebookStripSource& app_strip_source() {
    static const NotebookStripSource source{strip_kind_count, strip_kind_entry, strip_kind_start,
                                            app_strip_reset, strip_kind_icon};
    return source;
}

void app_strip_install_hooks() {
    app_strip_bind_snapshot_rows();
}

void app_strip_state_set(uint8_t state) {
    launcher_state.strip_state = state;
    strip_room_refresh();
}

void app_strip_state_reset_for_tests() {
    host.page = 0;
    host.room = 0;
    host.timers_ran = 0;
    strip_room_refresh();
}
