// The System application: the "System Manager" menu of two pages and its settings screens
// (display, power and battery; languages; resets; user name; version) and the OS-update wait.
// Every screen saves the KeyMask and the application menus it uses, opens a function-key level,
// and leaves on EXIT or QUIT putting them back; MENU leaves through the launcher.
//
// It does not own the settings it shows where another module keeps them (app_settings of
// startup.h, the message tables of sysui/messages.h, main memory). Calculator thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "base/key_queue.h"
#include "sysui/fkey_menu.h"
#include "sysui/user_name.h"

// ---- The application ------------------------------------------------------------------------

// The entry function (launcher.h); never returns.
void system_app_entry(int mode, uint16_t sub_index);
// Draws the background and the texts of page 0 or 1.
void system_app_menu_draw(int page);
// Waits until EXIT or QUIT and answers it; every other key is ignored.
int32_t system_app_wait_key();

// ---- Screen conventions ---------------------------------------------------------------------

// What a screen saves on entry and puts back when it leaves (or on any other way out of the
// record's scope): the key mask and the menus first..last.
struct SystemScreen {
    std::optional<FkeyScreenKeep> kept;
};
// Saves the KeyMask and the menu-table entries first..last, sets the mask, registers the menus
// given (menus[0] as id first, ...), opens a function-key level on first.
void system_screen_enter(SystemScreen* screen, KeyMask mask, const FkeyMenu* menus, int32_t first,
                         int32_t last);
// Closes the level and restores what enter saved.
void system_screen_leave(SystemScreen* screen);
// Opens the level again on another menu id.
void system_screen_switch(int32_t id);
// A menu whose keys give control codes: labels[i] with codes[i] (label 0: an empty key).
FkeyMenu system_menu(const int16_t* labels, const int32_t* codes);
// Title and lines of a screen: messages at x 0 and y 24 n in colour code 0 (title: 1).
void system_draw_line(int32_t message, int32_t y, int code, bool highlight);
// A popup of the size (4 to 6) with n message lines (0 left empty): true for F1, false for
// EXIT, F6 or QUIT; other keys are ignored.
[[nodiscard]] bool system_question(int32_t size, const int32_t* lines, int n);
// true (and error 95 shown) when the examination mode refuses the function.
[[nodiscard]] bool system_exam_refused();

// ---- Settings screens ---------------------------------------------------------------------------

// Power, display and battery settings.
extern uint8_t system_backlight_duration;  // 1 (30 s), 2 (1 min), 6 (3 min)
extern uint8_t system_battery_type;        // 0 not chosen, 1 alkaline, 2 Ni-MH
void system_app_power();
void system_app_power_draw(int line);
void system_app_display();
void system_app_display_draw();
void system_app_backlight_bar();
void system_app_battery();
void system_app_battery_draw(int line);
void system_app_dim_area(int32_t first_row, int32_t end_x, int32_t start_x, int32_t row_limit);

// Languages.
void system_app_language();
// The window of a language list: the first shown entry and the cursor row 0..4.
struct LanguageWindow {
    int32_t offset;
    int32_t row;
};
// Draws text rows 1-6 of the Language screen (the current language in brackets, five entries
// with the cursor mark, the arrows of a longer list) and the preview. kind 0 the message list,
// 1 the menu list of count entries. *reload set: the names of the shown entries are read anew;
// *name_flag set: the current language's name is read anew, and on the message list without
// *reload the menu language is matched to the message language first. Both flags are cleared.
void system_app_language_list(LanguageWindow* window, int kind, int32_t count, int* reload,
                              int* name_flag);
// The background and the title of the list kind, then system_app_language_list.
void system_app_language_redraw(LanguageWindow* window, int kind, int32_t count, int* reload,
                                int* name_flag);
// The own name of message language index (entry 1 of its record, else entry 0) into out
// (MSG_TEXT_SIZE bytes) with its code page; false when the language cannot be selected.
[[nodiscard]] bool system_language_name(int32_t index, uint8_t* out, uint16_t* code_page);
// The name of label set index (0..2 built in, 3 and above language files) into out.
[[nodiscard]] bool system_label_set_name(int32_t index, uint8_t* out, uint16_t* code_page);
// The number of label sets: 3 built in and the language files.
int32_t system_label_set_count();
// Selects message language index and stores it as the language the start-up selects.
void system_language_choose(int32_t index);
// Selects the menu language of the message language's own name: the first label set (built in,
// then the language files) whose name and code page equal it; English when none does.
void system_match_menu_language(int32_t language);

// Resets.
void system_app_reset_menu();
// The two pages of the RESET menu.
void system_app_reset_menu_draw();
void system_app_reset_menu_draw2();
// The commands of the RESET menu, each with its question(s) and its result popup: setup data,
// main memory, add-ins, storage memory, add-ins with storage memory, main memory with storage
// memory, Initialize All, language files, Reset1.
void system_app_reset_setup();
void system_app_reset_main();
void system_app_reset_addins();
void system_app_reset_storage();
void system_app_reset_addin_storage();
void system_app_reset_main_storage();
void system_app_initialize_all();
void system_app_delete_language_files();
void system_app_reset1();
// The further questions of the add-in deletions and of Reset1: 1 yes, 0 no.
int system_app_confirm_addin_delete();
int system_app_confirm_reset1();
int system_app_addin_file(const uint16_t* path);
int32_t system_app_scan_files(const uint16_t* root, int kind);
int32_t system_app_delete_files(int kind);
void system_app_restore_check_folder();
// The SD-card format question ("Format OK?", " SD Card", Yes, No) and, after F1, "Format!" with
// " SD Card" until EXIT; nothing is formatted (this system has no card). Only the developers'
// message viewer opens it.
void system_app_format_card();

// User name (the record: sysui/user_name.h).
void system_app_user_name();
void system_app_user_name_draw(const UserNameRecord* record);
// 1 when the record's password is empty or equals typed (same length and bytes); otherwise the
// "Mismatch" popup and 0. The comparison takes the same time whatever byte differs.
int system_app_password_check(const UserNameRecord* record, const uint8_t* typed);

// Version.
int system_app_version();
// One line of a section of the version list: the name (a message text in its code page) and
// the version "NN.NN".
struct VersionEntry {
    uint8_t name[49];
    char version[6];
    uint16_t code_page;
};
// The three sections of the version list, each an array on the calculator heap (the caller
// frees it with heap_free) with its length in *count; null and 0 when the heap has no room.
// Add-ins: the built-in ones, the optional ones only when present; message languages; menu
// languages (label sets) in the order of the language screen.
VersionEntry* system_app_addin_versions(int* count);
VersionEntry* system_app_message_versions(int* count);
VersionEntry* system_app_menu_versions(int* count);
// The number of lines of the version list as it stands now.
int32_t system_app_version_line_count();
