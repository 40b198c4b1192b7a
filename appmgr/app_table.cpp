// The application table built from the regional model and the presence switches, the
// examination-mode refusal by launcher name, and the selection and launch of an entry. The
// launcher's record and its jumps belong to launcher.h; the main menu that shows the table to
// main_menu.h.
#include "appmgr/app_table.h"

#include "appmgr/addin_list.h"

#include <cstring>

#include "appmgr/app_entries.h"
#include "appmgr/app_icons.h"
#include "appmgr/strip_host.h"
#include "base/running_app.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "sysui/error_box.h"

std::atomic<int32_t> app_switch_python{1};
std::atomic<int32_t> app_switch_distribution{1};
std::atomic<int32_t> app_switch_conversion{0};
std::atomic<int32_t> app_switch_3dgraph{1};
std::atomic<int32_t> app_switch_elemora{1};
std::atomic<int32_t> app_switch_probsim{1};

AppTableEntry app_table[APP_TABLE_CAPACITY];
int32_t app_table_message[APP_TABLE_CAPACITY];
uint8_t app_table_size = APP_TABLE_SIZE_FRANCE;

namespace {

// Name message of each application.
enum : int32_t {
    MSG_RUNMAT = 1670,
    MSG_SIMCALC = 3460,
    MSG_STAT = 1671,
    MSG_FOLV = 1672,
    MSG_SSHEET = 1673,
    MSG_GRAPH = 1674,
    MSG_DYNA = 1675,
    MSG_TABLE = 1676,
    MSG_RECUR = 1677,
    MSG_CONICS = 1678,
    MSG_EQUA = 1679,
    MSG_PROG = 1680,
    MSG_FINANCE = 1681,
    MSG_TRAX = 3077,
    MSG_LINK = 1683,
    MSG_MEMORY = 1684,
    MSG_SYSTEM = 1685,
    MSG_PYTHON = 3136,
    MSG_DIST = 3256,
    MSG_GEOM = 1687,
    MSG_PICTPLT = 1689,
    MSG_CONV = 1688,
    MSG_3DGRAPH = 3083,
    MSG_ELEMORA = 1686,
    MSG_PROBSIM = 3150,
};

struct FixedRow {
    const char* name;
    int32_t message;
};

// Indices 1 to 15; index 0 depends on the model.
constexpr FixedRow kFixedRows[] = {
    {FOLDER_STAT, MSG_STAT},   {FOLDER_FOLV, MSG_FOLV},       {FOLDER_SSHEET, MSG_SSHEET},
    {FOLDER_GRAPH, MSG_GRAPH}, {FOLDER_DYNA, MSG_DYNA},       {FOLDER_TABLE, MSG_TABLE},
    {FOLDER_RECUR, MSG_RECUR}, {FOLDER_CONICS, MSG_CONICS},   {FOLDER_EQUA, MSG_EQUA},
    {FOLDER_PROG, MSG_PROG},   {FOLDER_FINANCE, MSG_FINANCE}, {FOLDER_TRAX4, MSG_TRAX},
    {FOLDER_LINK, MSG_LINK},   {FOLDER_MEMORY, MSG_MEMORY},   {FOLDER_SYSTEM, MSG_SYSTEM},
};

// Entries written by the last build; -1 before the first.
int built_count = -1;

bool is_france() {
    return model_region.load(std::memory_order_relaxed) == MODEL_FRANCE;
}

bool present(const std::atomic<int32_t>& word) {
    return word.load(std::memory_order_relaxed) != 0;
}

const AppIconPair* icon_pair(const char* name) {
    for (int i = 0; i < app_icon_pair_count; ++i) {
        if (std::strcmp(app_icon_pairs[i].folder_name, name) == 0) return &app_icon_pairs[i];
    }
    return nullptr;
}

void put_row(AppLayoutRow* out, int* next, const char* name, int32_t message) {
    out[*next] = AppLayoutRow{name, message};
    ++*next;
}

bool name_is(uint16_t index, const char* name) {
    return app_table[index].folder_name != nullptr &&
           std::strcmp(app_table[index].folder_name, name) == 0;
}

// The examination-mode box of a refusal; the in-menu flag keeps MENU with the box. The box
// waits for keys on the main area: with the menu state 3 that wait leaves the launcher's
// key-wait point alone (a point saved there would lie in a frame about to return).
int refuse_in_exam() {
    launcher_state.in_menu = 1;
    launcher_state.menu_state = 3;
    exam_stack_check(1);
    return APP_EXAM_REFUSED;
}

}  // namespace

void app_switches_reset() {
    model_region.store(MODEL_FRANCE);
    app_switch_python.store(1);
    app_switch_distribution.store(1);
    app_switch_conversion.store(0);
    app_switch_3dgraph.store(1);
    app_switch_elemora.store(1);
    app_switch_probsim.store(1);
}

