// The RESET menu: the reset commands with their questions and result popups, and the scan of the
// storage memory's root folder that deletes add-ins, language files and other files by kind.
#include <cstdio>
#include <cstring>
#include <vector>

#include "appmgr/launcher.h"
#include "appmgr/startup.h"
#include "appmgr/sysapps/system/system_app.h"
#include "base/busy.h"
#include "base/display.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "storage/mcs_items.h"
#include "storage/memfile/setup_snapshot.h"
#include "sysui/busy_indicator.h"
#include "sysui/catalog.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel_path.h"
#include "sysui/key_wait.h"
#include "sysui/language_choice.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Each reset command asks its question, starts the break check and busy display, does its work and
// ends in a popup that waits for a key; a "no" leaves before anything is changed. Deletion by file
// kind goes through system_app_delete_files, which prepares the check folder and hands a kind
// number to system_app_scan_files, where the kKinds table decides what goes. The scan answers with
// a failure count or SCAN_BREAK, and scan_reported turns that into a message. Language choices are
// read before a reset and put back after it, so the order of these steps matters.
constexpr KeyMask SCREEN_MASK = 0xE7;
// Negative, so it cannot be mistaken for the scan's count of failed deletions, which is zero or
// more.
constexpr int32_t SCAN_BREAK = -46;
constexpr int32_t ERR_BREAK = 1;

// The order of the values matters: the menu loop accepts the range from RESET_SETUP to
// RESET_RESET1 and applies the exam check from RESET_ADDIN upwards, so a new code must be placed
// with both tests in mind.
enum ResetCode : int32_t {
    RESET_SETUP = 1,
    RESET_MAIN = 2,
    RESET_ADDIN = 3,
    RESET_STORAGE = 4,
    RESET_ADDIN_STORAGE = 5,
    RESET_MAIN_STORAGE = 6,
    RESET_INITIALIZE_ALL = 7,
    RESET_LANGUAGE_FILES = 8,
    RESET_PAGE_2 = 9,
    RESET_PAGE_1 = 10,
    RESET_RESET1 = 11,
};

// The values are indexes into KindRow::classes, whose slot 0 stands for no class.
enum FileClass : int { CLASS_ADDIN = 1, CLASS_OTHER = 2, CLASS_LANGUAGE = 3 };

enum : int32_t {
    MSG_RESET_OK = 528,
    MSG_FORMAT_OK = 729,
    MSG_FORMAT_DONE = 730,
    MSG_SD_CARD = 347,
    MSG_RESET_DONE = 532,
    MSG_SETUP = 341,
    MSG_MAIN = 342,
    MSG_ADDIN = 344,
    MSG_STORAGE = 345,
    MSG_INITIALIZE = 346,
    MSG_DELETE_OK = 1939,
    MSG_LANGUAGE_FILE = 1940,
    MSG_DELETE_DONE = 1941,
    MSG_LANGUAGE_FILE_DONE = 1942,
    MSG_RESET1 = 3124,
};

// The first number is the heading, drawn in blue, and a 0 leaves its line blank.
constexpr int32_t kPage1[7] = {335, 336, 337, 338, 339, 526, 527};
constexpr int32_t kPage2[7] = {335, 651, 652, 1938, 3116, 0, 527};

constexpr char ROOT[] = "\\\\fls0";
constexpr char CHECK_FOLDER[] = "\\\\fls0\\_chkFdr";

// Which classes and folders each deletion kind removes.
struct KindRow {
    bool classes[4];  // by FileClass
    bool folders;
    bool breakable;
};
// The kind number is the index, and row 0 only fills the place below kind 1. Adding a kind also
// means widening the range test in system_app_scan_files.
constexpr KindRow kKinds[7] = {
    {{false, false, false, false}, false, false},
    {{false, true, false, false}, false, true},  // 1 add-ins
    {{false, false, true, false}, true, true},   // 2 other files and folders
    {{false, false, false, true}, false, true},  // 3 language files
    {{false, true, true, false}, true, true},    // 4 add-ins, other files and folders
    {{false, true, true, true}, true, false},    // 5 everything
    {{false, true, true, false}, true, false},   // 6 as 4, without AC
};

