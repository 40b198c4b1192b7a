// The context menu's items in both shell languages.
#include "shell/view_menu.h"

#include "shell/view_commands.h"

namespace {

PlatformMenuItem item(int32_t id, const char* english, const char* french, bool fr) {
    PlatformMenuItem m;
    m.id = id;
    m.text = fr ? french : english;
    return m;
}

PlatformMenuItem check(int32_t id, const char* english, const char* french, bool fr, bool checked) {
    PlatformMenuItem m = item(id, english, french, fr);
    m.checkable = true;
    m.checked = checked;
    return m;
}

PlatformMenuItem sub(const char* english, const char* french, bool fr,
                     std::vector<PlatformMenuItem> items) {
    PlatformMenuItem m;
    m.text = fr ? french : english;
    m.submenu = std::move(items);
    return m;
}

}  // namespace

std::vector<PlatformMenuItem> shell_view_menu(const ViewMenuState& s) {
    const bool fr = s.language == 1;
    std::vector<PlatformMenuItem> menu;
    menu.push_back(
        item(CMD_OPEN_FLASH_FOLDER, "Open Flash Folder (&O)", "Ouvrir le Dossier Flash (&O)", fr));
    menu.push_back(item(CMD_CAPTURE_SCREEN, "Capture Screen (&C)",
                        "\xC3\x89"
                        "cran de capture (&C)",
                        fr));
    menu.push_back(
        sub("Capture Setting (&S)", "R\xC3\xA9glage de Capture (&R)", fr,
            {check(CMD_CAPTURE_OUTER, "Outer Frame (&O)", "Cadre ext\xC3\xA9rieur (&C)", fr,
                   s.capture_outer == 1),
             check(CMD_CAPTURE_ZOOM1, "x1 Zoom (&1)", "Zoom x1 (&1)", fr, s.capture_zoom == 1),
             check(CMD_CAPTURE_ZOOM2, "x2 Zoom (&2)", "Zoom x2 (&2)", fr, s.capture_zoom == 2),
             check(CMD_CAPTURE_ZOOM3, "x3 Zoom (&3)", "Zoom x3 (&3)", fr, s.capture_zoom == 3)}));
    menu.push_back(
        sub("Language (&L)", "Langue (&L)", fr,
            {check(CMD_LANGUAGE_ENGLISH, "English(&E)", "English (&E)", fr, s.language == 0),
             check(CMD_LANGUAGE_FRENCH,
                   "Fran\xC3\xA7"
                   "ais(&F)",
                   "Fran\xC3\xA7"
                   "ais (&F)",
                   fr, s.language == 1)}));

    PlatformMenuItem calculator =
        item(CMD_MANUAL_CALCULATOR, "Calculator(&C)", "Calculatrice (&C)", fr);
    calculator.enabled = s.manual_url_set;
    PlatformMenuItem simulator = item(CMD_MANUAL_SIMULATOR, "Simulator(&S)", "Simulateur (&S)", fr);
    simulator.enabled = s.manual_file_present;
    menu.push_back(sub("Manual (&M)", "Manuel (&M)", fr, {calculator, simulator}));
    menu.push_back(item(CMD_KEYBOARD, "Keyboard (&K)...", "Clavier (&K)...", fr));
    if (s.developer) {
        // The developer commands have no translation: they are the same in both languages.
        const auto dev = [](int32_t id, const char* text, bool checked) {
            return check(id, text, text, false, checked);
        };
        const bool recording = s.keylog_state == 2;
        PlatformMenuItem script = item(CMD_START_KEY_SCRIPT, "Start key script", "", false);
        script.enabled = recording;
        menu.push_back(
            sub("Developer (&D)", "D\xC3\xA9veloppeur (&D)", fr,
                {dev(CMD_KEYLOG_WINDOW, "Key-log window", s.keylog_window_open),
                 dev(CMD_EVALTOOL_PLAY, "Key-log playback", s.keylog_state == 1),
                 dev(CMD_EVALTOOL_RECORD, "Key-log record", recording && !s.app_name_recording),
                 dev(CMD_EVALTOOL_RECORD_APP_NAMES, "Key-log record with application names",
                     recording && s.app_name_recording),
                 script, PlatformMenuItem{},
                 item(CMD_MESSAGE_COUNT_RESET, "Clear use counts", "", false),
                 item(CMD_MESSAGE_COUNT_OUTPUT, "Write message use counts", "", false),
                 item(CMD_FMENU_COUNT_OUTPUT, "Write label use counts", "", false),
                 item(CMD_SHOW_MAKER_LOGO, "Logo screen", "", false),
                 item(CMD_EXPORT_PYTHON_ITEMS, "Export Python items", "", false),
                 dev(CMD_APP_NAME_LOG_CONVERT, "Application-name log conversion",
                     s.app_name_conversion),
                 dev(CMD_MESSAGE_CHECK_DIALOG, "Message check", s.message_check_open)}));
    }
    menu.push_back(item(CMD_ABOUT, "About (&A)...", "\xC3\x80 propos (&P)...", fr));
    menu.push_back(item(CMD_EXIT, "Exit (&X)", "Quitter (&Q)", fr));
    return menu;
}
