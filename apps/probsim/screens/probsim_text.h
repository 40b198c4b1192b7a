// The probability simulation's texts and print routines. Every screen of the application names
// its texts by a message code: with PROB_MSG set, the low 16 bits index the application's own
// table of 96 texts in eight languages; without it the code is a system message number. The
// print routines combine that lookup with the system's text output.
//
// It does not own the system's messages, the glyphs or the text grid (sysui). Calculator thread
// only.
#pragma once

#include <cstdint>

#include "base/display.h"
#include "sysui/messages.h"

// The bit that selects the application's own table.
inline constexpr int32_t PROB_MSG = 0x10000;
inline constexpr int PROB_TEXT_COUNT = 96;

// The application's texts by index, as message codes.
enum ProbMsg : int32_t {
    PM_TITLE = PROB_MSG | 2,  // "Probability Sim"
    PM_COIN_TOSS = PROB_MSG | 3,
    PM_DICE_ROLL = PROB_MSG | 4,
    PM_MARBLE_GRAB = PROB_MSG | 5,
    PM_SPINNER = PROB_MSG | 6,
    PM_CARD_DRAW = PROB_MSG | 7,
    PM_RANDOM_NUMBERS = PROB_MSG | 8,
    PM_RANDOM_SEED = PROB_MSG | 9,
    PM_SETTINGS = PROB_MSG | 11,
    PM_ATTEMPTS = PROB_MSG | 12,
    PM_COINS = PROB_MSG | 13,
    PM_DICE = PROB_MSG | 14,
    PM_DIE_SIDES = PROB_MSG | 15,
    PM_MARBLE_TYPES = PROB_MSG | 16,
    PM_SECTIONS = PROB_MSG | 17,
    PM_DECKS = PROB_MSG | 18,
    PM_DECK_SIZE = PROB_MSG | 19,
    PM_NUMBERS_GEN = PROB_MSG | 20,
    PM_RANGE_START = PROB_MSG | 21,
    PM_RANGE_END = PROB_MSG | 22,
    PM_REPLACEMENT = PROB_MSG | 29,
    PM_REPEAT = PROB_MSG | 30,
    PM_ON = PROB_MSG | 31,
    PM_OFF = PROB_MSG | 32,
    PM_REFRESH_FREQ = PROB_MSG | 33,
    PM_LAST = PROB_MSG | 34,
    PM_ADV_SIDE = PROB_MSG | 35,
    PM_ADV_WEIGHT = PROB_MSG | 36,
    PM_ADV_PROB = PROB_MSG | 37,
    PM_TAILS = PROB_MSG | 38,
    PM_HEADS = PROB_MSG | 39,
    PM_ADV_SECTION = PROB_MSG | 40,
    PM_ADV_MARBLES = PROB_MSG | 41,
    PM_ADV_MARBLE = PROB_MSG | 42,
    PM_GRAPH_FREQ = PROB_MSG | 43,
    PM_GRAPH_PROB = PROB_MSG | 44,
    PM_SIMULATION_DATA = PROB_MSG | 46,
    PM_IS_CLEARED = PROB_MSG | 47,
    PM_CONTINUE = PROB_MSG | 48,
    PM_EMPTY = PROB_MSG | 49,
    PM_TOO_MANY = PROB_MSG | 50,
    PM_MAX_9999 = PROB_MSG | 51,
    PM_NO_DATA = PROB_MSG | 52,
    PM_TO_EXPORT = PROB_MSG | 53,
    PM_NOT_ENOUGH_MEMORY = PROB_MSG | 55,
    PM_AT_TARGET_TO = PROB_MSG | 56,
    PM_EXPORT_DATA = PROB_MSG | 57,
    PM_EX_TOSSES = PROB_MSG | 58,
    PM_EX_COIN = PROB_MSG | 59,
    PM_EX_CUMUL_HEADS = PROB_MSG | 60,
    PM_EX_TOTAL_HEADS = PROB_MSG | 61,
    PM_EX_ROLLS = PROB_MSG | 62,
    PM_EX_DIE = PROB_MSG | 63,
    PM_EX_TOTAL = PROB_MSG | 64,
    PM_EX_GRABS = PROB_MSG | 65,
    PM_EX_MARBLE = PROB_MSG | 66,
    PM_EX_SPINS = PROB_MSG | 67,
    PM_EX_SECTION = PROB_MSG | 68,
    PM_EX_DRAWS = PROB_MSG | 69,
    PM_EX_VALUE = PROB_MSG | 70,
    PM_EX_SUIT = PROB_MSG | 71,
    PM_EX_TRIES = PROB_MSG | 72,
    PM_EX_RESULT = PROB_MSG | 73,
    PM_EX_SUM = PROB_MSG | 74,
    PM_TB_TOSS = PROB_MSG | 75,
    PM_TB_ROLL = PROB_MSG | 76,
    PM_TB_SUM = PROB_MSG | 77,
    PM_TB_GRAB = PROB_MSG | 78,
    PM_TB_TYPE = PROB_MSG | 79,
    PM_NO_MARBLES_1 = PROB_MSG | 80,
    PM_NO_MARBLES = PROB_MSG | 81,
    PM_NO_MARBLES_3 = PROB_MSG | 82,
    PM_TB_SPIN = PROB_MSG | 83,
    PM_TB_SECT = PROB_MSG | 84,
    PM_TB_DRAW = PROB_MSG | 85,
    PM_TB_CARD = PROB_MSG | 86,
    PM_NO_CARDS_1 = PROB_MSG | 87,
    PM_NO_CARDS = PROB_MSG | 88,
    PM_NO_CARDS_3 = PROB_MSG | 89,
    PM_TB_TRY = PROB_MSG | 90,
    PM_LIST_RANGE = PROB_MSG | 91,  // "List[1~26]:"
    PM_LIST = PROB_MSG | 92,
    PM_MAX_SCALE = PROB_MSG | 93,
    PM_ANIMATION = PROB_MSG | 94,
    PM_POPUP_ATTEMPTS = PROB_MSG | 95,
};

