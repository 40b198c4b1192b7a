// Entry functions by launcher name, and the stand-in screen of applications whose code has not
// landed yet. When an application lands, its row below names its real entry.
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
#include "apps/datalogger/screens/dlog_app.h"
#include "apps/distapp/distapp_app.h"
#include "apps/dyna/dyna_app.h"
#include "apps/equation/equa_app.h"
#include "apps/equation/equa_solver.h"
#include "apps/finance/fin_app.h"
#include "apps/graph/graph_table_entry.h"
#include "apps/graph3d/screens/graph3d_list.h"
#include "apps/periodic/elem_app.h"
#include "apps/pictplot/pictplot_app.h"
#include "apps/probsim/probsim_app.h"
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
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/text.h"

namespace {

// The French model's calculation application, its exit routine registered first.
void simcalc_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(calcapp_exit);
    (void)calcapp_app_entry(mode, sub_index);
}

// The calculation application, its exit routine registered first.
void runmat_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(runmat_exit);
    runmat_app_entry(mode, sub_index);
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

// Program, its exit routine registered first.
void program_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(prog_exit);
    prog_app_entry(mode, sub_index);
}

// STAT, the statistical temporaries deleted when it is left.
void stat_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(stat_app_exit);
    stat_app_entry(mode, sub_index);
}

// Spreadsheet, the statistical graphs' temporaries and its graph lists deleted when it is left.
void sheet_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(sheet_app_exit);
    sheet_app_entry(mode, sub_index);
}

// Graph and Table, the graph selection's blink timer stopped when they are left.
void graph_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(graph_trace_timer_stop);
    graph_app_entry(mode, sub_index);
}
void table_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(graph_trace_timer_stop);
    table_app_entry(mode, sub_index);
}

// Conics, whose entry answers whether it was left; its exit puts a centred T range back.
void conics_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(conics_app_exit);
    (void)conics_app_entry(mode, sub_index);
}

// Zurevoz Azod, whose exit routine puts the setup bytes it changed back.
void pictplot_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(pictplot_app_exit);
    pictplot_app_entry(mode, sub_index);
}

// The 3D graph, whose leave handler discards its grids and puts its key mask back.
void graph3d_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(graph3d_leave);
    graph3d_app_entry(mode, sub_index);
}

// Equation, whose exit puts the Solver's equation back when MENU leaves it during an edit.
void equation_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(equa_solver_exit);
    equa_app_entry(mode, sub_index);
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

// Python, its exit routine (a changed script offered for saving) registered first; its scripts
// of examination mode are chosen in the Program application's list. An entry that returns has
// ended the application and run its exit already, so the routine is taken back.
void python_entry(int mode, uint16_t sub_index) {
    app_set_exit_handler(pyapp_app_exit);
    pyapp_app_entry(mode, sub_index, python_item_list);
    app_set_exit_handler(nullptr);
}

// The probability simulation, its key mask put back when it is left (it never returns).
void probsim_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    app_set_exit_handler(probsim_restore_key_mask);
    probsim_app_entry();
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

struct EntryRow {
    const char* folder_name;
    AppEntryFunction entry;
};

constexpr EntryRow kEntries[] = {
    {FOLDER_RUNMAT, runmat_entry},
    {FOLDER_SIMCALC, simcalc_entry},
    {FOLDER_STAT, stat_entry},
    {FOLDER_FOLV, notebook_entry},
    {FOLDER_SSHEET, sheet_entry},
    {FOLDER_GRAPH, graph_entry},
    {FOLDER_DYNA, dyna_app_entry},
    {FOLDER_TABLE, table_entry},
    {FOLDER_RECUR, recur_app_entry},
    {FOLDER_CONICS, conics_entry},
    {FOLDER_EQUA, equation_entry},
    {FOLDER_PROG, program_entry},
    {FOLDER_FINANCE, fin_app_entry},
    {FOLDER_TRAX4, datalogger_entry},
    {FOLDER_LINK, link_app_entry},
    {FOLDER_MEMORY, memmgr_app_entry},
    {FOLDER_SYSTEM, system_app_entry},
    {FOLDER_PYTHON, python_entry},
    {FOLDER_DIST, distapp_app_entry},
    {FOLDER_GEOM, app_entry_placeholder},
    {FOLDER_PICTPLT, pictplot_entry},
    {FOLDER_CONV, conversion_entry},
    {FOLDER_3DGRAPH, graph3d_entry},
    {FOLDER_ELEMORA, periodic_entry},
    {FOLDER_PROBSIM, probsim_entry},
};

// Content row of the title banner and of the line below it.
constexpr int32_t kTitleY = 0;
constexpr int32_t kLineY = 84;

}  // namespace

namespace {

struct EntryOverride {
    const char* folder_name;
    AppEntryFunction entry;
};
EntryOverride entry_overrides[4] = {};

}  // namespace

AppEntryFunction app_entry_for(const char* folder_name) {
    if (folder_name == nullptr) return nullptr;
    for (const EntryOverride& row : entry_overrides) {
        if (row.entry != nullptr && std::strcmp(row.folder_name, folder_name) == 0)
            return row.entry;
    }
    for (const EntryRow& row : kEntries) {
        if (std::strcmp(row.folder_name, folder_name) == 0) return row.entry;
    }
    return nullptr;
}

void app_entry_override(const char* folder_name, AppEntryFunction entry) {
    for (EntryOverride& row : entry_overrides) {
        if (row.folder_name != nullptr && std::strcmp(row.folder_name, folder_name) == 0) {
            row.entry = entry;
            if (entry == nullptr) row.folder_name = nullptr;
            return;
        }
    }
    if (entry == nullptr) return;
    for (EntryOverride& row : entry_overrides) {
        if (row.folder_name == nullptr) {
            row = EntryOverride{folder_name, entry};
            return;
        }
    }
}

void app_placeholder_draw(int32_t name_message) {
    disp_fill_content(COLOR_WHITE);
    MessageText name{};
    msg_get_text(name_message, &name);
    msg_select_codepage(name.code_page);
    const DispArea banner{0, kTitleY, DISP_WIDTH - 1, kTitleY + TEXT_CELL_HEIGHT - 1};
    text_draw_title_banner(&banner, kTitleY, name.text);
    msg_select_codepage(0);
    const int32_t width = text_msg_width(APP_MSG_NOT_AVAILABLE, FONT_NORMAL);
    text_draw_msg(-1, APP_MSG_NOT_AVAILABLE, (DISP_WIDTH - width) / 2, kLineY, 0, COLOR_BLACK);
}

void app_entry_placeholder(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    const uint16_t index = launcher_state.current.index;
    app_placeholder_draw(index < APP_TABLE_CAPACITY ? app_table_message[index] : 0);
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) == 0 && code == KEY_CTRL_EXIT) return;
    }
}
