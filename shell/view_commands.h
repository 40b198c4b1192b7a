// The view's commands that change shared words rather than the window: the regional model,
// the presence switches of the optional applications, and the start-up values the view sets
// when it is created. The words are atomics of the application table (appmgr/app_table.h),
// which the calculator thread reads when it builds the main menu. Window thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_key.h"
#include "shell/command_line.h"

enum ViewCommand : int32_t {
    CMD_OPEN_FLASH_FOLDER = 32833,
    CMD_CAPTURE_SCREEN = 32798,
    CMD_CAPTURE_OUTER = 32840,
    CMD_CAPTURE_ZOOM1 = 32841,
    CMD_CAPTURE_ZOOM2 = 32842,
    CMD_CAPTURE_ZOOM3 = 32843,
    CMD_LANGUAGE_ENGLISH = 32845,
    CMD_LANGUAGE_FRENCH = 32846,
    // The other five of the calculator's seven languages.
    CMD_LANGUAGE_GERMAN = 32880,
    CMD_LANGUAGE_SPANISH = 32881,
    CMD_LANGUAGE_PORTUGUESE = 32882,
    CMD_LANGUAGE_ITALIAN = 32883,
    CMD_LANGUAGE_CHINESE = 32884,
    CMD_MANUAL_CALCULATOR = 32848,
    CMD_MANUAL_SIMULATOR = 32849,
    CMD_KEYBOARD = 32870,
    CMD_ABOUT = 57664,
    CMD_EXIT = 57665,
    CMD_SQUEEZE = 32800,
    CMD_DISPLAY_OFF = 32792,
    CMD_MODEL_GENERAL = 32832,
    CMD_MODEL_NORTH_AMERICA = 32796,
    CMD_MODEL_FRANCE = 32829,
    CMD_MODEL_CHINA = 32830,
    CMD_SWITCH_PYTHON = 32821,
    CMD_SWITCH_DISTRIBUTION = 32856,
    CMD_SWITCH_PERIODIC = 32778,
    CMD_SWITCH_3DGRAPH = 32813,
    CMD_SWITCH_PROBSIM = 32837,
    CMD_SWITCH_CONVERSION = 32865,
    CMD_ALWAYS_UPPER = 32797,
    CMD_DIRECT_INPUT = 32818,
    CMD_EXAM_RESTART = 32812,
    CMD_TEST_MODE_KEY = 32858,
    // Developer commands (the context menu's Developer submenu, with --developer).
    CMD_KEYLOG_WINDOW = 32793,
    CMD_EVALTOOL_PLAY = 32801,
    CMD_EVALTOOL_RECORD = 32802,
    CMD_EVALTOOL_RECORD_APP_NAMES = 32853,
    CMD_START_KEY_SCRIPT = 32815,
    CMD_MESSAGE_COUNT_RESET = 32860,
    CMD_MESSAGE_COUNT_OUTPUT = 32862,
    CMD_FMENU_COUNT_OUTPUT = 32863,
    CMD_SHOW_MAKER_LOGO = 32864,
    CMD_APP_NAME_LOG_CONVERT = 32835,
    CMD_EXPORT_PYTHON_ITEMS = 32825,
    CMD_MESSAGE_CHECK_DIALOG = 32861,
};

// The shared words as the view sets them at creation: examination off (state 0, type 1), the
// France model, key-log playback off, Python and Distribution on only when the command line
// had no switch, periodic table, 3D graph and probability simulation on, conversion off.
void shell_view_shared_words_init(bool any_switch);
// The switch "/exam_ib" (given as "exam_ib") asks for examination mode of the IB type: the
// state becomes 3, so that the calculator's start-up runs the entering dialogue. Call after
// shell_view_shared_words_init.
void shell_view_exam_switch(const std::vector<std::string>& switches);

// The box shown when "Open Flash Folder" cannot open the folder (the desktop has no program that
// shows folders): it says so and names the folder, in the shell language (ShellLanguage,
// shell_texts.h).
std::string shell_open_folder_failure_text(const std::string& folder, int32_t language);

// The command line of the copy that the examination-mode restart starts: "/exam_ib" in state
// 0, nothing in state 1, each followed by the options this copy was given (no menu offers
// them, so the new copy would lose them); no restart (nullopt) in any other state.
std::optional<std::vector<std::string>> shell_view_exam_restart_args(
    uint32_t state, const std::vector<std::string>& given_options);

// Applies the command line's --model, --enable and --disable over the start values: the model
// as given; each application switch through its command when it is not yet as asked, so that
// its companions follow as they do for the command (3D graph brings the periodic table along).
void shell_view_apply_options(const ShellOptions& options);

// The window's own keyboard shortcuts: the Menu key and Shift+F10 open the context menu, Ctrl+Q
// closes the window as Exit does.
enum class ViewShortcut { NONE, CONTEXT_MENU, EXIT };
ViewShortcut shell_view_shortcut(const PlatformKeyEvent& key);

// Carries out a model or switch command. false for any other id.
bool shell_view_model_command(int32_t id);
// Whether the check mark of a model or switch command is shown; false for other ids.
bool shell_view_model_checked(int32_t id);
