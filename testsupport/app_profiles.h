// The applications' profiles for the shared graph engines (engines/graph/graph_profile.h) by the
// folder name of the application, for tests that run an engine as that application does: the
// graph screen opened "in the Table application", the function list drawn "in STAT". The
// applications pass their own profile with every call; a test names the application instead of
// copying its fields. A folder of an application without a profile of its own (or an empty name)
// gives kGraphProfileNone.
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
#include "engines/graph/graph_profile.h"
#include "storage/app_folders.h"

struct TestAppProfile {
    const char* folder;
    const GraphProfile* profile;
};

// Every application that defines a profile, by its folder.
inline constexpr TestAppProfile kTestAppProfiles[] = {
    {FOLDER_GRAPH, &kGraphAppProfile},     {FOLDER_TABLE, &kTableAppProfile},
    {FOLDER_DYNA, &kDynaAppProfile},       {FOLDER_RECUR, &kRecurAppProfile},
    {FOLDER_CONICS, &kConicsAppProfile},   {FOLDER_STAT, &kStatAppProfile},
    {FOLDER_SSHEET, &kSheetAppProfile},    {FOLDER_PICTPLT, &kPictPlotAppProfile},
    {FOLDER_FINANCE, &kFinanceAppProfile}, {FOLDER_RUNMAT, &kRunMatAppProfile},
    {FOLDER_PROG, &kProgramAppProfile},    {FOLDER_DIST, &kDistAppProfile},
};

inline const GraphProfile& test_app_profile(const char* folder) {
    for (const TestAppProfile& app : kTestAppProfiles) {
        if (std::strcmp(app.folder, folder) == 0) return *app.profile;
    }
    return kGraphProfileNone;
}

// The profile of the application that the key wait's hooks report as running (tests that run as
// an application install a current_is hook, as the launcher does); kGraphProfileNone when none.
inline const GraphProfile& test_running_app_profile() {
    const auto current_is = key_queue_hooks().current_is;
    if (current_is == nullptr) return kGraphProfileNone;
    for (const TestAppProfile& app : kTestAppProfiles) {
        if (current_is(app.folder) != 0) return *app.profile;
    }
    return kGraphProfileNone;
}
