// Start-up checks, the settings reset and the language choice (see startup.h).
#include "appmgr/startup.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "appmgr/idle_save.h"
#include "appmgr/launcher.h"
#include "appmgr/main_menu.h"
#include "appmgr/startup_texts.h"
#include "appmgr/strip_host.h"
#include "appmgr/sysapps/system/system_app.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/files/csv_field.h"
#include "storage/files/flash_image.h"
#include "storage/files/fls_types.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/memfile/mainmem_image.h"
#include "storage/memfile/memfile_format.h"
#include "storage/memfile/memfile_group_list.h"
#include "sysui/catalog.h"
#include "sysui/exam_mode.h"
#include "sysui/filesel/mated_csv.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/language_choice.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

char init_marker[8] = {};

// The main-memory image of this run (empty without a user folder), and whether the one read at
// start was damaged, for the notice of the next start-up check.
std::filesystem::path image_file;
bool image_damaged = false;

// An image read without its damaged items: what was left out, the name its damaged copy is
// kept under (empty when none could be kept), and whether what was read is on the PC again.
struct ImageRepair {
    bool pending = false;
    bool saved = false;
    MemfileImageDamage damage;
    std::string kept;
};
ImageRepair image_repair;

// Messages of the start-up notices.
constexpr int32_t MSG_PRESS_MENU = 10;  // "Press [MENU] KEY "
// The frame of the notices and the x of their lines; the image notice is a line longer.
constexpr int32_t NOTICE_LEFT = 27;
constexpr int32_t NOTICE_TOP = 9;
constexpr int32_t NOTICE_RIGHT = 357;
constexpr int32_t NOTICE_BOTTOM = 153;
constexpr int32_t IMAGE_NOTICE_BOTTOM = 177;
constexpr int32_t NOTICE_X = 36;
constexpr int32_t NOTICE_LINE = 24;       // the height of a line, and the y of the first
constexpr int32_t NOTICE_TEXT_END = 341;  // 17 columns: the texts end inside the frame

// What the last save answered, for the host that closes after the calculator side stopped.
std::atomic<int32_t> last_save_result{0};

// The host's folder for the image and the settings files, beside the flash folder.
constexpr char BACKUP_FOLDER[] = "BackupUserData";

void write_marker() {
    std::memcpy(init_marker, APP_INIT_MARKER, sizeof init_marker);
}

void power_defaults() {
    app_settings.power_off_time = 1200;
    app_settings.power_word = 3;
    app_settings.backlight_level = 3;
}

void select_model_defaults() {
    msg_init_default_language();
    msg_init_default_label_set();
    app_language_index_store(msg_current_language());
}

// The language a start begins with: the one the settings file keeps ("Lang"; the host answers
// the desktop's language when there is none yet), else the model's default; the menu language
// is the one of the same name. The label set is not kept between runs, so a start in English on
// the French model would otherwise draw French labels under English messages.
void select_start_language() {
    select_model_defaults();
    const int32_t stored = host_saved_language();
    if (stored >= 0 && stored < MSG_LANGUAGE_COUNT) {
        app_language_index_store(stored);
        msg_select_language(stored);
    }
    system_match_menu_language(msg_current_language());
}

void csv_defaults() {
    app_settings.csv = 1;
    app_settings.csv_separator = ',';
    app_settings.csv_separator_aux[0] = 0x40;
    app_settings.csv_separator_aux[1] = 0;
    csv_settings_reset();  // the transfer's own copy: comma and decimal point
}

// Settings reset and main-memory reset as step 1 of the start-up does them. The language stays
// the one the start began with: a damaged image does not change the language a person chose.
void reset_settings_for_startup() {
    select_start_language();
    power_defaults();
    app_settings_reset();
    mcs_reset();
    csv_defaults();
}

}  // namespace

