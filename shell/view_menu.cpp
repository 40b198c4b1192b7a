// The context menu's items in the shell language.
#include "shell/view_menu.h"

#include <string>

#include "shell/shell_texts.h"
#include "shell/view_commands.h"

namespace {

// Only the command and the text are filled in here. Every other field keeps its default, and a
// caller that needs a greyed item, as the manual entries do, changes enabled afterwards.
PlatformMenuItem item(int32_t id, ShellTextId text, int32_t language) {
    PlatformMenuItem m;
    m.id = id;
    m.text = shell_text(text, language);
    return m;
}

PlatformMenuItem check(int32_t id, ShellTextId text, int32_t language, bool checked) {
    PlatformMenuItem m = item(id, text, language);
    // checkable is set apart from checked, so an item whose setting is off is still marked as one
    // that can carry a check.
    m.checkable = true;
    m.checked = checked;
    return m;
}

// The heading of a submenu gets no id because it carries out nothing itself; only the items moved
// into it have commands.
PlatformMenuItem sub(ShellTextId text, int32_t language, std::vector<PlatformMenuItem> items) {
    PlatformMenuItem m;
    m.text = shell_text(text, language);
    m.submenu = std::move(items);
    return m;
}

// One row ties a Language command to its shell language and its mnemonic letter. The table is read
// in both directions: language_items goes from row to menu item, shell_view_language_command from
// command to language.
struct LanguageEntry {
    int32_t command;
    ShellLanguage language;
    char mnemonic;
};

// In the order of the calculator's Language screen, each under the name it calls itself.
constexpr LanguageEntry LANGUAGE_ENTRIES[] = {
    {CMD_LANGUAGE_ENGLISH, SHELL_LANG_ENGLISH, 'E'},
    {CMD_LANGUAGE_SPANISH, SHELL_LANG_SPANISH, 'S'},
    {CMD_LANGUAGE_GERMAN, SHELL_LANG_GERMAN, 'D'},
    {CMD_LANGUAGE_FRENCH, SHELL_LANG_FRENCH, 'F'},
    {CMD_LANGUAGE_PORTUGUESE, SHELL_LANG_PORTUGUESE, 'P'},
    {CMD_LANGUAGE_CHINESE, SHELL_LANG_CHINESE, 'C'},
    {CMD_LANGUAGE_ITALIAN, SHELL_LANG_ITALIAN, 'I'},
};

std::vector<PlatformMenuItem> language_items(int32_t shell_language) {
    // The English and Chinese menus write the mnemonic straight after the name, the others
    // after a blank ("English(&E)" against "English (&E)").
    const bool tight = shell_language == SHELL_LANG_ENGLISH || shell_language == SHELL_LANG_CHINESE;
    std::vector<PlatformMenuItem> items;
    for (const LanguageEntry& entry : LANGUAGE_ENTRIES) {
        // The item's text does not pass through shell_text, because a language's own name is the
        // same in every shell language. With German as the shell language the French row ends in "
        // (&F)" and stays unchecked, while the German row is checked.
        PlatformMenuItem m;
        m.id = entry.command;
        m.text = std::string(shell_language_own_name(entry.language)) + (tight ? "(&" : " (&") +
                 entry.mnemonic + ")";
        m.checkable = true;
        m.checked = shell_language == entry.language;
        items.push_back(m);
    }
    return items;
}

}  // namespace

