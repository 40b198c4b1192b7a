// The notebook application ("@FOLV"): edits notebook documents, the working copy "FOLV1" of a
// notebook file, with the line-document editor, and cleans the editor's work items up when a
// document is left. Left only through the system's MENU handling. Calculator thread only.
#pragma once

#include <cstdint>

// The application's entry (the application table calls it); mode and sub_index are unused.
void notebook_app_entry(int mode, uint16_t sub_index);
