// Notebook-strip hosting: while the notebook application runs on the main stack area, the
// application of a strip line runs on the child area, and SHIFT with the assignment arrow
// switches between the two (SHIFT with the comma opens the strip menu over the strip). Both use
// the same application folders, so each switch packs one side's items away (the notebook's into
// "EDIT_PAC", the strip's into the strip line's data) and unpacks the other's; the user-interface
// state and the function-key families of each side are kept here. Main memory as it was before
// the notebook started is parked in the notebook work file while hosting runs and comes back when
// it ends.
//
// Not here: the add-in list (addin_list.h), the packing itself (storage/notebook/nbpack.h), the
// resume points (launcher.h), the notebook's strip lines (apps/runmat/notebook). Calculator
// thread only.
#pragma once

#include <cstdint>

#include "appmgr/addin_list.h"

struct NotebookStripSource;

// The error codes the hosting answers beside the selection's.
constexpr int APP_STRIP_START_FAILED = 6;
// Room the main area must have beyond this to start or resume a strip.
constexpr int APP_STRIP_STACK_ROOM = 15360;

// Starts hosting when the notebook application is launched: main memory into the work file,
// the application folders emptied, the host page taken. 1, or 0 after the error box (main
// memory is as it was).
int app_strip_host_enter();
// Ends hosting when another application is launched: asks about saving a changed document,
// gives the page back and brings main memory back from the work file. 1 (also without hosting),
// 0 when main memory could not be restored (the box was shown).
int app_strip_host_leave();
// Ends hosting without any question or box as the calculator stops (the window closes, the
// calculator restarts): a changed document (with a running strip's items) is stored into its
// file first; a failure goes to the debug output. Needs the host's storage folder. true when
// main memory is the user's again (also without hosting): the notebook work file is then
// removed. false when it could not come back from the work file: main memory is then cleared
// and must not be written over the last main-memory image.
[[nodiscard]] bool app_strip_host_close();
// 1 while hosting runs (the host page is taken).
int app_strip_hosting();

// Starts the entry's application on the child area. from_document 1: the notebook editor
// opens its open strip line; answers the selection's refusal, 6 when preparing the strip failed,
// or 0 when control came back to the document. from_document 0 (the strip menu over a running
// strip): does not return unless the selection refuses.
int app_addin_start(const AddinEntry* entry, int from_document);
// The strip menu over a running strip (restart reason 8): another kind replaces the strip
// application, none lets it go on. 1 when one was chosen and refused, else 0.
int app_restart_strip();

// The steps of a switch; 1 success, 0 failure (the box was shown).
// Prepares the open strip on the main area: the notebook's side packed, the strip's unpacked.
int app_strip_start();
// From the strip application back to the document (restart reason 6); flag 1 when hosting
// ends (the screen style is then left alone).
int app_strip_restore(int flag);
// From the document back into the running strip application.
int app_strip_menu_return();
// The examination mode begins: a changed document is stored without asking and main memory
// comes back. 0 success (also without hosting), 1 failure.
int app_strip_exam_end();

// As the examination mode begins: the changed script open in the Python editor is saved without
// asking; 1 when it was written (the mark is cleared) or nothing was pending, else 0.
int app_pending_prompt();
// The examination mode begins (the start-up's exam_request): hosting ends, a pending script is
// offered.
void app_strip_exam_enter();

// The error box of a failed packing: app_strip_error with the status bar off during the box, 23
// restarting the calculator side (hosting starts or ends); app_strip_error_refresh with a
// full-screen update after it, 23 starting the notebook again at its file list (a switch).
void app_strip_error(int code);
void app_strip_error_refresh(int code);

// The strip-reset flag: the strip application can no longer be resumed (strip state 1).
void app_strip_reset();
// The strip kinds of the add-in list and their hosting, which the notebook application's entry
// is handed (notebook_strip_menu.h).
const NotebookStripSource& app_strip_source();
// Binds the rows of the settings snapshot the hosting keeps, at start-up.
void app_strip_install_hooks();
// Sets the launcher's strip state (LauncherState::strip_state, appmgr/launcher.h): every change
// goes through here, so that the room of a hosted strip application that storage reads
// (storage/strip_room.h) follows it.
void app_strip_state_set(uint8_t state);

// Tests: forgets the hosting state.
void app_strip_state_reset_for_tests();
