// The line documents of the calculation application's parts: the services they hand the
// line-document engine (the notebook's commands, line menus and saving, the French model's
// catalogue, the math-history runner), and the entries of the math-history document and of the
// Notes strip, which run the engine's editor loop with them. Calculator thread only.
#pragma once

#include "engines/linedoc/linedoc_host.h"

// The services records the documents of these applications run with (without strip kinds,
// which the notebook's entry is handed). The notebook's parts act only on the notebook's
// document. The calculation screen's own documents run their lines as the calculation screen
// (runmat_linedoc_host); those of the notebook and the Notes strip without its profile
// (notebook_linedoc_host); the French model's calculator runs its lines as the notebook does, and
// its OPTN opens its command catalogue and its matrix editor has no row operations
// (calcapp_linedoc_host).
const LinedocHost& runmat_linedoc_host();
const LinedocHost& notebook_linedoc_host();
const LinedocHost& calcapp_linedoc_host();
// Opens "RUN2D1" with its menus and runs the editor loop. 1.
int linedoc_runmat_editor();
// The Notes strip: opens "TEXT1" (text lines) with its menus and runs the editor loop; left
// through the system's MENU handling. 1.
int notebook_notes_strip();
