// The applications' screen builders of the developers' message viewer as the application
// manager fills them (appmgr/msgview_apps.h), for the viewer's tests below the application
// manager.
#pragma once

#include "appmgr/app_table.h"
#include "appmgr/msgview_apps.h"
#include "appmgr/sysapps/system/system_app.h"

// The table, with the application table built as the main menu builds it (its cells show the
// applications' names).
inline MsgViewApps test_msgview_apps() {
    app_table_build();
    return app_msgview_apps();
}

// The System application's battery-type setting, which one of the viewer's rows shows otherwise.
inline uint8_t& test_battery_type() {
    return system_battery_type;
}
