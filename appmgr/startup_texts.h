// The start-up's own texts in the seven message languages: the lines of the notice of a
// main-memory image that was read without its damaged items (startup.h). Embedded at build time
// from texts/startup_texts_<code>.tsv. Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/messages.h"

enum StartupText : int32_t {
    STARTUP_TEXT_DAMAGED_ITEMS = 1,  // "Damaged items"
    STARTUP_TEXT_LEFT_OUT = 2,       // "left out:", the count follows
    STARTUP_TEXT_COPY_KEPT = 3,      // "Copy kept as:", the file's name below it
    STARTUP_TEXT_COUNT = 4,
};

// The text in the current message language (its code page with it), or the English one when
// that language has none; an empty record for a number outside the table.
MessageText startup_text(StartupText n);
// The same in a given language (MsgLanguage), without falling back: empty when it has none.
MessageText startup_text_in(int32_t language, StartupText n);
