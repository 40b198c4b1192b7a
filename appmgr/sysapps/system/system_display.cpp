// Power Properties, Display Settings and Battery Settings of the System application.
#include <cstdio>

#include "appmgr/startup.h"
#include "appmgr/sysapps/system/system_app.h"
#include "base/display.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

// Lets the user change the power-off time, backlight duration, backlight level and battery type on
// three screens. Each screen enters through system_screen_enter, loops over drawing and key codes,
// and leaves on EXIT or QUIT through system_screen_leave. Changes go straight into app_settings or
// the two variables here, and the drawing functions read them back from there, so no pending copy
// exists and EXIT does not undo anything. Only the battery type asks for confirmation before it is
// stored.
uint8_t system_backlight_duration = 1;
// Stays 0 until a choice is confirmed; the battery screen then shows the alkaline name dimmed as
// the current type.
uint8_t system_battery_type = 0;

namespace {

constexpr KeyMask SCREEN_MASK = 0xE7;
// power_off_time counts half seconds, so 1200 / 120 is 10 minutes and 7200 / 120 is 60.
constexpr int32_t HALF_SECONDS_PER_MINUTE = 120;
constexpr int32_t POWER_OFF_10_MIN = 1200;
constexpr int32_t POWER_OFF_60_MIN = 7200;
constexpr int32_t POWER_WORD_INITIAL = 3;
// The arrow keys keep the level within 1 to 5. The text "%d/5" in system_app_backlight_bar repeats
// the upper limit and has to change with it.
constexpr int32_t LEVEL_MIN = 1, LEVEL_MAX = 5, LEVEL_INITIAL = 3;
constexpr int32_t TITLE_COLOUR = COLOR_BLUE;

enum : int32_t {
    MSG_POWER_TITLE = 747,
    MSG_AUTO_OFF = 334,
    MSG_BACKLIGHT_DURATION = 748,
    MSG_10_MIN = 1291,
    MSG_60_MIN = 1292,
    MSG_30_SEC = 2141,
    MSG_1_MIN = 2142,
    MSG_3_MIN = 2143,
    MSG_DISPLAY_TITLE = 919,
    MSG_BACKLIGHT_LEVEL = 920,
    MSG_DARK = 1930,
    MSG_LIGHT = 1931,
    MSG_BATTERY_TITLE = 1883,
    MSG_ALKALINE = 1879,
    MSG_NIMH = 1880,
};

// A value line: 11 blanks and the message.
void value_line(int32_t message, int32_t y, bool highlight) {
    // Both records start zeroed, so if the lookup writes nothing, the line is just the blanks.
    MessageText value{};
    (void)msg_get_text(message, &value);
    MessageText line{};
    // The precision caps the message at 73 bytes, so with the 11 blanks the text takes at most 84
    // bytes and the terminator.
    std::snprintf(reinterpret_cast<char*>(line.text), sizeof line.text, "           %.73s",
                  reinterpret_cast<const char*>(value.text));
    // The copied bytes only make sense in the code page of the message they came from, so it has
    // to travel with them.
    line.code_page = value.code_page;
    if (highlight) {
        (void)text_draw_msg_record_field(0, y, 377, &line, 0, COLOR_BLACK, 1);
    } else {
        (void)text_draw_msg_record(&line, 0, y);
    }
}

// The 36 x 24 sun: a disc with rays, small or large.
void sun(int32_t x, int32_t y, bool large) {
    const int32_t cx = x + 18, cy = y + 12;
    const int32_t r = large ? 6 : 3;
    // The longest ray reaches 11 pixels from the centre at y + 12, so the drawing stays in rows y
    // + 1 to y + 23 of its 24.
    const int32_t ray = large ? 11 : 7;
    for (int32_t dy = -ray; dy <= ray; ++dy) {
        for (int32_t dx = -ray; dx <= ray; ++dx) {
            const int32_t d2 = dx * dx + dy * dy;
            const bool disc = d2 <= r * r;
            const bool on_ray = d2 > (r + 2) * (r + 2) && d2 <= ray * ray &&
                                (dx == 0 || dy == 0 || dx == dy || dx == -dy);
            // The coordinates count from below the status area, while the video memory includes
            // it, hence the added rows.
            if (disc || on_ray) disp_vram_put(cx + dx, cy + dy + DISP_STATUS_ROWS, RGB565_BLACK);
        }
    }
}

}  // namespace

// ---- Power Properties ----------------------------------------------------------------------

