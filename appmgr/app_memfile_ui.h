// The whole record of the memory files' services (storage/memfile/memfile_ui.h) for a screen of
// the application manager or above that reads memory files or saves and restores the
// main-memory mirror: the system screens' questions and popups (memmgr_memfile_ui), the MENU
// key's lock of the launcher and the program application's text files. Calculator thread only.
#pragma once

#include "storage/memfile/memfile_ui.h"

const MemfileUi& app_memfile_ui();