// System messages the application shows.
inline constexpr int32_t PROB_SYS_PRESS_EXIT = 2;  // "   Press:[EXIT]  "
inline constexpr int32_t PROB_SYS_YES = 3;         // "   Yes:[F1]      "
inline constexpr int32_t PROB_SYS_NO = 4;          // "   No :[F6]      "
inline constexpr int32_t PROB_SYS_STORE_IN_LIST = 636;
inline constexpr int32_t PROB_SYS_SELECT_LIST = 440;    // "Select List No.  "
inline constexpr int32_t PROB_SYS_DOMAIN_FIRST = 1709;  // 1709..1711: " Out of Domain"
inline constexpr int32_t PROB_SYS_LANGUAGE_NAME = 0;    // the language's own name

// The eight tables, by the system's language number (0..6) and Russian.
enum ProbTextTable : int {
    PROB_TEXT_ENGLISH = 0,
    PROB_TEXT_SPANISH = 1,
    PROB_TEXT_GERMAN = 2,
    PROB_TEXT_FRENCH = 3,
    PROB_TEXT_PORTUGUESE = 4,
    PROB_TEXT_CHINESE = 5,
    PROB_TEXT_ITALIAN = 6,
    PROB_TEXT_RUSSIAN = 7,
    PROB_TEXT_TABLES = 8,
};
// Text 0..95 of a table (calculator characters; the Chinese table in code page 936), embedded
// from the data file texts/probsim_texts_<code>.tsv (lines "index<TAB>text", with \xHH and a
// doubled backslash as escapes); possibly empty; null for an entry the file lacks and for another
// table or index.
const char* probsim_text_entry(ProbTextTable table, int index);
// The table of a language number: 0..6 their own; any other number the Russian table when the
// language names itself "Russian" (any case), else English.
ProbTextTable probsim_language_table(int32_t language, const uint8_t* language_name);
// The table of the current language.
ProbTextTable probsim_current_table();