void system_app_power_draw(int line) {
    disp_fill_content(COLOR_WHITE);
    system_draw_line(MSG_POWER_TITLE, 0, TITLE_COLOUR, false);
    system_draw_line(MSG_AUTO_OFF, 48, COLOR_BLACK, line == 1);
    // Integer division makes 1200 to 1319 count as 10 minutes; every other value is shown as 60.
    value_line(
        app_settings.power_off_time / HALF_SECONDS_PER_MINUTE == 10 ? MSG_10_MIN : MSG_60_MIN, 72,
        line == 1);
    system_draw_line(MSG_BACKLIGHT_DURATION, 96, COLOR_BLACK, line == 2);
    // Codes 1 and 2 have their own texts, and anything else, including the stored 6, shows as 3
    // minutes.
    const int32_t duration = system_backlight_duration == 1   ? MSG_30_SEC
                             : system_backlight_duration == 2 ? MSG_1_MIN
                                                              : MSG_3_MIN;
    value_line(duration, 120, line == 2);
}

void system_app_power() {
    FkeyMenu menus[2];
    const int16_t l1[6] = {1038, 993, 0, 0, 0, 0};
    const int32_t c1[6] = {1, 2, 0, 0, 0, 0};
    const int16_t l2[6] = {1039, 1241, 1242, 0, 0, 0};
    // The second menu continues with codes 9 to 11 instead of starting at 1 again, so one switch
    // can serve both lines without asking which is selected.
    const int32_t c2[6] = {9, 10, 11, 0, 0, 0};
    menus[0] = system_menu(l1, c1);
    menus[1] = system_menu(l2, c2);
    SystemScreen screen{};
    // No menu is passed because it depends on the line; id 0 is still saved here, since the loop
    // overwrites it on every pass.
    system_screen_enter(&screen, SCREEN_MASK, nullptr, 0, 0);
    int line = 1;
    for (;;) {
        system_app_power_draw(line);
        // Has to come before the bar is drawn, so that the keys match the line just highlighted.
        fkey_register_menu(0, &menus[line - 1]);
        fkey_draw_bar();
        KeyCode code = 0;
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
        switch (code) {
            case 1:
                // The examination mode refuses changes to the power-off time, and the old value
                // then stays. The backlight duration is changed without that question.
                if (!system_exam_refused()) app_settings.power_off_time = POWER_OFF_10_MIN;
                break;
            case 2:
                if (!system_exam_refused()) app_settings.power_off_time = POWER_OFF_60_MIN;
                break;
            case 9:
                system_backlight_duration = 1;
                break;
            case 10:
                system_backlight_duration = 2;
                break;
            case 11:
                system_backlight_duration = 6;
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
                // With two lines, UP and DOWN both mean the other one, which also gives the
                // wrap-around.
                line = line == 1 ? 2 : 1;
                break;
            default:
                break;
        }
    }
    system_screen_leave(&screen);
}

// ---- Display Settings -----------------------------------------------------------------------

void system_app_backlight_bar() {
    constexpr int32_t y = 120;
    // The row is cleared first because this function is called again after each change, and the
    // new digit would otherwise be drawn over the old one.
    popup_clear_rect(0, y, DISP_WIDTH - 1, y + TEXT_CELL_HEIGHT - 1);
    // The width is measured to align the word to the right: it ends at x 108 in any language. A
    // word 72 wide starts at 36.
    const int32_t dark = text_msg_width(MSG_DARK, 0x100);
    (void)text_draw_msg(-1, MSG_DARK, 108 - dark, y, 0, COLOR_BLACK);
    const uint8_t left[] = {0xE6, 0x9A, 0};
    const uint8_t right[] = {0xE6, 0x9B, 0};
    (void)text_draw_at(6 * TEXT_CELL_WIDTH, left, COLOR_BLACK, y, 0);
    sun(126, y, false);
    char level[8];
    std::snprintf(level, sizeof level, "%d/5", app_settings.backlight_level);
    (void)text_draw_at(9 * TEXT_CELL_WIDTH, reinterpret_cast<const uint8_t*>(level), COLOR_BLACK, y,
                       0);
    sun(216, y, true);
    (void)text_draw_at(14 * TEXT_CELL_WIDTH, right, COLOR_BLACK, y, 0);
    (void)text_draw_msg(-1, MSG_LIGHT, 270, y, 0, COLOR_BLACK);
}

void system_app_display_draw() {
    disp_fill_content(COLOR_WHITE);
    system_draw_line(MSG_DISPLAY_TITLE, 0, TITLE_COLOUR, false);
    system_draw_line(MSG_BACKLIGHT_LEVEL, 72, COLOR_BLACK, false);
    system_app_backlight_bar();
}

