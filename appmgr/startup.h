// Start-up of the calculator side: loading messages, settings and main memory, the integrity
// check with its "MAIN MEMORY CLEARED!" notice, the settings reset that the System
// application's reset commands share, and the choice of message language and label set.
// Calculator thread only. It does not own the settings file on the PC (the shell reads it for
// the host) or the message tables (sysui/messages.h).
#pragma once

#include <cstdint>

struct LanguageRecord;

#include "sysui/base/app_settings.h"

// AppSettings and app_settings: sysui/base/app_settings.h.

// Bit 0: the settings were reset; bit 1: main memory was reset.
enum AppStartupResult : int {
    APP_STARTUP_SETTINGS_RESET = 1,
    APP_STARTUP_MEMORY_RESET = 2,
};

// The 8-byte marker of valid settings.
constexpr char APP_INIT_MARKER[8] = {'K', 'A', 'V', 'R', 'O', 'W', 'I', 'N'};

// First call on the calculator thread: default language, the stored language, settings and
// main memory reset, the main-memory image of the last run (app_mainmem_image_load), then the
// host restores the rest of the last run's settings, the CSV format setting among them (put in
// force for the CSV service; a value that is no setting becomes 1).
void app_system_load();
// The CSV format setting in force (the matrix editor's CSV screen changes it), and putting a
// stored one in force: what the settings file writes and reads.
int32_t app_csv_setting();
void app_csv_setting_apply(int32_t setting);
// Reads the main-memory image from the BackupUserData folder of the host's user folder, and
// remembers that file for app_mainmem_image_save. A missing image leaves main memory as it is;
// a damaged one is renamed aside (mainmem_image.h), main memory is reset, and the next
// app_os_startup shows the "MAIN MEMORY" / "CLEARED!" notice. Without a user folder nothing
// happens. → the reader's result (0, or the failure that made the image count as damaged);
// FLS_ERR_NOT_FOUND when there was no image.
[[nodiscard]] int32_t app_mainmem_image_load();
// Writes the main-memory image to the file app_mainmem_image_load remembered, unless an
// examination of variant 2 is active (its memory is not carried over). Called as the calculator
// side stops (app_system_start, launcher.h), so it also runs with the host already detached.
// A failure is written to the debug output (the standard error stream without a host) and
// answered: 0 or an FlsError; 0 when there is nothing to write to.
int32_t app_mainmem_image_save();
// Any thread: what the last app_mainmem_image_save of this process answered (0 before the
// first). The desktop shell reads it once the calculator thread has ended, to tell the person
// when the memory could not be kept.
int32_t app_mainmem_image_last_save();
// The start-up checks of app_os_main; answers AppStartupResult bits.
int app_os_startup();
// Resets the settings (and writes the marker unless the examination state is 3).
void app_settings_reset();
// Power and backlight to their defaults, settings and main memory reset.
void app_reset_all();
// The same, keeping the power-off time and the backlight level.
void app_reset_settings_keep();
// The "MAIN MEMORY" / "CLEARED!" box; waits for MENU.
void app_startup_notice(int variant);
// 1 when the marker is in place.
int app_init_marker_present();
// Removes the marker (tests, and a damaged system area).
void app_init_marker_clear();

// Flag 0: selects the message record of the stored language index (7 or more becomes the
// model's default). Flag 1: selects the label set (out of range: set 0).
void app_language_set(int flag);
// The language record of index: flag 0 the message language 0..6; flag 1 the built-in label
// set 0..2. Null otherwise (a label set from 3 on is a language file, which has no record).
const LanguageRecord* app_language_table(int32_t index, int flag);
// The name of a language as the language screen shows it, with its code page. Flag 0 (message
// languages): entry 1 of the record (its own name), or entry 0 when entry 1's code page is none
// of 0, 932 and 936. Flag 1 (label sets): entry 0 of a built-in set's record with the record's
// code page, or a language file's name as the file gives it. An empty text when there is
// nothing to name. The text lives in a buffer of MSG_TEXT_SIZE bytes that the next call
// overwrites.
const uint8_t* app_language_name(int32_t index, int flag, uint16_t* code_page);
// The index and the name (into text, MSG_TEXT_SIZE bytes) of the current message language
// (flag 0) or label set (flag 1), found as app_language_name finds them.
void app_language_current(int32_t* index, uint8_t* text, uint16_t* code_page, int flag);
// Stores the message language index that app_language_set (0) selects (the System
// application's Language screen after a choice).
void app_language_index_store(int32_t index);

// Tests: settings, marker and language choice as at start.
void app_startup_reset_for_tests();