std::vector<PlatformMenuItem> shell_view_menu(const ViewMenuState& s) {
    // The checked language is used for all texts and for the Language submenu alike, so the check
    // mark there agrees with the language the menu is written in.
    const int32_t lang = shell_language_valid(s.language);
    std::vector<PlatformMenuItem> menu;
    menu.push_back(item(CMD_OPEN_FLASH_FOLDER, SHELL_TEXT_MENU_OPEN_FLASH_FOLDER, lang));
    menu.push_back(item(CMD_CAPTURE_SCREEN, SHELL_TEXT_MENU_CAPTURE_SCREEN, lang));
    // The outer frame is a switch of its own, while the three zoom items compare one value, so no
    // two of them can be checked together. A zoom outside 1..3 leaves all three unchecked.
    menu.push_back(
        sub(SHELL_TEXT_MENU_CAPTURE_SETTING, lang,
            {check(CMD_CAPTURE_OUTER, SHELL_TEXT_MENU_OUTER_FRAME, lang, s.capture_outer == 1),
             check(CMD_CAPTURE_ZOOM1, SHELL_TEXT_MENU_ZOOM1, lang, s.capture_zoom == 1),
             check(CMD_CAPTURE_ZOOM2, SHELL_TEXT_MENU_ZOOM2, lang, s.capture_zoom == 2),
             check(CMD_CAPTURE_ZOOM3, SHELL_TEXT_MENU_ZOOM3, lang, s.capture_zoom == 3)}));
    menu.push_back(sub(SHELL_TEXT_MENU_LANGUAGE, lang, language_items(lang)));

    PlatformMenuItem calculator =
        item(CMD_MANUAL_CALCULATOR, SHELL_TEXT_MENU_MANUAL_CALCULATOR, lang);
    // Both manual items stay in the menu and are only disabled when their target is not there, so
    // the submenu keeps its shape.
    calculator.enabled = s.manual_url_set;
    PlatformMenuItem simulator = item(CMD_MANUAL_SIMULATOR, SHELL_TEXT_MENU_MANUAL_SIMULATOR, lang);
    simulator.enabled = s.manual_file_present;
    menu.push_back(sub(SHELL_TEXT_MENU_MANUAL, lang, {calculator, simulator}));
    menu.push_back(item(CMD_KEYBOARD, SHELL_TEXT_MENU_KEYBOARD, lang));
    if (s.developer) {
        // State 2 covers both kinds of recording, and app_name_recording tells them apart. In
        // state 2 with app_name_recording set, the second record item is checked and the plain one
        // is not; in state 1 only playback is checked.
        const bool recording = s.keylog_state == 2;
        PlatformMenuItem script =
            item(CMD_START_KEY_SCRIPT, SHELL_TEXT_MENU_START_KEY_SCRIPT, lang);
        // The key script can be started only while a recording runs, of either kind.
        script.enabled = recording;
        menu.push_back(sub(
            SHELL_TEXT_MENU_DEVELOPER, lang,
            {check(CMD_KEYLOG_WINDOW, SHELL_TEXT_MENU_KEYLOG_WINDOW, lang, s.keylog_window_open),
             check(CMD_EVALTOOL_PLAY, SHELL_TEXT_MENU_KEYLOG_PLAYBACK, lang, s.keylog_state == 1),
             check(CMD_EVALTOOL_RECORD, SHELL_TEXT_MENU_KEYLOG_RECORD, lang,
                   recording && !s.app_name_recording),
             check(CMD_EVALTOOL_RECORD_APP_NAMES, SHELL_TEXT_MENU_KEYLOG_RECORD_APP_NAMES, lang,
                   recording && s.app_name_recording),
             script, PlatformMenuItem{},
             item(CMD_MESSAGE_COUNT_RESET, SHELL_TEXT_MENU_CLEAR_USE_COUNTS, lang),
             item(CMD_MESSAGE_COUNT_OUTPUT, SHELL_TEXT_MENU_WRITE_MESSAGE_COUNTS, lang),
             item(CMD_FMENU_COUNT_OUTPUT, SHELL_TEXT_MENU_WRITE_LABEL_COUNTS, lang),
             item(CMD_SHOW_MAKER_LOGO, SHELL_TEXT_MENU_LOGO_SCREEN, lang),
             item(CMD_EXPORT_PYTHON_ITEMS, SHELL_TEXT_MENU_EXPORT_PYTHON_ITEMS, lang),
             check(CMD_APP_NAME_LOG_CONVERT, SHELL_TEXT_MENU_APP_NAME_CONVERSION, lang,
                   s.app_name_conversion),
             check(CMD_MESSAGE_CHECK_DIALOG, SHELL_TEXT_MENU_MESSAGE_CHECK, lang,
                   s.message_check_open)}));
    }
    menu.push_back(item(CMD_ABOUT, SHELL_TEXT_MENU_ABOUT, lang));
    menu.push_back(item(CMD_EXIT, SHELL_TEXT_MENU_EXIT, lang));
    return menu;
}

// This is the way back from a chosen command to its language, through the same rows that built the
// submenu.
int32_t shell_view_language_command(int32_t id) {
    for (const LanguageEntry& entry : LANGUAGE_ENTRIES) {
        if (entry.command == id) return entry.language;
    }
    // Any id without a row ends here, so a caller can try every command and go on when the answer
    // is -1.
    return -1;
}
