// The application entry and the script list.
#include "python/port/pyapp_app.h"

#include <cstdio>
#include <cstdlib>

#include "base/display.h"
#include "base/key_queue.h"
#include "number/number_forms.h"
#include "python/port/pyapp_catalog.h"
#include "python/port/pyapp_dialogs.h"
#include "python/port/pyapp_editor.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_exec.h"
#include "python/port/pyport_files.h"
#include "python/port/pyport_items.h"
#include "python/port/pyport_shell.h"
#include "python/port/pyport_storage.h"
#include "storage/clip.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_types.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/key_wait.h"

namespace {

enum : int32_t {
    CMD_NEW = 390,
    CMD_OPEN = 945,
    CMD_RUN = 947,
    CMD_SHELL = 948,
};

enum : int32_t {
    MSG_PRESS_EXIT = 2,
    MSG_FATAL_ERROR = 3142,
    MSG_APP_WILL = 3143,
    MSG_BE_TERMINATED = 3144,
};

// True while pyapp_app_entry runs: the fatal-error exit unwinds to it.
bool entry_running = false;

// Thrown by the fatal-error exit, caught only by the application entry. Every frame between
// holds only what its unwinding gives back; the entry puts the system words back itself.
struct FatalExit {};

// Enough room for editing a script: otherwise the warning (or, for items, "Memory ERROR").
bool item_room() {
    return pyapp_space_check(PYAPP_SPACE_BEFORE_OPEN) == KEY_CTRL_EXE;
}

// A script chosen to open or run must open for reading: otherwise "Invalid file name or folder
// name." for a name that is none, "Memory ERROR" for any other failure.
bool readable(const std::string& name) {
    const int32_t handle = pyport_file_open(PYPORT_OPEN_READ, name.c_str());
    if (handle < 0) {
        (void)err_raise(handle == PYPORT_FILE_BAD ? CALC_ERR_BAD_NAME : CALC_ERR_MEMORY);
        return false;
    }
    (void)pyport_file_close(handle);
    return true;
}

// Examination mode: the scripts are main-memory items, chosen in the item list.
void item_list_loop(PyAppItemListFn item_list) {
    for (;;) {
        char name[9] = {};
        // EXIT and QUIT show the list again: the application is left with MENU.
        const int32_t command = item_list(name);
        if (command == CMD_SHELL) {
            (void)pyport_run_shell(nullptr);
        } else if (command == CMD_NEW) {
            std::string created;
            if (item_room() && pyapp_new_name_dialog(&created) == KEY_CTRL_EXE) {
                (void)pyapp_editor_loop(created);
            }
        } else if (command == CMD_OPEN && name[0] != 0) {
            if (item_room()) (void)pyapp_editor_loop(name);
        } else if ((command == CMD_RUN || command == KEY_CTRL_EXE) && name[0] != 0) {
            (void)pyport_run_shell(name);
        }
    }
}

}  // namespace

void pyapp_app_exit() {
    pyport_file_close_all();
    pyport_history_free();
    pyapp_editor_close();
    pyport_interp_stop();
    pyport_storage_reset();
}

std::string pyapp_name_of_path(const std::string& path, bool add_extension) {
    const size_t cut = path.find_last_of('\\');
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (add_extension) name += ".py";
    return name;
}

namespace {

// The script list, which the application leaves only through MENU (or the fatal-error exit).
void script_list(PyAppItemListFn item_list) {
    if (pyport_items_in_use() && item_list != nullptr) {
        item_list_loop(item_list);
        return;
    }
    pyport_folder_set("");
    for (;;) {
        FlsChar path[FLS_PATH_BUFFER] = {};
        const int command = filesel_browse_plain(path, FILE_TYPE_PYTHON);
        char narrow[FLS_PATH_BUFFER] = {};
        fls_wstr_to_narrow(FLS_PATH_BUFFER - 1, narrow, path);
        // EXIT and QUIT give no path: the list again (the application is left with MENU).
        if (command == KEY_CTRL_EXIT || command == KEY_CTRL_QUIT) continue;
        // Scripts are taken in the folder of the chosen path.
        const std::string chosen(narrow);
        const size_t cut = chosen.find_last_of('\\');
        if (cut != std::string::npos) pyport_folder_set(chosen.substr(0, cut + 1));
        if (command == FILESEL_CMD_FOLDER_PATTERN) {
            (void)pyport_run_shell(nullptr);
        } else if (command == CMD_NEW) {
            const std::string name = pyapp_name_of_path(narrow, true);
            if (!item_room()) continue;
            if (pyport_file_is_folder(name)) {
                (void)err_raise(CALC_ERR_DATA);
                continue;
            }
            if (!pyport_script_exists(name) && pyport_file_create_new(name.c_str()) < 0) {
                (void)err_raise(CALC_ERR_MEMORY);
                continue;
            }
            (void)pyapp_editor_loop(name);
        } else if (command == FILESEL_CMD_OPEN || command == FILESEL_CMD_RUN ||
                   command == KEY_CTRL_EXE) {
            const std::string name = pyapp_name_of_path(narrow, false);
            if (!readable(name)) continue;
            if (command != FILESEL_CMD_OPEN) {
                (void)pyport_run_shell(name.c_str());
            } else if (item_room()) {
                (void)pyapp_editor_loop(name);
            }
        }
    }
}

}  // namespace

void pyapp_app_entry(int /*mode*/, uint16_t /*sub_index*/, PyAppItemListFn item_list) {
    pyapp_catalog_reset();
    pyport_storage_reset();
    pyport_shell_reset();
    const KeyMask saved_mask = key_mask;
    // The application's screens are in the full-colour style (the drawings of its scripts).
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    entry_running = true;
    try {
        script_list(item_list);
    } catch (const FatalExit&) {
        // The screens that were left half-way did not put back what they changed.
        key_mask = saved_mask;
    }
    entry_running = false;
    // The application ends here: its exit runs now rather than when another one starts (the
    // application manager takes the exit routine back when the entry returns).
    pyapp_app_exit();
}

void pyapp_fatal_error() {
    if (!entry_running) {
        // The interpreter run without the application (tests, tools): there is no screen to
        // end, and nothing can carry on.
        std::fputs("Python fatal error outside the application\n", stderr);
        std::abort();
    }
    (void)item_clip_store(nullptr, 0, CLIP_FORM_LINEAR);
    (void)pyapp_message_box(MSG_FATAL_ERROR, MSG_APP_WILL, MSG_BE_TERMINATED, MSG_PRESS_EXIT);
    throw FatalExit{};
}
