// The hooks through which a lower layer calls one above it, installed all at once, and the list
// of every hook of the system. The calculator thread calls app_install_hooks before the main loop
// starts (app_system_start); the tests' start-up does the same (reset_calculator_state).
//
// A hook stays only where the call truly goes upward: to a user interface above the code that
// needs it, to an application from an engine or a library below it, or between applications.
// Data that a lower layer needs lives in that layer instead (the graph records and the graph
// planes are storage/graph/, the room of a strip application a notebook hosts, which the
// clipboard and the colour buffers keep to, storage/strip_room.h; the settings record, the running
// application's folder, the display-mode words and where the stack area run on now ends, which
// the guards before deep work measure their room against, base/), and so does code that only needs
// lower layers (the capture file paths are storage/files/capture_path.h, the stores of the
// statistics results eval/stat_result_vars.h, the answers of the open line document
// eval/linedoc_answers.h, the normal distribution behind P(, Q(, R( value/dist/, the recursion
// table the graph engine's, the matrix editor the line-document engine's, the statistics list
// editor an engine of its own that the line-document engine and the Financial application open,
// each application's exit routine a column of the launcher's table beside its entry, the main
// menu's SHIFT/ALPHA state icon sysui's, which the status bar draws while the menu asks for it, the
// calculator's clock the host interface's, base/host.h, the result screens of a program's lists,
// matrices, graphs, tables and statistics the program interpreter's own,
// apps/program/prog_result_screens.h). Where the caller knows the service, it passes it with the
// call instead (the Conics handlers in the graph context, the progress popup with each long storage
// work (an optimisation, a CSV transfer, a notebook file's pictures), the Python application's file
// system behind import, line reader behind input() and fatal-error exit with the interpreter core's
// start, what the shared graph engines must know of an application in the profile it passes with
// the graph context and the function list's calls, the calculation applications' services with the
// line-document editor loop, the interpreter's readers, the result screens a run leaves out with
// its mode (a line of the math history shows its lists and matrices in the document), the profile
// of the program's application and the statistical graphs' screen with each drawing statement and
// program graph screen, the shell's line reader with the interpreter's start, the Program list with
// the Python entry, the natural-display layout with a measuring byte-order conversion and with the
// display's canvas on each call, the memory files' questions, popups, MENU lock and program texts
// with each reading, save and restore, the strip host's part of entering the examination with the
// start-up's request, the notebook's memo check with its file browser, the strip kinds with the
// notebook's entry, the open strip with notebook packing's strip mode, the strip host's keeping of
// the screen with a settings snapshot, the file browser with the SETUP screen's background choice,
// which is in the same library). Each hook is listed below with its setter, the layers it joins
// (lower <- upper) and why it stays. The ctest "hook_list" (tools/hookcheck.cpp) fails when a hook
// is missing from this list, when a hook listed as installed is not reached from app_install_hooks,
// or when a listed name is no hook.
//
// [installed by app_install_hooks]
//  - item_set_element_read_adjust: storage <- value. A list or matrix element is read with its
//    exact forms simplified and its fractions mixed, by the value layer's conversions; main
//    memory's own readers (the sheet's columns, the statistics lists, the CSV access) read
//    elements so too.
//  - storage_set_ui_hooks: storage <- sysui. The typed items' error box, and the SHIFT menus
//    built again when the graph work records go.
//  - fmt_set_message_lookup: eval <- sysui. The message texts of the formatter, in the language
//    of the user interface's message files; tests put their own.
//  - key_queue_set_taken_hook: base <- key log (devtools). The key log sees every key the
//    key queue hands out.
//  - key_wait_set_testmode_menu: sysui <- TEST MODE (devtools). The hidden key opens TEST MODE's
//    menu from whatever key wait it reaches.
//  - busy_set_draw_hook: base <- sysui. The busy indicator's pictures.
//  - eval_set_string_hook: eval <- program. The string evaluator behind StrLen(, StrCmp(, StrSrc(
//    and Exp(: it reads Str n and the string functions, which reach the graph functions' texts.
//  - eval_set_command_runner: eval <- program. The command runner of the spreadsheet's formulas
//    and conditions, which the evaluator's cell operands reach; the one-line editor and the
//    editors of lists, matrices and documents evaluate their lines through it too.
//  - runmat_set_line_runner: calculation application <- program. Another application's
//    interpreter runs a line of the linear face.
//
// [set elsewhere]
//  - key_queue_set_hooks: set by the running main loop, whose key wait they are.
//  - set_key_sink: the headless host's key sink, set by whoever drives it.
#pragma once

void app_install_hooks();
