// Entry functions by launcher name: each application's entry and the routine that runs when it is
// left, one row an application.
#include "appmgr/app_entries.h"

#include <cstring>

#include "appmgr/app_table.h"
#include "appmgr/launcher.h"
#include "appmgr/strip_host.h"
#include "appmgr/sysapps/link/link_app.h"
#include "appmgr/sysapps/memmgr/memmgr_app.h"
#include "appmgr/sysapps/system/system_app.h"
#include "apps/conics/conics_app.h"
#include "apps/conversion/conv_app.h"
#include "apps/datalogger/screens/setup/dlog_app.h"
#include "apps/distapp/distapp_app.h"
#include "apps/dyna/dyna_app.h"
#include "apps/equation/equa_app.h"
#include "apps/equation/equa_solver.h"
#include "apps/finance/fin_app.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/graph/graph_table_entry.h"
#include "apps/graph3d/screens/graph3d_list.h"
#include "apps/periodic/screens/elem_app.h"
#include "apps/pictplot/pictplot_app.h"
#include "apps/probsim/screens/probsim_app.h"
#include "apps/program/app/prog_app.h"
#include "apps/recur/recur_app.h"
#include "apps/runmat/calcscreen/runmat_app.h"
#include "apps/runmat/frcalc/calcapp_app.h"
#include "apps/runmat/notebook/notebook_app.h"
#include "apps/runmat/runmat_documents.h"
#include "apps/sheet/sheet_app.h"
#include "apps/stat/stat_app.h"
#include "engines/graph/screen/graph_blink.h"
#include "python/port/pyapp_app.h"
#include "storage/app_folders.h"

namespace {

// The French model's calculation application, whose entry answers a status nobody reads.
void simcalc_entry(int mode, uint16_t sub_index) {
    (void)calcapp_app_entry(mode, sub_index);
}

// The notebook, whose documents run with the calculation applications' services and the strip
// host's strip kinds.
void notebook_entry(int mode, uint16_t sub_index) {
    static const LinedocHost host = [] {
        LinedocHost services = notebook_linedoc_host();
        services.strips = &app_strip_source();
        return services;
    }();
    notebook_app_entry(mode, sub_index, &host);
}

// Conics, whose entry answers whether it was left.
void conics_entry(int mode, uint16_t sub_index) {
    (void)conics_app_entry(mode, sub_index);
}

// The Python application's script list in examination mode: the Program application's list of
// "@PYTHON"; the chosen item's name goes out and the list's nodes are given back.
int32_t python_item_list(char* name) {
    ProgramListWindow window{};
    const int32_t command = prog_list_loop(PROG_LIST_SCRIPTS, &window);
    name[0] = 0;
    if (window.current != nullptr) std::memcpy(name, window.current->name, 9);
    prog_list_free(&window);
    return command;
}

// The data logger, which never returns by itself: the MENU key leaves it.
void datalogger_entry(int mode, uint16_t sub_index) {
    (void)dlog_app_entry(mode, sub_index);
}

// Python, whose scripts of examination mode are chosen in the Program application's list. An
// entry that returns has ended the application and run its exit (a changed script offered for
// saving) already, so the routine is taken back.
void python_entry(int mode, uint16_t sub_index) {
    pyapp_app_entry(mode, sub_index, python_item_list);
    app_clear_exit_handler();
}

// The probability simulation, which takes no arguments and never returns.
void probsim_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    probsim_app_entry();
}

// Geometry, whose leave handler saves the figure (and leaves it as it is while the launcher
// resets). Its entry never returns.
void geometry_leave() {
    geo_app_leave_with(launcher_state.menu_state);
}
void geometry_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    geo_app_entry();
}

// The conversion add-in's notice, which takes no arguments and never returns.
void conversion_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    conv_app_entry();
}

// The periodic table with the physical constants, which takes no arguments and never returns.
void periodic_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    elem_app_entry();
}

