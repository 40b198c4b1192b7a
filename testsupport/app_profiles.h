// The applications' profiles for the shared graph engines by the folder name of the application,
// for tests that run an engine as that application does: the graph screen opened "in the Table
// application", the function list drawn "in STAT". The applications pass their own profile with
// every call; a test names the application instead of copying its fields. The table is the
// application manager's (appmgr/app_profiles.h); a folder of an application without a profile of
// its own (or an empty name) gives kGraphProfileNone.
#pragma once

#include "appmgr/app_profiles.h"

using TestAppProfile = AppProfileEntry;
inline constexpr const auto& kTestAppProfiles = kAppProfiles;

inline const GraphProfile& test_app_profile(const char* folder) {
    return app_graph_profile(folder);
}

// The profile of the application that the key wait's hooks report as running (tests that run as
// an application install a current_is hook, as the launcher does); kGraphProfileNone when none.
inline const GraphProfile& test_running_app_profile() {
    return app_running_graph_profile();
}
