// The applications' screen builders of the developers' message viewer as the application
// manager fills them (appmgr/msgview_apps.h), for the viewer's tests below the application
// manager.
#pragma once

#include "appmgr/app_table.h"
#include "appmgr/msgview_apps.h"

// The table, with the application table built as the main menu builds it (its cells show the
// applications' names).
inline MsgViewApps test_msgview_apps() {
    app_table_build();
    return app_msgview_apps();
}
