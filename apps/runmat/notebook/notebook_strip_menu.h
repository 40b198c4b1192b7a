// The strip menu: the popup in which the user picks the kind of strip to insert into a notebook
// document (Run, Graph, ..., Zurevoz Azod, and the add-in kinds that are present). It lists the
// strip kinds of the application manager's add-in list, which the manager hands in at start-up
// (notebook_set_strip_source), five at a time with a highlighted row and scroll marks.
// Not here: inserting the strip line (linedoc_lineops.h), starting a strip's application.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/runmat/linedoc/linedoc_lineops.h"

// Where the strip kinds come from: their number and entry index (1, or 0 past the end).
struct NotebookStripSource {
    int (*count)();
    int (*entry)(int32_t index, LinedocStripKind* out);
};
// Installs the source (copied); null removes it. The application manager calls it at start-up.
void notebook_set_strip_source(const NotebookStripSource* source);
// Number of strip kinds offered (0 without a source).
int notebook_strip_kind_count();

// The menu: 1 with the chosen kind in out (EXE), 0 when left with EXIT or QUIT.
int notebook_strip_menu(LinedocStripKind* out);
