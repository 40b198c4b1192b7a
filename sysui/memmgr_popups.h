// The small popups of the Memory Manager and the file screens, which the rest of the calculator
// side borrows: a message popup, the same with a fifth line, the "1"/"2" choice, the overwrite
// question for a name, the yes/no confirmation, the mapping of storage errors onto messages and
// error boxes, the installer of consecutive function-key menus, and the Link application's
// result popup and transmit question.
//
// Each opens a popup over the current screen, waits for its keys, closes the popup (the screen
// beneath comes back) and answers. Not here: the popup frame and save stack (popup.h), the
// error boxes (error_box.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "storage/memfile/memfile_ui.h"
#include "sysui/fkey_menu.h"

// Messages of these popups and their callers.
enum MemmgrMessage : int32_t {
    MEMMGR_MSG_PRESS_EXIT = 2,
    MEMMGR_MSG_YES_F1 = 3,
    MEMMGR_MSG_NO_F6 = 4,
    MEMMGR_MSG_NOT_FOUND_1 = 133,
    MEMMGR_MSG_NOT_FOUND_2 = 134,
    MEMMGR_MSG_NOT_FOUND_3 = 135,
    MEMMGR_MSG_TRANSMIT_OK = 363,
    MEMMGR_MSG_TRANSMIT_BLANK = 364,
    MEMMGR_MSG_COMPLETE_1 = 371,
    MEMMGR_MSG_COMPLETE_2 = 372,
    MEMMGR_MSG_COMPLETE_3 = 373,
    MEMMGR_MSG_DELETE_ALL = 463,
    MEMMGR_MSG_SELECTED_DATA = 464,
    MEMMGR_MSG_ALREADY_EXISTS = 514,
    MEMMGR_MSG_OVERWRITE_OK = 515,
    MEMMGR_MSG_DELETE = 523,
    MEMMGR_MSG_INVALID_NAME_1 = 674,
    MEMMGR_MSG_INVALID_NAME_2 = 675,
    MEMMGR_MSG_INVALID_NAME_3 = 676,
    MEMMGR_MSG_INVALID_TYPE_1 = 677,
    MEMMGR_MSG_INVALID_TYPE_2 = 678,
    MEMMGR_MSG_INVALID_TYPE_3 = 679,
    MEMMGR_MSG_STORAGE_FULL_1 = 704,
    MEMMGR_MSG_STORAGE_FULL_2 = 705,
    MEMMGR_MSG_STORAGE_FULL_3 = 706,
    MEMMGR_MSG_PROTECTED_1 = 720,
    MEMMGR_MSG_PROTECTED_2 = 721,
    MEMMGR_MSG_PROTECTED_3 = 722,
};

// Error-box codes the file screens show.
enum MemmgrErrorBox : int32_t {
    MEMMGR_ERR_BREAK = 1,
    MEMMGR_ERR_MEMORY = 4,
    MEMMGR_ERR_MEMORY_FULL = 13,
    MEMMGR_ERR_VERSION = 36,
    MEMMGR_ERR_CARD = 37,
    MEMMGR_ERR_PROTECTED = 38,
    MEMMGR_ERR_INVALID_CARD = 39,
    MEMMGR_ERR_NO_CARD = 40,
    MEMMGR_ERR_DATA = 43,
    MEMMGR_ERR_NO_MEMO = 57,
};

// The result of memmgr_confirm_yes_no and memmgr_overwrite_popup for F1.
constexpr int32_t MEMMGR_YES = KEY_CTRL_F1;

// Size-4 popup with lines 1 and 2 and lines 3 and 4 when not 0; waits for EXIT, AC, LEFT,
// RIGHT or QUIT. Callers pass message 2 ("Press:[EXIT]") as line 4.
void memmgr_message_popup(int32_t line1, int32_t line2, int32_t line3, int32_t line4);
// Size-5 popup with the four lines and "Press:[EXIT]" on line 5; the same closing keys.
void memmgr_exit_popup(int32_t line1, int32_t line2, int32_t line3, int32_t line4);
// Size-4 popup with the four lines: 49 for "1", 50 for "2", -1 for EXIT or QUIT.
int memmgr_choice_popup(int32_t line1, int32_t line2, int32_t line3, int32_t line4);
// "Already Exists" / "Overwrite OK?" / Yes / No under the name (calculator text): 30009 for
// F1, -1 for EXIT, F6 or QUIT; AC answers 30015 when accept_ac is not 0 and is ignored else.
int memmgr_overwrite_popup(const uint8_t* name_text, int accept_ac);
// The same for a 16-bit name shown as "[" + its first 12 characters padded to 12 + "]".
int memmgr_overwrite_ask(const uint16_t* name, int accept_ac);
// Line 1, line 2 (left out when 0), Yes and No: 30009 for F1, (unsigned) -1 for EXIT, F6, QUIT.
unsigned memmgr_confirm_yes_no(int32_t line2, int32_t line1);
// 1 for 0 (nothing shown); otherwise the message of the storage error, and 0.
int memmgr_file_error(int32_t code);
// Copies n consecutive menus into storage (which must outlive their use) and registers copy j
// as application menu j.
void memmgr_fkeys_install(FkeyMenu* storage, const FkeyMenu* menus, int n);

// The Link application's popups, which the file browser and the examination menu show too:
// size 4 with the three messages and "Press:[EXIT]", closed by EXIT, AC or QUIT; and the
// "transmit?" question with Yes and No: 1 for F1, 0 for F6, EXIT or QUIT.
void link_result_popup(int32_t line1, int32_t line2, int32_t line3);
int link_transmit_confirm();

// The memory files' questions and popups (storage/memfile/memfile_ui.h) that the system screens
// draw: the overwrite question (memmgr_overwrite_ask: F1 stores, AC stops the reading, EXIT, F6
// and QUIT keep what main memory holds), the progress popups of a file, of the mirror's restore
// (" Updating" / " Main Memory ") and of its save ("Preparing USB"), and the mirror's "Data
// conversion failed." box. A screen that reads memory files
// passes it with the call; the MENU lock and the program texts are left out (the application
// manager's record adds them, appmgr/app_memfile_ui.h).
const MemfileUi& memmgr_memfile_ui();
// The mirror's "Data conversion failed." box (messages 1763..1765) over the screen, until EXIT.
void memfile_conversion_notice();
