// Messages and languages: the numbered texts of the calculator side in seven message languages,
// the numbered function-key label pictures in three built-in label sets and in the language
// files (.jl3) of the storage memory, the choice of language and label set, and the small aids
// that prepare a message for drawing (code-page glyph slots, full-width digits, appending).
//
// This module owns the message tables and the selection state. It does not draw (the text grid
// and the message printers do), and it does not make the label pictures: the built-in label
// sets take them from the label picture generator beside it (fkey_label_picture,
// label_pictures.h).
//
// Messages are calculator texts (calc_string.h) in the code page of their record: 0 the
// calculator character set, 932 Shift-JIS, 936 GB. Each language's texts come from its data
// file sysui/messages_<code>.tsv (en, es, de, fr, pt, zh, it), embedded at build time; a number
// a language leaves out falls back to English. All of this runs on the calculator thread.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Records ---------------------------------------------------------------------------------

constexpr int MSG_TEXT_SIZE = 85;  // at most 84 bytes and the terminator
constexpr int MSG_COUNT = 3470;    // message numbers 0..3469 of every built-in language
constexpr int MSG_LANGUAGE_COUNT = 7;
constexpr int MSG_LABEL_SET_COUNT = 3;       // built in; language files follow as sets 3, 4, ...
constexpr int MSG_LABEL_LAST = 1408;         // label numbers 0..1408 of the built-in label sets
constexpr int MSG_LABEL_PICTURE_SIZE = 192;  // 64 x 24 pixels, 1 bit a pixel, 8 bytes a row
constexpr int MSG_USE_COUNTS = 3500;         // use counters of message numbers 0..3499
constexpr int MSG_LABEL_USE_COUNTS = 1500;   // and of label codes 0..1499
constexpr uint16_t MSG_NO_FILE = 0xFFFF;     // language-file index: none in use

// Message language indexes.
enum MsgLanguage : int {
    MSG_LANG_ENGLISH = 0,
    MSG_LANG_SPANISH = 1,
    MSG_LANG_GERMAN = 2,
    MSG_LANG_FRENCH = 3,
    MSG_LANG_PORTUGUESE = 4,
    MSG_LANG_CHINESE = 5,
    MSG_LANG_ITALIAN = 6,
};

// The regional model words that choose the default language and label set.
constexpr int32_t MSG_REGION_FRANCE = 2;
constexpr int32_t MSG_REGION_CHINA = 3;

// A message looked up for drawing: its code page and its text.
struct MessageText {
    uint16_t code_page;  // 0, 932 or 936
    uint8_t text[MSG_TEXT_SIZE];
    uint8_t reserved;  // keeps the size even; never read
};
static_assert(sizeof(MessageText) == 88);

// The text function of a language record: the text of message n (for label sets the 192-byte
// picture, or the name for n = 0), or null when the record has none.
using MsgTextFunction = const uint8_t* (*)(int32_t n);

// A built-in message language (set 0) or label set (set 1). Lives only in this process; never
// stored.
struct LanguageRecord {
    char model[8];       // "KM304" for message languages, "Km304" for label sets, zero-padded
    uint16_t zero;       // 0
    uint16_t version;    // BCD: 0x0380 message languages, 0x0370 label sets
    int16_t first;       // first number
    int16_t last;        // last number
    uint32_t code_page;  // 0 or 936
    MsgTextFunction text;
};

struct LanguageInfo {
    int32_t first;
    int32_t last;
    uint16_t version;
    uint16_t code_page;
};
static_assert(sizeof(LanguageInfo) == 12);

struct LabelSetInfo {
    int32_t first;
    int32_t last;
    uint16_t version;
    char model[9];
    uint8_t reserved;  // keeps the size a multiple of 4; never read
};
static_assert(sizeof(LabelSetInfo) == 20);

// ---- Embedded tables ---------------------------------------------------------------------------

