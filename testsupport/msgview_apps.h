// The applications' screen builders of the developers' message viewer as the application
// manager fills them (appmgr/msgview_apps.h), for the viewer's tests below the application
// manager.
#pragma once

#include "appmgr/msgview_apps.h"

inline MsgViewApps test_msgview_apps() {
    return app_msgview_apps();
}