void draw_page(int page) {
    disp_fill_content(COLOR_WHITE);
    const int32_t* lines = page == 0 ? kPage1 : kPage2;
    for (int line = 0; line < 7; ++line)
        if (lines[line] != 0)
            system_draw_line(lines[line], line * TEXT_CELL_HEIGHT,
                             line == 0 ? COLOR_BLUE : COLOR_BLACK, false);
}

void result_popup(int32_t line1, int32_t name1, int32_t name2, bool hold_menu) {
    const int32_t lines[5] = {line1, name1, name2, 0, MEMMGR_MSG_PRESS_EXIT};
    TextPrintState state{};
    (void)popup_open_saving_state(&state, 5, nullptr);
    // Popup lines count from 1 and a zero message is skipped, so an unused second name just leaves
    // a gap.
    for (int line = 0; line < 5; ++line)
        if (lines[line] != 0) (void)popup_print_msg(lines[line], 5, 1, line + 1);
    // While the result of a whole reset shows, MENU does not leave the application.
    const uint8_t menu_state = launcher_state.menu_state;
    if (hold_menu) launcher_state.menu_state = 3;
    (void)system_app_wait_key();
    // The earlier value is put back as soon as the key arrives, so the hold lasts no longer than
    // the popup.
    if (hold_menu) launcher_state.menu_state = menu_state;
    (void)popup_close();
    text_state_restore(&state);
}

void clear_status() {
    status_clear_text(1);
}

// Main memory and the settings as a fresh start has them, keeping the message language.
void reset_main_memory() {
    // Read first, because the calls below reset both language choices. Only the message language
    // is taken back afterwards; the menu language stays as its reset leaves it.
    const int32_t language = msg_current_language();
    app_language_set(0);
    app_language_set(1);
    app_settings_reset();
    mcs_reset();
    catalog_reset();
    system_language_choose(language);
    clear_status();
}

// A scan that AC stopped shows "Break" instead of the result; a file that could not be deleted
// is reported rather than passed over as if the reset had done its work.
bool scan_reported(int32_t result) {
    if (result == SCAN_BREAK) {
        (void)err_box(ERR_BREAK, 1);
        return false;
    }
    // A positive value counts the entries that could not be deleted: 3 brings up the notice and
    // answers false, 0 goes on to the caller's result popup.
    if (result > 0) {
        memmgr_message_popup(MEMMGR_MSG_PROTECTED_1, MEMMGR_MSG_PROTECTED_2, MEMMGR_MSG_PROTECTED_3,
                             MEMMGR_MSG_PRESS_EXIT);
        return false;
    }
    return true;
}

// After the questions, before the work: break checking on and the busy indicator's first frame,
// whatever the command.
void work_begins() {
    (void)busy_arm_break();
    busy_draw_first_frame();
}

void reset_power_and_battery() {
    system_backlight_duration = 1;
    system_battery_type = 1;
}

bool language_file_in_use() {
    // A file counts as in use either through an index beyond the built-in ranges or through a
    // recorded file name; one of the four signs is enough.
    return msg_current_language() >= MSG_LANGUAGE_COUNT ||
           msg_current_label_set() >= MSG_LABEL_SET_COUNT ||
           msg_language_file_choice().name[0] != 0 || msg_label_file_choice().name[0] != 0;
}

// Add-In (kind 1) and Storage Memory (kind 2): one question, one scan, one result.
void reset_files(int32_t name, int kind) {
    const int32_t q[5] = {MSG_RESET_OK, name, 0, MEMMGR_MSG_YES_F1, MEMMGR_MSG_NO_F6};
    if (!system_question(5, q, 5)) return;
    work_begins();
    // On a break or a failure scan_reported has already shown its own message, so the result popup
    // is skipped.
    if (!scan_reported(system_app_delete_files(kind))) return;
    result_popup(MSG_RESET_DONE, name, 0, false);
}

