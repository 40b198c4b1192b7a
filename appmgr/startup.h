// Start-up of the calculator side: loading messages, settings and main memory, the integrity
// check with its "MAIN MEMORY CLEARED!" notice, the settings reset that the System
// application's reset commands share, and the choice of message language and label set.
// Calculator thread only. It does not own the settings file on the PC (the shell reads it for
// the host) or the message tables (sysui/messages.h).
#pragma once

#include <cstdint>

struct LanguageRecord;

#include "base/app_settings.h"

// AppSettings and app_settings: base/app_settings.h.

// Bit 0: the settings were reset; bit 1: main memory was reset.
enum AppStartupResult : int {
    APP_STARTUP_SETTINGS_RESET = 1,
    APP_STARTUP_MEMORY_RESET = 2,
};

// The 8-byte marker of valid settings.
constexpr char APP_INIT_MARKER[8] = {'K', 'A', 'V', 'R', 'O', 'W', 'I', 'N'};

// First call on the calculator thread: default language, the stored language, settings and
// main memory reset, the main-memory image of the last run (app_mainmem_image_load), then the
// host restores the rest of the last run's settings; the CSV format setting is 1 afterwards,
// whatever the settings file kept.
void app_system_load();
// The CSV format setting in force (the matrix editor's CSV screen changes it for the run), and
// putting a setting in force (a value that is no setting becomes 1): what the settings file
// writes and reads.
int32_t app_csv_setting();
void app_csv_setting_apply(int32_t setting);
// Reads the main-memory image from the BackupUserData folder of the host's user folder, and
// remembers that file for app_mainmem_image_save. A missing image leaves main memory as it is.
// An image with damaged records keeps every item that stood whole (mainmem_image.h): a copy of
// the damaged file is kept beside it, the image is written again from what was read, and the
// next app_os_startup tells what was left out (APP_NOTICE_IMAGE_DAMAGED). An image damaged as a
// whole is renamed aside, main memory is reset, and the next app_os_startup shows the
// "MAIN MEMORY" / "CLEARED!" notice. Without a user folder nothing happens. → the reader's
// result (0, MEMFILE_IMAGE_RECORDS_DAMAGED, or the failure that made the image count as
// damaged); FLS_ERR_NOT_FOUND when there was no image.
[[nodiscard]] int32_t app_mainmem_image_load();
// Writes the main-memory image to the file app_mainmem_image_load remembered, unless an
// examination of variant 2 is active (its memory is not carried over). Called as the calculator
// side stops (app_system_start, launcher.h), which may be after the host has gone: the file is
// the one remembered at the load.
// A failure is written to the debug output (the standard error stream without a host) and
// answered: 0 or an FlsError; 0 when there is nothing to write to.
int32_t app_mainmem_image_save();
// Any thread: what the last app_mainmem_image_save of this process answered (0 before the
// first). The desktop shell reads it once the calculator thread has ended, to tell the person
// when the memory could not be kept.
int32_t app_mainmem_image_last_save();
// The start-up checks of app_os_main; answers AppStartupResult bits. After a reset the notice
// is shown and the menus, SHIFT/ALPHA state, status bar (indicator word 3, colours 7 and 7) and
// both catalogue histories start afresh. After an image read without its damaged items (and no
// reset) the notice of that is shown.
int app_os_startup();
// Resets the settings (and writes the marker unless the examination state is 3).
void app_settings_reset();
// Power and backlight to their defaults, settings and main memory reset, both catalogue
// histories cleared.
void app_reset_all();
// The same, keeping the power-off time and the backlight level.
void app_reset_settings_keep();
// The notices of the start-up check.
enum AppStartupNotice : int {
    APP_NOTICE_MEMORY_CLEARED = 1,  // "MAIN MEMORY" / "CLEARED!"
    // The image was read without its damaged items: how many were left out, the names of those
    // still readable, and the name the damaged copy is kept under.
    APP_NOTICE_IMAGE_DAMAGED = 2,
};
// The notice of the variant (any other than APP_NOTICE_IMAGE_DAMAGED shows the first); waits
// for MENU.
void app_startup_notice(int variant);
// 1 when the marker is in place.
int app_init_marker_present();
// Removes the marker (tests, and a damaged system area).
void app_init_marker_clear();

// The stored language choice, app_language_set and app_language_index_store, is the system
// interface's (sysui/language_choice.h).

// Tests: settings, marker and language choice as at start.
void app_startup_reset_for_tests();
