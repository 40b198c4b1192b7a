// The Yes/No popups of line documents: "Delete Line?", "Delete All?", "Save this file?" (with
// "Cancel:[AC]" when a changed notebook is left), "Already Exists / Overwrite OK?" for SAVE-AS
// onto an existing file, and the memo and picture deletions. Not here: what the caller does with
// the answer. Calculator thread only.
#pragma once

#include "base/key_codes.h"

#include <cstdint>

// Kinds of linedoc_confirm_popup.
constexpr int32_t LINEDOC_CONFIRM_DELETE_LINE = 1;
constexpr int32_t LINEDOC_CONFIRM_DELETE_ALL = 9;
constexpr int32_t LINEDOC_CONFIRM_SAVE = KEY_CTRL_MENU;
// 30002 and 30029 (EXIT, QUIT in a changed notebook) ask with a Cancel line; any other kind is
// the overwrite question about linedoc_state's document path.

// The popup of that kind: 30004 yes (F1), 30002 no (F6), 30015 cancel (AC, EXIT or QUIT with the
// EXIT and QUIT kinds). "Save this file?" (LINEDOC_CONFIRM_SAVE) ignores EXIT and QUIT; with the
// other kinds (the deletions, the overwrite question) they close it giving their own code.
int32_t linedoc_confirm_popup(int32_t kind);
// The first line of the overwrite question into out (64 bytes): two forward-one-cell characters,
// "[", the file name of the document path without its extension, blanks up to 11 characters,
// and "]".
void linedoc_confirm_name_line(uint8_t* out);

// Commands of linedoc_delete_confirm.
constexpr int32_t LINEDOC_DELETE_MEMO = 34;
constexpr int32_t LINEDOC_DELETE_ALL_MEMOS = 41;
constexpr int32_t LINEDOC_DELETE_PICTURE = 42;
// "Delete Memo?", "Delete All?" or "Delete Picture?": 1 for F1, 0 for EXIT, F6, AC or QUIT.
int linedoc_delete_confirm(int32_t command);