// The text of a code into record (MSG_TEXT_SIZE bytes of text with its code page): an
// application text of the current table (its English entry when that one is empty), printed in
// the code page of the current language's record; a system message as msg_get_text gives it.
// An index outside the table gives an empty text.
void probsim_msg_record(int32_t code, MessageText* record);
// The same text alone into a buffer of MSG_TEXT_SIZE bytes; answers its code page.
uint32_t probsim_msg_text(int32_t code, uint8_t* buffer);

// At 1-based (line, column) of the text grid, black on white; the cursor is left after the
// text.
void probsim_print_msg(int32_t line, int32_t column, int32_t code);
// The same, with a transparent background when transparent is not 0.
void probsim_print_msg_flags(int32_t line, int32_t column, int32_t code, int transparent);
// At line 1 in blue.
void probsim_print_msg_line(int32_t column, int32_t code);
// Normal font at a content pixel position, with the layout control characters; answers the end
// x.
int32_t probsim_draw_msg_px(int32_t y, int32_t x, int32_t code);
// Small font at a content pixel position, in the colour.
int32_t probsim_draw_msg_mini(int32_t x, int32_t y, int32_t code, int colour = COLOR_BLACK);

// The popup the application has open (its size 1..6), so that probsim_popup_msg knows where to
// print; 0 while none is open.
void probsim_popup_set(int32_t size);
int32_t probsim_popup_size();
// Prints into the open popup as a field of its size; nothing when none is open.
void probsim_popup_msg(int32_t column, int32_t line, int32_t code);

// A calculator text at 1-based (column, line), black on white.
void probsim_print_at(int32_t column, int32_t line, const uint8_t* text);
// Blanks width cells from 1-based (column, line).
void probsim_clear_field(int32_t column, int32_t line, int32_t width);
// A number at column 14 of the line, the rest of the line cleared.
void probsim_print_setting_value(int32_t line, int32_t value);
// value right-aligned in width cells ending at column + width - 1.
void probsim_draw_number_right(int32_t column, int32_t width, int32_t line, int32_t value);

// The decimal digits of value (at least one; a minus sign first for a negative value) into
// buffer; answers the digit count.
int probsim_int_to_text(uint8_t* buffer, int32_t value);
// value zero-padded to digits places with the trailing zeros turned into blanks (at least one
// digit kept); answers the kept length.
int probsim_int_to_fixed_text(uint8_t* buffer, int32_t value, int digits);

// The probability of class k of n weights in ten-thousandths, rounded: (w 100000 / total + 5)
// / 10; 0 when the total is 0.
int32_t probsim_probability_units(const uint16_t* weights, int n, int k);
// The text of a probability in ten-thousandths: "0." and up to four digits, "0" or "1".
void probsim_probability_text(int32_t units, uint8_t* buffer);
// Prints class k's probability right-aligned in a six-column field from (column, line).
void probsim_print_probability(int32_t column, int32_t line, const uint16_t* weights, int n, int k);

// The two-byte characters of the coin's table and graph: heads and tails.
inline constexpr uint8_t PROB_HEADS_SYMBOL[] = {0xE6, 0xA3, 0};
inline constexpr uint8_t PROB_TAILS_SYMBOL[] = {0xE6, 0xA4, 0};

// A calculator text in the small font at a content pixel position in the colour, white behind;
// answers the end x.
int32_t probsim_draw_small(int32_t x, int32_t y, const uint8_t* text, int colour = COLOR_BLACK);

// The up mark at column 21 of top_line while rows are hidden above, and the down mark at column
// 21 of bottom_line while rows are hidden below.
void probsim_print_scroll_marks(int32_t top_line, int32_t bottom_line, bool above, bool below);

// Inverts the 24-pixel band of a text line over x 0..376; the second moves the band.
void probsim_invert_line(int32_t line);
void probsim_move_line_highlight(int32_t from, int32_t to);
