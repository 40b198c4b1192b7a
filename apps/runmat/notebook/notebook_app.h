// The notebook application ("@FOLV"): the file list of the notebook files in the storage memory
// (new, open, open at the memo list), the loading of the chosen file as the working document
// "FOLV1", the line-document editor on it, and the clean-up of the editor's work items when a
// document is left; then the file list again. Left only through the system's MENU handling.
// Calculator thread only.
#pragma once

#include <cstdint>

struct LinedocHost;

// The application's entry (the application table calls it through the application manager's
// wrapper); mode and sub_index are unused. host: the services its documents run with, the
// calculation applications' (runmat_linedoc_host) with the strip host's strip kinds.
void notebook_app_entry(int mode, uint16_t sub_index, const LinedocHost* host);
// The application's clean-up when it is left for another one (the application table runs it):
// the manual simplification of its calculation lines ends.
void notebook_exit();
// After a notebook file was loaded as the working document: for a file of an earlier generation
// (the path's extension ".jn1" or ".jn2") the items of the folders a notebook carries are
// brought up to this model, the stored sizes of natural-display lines and results of line
// documents laid out again. Files with ".jn3" and paths without an extension stay as they are.
void notebook_convert_old_items();
