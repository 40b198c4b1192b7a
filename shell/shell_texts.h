// The window's own texts (its menu, the About and Keyboard boxes, its error boxes and the
// developer commands' messages) in the seven languages the calculator speaks. Each language is
// a data file, shell/texts/shell_texts_<code>.tsv, in UTF-8 with the escapes of the calculator's
// message tables (\\ and \xHH; a line break is \x0A); {1} and {2} stand for what the caller
// fills in. A text a table leaves out falls back to English. Any thread; no toolkit.
//
// Not here: the developer tools' dialogs and their Japanese message boxes, which are the fixed
// texts those tools have always shown; the --help text, which goes to a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The shell language ("FLANG" in ApplicationData.ini). English and French keep the values 0 and
// 1 that older settings files hold; the other five follow.
enum ShellLanguage : int32_t {
    SHELL_LANG_ENGLISH = 0,
    SHELL_LANG_FRENCH = 1,
    SHELL_LANG_GERMAN = 2,
    SHELL_LANG_SPANISH = 3,
    SHELL_LANG_PORTUGUESE = 4,
    SHELL_LANG_ITALIAN = 5,
    SHELL_LANG_CHINESE = 6,
};
constexpr int32_t SHELL_LANGUAGE_COUNT = 7;

// The line numbers of the data files.
enum ShellTextId : int32_t {
    // The context menu.
    SHELL_TEXT_MENU_OPEN_FLASH_FOLDER = 0,
    SHELL_TEXT_MENU_CAPTURE_SCREEN,
    SHELL_TEXT_MENU_CAPTURE_SETTING,
    SHELL_TEXT_MENU_OUTER_FRAME,
    SHELL_TEXT_MENU_ZOOM1,
    SHELL_TEXT_MENU_ZOOM2,
    SHELL_TEXT_MENU_ZOOM3,
    SHELL_TEXT_MENU_LANGUAGE,
    SHELL_TEXT_MENU_MANUAL,
    SHELL_TEXT_MENU_MANUAL_CALCULATOR,
    SHELL_TEXT_MENU_MANUAL_SIMULATOR,
    SHELL_TEXT_MENU_KEYBOARD,
    SHELL_TEXT_MENU_ABOUT,
    SHELL_TEXT_MENU_EXIT,
    SHELL_TEXT_MENU_DEVELOPER,
    SHELL_TEXT_MENU_KEYLOG_WINDOW,
    SHELL_TEXT_MENU_KEYLOG_PLAYBACK,
    SHELL_TEXT_MENU_KEYLOG_RECORD,
    SHELL_TEXT_MENU_KEYLOG_RECORD_APP_NAMES,
    SHELL_TEXT_MENU_START_KEY_SCRIPT,
    SHELL_TEXT_MENU_CLEAR_USE_COUNTS,
    SHELL_TEXT_MENU_WRITE_MESSAGE_COUNTS,
    SHELL_TEXT_MENU_WRITE_LABEL_COUNTS,
    SHELL_TEXT_MENU_LOGO_SCREEN,
    SHELL_TEXT_MENU_EXPORT_PYTHON_ITEMS,
    SHELL_TEXT_MENU_APP_NAME_CONVERSION,
    SHELL_TEXT_MENU_MESSAGE_CHECK,
    // The About box.
    SHELL_TEXT_ABOUT_TITLE,
    SHELL_TEXT_ABOUT_PROMOTION,
    SHELL_TEXT_ABOUT_SIMULATOR_VERSION,
    SHELL_TEXT_ABOUT_OS_VERSION,
    SHELL_TEXT_ABOUT_WHAT,
    SHELL_TEXT_ABOUT_ARTWORK,
    SHELL_TEXT_ABOUT_FONTS,
    // Boxes of the window and of starting it ({1} a folder, a product title or a file).
    SHELL_TEXT_NO_FOLDER,
    SHELL_TEXT_MEMORY_NOT_SAVED,
    SHELL_TEXT_MEMORY_RETRY,
    SHELL_TEXT_MEMORY_CLOSE_ANYWAY,
    SHELL_TEXT_NEWER_VERSION,
    SHELL_TEXT_UNWRITABLE_FOLDER,
    SHELL_TEXT_FACE_UNREADABLE,
    SHELL_TEXT_OPEN_FOLDER_FAILED,
    // The developer commands' messages.
    SHELL_TEXT_KEYNAME_FOLDER_OUTSIDE,
    SHELL_TEXT_KEYLOG_OUTSIDE,
    SHELL_TEXT_KEYLOG_RECORD_FAILED,
    SHELL_TEXT_KEYLOG_PLAYING_TITLE,
    SHELL_TEXT_KEYLOG_PLAYBACK_TITLE,
    // The PC keys by name, and the face keys' tooltips and Keyboard page.
    SHELL_TEXT_KEY_BACKSPACE,
    SHELL_TEXT_KEY_TAB,
    SHELL_TEXT_KEY_ENTER,
    SHELL_TEXT_KEY_ESCAPE,
    SHELL_TEXT_KEY_PAGE_UP,
    SHELL_TEXT_KEY_PAGE_DOWN,
    SHELL_TEXT_KEY_END,
    SHELL_TEXT_KEY_HOME,
    SHELL_TEXT_KEY_LEFT,
    SHELL_TEXT_KEY_UP,
    SHELL_TEXT_KEY_RIGHT,
    SHELL_TEXT_KEY_DOWN,
    SHELL_TEXT_KEY_INSERT,
    SHELL_TEXT_KEY_DELETE,
    SHELL_TEXT_KEYS_OR,
    SHELL_TEXT_TOOLTIP_PC_KEY,
    SHELL_TEXT_TOOLTIP_NO_PC_KEY,
    SHELL_TEXT_TOOLTIP_ALPHA_LETTER,
    SHELL_TEXT_KEYBOARD_TITLE,
    SHELL_TEXT_KEYBOARD_HEADING,
    SHELL_TEXT_KEYBOARD_ARROWS,
    SHELL_TEXT_KEYBOARD_SAME_KEYS,
    SHELL_TEXT_KEYBOARD_NOTES,
    // A dropped Python file that cannot be read ({1} its name), and the caption of error boxes.
    SHELL_TEXT_DROP_OPEN_FAILED,
    SHELL_TEXT_ERROR_CAPTION,
    // A recorded key log (or its checkpoint files) that could not be written ({1} the log).
    SHELL_TEXT_KEYLOG_NOT_WRITTEN,
    // A file of an evaluation run that could not be written ({1} the file).
    SHELL_TEXT_EVAL_NOT_WRITTEN,
    SHELL_TEXT_COUNT
};

// A shell language as stored: 0 .. 6 as they are; anything else English.
ShellLanguage shell_language_valid(int32_t stored);

// The text id in the language (English where that table has none), with {1} and {2} replaced by
// first and second.
std::string shell_text(ShellTextId id, int32_t language, std::string_view first = {},
                       std::string_view second = {});

// The text as the language's table holds it, placeholders and all; empty when the table has
// none. For the tests that every language has every text.
std::string shell_text_raw(ShellTextId id, int32_t language);

// The language's name as it calls itself ("Deutsch", "中文"), for the Language menu.
std::string_view shell_language_own_name(int32_t language);
