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
// Writes the text to the script when the storage has room for it (whole, the old script kept on
// failure): 0, or the error box that tells why not: CALC_ERR_MEMORY (examination mode) or
// CALC_ERR_STORAGE_FULL when there is no room or the text could not be written,
// CALC_ERR_PROTECTED when the script may not be replaced. Shows nothing.
int32_t pyapp_save_text(const std::string& name, const PyEditText& text);
// The save of the editor: pyapp_save_text with its error box unless silent. KEY_CTRL_EXE when
// saved; otherwise KEY_CTRL_AC when the caller may cancel (it stays where it was), KEY_CTRL_EXIT
// when not (it goes on without the save).
int32_t pyapp_save_script(const std::string& name, const PyEditText& text, bool may_cancel,
                          bool silent);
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