int app_table_layout(AppLayoutRow* out) {
    // The model and switches are read once, so a change from the window thread in the middle
    // cannot leave the rows and their number disagreeing.
    const bool france = is_france();
    const bool python = present(app_switch_python);
    const bool distribution = present(app_switch_distribution);
    const bool conversion = present(app_switch_conversion);
    const bool graph3d = present(app_switch_3dgraph);
    const bool elemora = present(app_switch_elemora);
    const bool probsim = present(app_switch_probsim);

    int next = 0;
    if (france) {
        put_row(out, &next, FOLDER_SIMCALC, MSG_SIMCALC);
    } else {
        put_row(out, &next, FOLDER_RUNMAT, MSG_RUNMAT);
    }
    for (const FixedRow& row : kFixedRows) put_row(out, &next, row.name, row.message);
    if (python) put_row(out, &next, FOLDER_PYTHON, MSG_PYTHON);
    if (france) put_row(out, &next, FOLDER_RUNMAT, MSG_RUNMAT);
    if (distribution) put_row(out, &next, FOLDER_DIST, MSG_DIST);
    put_row(out, &next, FOLDER_GEOM, MSG_GEOM);
    put_row(out, &next, FOLDER_PICTPLT, MSG_PICTPLT);
    if (conversion) put_row(out, &next, FOLDER_CONV, MSG_CONV);
    if (graph3d) put_row(out, &next, FOLDER_3DGRAPH, MSG_3DGRAPH);
    if (elemora) put_row(out, &next, FOLDER_ELEMORA, MSG_ELEMORA);
    if (probsim) put_row(out, &next, FOLDER_PROBSIM, MSG_PROBSIM);
    return next;
}

void app_table_build() {
    AppLayoutRow rows[APP_TABLE_CAPACITY];
    const int count = app_table_layout(rows);
    for (int i = 0; i < count; ++i) {
        const AppIconPair* icons = icon_pair(rows[i].folder_name);
        app_table[i] = AppTableEntry{rows[i].folder_name, app_entry_for(rows[i].folder_name),
                                     app_exit_for(rows[i].folder_name),
                                     icons != nullptr ? icons->normal : nullptr,
                                     icons != nullptr ? icons->selected : nullptr};
        app_table_message[i] = rows[i].message;
    }
    // "@SIMCALC" stands first only on the France model.
    app_table_size = static_cast<uint8_t>(std::strcmp(rows[0].folder_name, FOLDER_SIMCALC) == 0
                                              ? APP_TABLE_SIZE_FRANCE
                                              : APP_TABLE_SIZE_GENERAL);
    // The count is what was written: entries past it keep older contents and are never read.
    built_count = count;
    app_addin_build();
}

int app_count() {
    // The count of the last build rather than the switches read again: the window thread may
    // change a switch at any time, and the menu must never read past the entries written.
    if (built_count < 0) app_table_build();
    return built_count;
}

int app_exam_blocked(uint16_t index) {
    // Entries past the count hold an older build's names and are never judged.
    if (index >= app_count()) return 0;
    for (const char* name : {FOLDER_FOLV, FOLDER_TRAX4, FOLDER_MEMORY, FOLDER_GEOM, FOLDER_PICTPLT,
                             FOLDER_CONV, FOLDER_ELEMORA}) {
        if (name_is(index, name)) return 1;
    }
    if (name_is(index, FOLDER_PROG) || name_is(index, FOLDER_PYTHON)) return is_france() ? 0 : 1;
    if (name_is(index, FOLDER_3DGRAPH)) return exam_variant.load() == 1 ? 0 : 1;
    return 0;
}

int app_select(uint16_t sub_index, uint16_t index, int force) {
    if (index >= app_count()) {
        if (exam_state.load() == 1) return refuse_in_exam();
        return APP_UNAVAILABLE;
    }
    const AppTableEntry& entry = app_table[index];
    launcher_state.entry = entry.entry;
    launcher_state.exit = entry.exit;
    if (entry.folder_name == nullptr || entry.entry == nullptr) return APP_UNAVAILABLE;

    const char* folder =
        std::strcmp(entry.folder_name, FOLDER_SIMCALC) == 0 ? FOLDER_RUNMAT : entry.folder_name;
    const int made = mcs_folder_create(folder, nullptr);
    if (made != 0 && made != MCS_CODE_FOLDER_EXISTS) return APP_UNAVAILABLE;

    launcher_state.selection = AppPosition{index, sub_index};
    if (force == 0 && launcher_state.current.index == index &&
        launcher_state.current.sub_index == sub_index) {
        return APP_ALREADY_CURRENT;
    }
    std::strncpy(running_app_folder, entry.folder_name, APP_FOLDER_CHARS);
    running_app_folder[APP_FOLDER_CHARS] = '\0';
    return APP_SELECTED;
}

int app_launch(uint16_t index) {
    if (exam_state.load() == 1 && app_exam_blocked(index) != 0) return refuse_in_exam();
    launcher_state.menu_state = 3;
    const int selected = app_select(0, index, 0);
    if (selected != APP_SELECTED) {
        launcher_state.menu_state = launcher_state.return_state;
        return selected;
    }
    app_child_launch();
    // The notebook's document is offered for saving and main memory comes back before the
    // next application starts.
    if (launcher_state.current.index == APP_NOTEBOOK_INDEX) (void)app_strip_host_leave();
    app_jump_launcher(RESTART_START_APP);
}