// The full screen is drawn once; after a change only the bar's row is drawn again. At either end
// of the range an arrow key leaves the level alone.
void system_app_display() {
    FkeyMenu menu{};
    const int16_t labels[6] = {95, 0, 0, 0, 0, 0};
    const int32_t codes[6] = {1, 0, 0, 0, 0, 0};
    menu = system_menu(labels, codes);
    SystemScreen screen{};
    system_screen_enter(&screen, SCREEN_MASK, &menu, 0, 0);
    system_app_display_draw();
    fkey_draw_bar();
    for (;;) {
        KeyCode code = 0;
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
        if (code == KEY_CTRL_RIGHT) {
            if (app_settings.backlight_level < LEVEL_MAX) ++app_settings.backlight_level;
        } else if (code == KEY_CTRL_LEFT) {
            if (app_settings.backlight_level > LEVEL_MIN) --app_settings.backlight_level;
        } else if (code == 1) {
            // The initial values cover more than this screen shows: the power-off time returns to
            // 10 minutes and power_word to 3, along with level 3.
            app_settings.power_off_time = POWER_OFF_10_MIN;
            app_settings.power_word = POWER_WORD_INITIAL;
            app_settings.backlight_level = LEVEL_INITIAL;
        } else {
            // Keys that change nothing skip the redraw below.
            continue;
        }
        system_app_backlight_bar();
    }
    system_screen_leave(&screen);
}

// ---- Battery Settings --------------------------------------------------------------------------

void system_app_dim_area(int32_t first_row, int32_t end_x, int32_t start_x, int32_t row_limit) {
    for (int32_t y = first_row; y <= row_limit; ++y)
        for (int32_t x = start_x; x <= end_x && x < DISP_WIDTH; ++x)
            if (((x + y) & 1) != 0) disp_vram_put(x, y + DISP_STATUS_ROWS, RGB565_WHITE);
}

void system_app_battery_draw(int line) {
    disp_fill_content(COLOR_WHITE);
    system_draw_line(MSG_BATTERY_TITLE, 0, TITLE_COLOUR, false);
    (void)text_draw_at(TEXT_CELL_WIDTH, reinterpret_cast<const uint8_t*>("["), COLOR_BLACK, 24, 0);
    // The returned end position places the closing bracket and limits the dimming, so both follow
    // the length of the name in the current language.
    const int32_t end = text_draw_msg(-1, system_battery_type == 2 ? MSG_NIMH : MSG_ALKALINE, 36,
                                      24, 0, COLOR_BLACK);
    (void)text_draw_at(end, reinterpret_cast<const uint8_t*>("]"), COLOR_BLACK, 24, 0);
    // Rows 24 to 47 are the one text row of the name; starting at 36 and stopping at end - 1
    // leaves the brackets undimmed.
    if (system_battery_type == 0) system_app_dim_area(24, end - 1, 36, 47);
    // The choices stand at y 48 and 72. The highlight marks the cursor, not the stored type, which
    // only the bracketed line above shows.
    for (int choice = 1; choice <= 2; ++choice) {
        const int32_t y = 24 + 24 * choice;
        MessageText record{};
        (void)msg_get_text(choice == 1 ? MSG_ALKALINE : MSG_NIMH, &record);
        (void)text_draw_msg_record_field(TEXT_CELL_WIDTH, y, 377, &record, 0, COLOR_BLACK,
                                         choice == line ? 1 : 0);
    }
}

void system_app_battery() {
    FkeyMenu menu{};
    const int16_t labels[6] = {55, 0, 0, 0, 0, 0};
    const int32_t codes[6] = {1, 0, 0, 0, 0, 0};
    menu = system_menu(labels, codes);
    SystemScreen screen{};
    system_screen_enter(&screen, SCREEN_MASK, &menu, 0, 0);
    // The cursor starts on the first choice whatever type is stored.
    int line = 1;
    for (;;) {
        if (line < 1) line = 2;
        if (line > 2) line = 1;
        system_app_battery_draw(line);
        fkey_draw_bar();
        KeyCode code = 0;
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
        if (code == KEY_CTRL_UP) --line;
        if (code == KEY_CTRL_DOWN) ++line;
        if (code == 1 || code == KEY_CTRL_EXE) {
            // Only the answer 1 stores the line, which is also the type's code; any other answer
            // keeps the old type, and the next pass redraws the screen.
            if (err_warning_box_n(5, 1896, 1897, 1898, 1899) == 1)
                system_battery_type = static_cast<uint8_t>(line);
        }
    }
    system_screen_leave(&screen);
}