void app_system_load() {
    select_start_language();
    power_defaults();
    app_settings_reset();
    mcs_reset();
    const int32_t loaded = app_mainmem_image_load();
    host_restore_saved_state();
    // Every start begins with the first CSV format (comma and decimal point), whatever the
    // settings file kept; the format chosen on the CSV screen holds for the run.
    app_csv_setting_apply(MATED_CSV_COMMA_POINT);
    // What the image held is on the PC already; the next change is written when idle. What was
    // read of a damaged image is written at the first idle moment unless the load wrote it.
    if (loaded != MEMFILE_IMAGE_RECORDS_DAMAGED || image_repair.saved) app_idle_save_mark_saved();
}

int32_t app_csv_setting() {
    return mated_csv_setting_code();
}

void app_csv_setting_apply(int32_t setting) {
    mated_csv_apply_setting(setting);
    app_settings.csv = mated_csv_setting_code();
}

int32_t app_mainmem_image_load() {
    const std::filesystem::path user = host_user_folder();
    image_file = user.empty() ? std::filesystem::path{} : user / BACKUP_FOLDER / MEMFILE_IMAGE_NAME;
    if (image_file.empty()) return FLS_ERR_NOT_FOUND;
    MemfileImageDamage damage;
    const int32_t result = memfile_image_load(image_file, &damage);
    if (result == 0 || result == FLS_ERR_NOT_FOUND) return result;
    if (result == MEMFILE_IMAGE_RECORDS_DAMAGED) {
        // Main memory holds every item that stood whole. The damaged file is kept for the
        // person, then the image is written from what was read, so that the next start meets
        // no damage and a kill before the next save loses nothing.
        image_repair = ImageRepair{};
        image_repair.kept = memfile_image_keep_copy(image_file);
        image_repair.saved = !image_repair.kept.empty() && memfile_image_save(image_file) == 0;
        image_repair.damage = std::move(damage);
        image_repair.pending = true;
        return result;
    }
    // Whatever the reader stored before it stopped is not trusted; the file stays for the user.
    (void)memfile_image_set_aside(image_file);
    mcs_reset();
    system_state_reset();
    mcs_alpha_reset();
    image_damaged = true;
    return result;
}

int32_t app_mainmem_image_save() {
    last_save_result.store(0);
    if (image_file.empty()) return 0;
    if (exam_state.load() == 1 && exam_variant.load() == 2) return 0;
    std::error_code error;
    std::filesystem::create_directories(image_file.parent_path(), error);
    const int32_t result = memfile_image_save(image_file);
    last_save_result.store(result);
    if (result != 0) {
        char text[160];
        std::snprintf(text, sizeof text, "Main memory could not be saved (%d)", result);
        debug_trace_text(reinterpret_cast<const uint8_t*>(text));
    }
    return result;
}

int32_t app_mainmem_image_last_save() {
    return last_save_result.load();
}

void app_settings_reset() {
    system_state_reset();
    item_alpha_clear();

    AppSettings& s = app_settings;
    s.conversion_category = 31071;
    s.conversion_page = 1;
    s.link_cable = 0;
    s.link_wakeup = 1;
    s.link_capture = 0;
    s.link_transfer = 0;
    s.light = 0;
    csv_defaults();
    s.save_format = 0;
    s.mat = 1;
    s.math_edit_mode = 0x101;
    s.catalog_word = 0;
    s.logger_flag = 0;
    s.graph_flag = 1;
    s.display_byte = 0xFD;
    catalog_position_reset();

    if (exam_state.load() != 3) write_marker();

    status_flags_op(0, nullptr, nullptr, 0);
    popup_stack_clear();
    AppStatusBarSwitch = 1;
    status_area_state(0, nullptr, nullptr);
    // No display-mode request left pending, the function-key labels in black.
    status_display_mode = 0;
    (void)fkey_label_style(0, 0);
    if (exam_state.load() == 1) {
        s.link_cable = 1;
        s.exam_start_time = host_calendar_time_s();
    }
}

void app_reset_all() {
    power_defaults();
    app_settings_reset();
    mcs_reset();
    catalog_history(CATALOG_HISTORY_CLEAR_ALL, nullptr, 0);
}