// Each application's entry and the routine that runs when it is left for another one (null
// where there is nothing to undo): the calculation applications, the notebook and Program their
// exits, STAT and the Spreadsheet their statistical temporaries (and the sheet's graph lists)
// deleted, Graph and Table the graph selection's blink timer stopped, Conics a centred T range
// put back, Zurevoz Azod the setup bytes it changed, the 3D graph its grids discarded and key
// mask put back, Equation the Solver's equation put back when MENU leaves it during an edit,
// Python a changed script offered for saving, the probability simulation its key mask put back.
struct EntryRow {
    const char* folder_name;
    AppEntryFunction entry;
    AppExitHandler exit;
};

constexpr EntryRow kEntries[] = {
    {FOLDER_RUNMAT, runmat_app_entry, runmat_exit},
    {FOLDER_SIMCALC, simcalc_entry, calcapp_exit},
    {FOLDER_STAT, stat_app_entry, stat_app_exit},
    {FOLDER_FOLV, notebook_entry, notebook_exit},
    {FOLDER_SSHEET, sheet_app_entry, sheet_app_exit},
    {FOLDER_GRAPH, graph_app_entry, graph_trace_timer_stop},
    {FOLDER_DYNA, dyna_app_entry, nullptr},
    {FOLDER_TABLE, table_app_entry, graph_trace_timer_stop},
    {FOLDER_RECUR, recur_app_entry, nullptr},
    {FOLDER_CONICS, conics_entry, conics_app_exit},
    {FOLDER_EQUA, equa_app_entry, equa_solver_exit},
    {FOLDER_PROG, prog_app_entry, prog_exit},
    {FOLDER_FINANCE, fin_app_entry, nullptr},
    {FOLDER_TRAX4, datalogger_entry, nullptr},
    {FOLDER_LINK, link_app_entry, nullptr},
    {FOLDER_MEMORY, memmgr_app_entry, nullptr},
    {FOLDER_SYSTEM, system_app_entry, nullptr},
    {FOLDER_PYTHON, python_entry, pyapp_app_exit},
    {FOLDER_DIST, distapp_app_entry, nullptr},
    {FOLDER_GEOM, geometry_entry, geometry_leave},
    {FOLDER_PICTPLT, pictplot_app_entry, pictplot_app_exit},
    {FOLDER_CONV, conversion_entry, nullptr},
    {FOLDER_3DGRAPH, graph3d_app_entry, graph3d_leave},
    {FOLDER_ELEMORA, periodic_entry, nullptr},
    {FOLDER_PROBSIM, probsim_entry, probsim_restore_key_mask},
};

}  // namespace

namespace {

struct EntryOverride {
    const char* folder_name;
    AppEntryFunction entry;
    AppExitHandler exit;
};
EntryOverride entry_overrides[4] = {};

const EntryOverride* override_of(const char* folder_name) {
    for (const EntryOverride& row : entry_overrides) {
        if (row.entry != nullptr && std::strcmp(row.folder_name, folder_name) == 0) return &row;
    }
    return nullptr;
}

const EntryRow* row_of(const char* folder_name) {
    for (const EntryRow& row : kEntries) {
        if (std::strcmp(row.folder_name, folder_name) == 0) return &row;
    }
    return nullptr;
}

}  // namespace

AppEntryFunction app_entry_for(const char* folder_name) {
    if (folder_name == nullptr) return nullptr;
    if (const EntryOverride* row = override_of(folder_name)) return row->entry;
    const EntryRow* row = row_of(folder_name);
    return row != nullptr ? row->entry : nullptr;
}

AppExitHandler app_exit_for(const char* folder_name) {
    if (folder_name == nullptr) return nullptr;
    if (const EntryOverride* row = override_of(folder_name)) return row->exit;
    const EntryRow* row = row_of(folder_name);
    return row != nullptr ? row->exit : nullptr;
}

void app_entry_override(const char* folder_name, AppEntryFunction entry, AppExitHandler exit) {
    for (EntryOverride& row : entry_overrides) {
        if (row.folder_name != nullptr && std::strcmp(row.folder_name, folder_name) == 0) {
            row.entry = entry;
            row.exit = exit;
            if (entry == nullptr) row = EntryOverride{};
            return;
        }
    }
    if (entry == nullptr) return;
    for (EntryOverride& row : entry_overrides) {
        if (row.folder_name == nullptr) {
            row = EntryOverride{folder_name, entry, exit};
            return;
        }
    }
}
