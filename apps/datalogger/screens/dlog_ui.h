// The popups, notices and small screens that every data-logger screen shares: the key waits,
// line services, Yes/No questions, setup errors and alerts, the sensor properties, the device
// information, the help viewer, the integer, name, distance, picture-number, list and interval
// popups. Positions are columns and lines of the 21 x 8 text grid counted from 1, or pixels of
// the content area; popups span x 27 to 357. The key waits and line services are made in
// dlog_waits.cpp, the questions and notices in dlog_questions.cpp, the inputs in dlog_ui.cpp.
//
// Results: 0 accepted, -2 EXIT, -1 QUIT, -12 the accepting key of a Yes/No or EXE wait.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"
#include "sysui/key_wait.h"

enum DlogResult : int32_t {
    DLOG_ACCEPTED = 0,
    DLOG_QUIT = -1,
    DLOG_EXIT = -2,
    DLOG_YES = -12,
    DLOG_AGAIN = -20,
};

// Reads a number typed after prompt on text line `line` of the open popup: DLOG_ACCEPTED with
// it, DLOG_EXIT or DLOG_QUIT (the popup closed), or DLOG_AGAIN when the line was not accepted
// (the popup closed, to be opened again). With again set the line starts on the text of value,
// the number refused before, for editing; else it starts empty.
int dlog_popup_read_number(const char* prompt, int line, BcdNumber& value, bool again = false);

// ---- Key waits --------------------------------------------------------------------------------

int dlog_wait_exe_exit();
int dlog_wait_yes_no();
int dlog_wait_exit();
// Any key but SHIFT, ALPHA, the state change and the selection code; answers it.
KeyCode dlog_wait_any_key();

// ---- Screen services --------------------------------------------------------------------------

void dlog_clear_lines(int first, int last);
int32_t dlog_centre_x_mini(int32_t message);
int32_t dlog_centre_column(int32_t message);
// Opens a popup over content rows y1..y2 (x 27..357) with its frame; false when none is free.
bool dlog_popup(int32_t y1, int32_t y2);
void dlog_popup_close();
// A literal text at 1-based column and line, black on white.
void dlog_text_at(int column, int line, const char* text);
// A numbered message at a content pixel.
void dlog_msg_at(int32_t message, int32_t x, int32_t y);
// The status bar of the data-logger screens: the text cleared (the style of message 1782 when
// the language is neither English nor French), the indicator word of the slot's device.
void dlog_status_bar_setup(int32_t message, int show_message, int show_device);
// The application's status indicators: the KQ-300's for slots 4..7, the QENT's for the others,
// the plain ones when no device is chosen.
void dlog_status_indicator_restore();
// A row of a settings list: label from x 0, ":" at column 14, value from x 252; reversed on the
// cursor row.
void dlog_draw_setting_row(const char* label, int row, int line, const char* value, int cursor);

// ---- Questions and notices --------------------------------------------------------------------

// Kinds 1..14 of the Yes/No popup: -12 Yes (F1), -2 No (F6, EXIT), -1 QUIT.
int dlog_confirm(int kind);
// Setup errors and notices 0..22: the popup until any key; other codes show nothing. Answers 0,
// or the code when it has no notice.
int dlog_setup_error(int code);
// Alerts 0..2 ("Wrong Data Logger", "Number of Samples", "Incompatible"): until EXIT or QUIT.
int dlog_alert(int kind);
// The properties popup of a description record (range recomputed from its line when asked).
int dlog_sensor_properties(const DlogProbeRecord& record, int recompute);
// "This setting was saved to the Custom Probe List : n" until EXIT (-2) or QUIT (-1).
int dlog_saved_to_list_notice(int number);
// The device-information popup; 0.
int dlog_device_info();
// A help text whose lines are separated by "|": 0 for EXIT and EXE, 30029 for QUIT.
int dlog_help_viewer(const char* text);
// "Complete!" (messages 373, 2, 371, 372) until EXIT.
void dlog_complete_notice();

// ---- Inputs -----------------------------------------------------------------------------------

// Integer popups of kinds 1 (memory number 1..99), 3 (list 1..26), 4 (warm-up 0..999),
// 5 (countdown 1..10), 6 (Fourier degrees 1..10), 7 (FFT start 0..999), 8 (first degree 1..99).
int dlog_number_popup(int kind, int32_t& out);
// A name of at most max_len characters at column, line in ALPHA lock; text in/out.
int dlog_name_input(int first_is_char, KeyCode first_key, char* text, int max_len, int column,
                    int line, int case_key);
void dlog_toggle_case(int& state);
// The pulley distance 0.1..4 m and its spoke count.
int dlog_distance_input(int32_t& count_out, BcdNumber& distance_out, const DlogSetupRecord& setup);
// A picture number 1..20; 0 when cancelled.
int dlog_ask_picture_number();
// The two-digit list number of a picker row at column 14 of line (a typed digit 1..9 starts
// it): the number 1..26, 0 when the row keeps its number (EXIT, or Out of Domain shown), -1 for
// QUIT.
int32_t dlog_list_number_input(bool is_char, KeyCode key, int line);
// Two list numbers 1..26 (kind 1 Time/Data, 2 Freq/Data, 3 Time/Dist, 4 Time/Count,
// 5 Vel/Acc).
int dlog_store_list_picker(int32_t& first_out, int32_t& second_out, int kind);
// The interval popup of the fast, period and sound slots (bounds by mode, value typed in the
// setup's interval unit): 0 with seconds rounded to 7 digits.
int dlog_interval_input_fast(const DlogSetupRecord& setup, BcdNumber& interval_out);
// The number-of-samples popup by mode; a count above 8192 sets fft_off.
int dlog_sample_count_input(DlogSetupRecord& setup, int32_t& count_out);
// The pulley spokes in a distance.
int32_t dlog_pulley_count(const BcdNumber& distance, const DlogSetupRecord& setup);