void app_reset_settings_keep() {
    const int32_t power_off_time = app_settings.power_off_time;
    const int32_t backlight = app_settings.backlight_level;
    app_reset_all();
    app_settings.power_off_time = power_off_time;
    app_settings.backlight_level = backlight;
}

int app_os_startup() {
    int result = 0;
    if (app_init_marker_present()) {
        app_language_set(0);
        app_language_set(1);
    } else {
        reset_settings_for_startup();
        result |= APP_STARTUP_SETTINGS_RESET;
    }

    const bool marker_missing = !app_init_marker_present();
    const bool memory_damaged = image_damaged || mcs_check(nullptr) != 0;
    image_damaged = false;
    if (marker_missing || memory_damaged) {
        reset_settings_for_startup();
        result |= APP_STARTUP_SETTINGS_RESET | APP_STARTUP_MEMORY_RESET;
        if (memory_damaged && mcs_check(nullptr) != 0) mcs_reset();
    }
    write_marker();
    // The storage memory is a folder of PC files: there is no sector image to count, and the
    // answer is not looked at, as on the device.
    (void)fls_image_count_records();

    if (result != 0) {
        app_startup_notice(APP_NOTICE_MEMORY_CLEARED);
        fkey_reset_menus();
        status_set_shift_state(KEY_STATE_NONE);
        AppStatusBarSwitch = 1;
        status_area_state(0, nullptr, nullptr);
        // The battery and SHIFT/ALPHA indicators on the plain band.
        status_set_indicators(STATUS_LEADING_ICON | STATUS_SHIFT_ICON);
        status_set_background(COLOR_WHITE);
        // Commands chosen before the reset are not offered again.
        catalog_history(CATALOG_HISTORY_CLEAR_ALL, nullptr, 0);
    }
    // An image read without its damaged items is told of, unless main memory was cleared
    // anyway.
    if (image_repair.pending && (result & APP_STARTUP_MEMORY_RESET) == 0) {
        app_startup_notice(APP_NOTICE_IMAGE_DAMAGED);
    }
    image_repair.pending = false;

    // Examination mode asked for on the command line, after the notice of the reset that such
    // a start always makes (its settings reset writes no marker): the entering dialogue decides.
    if (exam_state.load() == 3) {
        exam_request(app_strip_exam_enter);
        if (exam_state.load() == 1) {
            app_settings.link_cable = 1;
            app_settings.exam_start_time = host_calendar_time_s();
        }
    }
    return result;
}

namespace {

// A start-up notice: the frame down to bottom, the lines lines() draws in it, shown until MENU
// is pressed; the screen beneath comes back unless the main menu redraws it.
template <typename Lines>
void notice_box(int32_t bottom, Lines lines) {
    LauncherState& s = launcher_state;
    const uint16_t suspended = fkey_suspend(0x8000);
    if (s.in_menu != 0) {
        main_menu_state.full_redraw = 1;
    } else {
        std::memcpy(app_saved_screen, Vram, VRAM_BYTES);
    }
    TextPrintState print_state{};
    text_state_save_full(&print_state);

    popup_frame_draw(NOTICE_LEFT, NOTICE_TOP, NOTICE_RIGHT, bottom);
    lines();
    lcd_request_full_update();

    status_set_shift_state(KEY_STATE_NONE);
    const uint8_t in_menu = s.in_menu;
    s.in_menu = 1;  // MENU reaches this wait instead of opening the menu
    for (;;) {
        KeyCode code = 0;
        key_wait(&code);
        if (code == KEY_CTRL_MENU) break;
    }
    s.in_menu = in_menu;

    if (s.in_menu == 0) {
        std::memcpy(Vram, app_saved_screen, VRAM_BYTES);
        disp_dirty_all();
    }
    lcd_request_full_update();
    text_state_restore(&print_state);
    fkey_resume(suspended);
}

// The name the person knows a left-out item by: its entry in the memory manager's list, else
// its own name.
std::string shown_name(const MainmemNamedItem& item) {
    if (item.folder == MEMFILE_GLOBAL_FOLDER) {
        return item.item == MEMFILE_SETUP ? "SETUP" : "ALPHA MEM";
    }
    const char* entry = memfile_item_entry_name(item.folder.c_str(), item.item.c_str());
    return entry != nullptr ? entry : item.item;
}

// The characters of a calculator text (a two-byte character is one).
size_t characters(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i, ++n) {
        if (str_is_lead_byte(static_cast<uint8_t>(text[i])) != 0) ++i;
    }
    return n;
}

