// The strip menu: the popup in which the user picks the kind of strip to insert into a notebook
// document (Run, Graph, ..., Zurevoz Azod, and the add-in kinds that are present). It lists the
// strip kinds of the application manager's add-in list, five at a time with a highlighted row
// and scroll marks. The manager hands them to the notebook application's entry, which runs its
// document with them (LinedocHost::strips, linedoc_host.h).
// Also the notebook's side of strip hosting: opening the strip of a strip line (EXE) through the
// application manager's strip kinds, the strip-reset flag, and the memo check of a notebook file.
// Not here: inserting the strip line (linedoc_lineops.h), the hosting itself (the application
// manager). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/linedoc/linedoc_lineops.h"
#include "storage/files/fls_types.h"

// Where the strip kinds come from (their number and entry index: 1, or 0 past the end) and the
// hosting of their applications, all the application manager's (app_strip_source). start runs the
// kind's application in the open strip (linedoc_state.strip_line) and answers 0 when control
// came back to the document, or the code of the failure (the box was shown). reset forgets the
// strip application that could be resumed. Missing members: no kinds, no start, no reset.
// icon answers the kind's strip icon: NOTEBOOK_STRIP_ICON_WIDTH x NOTEBOOK_STRIP_ICON_HEIGHT
// RGB565 pixels, high byte first (null: none).
struct NotebookStripSource {
    int (*count)();
    int (*entry)(int32_t index, LinedocStripKind* out);
    int (*start)(const LinedocStripKind* kind);
    void (*reset)();
    const uint8_t* (*icon)(const LinedocStripKind* kind);
};
constexpr int32_t NOTEBOOK_STRIP_ICON_WIDTH = 24;
constexpr int32_t NOTEBOOK_STRIP_ICON_HEIGHT = 18;
// The functions below use the strip kinds of the open document's services (linedoc_host().strips;
// none outside a notebook document).
// The icon of the strip kind a strip line's record names; null without a source or an icon.
const uint8_t* notebook_strip_icon(const uint8_t* record);
// Number of strip kinds offered (0 without a source).
int notebook_strip_kind_count();

// The menu: 1 with the chosen kind in out (EXE), 0 when left with EXIT or QUIT.
int notebook_strip_menu(LinedocStripKind* out);
// The same menu over the given strip kinds (null: none), for the strip host, which shows it
// whichever document is open.
int notebook_strip_menu_of(const NotebookStripSource* source, LinedocStripKind* out);

// EXE on strip line n: marks the document modified, makes n the open strip and starts its
// application. 0 when control came back to the document, -1 when n is no strip or nothing can
// start it, else the hosting's failure code.
int notebook_strip_open(int32_t n);
// Raises the strip-reset flag: the strip application of the open strip can no longer be resumed
// (its line went away, another document was opened, the matrix editor takes the screen).
void notebook_strip_reset();

// The memo check of the file browser: -1 when no line of the notebook file at path carries a
// memo, 0 when one does, CALC_ERR_SYSTEM or CALC_ERR_DATA when the file cannot be read. The
// file is loaded as the working document to look (the notebook application loads it again when
// it is opened).
int notebook_has_memo(const FlsChar* path);
