// The hooks through which a lower layer calls the one above it, installed all at once. The
// calculator thread calls app_install_hooks before the main loop starts (app_system_start);
// the tests' start-up does the same (reset_calculator_state).
//
// Installed, from the bottom up:
//   storage  -> storage  the CSV transfer's list and matrix targets (csv_install_item_targets)
//   value    -> storage  the read adjustments of alpha variables and list and matrix
//                        elements                                  (value_install_hooks)
//   statlib  -> value    normal-distribution cores, the inverse normal, list folds
//                                                                  (statlib_install_hooks)
//   statlib  -> storage  the index sorts of the stored-list sort    (statlib_install_hooks)
//   eval     -> value    number formatting, eval_core, the calculus workers' evaluations,
//                        token reader and syntax checker           (eval_install_hooks)
//   eval     -> storage  the number text of CSV exports            (eval_install_hooks)
//   eval     -> statlib  token steps, distribution arguments      (eval_install_hooks)
//   sysui    -> sysui/base  the busy indicator's pictures          (sysui_install_hooks)
//   sysui    -> sysui    the pictures of the function-key labels   (fkey_label_pictures_install)
//   sysui    -> eval     the formatter's message texts             (sysui_install_hooks)
//   sysui    -> storage  the progress popup, a picture's display mode (sysui_install_hooks)
//   graph    -> eval     graph functions, V-Window, zoom factors  (graph_install_hooks)
//   eval     -> storage  the clipboard's text converters           (eval_install_hooks)
//   graph    -> sysui    the graph cursor that popups hide, the V-Window screen's record
//                        and memories                              (graph_install_hooks)
//   graph    -> sysui    SETUP: right-hand select bits cleared, work records discarded
//                                                                  (graph_install_hooks)
//   program  -> eval     statement kinds for the math editor       (program_install_hooks)
//   program  -> eval     the string evaluator behind StrLen(, StrCmp(, StrSrc( and Exp(: it
//                        reads Str n and the string functions, which reach the graph
//                        functions' texts                          (program_install_hooks)
//   program  -> sysui    the one-line editor's command runner      (program_install_hooks)
//   appmgr   -> program  the Recursion application's range and start values as store
//                        targets                                   (app_install_hooks)
//   appmgr   -> eval     the Recursion application's term values  (app_install_hooks)
//   appmgr   -> program  the statistics application's calculations and inverse-search
//                        warning                                   (app_install_hooks)
//   mathedit -> eval     the canvas of the natural-display layout  (mathed_display_install)
//   appmgr   -> eval     the stack room of the layout's guard      (eval_set_stack_room_hook)
//   graph    -> storage  the V-Window of the statistics conditions (graph_install_hooks)
//   sysui    -> storage  the error box of the typed items         (sysui_install_hooks)
//   appmgr   -> storage  the running application's folder         (app_install_hooks)
//   filesel  -> sysui    the background link's picture browser    (app_install_hooks)
//   appmgr   -> sysui    the file browser's transmit question and its language reload
//                        after a language file is deleted
//                                                                  (app_install_hooks)
// The key wait's hooks belong to the running main loop and are installed by it
// (key_queue_set_hooks).
#pragma once

void app_install_hooks();