// A table of numbered texts embedded from a data file (lines "number<TAB>text" with the escapes
// \\ and \xHH, so that blanks and calculator or GB bytes survive; see qel_embed_tsv in
// cmake/QelEmbed.cmake): its bytes and their count, a decoding pool as large as the data, and
// count offsets into the pool, filled by msg_tsv_parse on the first lookup. A line without that
// form is skipped, so a damaged file loses lines, never memory safety. The system's message tables
// and those of applications with messages of their own are such tables.
struct MsgTable {
    const uint8_t* data;
    const uint32_t* size;
    uint8_t* pool;
    uint32_t* offsets;  // count entries
    int32_t count;      // numbers 0 .. count - 1
    bool parsed = false;
};

// Declares, at namespace scope, what qel_embed_tsv makes of a data file embedded under name: its
// bytes, their count and the decoding pool. MSG_EMBEDDED_TABLE is the table over them, with
// count offsets; every loader of seven-language data files is written with the two.
#define MSG_EMBEDDED_TSV(name)             \
    extern const uint8_t name##_tsv[];     \
    extern const uint32_t name##_tsv_size; \
    extern uint8_t name##_pool[]
#define MSG_EMBEDDED_TABLE(name, offsets, count)                      \
    MsgTable {                                                        \
        name##_tsv, &name##_tsv_size, name##_pool, (offsets), (count) \
    }

// Entry n of the table (a text, possibly empty), or null when the table has none or n lies
// outside 0 .. count - 1.
const uint8_t* msg_table_text(MsgTable& table, int32_t n);

// ---- Selection ---------------------------------------------------------------------------------

// The message language by the regional model: China Chinese, France French, any other English.
// Clears the message language file's name and sets its index to MSG_NO_FILE.
void msg_init_default_language();
// Selects language 0..6 and answers 1; any other index answers 0 and changes nothing.
int msg_select_language(int32_t index);
// The label set by the regional model: China set 1, France set 2, any other set 0. Clears the
// label file's name and sets its index to MSG_NO_FILE.
void msg_init_default_label_set();
// Stores the index. 0..2 make that built-in record current and answer 1; any other index (a
// language file's: 3 .. files + 2) leaves no built-in record current and answers 0.
int msg_select_label_set(int32_t index);

// The current message language index (-1 until one is selected) and label set index.
int32_t msg_current_language();
int32_t msg_current_label_set();
// The record of the current language (null until one is selected) and of the current label
// set (null for a language-file set).
const LanguageRecord* msg_current_language_record();
const LanguageRecord* msg_current_label_record();
// The built-in records: set 0 the message languages 0..6, set 1 the label sets 0..2; null for
// anything else.
const LanguageRecord* msg_builtin_record(int32_t set, int32_t index);

// The language file in use, as the System application's language screen remembers it: the
// name (8 characters and a terminator, empty for none) and the file index (MSG_NO_FILE for
// none), one for the messages and one for the labels.
struct MsgFileChoice {
    char name[9];
    uint8_t reserved;
    uint16_t index;
};
static_assert(sizeof(MsgFileChoice) == 12);
MsgFileChoice& msg_language_file_choice();
MsgFileChoice& msg_label_file_choice();

// The regional model word (model_region in system_state.h), read at the default selections.
void msg_set_regional_model(int32_t model);
int32_t msg_regional_model();

// ---- Lookup
// --------------------------------------------------------------------------------------

// Message n of the current language, else of English, copied into out with its code page.
// Answers out.text, or null (out's code page 0, its text empty) when neither has message n or
// no language is selected. A text that would not fit (85 bytes or more) becomes
// "*** message error ***". Counts the use of n when n < MSG_USE_COUNTS.
uint8_t* msg_get_text(int32_t n, MessageText* out);
// The same text into a plain buffer of at least MSG_TEXT_SIZE bytes; answers out or null.
uint8_t* msg_copy_text(uint8_t* out, int32_t n);
// Entry n of a set without copying: set 0 the current message language (with the English
// fallback), set 1 the current label set (a language file when its index is 3 or more; the
// English labels, then English label 1, when it has no picture). Answers 1 with *out set, or
// 0. Both sets answer 0 while no message language is selected.
int msg_lookup_entry(uint32_t* out_code_page, const uint8_t** out, int32_t n, int32_t set);
// Entry n in the default record of the set (English messages, English labels).
int msg_lookup_entry_fallback(int32_t n, const uint8_t** out, int32_t set, uint32_t* out_code_page);
// Entry n in the given record; with a null record, in the current label language file.
int msg_lookup_in_record(const LanguageRecord* record, int32_t n, uint32_t* out_code_page,
                         const uint8_t** out);