// Runs one command after its question; answers after the result popup.
void run(int32_t code) {
    // The questions belong to the individual commands, not to this switch. The two page codes do
    // not get here, since the menu loop handles them first.
    switch (code) {
        case RESET_SETUP:
            system_app_reset_setup();
            return;
        case RESET_MAIN:
            system_app_reset_main();
            return;
        case RESET_ADDIN:
            system_app_reset_addins();
            return;
        case RESET_STORAGE:
            system_app_reset_storage();
            return;
        case RESET_ADDIN_STORAGE:
            system_app_reset_addin_storage();
            return;
        case RESET_MAIN_STORAGE:
            system_app_reset_main_storage();
            return;
        case RESET_INITIALIZE_ALL:
            system_app_initialize_all();
            return;
        case RESET_LANGUAGE_FILES:
            system_app_delete_language_files();
            return;
        case RESET_RESET1:
            system_app_reset1();
            return;
        default:
            return;
    }
}

}  // namespace

void system_app_reset_setup() {
    const int32_t q[5] = {MSG_RESET_OK, MSG_SETUP, 0, MEMMGR_MSG_YES_F1, MEMMGR_MSG_NO_F6};
    if (!system_question(5, q, 5)) return;
    work_begins();
    memfile_setup_defaults();
    result_popup(MSG_RESET_DONE, MSG_SETUP, 0, false);
}

void system_app_reset_main() {
    const int32_t q[5] = {MSG_RESET_OK, MSG_MAIN, 0, MEMMGR_MSG_YES_F1, MEMMGR_MSG_NO_F6};
    if (!system_question(5, q, 5)) return;
    work_begins();
    reset_main_memory();
    result_popup(MSG_RESET_DONE, MSG_MAIN, 0, false);
}

void system_app_reset_addin_storage() {
    const int32_t q[5] = {MSG_RESET_OK, MSG_ADDIN, MSG_STORAGE, MEMMGR_MSG_YES_F1,
                          MEMMGR_MSG_NO_F6};
    // The second question is asked only after a yes to the first, and a no to either leaves
    // everything untouched.
    if (!system_question(5, q, 5) || system_app_confirm_addin_delete() == 0) return;
    work_begins();
    const int32_t language = msg_current_language();
    app_language_set(0);
    app_language_set(1);
    const int32_t r = system_app_delete_files(4);
    // The message language is put back before the result is looked at, so a broken or failed scan
    // still leaves it as the user had it.
    system_language_choose(language);
    if (!scan_reported(r)) return;
    result_popup(MSG_RESET_DONE, MSG_ADDIN, MSG_STORAGE, false);
}

void system_app_reset_main_storage() {
    const int32_t q[5] = {MSG_RESET_OK, MSG_MAIN, MSG_STORAGE, MEMMGR_MSG_YES_F1, MEMMGR_MSG_NO_F6};
    if (!system_question(5, q, 5)) return;
    work_begins();
    reset_main_memory();
    user_name_record = UserNameRecord{};
    // Main memory and the user name are already reset here, so stopping the scan saves only files
    // not yet reached. Kind 2 leaves add-ins and language files in place.
    if (!scan_reported(system_app_delete_files(2))) return;
    clear_status();
    result_popup(MSG_RESET_DONE, MSG_MAIN, MSG_STORAGE, false);
}

