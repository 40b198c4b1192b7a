// The notebook face of the line-document editor: the document "FOLV1" of "@FOLV" opened with
// the notebook's 25 function-key menus, the menus exchanged by the kind of the current line, and
// the commands the notebook adds to the editor loop (strips, files, pictures, memos). The
// notebook application (notebook_app.h) runs it on a loaded notebook file.
// Not here: the editor loop (linedoc_editor.h), the screens behind the commands.
// Calculator thread only.
#pragma once

#include <cstdint>

struct LinedocHost;

// Opens "FOLV1" with the notebook menus and runs the editor loop for host (the notebook
// application's services); with memo_list set the memo list is shown first (leaving it ends the
// document: 0). Answers the loop's key (EXIT, QUIT).
int32_t notebook_editor_open(int memo_list, const LinedocHost* host);
// Sets the key mask, the CLIP family and, in "FOLV1", menu ids 0-2 for the line type (type byte
// << 24).
void notebook_line_menus(uint32_t type_word);
// A command of the notebook's menus that the editor loop does not own (strip insert, files,
// character select, pictures, memos, the picture frame). 1 when the current line should be
// entered for editing at once, 0 otherwise (also for codes it does not know).
int notebook_command(int32_t command, int32_t* wanted_column);
