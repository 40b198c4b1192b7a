// The status bar's words that code below its drawing writes: the redraw mark, which the busy
// indicator sets so that the key wait's next redraw of the bar takes the icon away, and the data
// logger's device kind (status_logger.h). They are defined in status_marks.cpp, in the text
// library, so that their writers link nothing interactive; the status bar (status_bar.h) reads
// and clears them. Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/status_logger.h"

// 1 when the bar must be redrawn before the next key wait.
extern int32_t status_dirty;
