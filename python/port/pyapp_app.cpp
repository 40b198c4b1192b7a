// The application entry and the script list.
#include "python/port/pyapp_app.h"

#include "number/number_forms.h"
#include "python/port/pyapp_catalog.h"
#include "python/port/pyapp_dialogs.h"
#include "python/port/pyapp_editor.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_items.h"
#include "python/port/pyport_shell.h"
#include "python/port/pyport_storage.h"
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

// Enough room for editing a script: otherwise the warning (or, for items, "Memory ERROR").
bool item_room() {
    return pyapp_space_check(PYAPP_SPACE_BEFORE_OPEN) == KEY_CTRL_EXE;
}

// Examination mode: the scripts are main-memory items, chosen in the item list.
void item_list_loop(PyAppItemListFn item_list) {
    for (;;) {
        char name[9] = {};
        const int32_t command = item_list(name);
        if (command == KEY_CTRL_EXIT || command == KEY_CTRL_QUIT) break;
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
    pyapp_editor_close();
    pyport_history_free();
    pyport_folder_set("");
}

std::string pyapp_name_of_path(const std::string& path, bool add_extension) {
    const size_t cut = path.find_last_of('\\');
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (add_extension) name += ".py";
    return name;
}

void pyapp_app_entry(int /*mode*/, uint16_t /*sub_index*/, PyAppItemListFn item_list) {
    pyport_shell_reset();
    pyapp_catalog_reset();
    if (pyport_items_in_use() && item_list != nullptr) {
        item_list_loop(item_list);
        pyport_history_free();
        return;
    }
    pyport_folder_set("");
    for (;;) {
        FlsChar path[FLS_PATH_BUFFER] = {};
        const int command = filesel_browse_plain(path, FILE_TYPE_PYTHON);
        char narrow[FLS_PATH_BUFFER] = {};
        fls_wstr_to_narrow(FLS_PATH_BUFFER - 1, narrow, path);
        if (command == KEY_CTRL_EXIT || command == KEY_CTRL_QUIT) break;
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
            if (!pyport_script_exists(name) &&
                pyport_script_write(name, std::string()) != PYPORT_STORAGE_OK) {
                (void)err_raise(CALC_ERR_STORAGE_FULL);
                continue;
            }
            (void)pyapp_editor_loop(name);
        } else if (command == FILESEL_CMD_OPEN) {
            if (item_room()) (void)pyapp_editor_loop(pyapp_name_of_path(narrow, false));
        } else if (command == FILESEL_CMD_RUN || command == KEY_CTRL_EXE) {
            (void)pyport_run_shell(pyapp_name_of_path(narrow, false).c_str());
        }
    }
    pyport_history_free();
}
