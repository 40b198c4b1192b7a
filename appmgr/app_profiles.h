// The applications' profiles for the shared graph engines (engines/flist/graph_profile.h) by the
// folder name of the application, and the profile of the application running now: what the
// application manager hands to a screen that runs an engine on top of whatever application runs
// (the developers' message viewer). An application without a profile of its own gives
// kGraphProfileNone. Calculator thread.
#pragma once

#include <cstring>

#include "apps/conics/conics_profile.h"
#include "apps/distapp/distapp_profile.h"
#include "apps/dyna/dyna_profile.h"
#include "apps/finance/fin_profile.h"
#include "apps/graph/graph_app_profiles.h"
#include "apps/pictplot/pictplot_profile.h"
#include "apps/program/prog_profile.h"
#include "apps/recur/recur_profile.h"
#include "apps/runmat/runmat_profile.h"
#include "apps/sheet/sheet_profile.h"
#include "apps/stat/stat_profile.h"
#include "base/key_queue.h"
#include "engines/flist/graph_profile.h"
#include "storage/app_folders.h"

struct AppProfileEntry {
    const char* folder;
    const GraphProfile* profile;
};

// Every application that defines a profile, by its folder.
inline constexpr AppProfileEntry kAppProfiles[] = {
    {FOLDER_GRAPH, &kGraphAppProfile},     {FOLDER_TABLE, &kTableAppProfile},
    {FOLDER_DYNA, &kDynaAppProfile},       {FOLDER_RECUR, &kRecurAppProfile},
    {FOLDER_CONICS, &kConicsAppProfile},   {FOLDER_STAT, &kStatAppProfile},
    {FOLDER_SSHEET, &kSheetAppProfile},    {FOLDER_PICTPLT, &kPictPlotAppProfile},
    {FOLDER_FINANCE, &kFinanceAppProfile}, {FOLDER_RUNMAT, &kRunMatAppProfile},
    {FOLDER_PROG, &kProgramAppProfile},    {FOLDER_DIST, &kDistAppProfile},
};

inline const GraphProfile& app_graph_profile(const char* folder) {
    for (const AppProfileEntry& app : kAppProfiles) {
        if (std::strcmp(app.folder, folder) == 0) return *app.profile;
    }
    return kGraphProfileNone;
}

// The profile of the application that the key wait's hooks report as running;
// kGraphProfileNone when none.
inline const GraphProfile& app_running_graph_profile() {
    const auto current_is = key_queue_hooks().current_is;
    if (current_is == nullptr) return kGraphProfileNone;
    for (const AppProfileEntry& app : kAppProfiles) {
        if (current_is(app.folder) != 0) return *app.profile;
    }
    return kGraphProfileNone;
}
