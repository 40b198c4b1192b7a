// The script editor screen: seven rows of the script with keyword colours, the status line with
// the name and "line/count", the function-key menus of symbols and block templates, saving, and
// running the script in the shell. The text and its operations are pyapp_editor_text.h.
//
// Calculator thread only; the screen owns the key loop while it shows.
#pragma once

#include <cstdint>
#include <string>

#include "base/key_codes.h"
#include "python/port/pyapp_editor_text.h"

// Edits the script name ("a.py" in the storage memory); a script that cannot be read leaves at
// once with KEY_CTRL_EXIT.
int32_t pyapp_editor_loop(const std::string& name);
// "Save this file?": KEY_CTRL_EXE (F1, yes), KEY_CTRL_EXIT (F6, no) or, with cancel, KEY_CTRL_AC
// (AC, EXIT or QUIT: stay). Without cancel EXIT and QUIT ask again.
int32_t pyapp_save_question(bool with_cancel);
// Writes the text to the script (whole, the old script kept on failure); true when written.
bool pyapp_save_script(const std::string& name, const PyEditText& text);
// The status line text: " name" padded, then "LLL/CCC".
std::string pyapp_editor_status(const std::string& name, const PyEditText& text);

// The script open in the editor while examination mode begins: whether one is open and changed,
// its silent save (KEY_CTRL_EXE when written, KEY_CTRL_EXIT when not: the entry is refused) and
// the clearing of its changed mark.
int pyapp_pending_script();
int32_t pyapp_pending_save();
void pyapp_pending_clear();
// At the application's exit: a changed script still open is offered for saving ("Save this
// file?" without cancel; F1 saves, F6 does not), then the editor is closed.
void pyapp_editor_close();
