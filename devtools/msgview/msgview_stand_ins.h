// The viewer's stand-ins for application builders that its table leaves null: the screens of
// applications not built yet (the data logger's picture-number popup, the Geometry message box),
// drawn in a generic screen of that application's look; the applications' own messages by
// number where their tables are not given; and a plain screen of the group's messages for any
// other missing builder. Internal to the viewer.
#pragma once

#include <cstdint>

#include "devtools/msgview/msgview_rows.h"

// Draws the stand-in of builder app with its arguments for the row's call (the stand-ins of
// builders that run their keys wait for a key). Answers 0.
int32_t msgview_stand_in(int32_t app, const int32_t* args, const MsgCall& call);
