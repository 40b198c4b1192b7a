// The calculation applications' services for their line documents, and two document entries.
#include "apps/runmat/runmat_documents.h"

#include "apps/runmat/calcscreen/runmat_exec.h"
#include "apps/runmat/frcalc/calcapp_catalog.h"
#include "apps/runmat/notebook/notebook_editor.h"
#include "apps/runmat/notebook/notebook_files.h"
#include "engines/linedoc/linedoc_editor.h"

// Each accessor returns a reference to one constant record, built on its first call and kept until
// the program ends, so callers may hold its address. The records share the notebook's command,
// line-menu and save functions and differ in how a history line is run; the two entries below pass
// a record's address to the engine's editor loop.
const LinedocHost& runmat_linedoc_host() {
    static const LinedocHost host = {.command = notebook_command,
                                     .line_menus = notebook_line_menus,
                                     .save = notebook_save,
                                     .run_history_line = runmat_run_history_line};
    return host;
}

const LinedocHost& notebook_linedoc_host() {
    static const LinedocHost host = {.command = notebook_command,
                                     .line_menus = notebook_line_menus,
                                     .save = notebook_save,
                                     .run_history_line = runmat_run_document_line};
    return host;
}

const LinedocHost& calcapp_linedoc_host() {
    // The notebook's services, with the command catalogue and the smaller matrix editor.
    static const LinedocHost host = [] {
        // Works on a copy, so the two overrides leave the notebook's record alone, while a service
        // added there reaches this one too.
        LinedocHost services = notebook_linedoc_host();
        services.catalog_run = calcapp_catalog_run;
        services.matrix_without_row_operations = true;
        return services;
    }();
    return host;
}

int linedoc_runmat_editor() {
    return linedoc_run_document("RUN2D1", linedoc_runmat_menus(), 7, &runmat_linedoc_host());
}

// Takes the notebook's record, so its lines run through runmat_run_document_line, unlike those of
// RUN2D1.
int notebook_notes_strip() {
    return linedoc_run_document("TEXT1", linedoc_notes_menus(), 6, &notebook_linedoc_host());
}
