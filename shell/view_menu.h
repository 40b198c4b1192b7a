// The view's context menu: the item texts in the shell language, their commands and their check
// marks and enabled states, built afresh each time the menu opens. Pure data; the view shows
// it and carries out the command chosen. The settings that no menu offers (model, optional
// applications, display position, keyboard switches) are command-line options
// (command_line.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

// What the check marks and enabled states depend on.
struct ViewMenuState {
    int32_t language;  // the shell language (ShellLanguage, shell_texts.h)
    int32_t capture_zoom;
    int32_t capture_outer;
    bool manual_file_present;
    bool manual_url_set;
    // The Developer submenu (key logs, use counts, the logo screen), shown with --developer.
    bool developer = false;
    bool keylog_window_open = false;
    int32_t keylog_state = 0;  // 0 off, 1 playback, 2 record
    bool app_name_recording = false;
    bool app_name_conversion = false;
    bool message_check_open = false;
};

std::vector<PlatformMenuItem> shell_view_menu(const ViewMenuState& state);

// The shell language a Language item chooses (CMD_LANGUAGE_...), or -1 for any other command.
int32_t shell_view_language_command(int32_t id);
