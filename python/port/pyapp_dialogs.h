// The small dialogs of the script editor: the overwrite question, the line-number popup and the
// search screen. The save question is pyapp_editor.h, the name screens pyapp_app.h.
//
// Calculator thread only; each dialog owns the key loop while it shows and puts back the menus,
// the print state and the SHIFT/ALPHA state it changes.
#pragma once

#include <cstdint>
#include <string>

// "[name] Already Exists / Overwrite OK?": KEY_CTRL_EXE (F1), KEY_CTRL_EXIT (F6) or
// KEY_CTRL_AC (EXIT, QUIT).
int32_t pyapp_overwrite_question(const std::string& name);
// "Go To / Line Number:" with up to 5 digits: the number typed, or -1 when left with EXIT or
// QUIT.
int32_t pyapp_jump_to_line();
// "Search For Text": edits *word (at most 255 characters); KEY_CTRL_EXE with the word, or
// KEY_CTRL_EXIT / KEY_CTRL_QUIT with the word cleared.
int32_t pyapp_search_dialog(std::string* word);
// The keys of a yes/no popup: F1 gives KEY_CTRL_EXE, F6 KEY_CTRL_EXIT; EXIT and QUIT (with
// exit_cancels) and AC (with ac_cancels) give KEY_CTRL_AC; other keys are waited past.
int32_t pyapp_yes_no_keys(bool exit_cancels, bool ac_cancels);
// The four-line message box: a popup frame from (27, 9) to (357, 129) with the four messages on
// its lines, until EXIT, AC, left, right or QUIT is pressed; answers 0. The box stays drawn (the
// area under it is not put back): the caller decides what follows.
int32_t pyapp_message_box(int32_t first, int32_t second, int32_t third, int32_t fourth);

// Results of pyapp_space_check.
constexpr int32_t PYAPP_SPACE_BEFORE_OPEN = 0;
constexpr int32_t PYAPP_SPACE_AFTER_SAVE = 1;
// Enough free room for scripts (64 KiB of the storage memory, 1200 bytes of main memory in
// examination mode): KEY_CTRL_EXE. Otherwise, before opening, the warning screen "Storage
// memory is nearly full ... Open this file anyway?" (F1 KEY_CTRL_EXE, F6, EXIT or QUIT
// KEY_CTRL_EXIT) or, in examination mode, "Memory ERROR" and KEY_CTRL_EXIT; after a save the
// popup "Storage memory is nearly full" until EXIT, and KEY_CTRL_EXIT.
int32_t pyapp_space_check(int32_t mode);
