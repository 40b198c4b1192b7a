// The settings that the settings file keeps beside main memory (power, backlight, link, CSV,
// the examination's start and a few words of the applications). The application manager resets,
// loads and saves them (appmgr/startup.h) and the desktop shell carries them to and from its
// settings file; the system screens below the application manager read and change their own
// words here directly (the capture mode, the backlight level, the examination's start).
// Calculator thread only.
#pragma once

#include <cstdint>

// The settings that the settings file keeps beside main memory, and their reset values.
struct AppSettings {
    int32_t power_off_time;  // seconds
    int32_t power_word;
    int32_t backlight_level;
    int32_t conversion_category;  // 31071
    int32_t conversion_page;      // 1
    int32_t link_cable;           // 0 "USB"; 1 in examination state 1
    int32_t link_wakeup;
    int32_t link_capture;
    int32_t link_transfer;
    int32_t light;
    int32_t csv;                   // the CSV format setting (1, 2 or 4); 1 after every start
    uint8_t csv_separator;         // ','
    int32_t csv_separator_aux[2];  // 0x40 and 0
    int32_t save_format;
    int32_t mat;
    uint16_t math_edit_mode;  // 0x101
    int32_t catalog_word;
    uint8_t logger_flag;
    uint8_t graph_flag;       // 1
    uint8_t display_byte;     // 0xFD
    int64_t exam_start_time;  // calendar seconds of the examination's start
};

extern AppSettings app_settings;