// The 192-byte picture of label code (entry code + 1 of the current label set). Counts the use
// when 0 <= code < MSG_LABEL_USE_COUNTS. Answers 1 with *out set, or 0.
int fkey_get_label_bitmap(int32_t code, const uint8_t** out);
// Non-zero (bit 16 set, the code page in the low 16 bits) when the current language, else
// English, has a message 0; 0 otherwise.
uint32_t msg_language_flags();

// The English text of message n straight from the table, without counting; null when English
// has none. For tools and tests that need the reference text.
const uint8_t* msg_english_text(int32_t n);
// The text of message n in the table of language 0..6 alone, without counting and without the
// English fallback; null when that table has none.
const uint8_t* msg_language_text(int32_t language, int32_t n);

// The translated caption of label code in built-in label set 1 (Chinese, GB text) or 2 (French,
// calculator text), from sysui/labels_zh.tsv and labels_fr.tsv; null when the set has none (the
// label then reads as in English) or for any other set.
const uint8_t* msg_label_caption(int32_t set, int32_t code);

// The built-in label sets take their pictures from the function-key label generator: label
// number n (1..1408) of set 0..2 is fkey_label_picture(set, n - 1) (label_pictures.h). So from the
// process's start and again after this call, which the system's start-up makes (a test may have
// put pictures of its own in their place, or none).
void msg_show_generated_label_pictures();

// ---- Information ---------------------------------------------------------------------------

// Set 0: languages 0..6; set 1: the built-in label sets 0..2 (language files answer 0).
int msg_language_info(int32_t set, LanguageInfo* out, int32_t index);
// The built-in label sets 0..2, or language file index - 3.
int msg_label_set_info(int32_t index, LabelSetInfo* out);
// 1 when language file index - 3 exists and its header was read.
int msg_language_file_info(uint32_t* out_code_page, LabelSetInfo* out, int32_t index);
// The language name of file index - 3 with its code page when that is 0, 932 or 936; otherwise
// the file's label 0 with code page 0. out takes at most 16 bytes and a terminator.
int msg_language_file_name(uint32_t* out_code_page, int32_t index, uint8_t* out);

// ---- Language files --------------------------------------------------------------------------

constexpr int MSG_PATH_CHARS = 266;  // 16-bit path buffer of a language file
// System error codes of the language-file reader.
constexpr int MSG_ERR_READ = 43;  // damaged file: too short, sizes or offsets out of range
constexpr int MSG_ERR_OPEN = 44;  // the file cannot be opened

// Mode 0: the index of the last language file in "\\fls0\_chkFdr\" (count - 1), -1 when there
// is none or no such folder. Mode 1: walks the files up to index and writes the 16-bit path
// "\\fls0\_chkFdr\" + name into out (MSG_PATH_CHARS characters, the rest 0) and answers the
// given index when that file exists; otherwise out is all 0 and the answer is the last index
// (-1 for none). Files are taken in name order, so an index keeps naming the same file.
int32_t msg_list_language_files(int32_t index, int32_t mode, uint16_t* out);
// Reads the header of the file at the 16-bit path: model text at 4096, version at 304, first
// and last at 4106 and 4108, label code page at 4110 (also into out_code_page). 0, MSG_ERR_READ
// or MSG_ERR_OPEN.
int msg_read_language_file_info(LabelSetInfo* out, const uint16_t* path, uint32_t* out_code_page);
// The language name (16 bytes at 3740, terminated) of file index - 3, its code page (from 3768)
// and a pointer to its 12 information bytes (from 3756; the first word cleared when the code
// page is not 0, 932 or 936). Null when the file cannot be read. The result lives until the
// next call.
const uint8_t* msg_read_language_file_name(uint32_t* out_code_page, int32_t index,
                                           const uint8_t** out_info);
