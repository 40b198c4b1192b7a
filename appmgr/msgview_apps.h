// The applications' screen builders for the developers' message viewer (devtools/msgview): the
// application manager reaches every application, so it fills the viewer's table and passes it
// with TEST MODE's services. Calculator thread.
#pragma once

#include "devtools/msgview/msgview_apps.h"

// The table, with the profile of the application running now.
MsgViewApps app_msgview_apps();