void system_app_initialize_all() {
    const int32_t q[5] = {MSG_RESET_OK, MSG_INITIALIZE, 0, MEMMGR_MSG_YES_F1, MEMMGR_MSG_NO_F6};
    if (!system_question(5, q, 5) || system_app_confirm_addin_delete() == 0) return;
    work_begins();
    app_reset_all();
    reset_power_and_battery();
    FlsChar check[FLS_PATH_BUFFER];
    filesel_wpath_set(check, CHECK_FOLDER);
    FlsFileInfo info{};
    // The name alone is not enough: an entry called _chkFdr counts only when its type bits say it
    // is a folder.
    const bool check_folder =
        fls_info(check, &info) == 0 && (info.type_word & FLS_ATTR_TYPE_MASK) == FLS_TYPE_FOLDER;
    // When the check folder exists or a language file is in use, the scan of kind 4 is used
    // because it passes over both that folder and language files.
    if (check_folder || language_file_in_use()) {
        if (!scan_reported(system_app_delete_files(4))) return;
    } else {
        (void)fls_delete_host_files();
    }
    clear_status();
    result_popup(MSG_RESET_DONE, MSG_INITIALIZE, 0, true);
}

void system_app_delete_language_files() {
    const int32_t q[5] = {MSG_DELETE_OK, MSG_LANGUAGE_FILE, 0, MEMMGR_MSG_YES_F1, MEMMGR_MSG_NO_F6};
    if (!system_question(5, q, 5)) return;
    work_begins();
    // The result is held back until the language choices and the screen have been renewed, since
    // even a stopped scan may already have deleted the file in use.
    const int32_t r = system_app_delete_files(3);
    if (msg_language_file_choice().name[0] != 0) app_language_set(0);
    if (msg_label_file_choice().name[0] != 0) app_language_set(1);
    // This command sits on the second page, so that page and the function keys are drawn again in
    // the language now in force.
    system_app_reset_menu_draw2();
    fkey_draw_bar();
    if (!scan_reported(r)) return;
    result_popup(MSG_DELETE_DONE, MSG_LANGUAGE_FILE_DONE, 0, false);
}

void system_app_reset1() {
    const int32_t q[6] = {MSG_RESET_OK, 3117, 3118, 3119, MEMMGR_MSG_YES_F1, MEMMGR_MSG_NO_F6};
    if (!system_question(6, q, 6) || system_app_confirm_reset1() == 0) return;
    work_begins();
    app_reset_settings_keep();
    reset_power_and_battery();
    // Kind 6 spares language files and kind 5 deletes them. Language 7 with set 0 gives kind 6;
    // language 3 with set 1 gives kind 5. AC stops neither, as both rows are marked not breakable.
    const int kind = msg_current_language() > 6 || msg_current_label_set() > 2 ? 6 : 5;
    (void)scan_reported(system_app_delete_files(kind));
    clear_status();
    result_popup(MSG_RESET_DONE, MSG_RESET1, 0, true);
}

void system_app_reset_addins() {
    reset_files(MSG_ADDIN, 1);
}

void system_app_reset_storage() {
    reset_files(MSG_STORAGE, 2);
}

int system_app_confirm_addin_delete() {
    const int32_t lines[6] = {897, 898, 3342, 3343, 3344, 2175};
    return system_question(6, lines, 6) ? 1 : 0;
}

int system_app_confirm_reset1() {
    const int32_t lines[6] = {3120, 3121, 3122, 3123, MEMMGR_MSG_YES_F1, MEMMGR_MSG_NO_F6};
    return system_question(6, lines, 6) ? 1 : 0;
}

void system_app_reset_menu_draw() {
    draw_page(0);
}

void system_app_reset_menu_draw2() {
    draw_page(1);
}