// The 192-byte picture of label n in the file at the path, or null (no such label, no picture,
// or a file that cannot be read). The picture lives until the next call.
const uint8_t* msg_read_label_from_file(int32_t n, const uint16_t* path, uint32_t* out_code_page);
// Label n of language file index - 3 through msg_read_label_from_file: 1 or 0.
int msg_label_from_file(uint32_t* out_code_page, int32_t file_index, const uint8_t** out,
                        int32_t n);

// ---- Drawing aids -------------------------------------------------------------------------------

// 1 for 0, 932 and 936.
int msg_is_known_codepage(uint32_t code_page);
// 0 empties both glyph slots, 932 fills them with the Shift-JIS sets, 936 with the GB sets:
// answers 1. Any other code page answers 0 and leaves the slots.
int msg_select_codepage(uint32_t code_page);
// Every byte b becomes 0xA3, b + 0x80, in place; the buffer must hold twice the text.
uint8_t* msg_to_fullwidth_gb2312(uint8_t* text);
// Appends other's text to record's text, never past MSG_TEXT_SIZE - 1 bytes; answers record's
// text. Texts of two code pages meet in the code page that is not 0: a calculator text joined to
// a code-page text goes in escaped (msg_append_calc_text), a record that held a calculator text
// takes the other's code page and escapes what it held.
uint8_t* msg_append_text(MessageText* record, const MessageText* other);
// Appends a calculator text (calc_string.h) to record's text, never past MSG_TEXT_SIZE - 1 bytes
// and never half a character. In a record of code page 932 or 936 a byte above 0x7E would start
// a code-page character there, so each calculator character above 0x7E goes in as its escape (a
// backslash before each of its bytes) and a backslash as two; a character that does not fit
// whole is left out with the rest. Answers record's text.
uint8_t* msg_append_calc_text(MessageText* record, const uint8_t* text);
// Appends n & 0xFF in decimal (full-width digits when the record's code page is not 0); answers
// record's text.
uint8_t* msg_append_number(int32_t n, MessageText* record);

// ---- Use counters (the shell's developer commands) -----------------------------------------

uint32_t msg_use_count(int32_t n);           // 0 outside 0..3499
uint32_t msg_label_use_count(int32_t code);  // 0 outside 0..1499
void msg_use_counts_clear();

// The developer tools' form of the counters, one for each array. A number outside its range
// (0..3499 for messages, 0..1499 for label codes) answers -1 and changes nothing. Otherwise mode
// 0 clears the whole array, mode 1 counts one use of the number, any other mode only reads; the
// answer is the number's count after that. The calculator thread counts, the window thread reads
// and clears (a count read meanwhile may be one behind).
int32_t msgchk_message_use_counter(int mode, int32_t number);
int32_t msgchk_label_use_counter(int mode, int32_t code);

// ---- Embedded tables -------------------------------------------------------------------------

// The text tables embedded from "number<TAB>text" files (cmake/QelEmbed.cmake): \\ and \xHH are
// escapes, a text ends at its line's end or its first 0, a line of another form is skipped. Each
// text of a number below count is decoded into pool (as large as the data) and its start stored
// in offsets[number]; numbers without a line get MSG_TSV_NO_TEXT.
constexpr uint32_t MSG_TSV_NO_TEXT = 0xFFFFFFFF;
void msg_tsv_parse(const uint8_t* tsv, uint32_t size, uint8_t* pool, uint32_t* offsets,
                   int32_t count);

// ---- Tests ------------------------------------------------------------------------------------

// No language or label set selected (-1), no file choices, regional model 0, counters 0, no
// label pictures (until msg_show_generated_label_pictures).
void msg_reset();

// A picture that stands in for the generated one of label `label` (0-based) of built-in set 0..2.
struct MsgLabelPicture {
    int32_t set;
    int32_t label;
    const uint8_t* picture;
};
// The built-in label sets show these count pictures alone (a label not among them has none),
// until msg_reset or the next call; the caller keeps the array alive meanwhile. Null: none.
void msg_use_label_pictures(const MsgLabelPicture* pictures, size_t count);