// The names of the left-out items, as many as one line of the notice holds, each once.
MessageText left_out_names(const std::vector<MainmemNamedItem>& named) {
    constexpr size_t LINE_CHARACTERS = 17;
    std::vector<std::string> shown;
    std::string line;
    for (const MainmemNamedItem& item : named) {
        const std::string name = shown_name(item);
        if (std::find(shown.begin(), shown.end(), name) != shown.end()) continue;
        const std::string longer = line.empty() ? name : line + ", " + name;
        if (characters(longer) > LINE_CHARACTERS) break;
        shown.push_back(name);
        line = longer;
    }
    MessageText record{};
    (void)msg_append_calc_text(&record, reinterpret_cast<const uint8_t*>(line.c_str()));
    return record;
}

// The lines of the notice of a damaged image: what was left out, and where the damaged copy is.
void image_damage_lines(const ImageRepair& repair) {
    MessageText line = startup_text(STARTUP_TEXT_DAMAGED_ITEMS);
    (void)text_draw_msg_record(&line, NOTICE_X, NOTICE_LINE);
    line = startup_text(STARTUP_TEXT_LEFT_OUT);
    uint8_t count[16] = {' '};
    (void)str_from_int(count + 1, static_cast<int32_t>(repair.damage.left_out));
    (void)msg_append_calc_text(&line, count);
    (void)text_draw_msg_record(&line, NOTICE_X, 2 * NOTICE_LINE);
    line = left_out_names(repair.damage.named);
    (void)text_draw_msg_record_field(NOTICE_X, 3 * NOTICE_LINE, NOTICE_TEXT_END, &line, 0, 0, 0);
    if (!repair.kept.empty()) {
        line = startup_text(STARTUP_TEXT_COPY_KEPT);
        (void)text_draw_msg_record(&line, NOTICE_X, 4 * NOTICE_LINE);
        line = MessageText{};
        (void)msg_append_calc_text(&line, reinterpret_cast<const uint8_t*>(repair.kept.c_str()));
        (void)text_draw_msg_record_field(NOTICE_X, 5 * NOTICE_LINE, NOTICE_TEXT_END, &line, 0, 0,
                                         0);
    }
    (void)text_draw_msg(-1, MSG_PRESS_MENU, NOTICE_X, 6 * NOTICE_LINE, 0, 0);
}

}  // namespace

void app_startup_notice(int variant) {
    if (variant == APP_NOTICE_IMAGE_DAMAGED) {
        notice_box(IMAGE_NOTICE_BOTTOM, [] { image_damage_lines(image_repair); });
        return;
    }
    notice_box(NOTICE_BOTTOM, [] {
        constexpr int32_t lines[5][2] = {{36, 24}, {37, 48}, {38, 72}, {39, 96}, {10, 120}};
        for (const auto& line : lines) text_draw_msg(-1, line[0], NOTICE_X, line[1], 0, 0);
    });
}

int app_init_marker_present() {
    return std::memcmp(init_marker, APP_INIT_MARKER, sizeof init_marker) == 0 ? 1 : 0;
}

void app_init_marker_clear() {
    std::memset(init_marker, 0, sizeof init_marker);
}

void app_startup_reset_for_tests() {
    app_settings = AppSettings{};
    catalog_position_reset();
    image_file.clear();
    image_damaged = false;
    image_repair = ImageRepair{};
    app_init_marker_clear();
    app_language_index_store(0);
}