int system_app_addin_file(const uint16_t* path) {
    const int32_t dot = fls_wstr_find_char(path, '.');
    // The extension must be exactly three characters. In \\fls0\GAME.JA3 the dot is at 11 and the
    // length is 15, so 15 - 11 - 1 = 3 passes; a name without a dot is an other file.
    if (dot < 0 || fls_wstrlen(path) - dot - 1 != 3) return CLASS_OTHER;
    char ext[4] = {};
    for (int i = 0; i < 3; ++i) {
        char c = static_cast<char>(path[dot + 1 + i] & 0xFF);
        // Folding to lower case lets JA3 and ja3 compare equal. The array starts zeroed, so its
        // fourth byte ends the string.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        ext[i] = c;
    }
    if (std::strcmp(ext, "ja3") == 0) return CLASS_ADDIN;
    if (std::strcmp(ext, "jl3") == 0) return CLASS_LANGUAGE;
    return CLASS_OTHER;
}

void system_app_format_card() {
    const int32_t question[5] = {MSG_FORMAT_OK, MSG_SD_CARD, 0, MEMMGR_MSG_YES_F1,
                                 MEMMGR_MSG_NO_F6};
    if (!system_question(5, question, 5)) return;
    memmgr_message_popup(MSG_FORMAT_DONE, MSG_SD_CARD, 0, MEMMGR_MSG_PRESS_EXIT);
}

void system_app_restore_check_folder() {
    static constexpr const char* kPaths[8] = {
        "", "\\1Pict", "\\2Txt", "\\3CSV", "\\4Memory", "\\5Others", "\\ATypePict", "\\BTypePict"};
    for (const char* tail : kPaths) {
        char source[64], target[64];
        // The longest path, \\fls0\_tmpFdr\BTypePict, has 24 characters and fits well within the
        // 64.
        std::snprintf(source, sizeof source, "\\\\fls0\\_tmpFdr%s", tail);
        std::snprintf(target, sizeof target, "\\\\fls0\\_chkFdr%s", tail);
        FlsChar source16[FLS_PATH_BUFFER], target16[FLS_PATH_BUFFER];
        filesel_wpath_set(source16, source);
        filesel_wpath_set(target16, target);
        FlsFileInfo info{};
        if (fls_info(target16, &info) == 0) (void)fls_copy(source16, target16);
    }
}

int32_t system_app_scan_files(const uint16_t* root, int kind) {
    // This keeps the table index in range. An unknown kind deletes nothing and answers 0, which
    // callers read as success.
    if (kind < 1 || kind > 6) return 0;
    const KindRow& row = kKinds[kind];
    FlsChar pattern[FLS_PATH_BUFFER];
    fls_wstr_copy(root, pattern);
    (void)filesel_wpath_append(pattern, "\\*.*");
    // The names first: deleting while the folder is listed would move the listing under us.
    struct Found {
        char name[FLS_PATH_BUFFER];
        bool folder;
    };
    std::vector<Found> found;
    FlsChar name16[FLS_PATH_BUFFER];
    FlsFileInfo info{};
    FlsSearch search = 0;
    int32_t r = fls_find_first(pattern, &search, name16, &info);
    // A listing that does not start hands its own code to the caller; the search is closed on this
    // path as well.
    if (r != 0) {
        (void)fls_find_close(search);
        return r;
    }
    // The step to the next entry stands in the loop header, so each continue below still advances
    // the listing.
    for (; r == 0; r = fls_find_next(search, name16, &info)) {
        const uint16_t type = info.type_word & FLS_ATTR_TYPE_MASK;
        if (type == FLS_TYPE_CURRENT || type == FLS_TYPE_PARENT || type == FLS_TYPE_VOLUME)
            continue;
        Found f{};
        filesel_wpath_narrow(f.name, name16, sizeof f.name);
        // "." and ".." never name something to delete, whatever type the listing gives them.
        if (f.name[0] == 0 || std::strcmp(f.name, ".") == 0 || std::strcmp(f.name, "..") == 0)
            continue;
        f.folder = type == FLS_TYPE_FOLDER;
        found.push_back(f);
    }
    (void)fls_find_close(search);
    // Read-only protection is lifted for the deletions only. The loop leaves by break rather than
    // return, so that the line restoring this value is reached on every way out.
    const int32_t keep = fls_keep_readonly;
    fls_keep_readonly = 0;
    int32_t failures = 0;
    int32_t result = 0;
    for (const Found& f : found) {
        // The call stands first so that it runs for each entry reached, even for kinds that cannot
        // be stopped; the other order would skip it for kinds 5 and 6.
        if (busy_tick_check_break() != 0 && row.breakable) {
            result = SCAN_BREAK;
            break;
        }
        FlsChar path[FLS_PATH_BUFFER];
        fls_wstr_copy(root, path);
        // An entry whose full path does not fit cannot be deleted, so it is counted as a failure
        // and the scan goes on.
        if (!filesel_wpath_append(path, "\\") || !filesel_wpath_append(path, f.name)) {
            ++failures;
            continue;
        }
        if (f.folder) {
            if (!row.folders) continue;
            char narrow[FLS_PATH_BUFFER];
            filesel_wpath_narrow(narrow, path, sizeof narrow);
            // The check folder survives every kind, whatever the case of its letters, even when
            // other folders are removed.
            if (strcasecmp(narrow, CHECK_FOLDER) == 0) continue;
        } else if (!row.classes[system_app_addin_file(path)]) {
            // Kind 4, for example, has false in the language slot, so a jl3 file is passed over
            // without counting as a failure.
            continue;
        }
        const int32_t d = fls_delete(path);
        if (d == SCAN_BREAK) {
            result = SCAN_BREAK;
            break;
        }
        // One failure does not end the scan: with 2 undeletable files among 5, the other 3 still
        // go and the answer is 2.
        if (d != 0) ++failures;
    }
    fls_keep_readonly = keep;
    // A break takes precedence, so failures counted before it are not reported.
    if (result == SCAN_BREAK) return result;
    return failures;
}

