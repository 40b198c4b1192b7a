// The user-interface rows of the settings snapshot (storage/memfile/setup_snapshot.h): the
// state blocks of the layers above storage that a snapshot of a notebook strip's user interface
// saves and restores, bound to their rows at start-up by the strip host that keeps them.
//
// Bound are the rows whose owner keeps a block of exactly the row's layout: the running
// application's folder name, the popup save stack's rectangles and level, the full-colour mode
// byte, six words of the line-document editor, the catalogue position, the function-key menu
// stack with its base stack, count, user labels and bar flag, and the eight mask words (the
// suspend mask, KeyMask and the six menu-family words). The others stay unbound (saved as
// zeros, passed over when restored): the text and pixel cursor live in atomics that the
// window thread reads while the calculator runs, the table of application menus and the math
// editor's state hold host pointers (never stored, design notes), and the display words, the
// editor mode bytes and the application manager's blocks have no such block in this build.
//
// Calculator thread, at start-up (app_install_hooks).
#pragma once

// Binds every row listed above (memfile_snapshot_bind); idempotent.
void app_strip_bind_snapshot_rows();