int32_t system_app_delete_files(int kind) {
    // This has to come before the scan, because a kind that removes folders would delete _tmpFdr,
    // the source of these copies.
    system_app_restore_check_folder();
    (void)busy_arm_break();
    busy_draw_first_frame();
    // The root path has 6 characters and a terminator, which fits in 8.
    FlsChar root[8];
    filesel_wpath_set(root, ROOT);
    return system_app_scan_files(root, kind);
}

void system_app_reset_menu() {
    FkeyMenu menus[2];
    const int16_t l0[6] = {996, 791, 997, 1000, 998, 6};
    const int32_t c0[6] = {RESET_SETUP,   RESET_MAIN,          RESET_ADDIN,
                           RESET_STORAGE, RESET_ADDIN_STORAGE, RESET_PAGE_2};
    const int16_t l1[6] = {999, 949, 990, 1379, 0, 6};
    const int32_t c1[6] = {
        RESET_MAIN_STORAGE, RESET_INITIALIZE_ALL, RESET_LANGUAGE_FILES, RESET_RESET1, 0,
        RESET_PAGE_1};
    menus[0] = system_menu(l0, c0);
    menus[1] = system_menu(l1, c1);
    SystemScreen screen{};
    system_screen_enter(&screen, SCREEN_MASK, menus, 0, 1);
    int page = 0;
    system_app_reset_menu_draw();
    for (;;) {
        fkey_draw_bar();
        KeyCode code = 0;
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
        // The page codes 9 and 10 lie inside the command range tested below, so they have to be
        // taken out first.
        if (code == RESET_PAGE_2 || code == RESET_PAGE_1) {
            page = code == RESET_PAGE_2 ? 1 : 0;
            if (page == 0) {
                system_app_reset_menu_draw();
            } else {
                system_app_reset_menu_draw2();
            }
            system_screen_switch(page);
            continue;
        }
        if (code < RESET_SETUP || code > RESET_RESET1) continue;
        // Setup and main memory resets, codes 1 and 2, skip this check; for the others a true
        // answer drops the command before its question appears.
        if (code >= RESET_ADDIN && system_exam_refused()) continue;
        run(code);
    }
    system_screen_leave(&screen);
}
