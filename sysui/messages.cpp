// Messages and languages: the seven message tables (embedded from messages_<code>.tsv and each
// parsed on first use), the seven message-language records, the three built-in label-set
// records, the current choices with their use counters, and the reader of language files (.jl3).
#include "sysui/messages.h"
#include "base/system_state.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "base/calc_string.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_wpath.h"
#include "sysui/glyphs.h"
#include "sysui/label_pictures.h"

// Every table's generated data: the file's bytes, their count and the decoding pool.
MSG_EMBEDDED_TSV(msg_en);
MSG_EMBEDDED_TSV(msg_es);
MSG_EMBEDDED_TSV(msg_de);
MSG_EMBEDDED_TSV(msg_fr);
MSG_EMBEDDED_TSV(msg_pt);
MSG_EMBEDDED_TSV(msg_zh);
MSG_EMBEDDED_TSV(msg_it);
MSG_EMBEDDED_TSV(lbl_fr);
MSG_EMBEDDED_TSV(lbl_zh);

namespace {

// ---- Message tables -----------------------------------------------------------------------------

// The offsets of every table's entries (MSG_COUNT each: message numbers, or label codes).
std::array<std::array<uint32_t, MSG_COUNT>, MSG_LANGUAGE_COUNT + 2> table_offsets;

// By language index (MsgLanguage).
std::array<MsgTable, MSG_LANGUAGE_COUNT> tables = {{
    MSG_EMBEDDED_TABLE(msg_en, table_offsets[0].data(), MSG_COUNT),
    MSG_EMBEDDED_TABLE(msg_es, table_offsets[1].data(), MSG_COUNT),
    MSG_EMBEDDED_TABLE(msg_de, table_offsets[2].data(), MSG_COUNT),
    MSG_EMBEDDED_TABLE(msg_fr, table_offsets[3].data(), MSG_COUNT),
    MSG_EMBEDDED_TABLE(msg_pt, table_offsets[4].data(), MSG_COUNT),
    MSG_EMBEDDED_TABLE(msg_zh, table_offsets[5].data(), MSG_COUNT),
    MSG_EMBEDDED_TABLE(msg_it, table_offsets[6].data(), MSG_COUNT),
}};
// The captions of the Chinese (set 1) and French (set 2) label sets.
std::array<MsgTable, 2> caption_tables = {{
    MSG_EMBEDDED_TABLE(lbl_zh, table_offsets[7].data(), MSG_COUNT),
    MSG_EMBEDDED_TABLE(lbl_fr, table_offsets[8].data(), MSG_COUNT),
}};

// Sets parsed last, once offsets and pool are filled. No other code in this module sets the flag,
// so a table is parsed once and msg_reset leaves the result in place.
void table_parse(MsgTable& table) {
    msg_tsv_parse(table.data, *table.size, table.pool, table.offsets, table.count);
    table.parsed = true;
}

const uint8_t* entry_text(MsgTable& table, int32_t n) {
    return msg_table_text(table, n);
}

// The language indexes the array unchecked, so a caller passes a valid index. The template
// arguments and English constant satisfy this, and msg_language_text checks its argument first.
const uint8_t* table_text(int32_t language, int32_t n) {
    return entry_text(tables[static_cast<size_t>(language)], n);
}

const uint8_t* english_text(int32_t n) {
    return table_text(MSG_LANG_ENGLISH, n);
}

// ---- Message languages ------------------------------------------------------------------------

// Every language knows its own name even while its table is not there; everything else a table
// leaves out falls back to English.
const uint8_t NAME_ENGLISH[] = "English";
// The two bytes after "Espa" are one two-byte calculator character: a lead byte and its second
// byte. The name arrays stand at namespace scope because they serve as template arguments, which a
// string literal cannot.
const uint8_t NAME_SPANISH[] = "Espa\xE6\x12ol";
const uint8_t NAME_GERMAN[] = "Deutsch";
// The literal is split because a hex escape takes every hex digit that follows: written in one
// piece, the "a" of "ais" would become part of \x08.
const uint8_t NAME_FRENCH[] =
    "Fran\xE6\x08"
    "ais";
const uint8_t NAME_PORTUGUESE[] = "Portugu\xE6\x0Bs";
const uint8_t NAME_CHINESE[] = "Chinese";
const uint8_t NAME_CHINESE_GB[] = "\xD6\xD0\xCE\xC4";  // the language's name in GB characters
const uint8_t NAME_ITALIAN[] = "Italiano";

const uint8_t* text_english(int32_t n) {
    return english_text(n);
}
template <int LANGUAGE, const uint8_t* NAME, const uint8_t* OWN_NAME>
const uint8_t* text_translated(int32_t n) {
    const uint8_t* text = table_text(LANGUAGE, n);
    if (text) return text;
    if (n == 0) return NAME;
    if (n == 1) return OWN_NAME;
    // Null makes record_entry report a miss, and the lookup routines then retry with the English
    // record.
    return nullptr;
}

// Entries run from 0 to MSG_COUNT - 1, with entries 0 and 1 holding the language's names. The
// record carries no text, only the function that finds it, so building one does not parse any
// table.
constexpr LanguageRecord message_record(MsgTextFunction text, uint32_t code_page) {
    return LanguageRecord{
        {'K', 'M', '3', '0', '4', 0, 0, 0}, 0, 0x0380, 0, MSG_COUNT - 1, code_page, text};
}

// The order must match MsgLanguage and the tables array, since one index selects from both. The
// code page says how a record's texts are encoded: 0 is the calculator's own set and 936 is GB.
const LanguageRecord message_languages[MSG_LANGUAGE_COUNT] = {
    message_record(text_english, 0),
    message_record(text_translated<MSG_LANG_SPANISH, NAME_SPANISH, NAME_SPANISH>, 0),
    message_record(text_translated<MSG_LANG_GERMAN, NAME_GERMAN, NAME_GERMAN>, 0),
    message_record(text_translated<MSG_LANG_FRENCH, NAME_FRENCH, NAME_FRENCH>, 0),
    message_record(text_translated<MSG_LANG_PORTUGUESE, NAME_PORTUGUESE, NAME_PORTUGUESE>, 0),
    message_record(text_translated<MSG_LANG_CHINESE, NAME_CHINESE, NAME_CHINESE_GB>, 936),
    message_record(text_translated<MSG_LANG_ITALIAN, NAME_ITALIAN, NAME_ITALIAN>, 0),
};

// ---- Label sets -------------------------------------------------------------------------------

// Where the built-in sets' pictures come from: none (after msg_reset), the generator, or a
// test's own table (msg_use_label_pictures).
struct LabelPictures {
    // The default is the generator, so pictures are available before any setup call. With
    // generated false and count 0, every picture lookup misses.
    bool generated = true;
    const MsgLabelPicture* pictures = nullptr;
    size_t count = 0;
};
LabelPictures label_pictures;

// A linear search in which the first match wins, so a later duplicate of the same set and label is
// never seen.
const uint8_t* test_picture(int32_t set, int32_t label) {
    for (size_t i = 0; i < label_pictures.count; ++i) {
        const MsgLabelPicture& p = label_pictures.pictures[i];
        if (p.set == set && p.label == label) return p.picture;
    }
    return nullptr;
}

// Entry 0 is the set's name, so label codes are shifted by one: entry 5 is the picture of label 4.
// The name is text and the other entries are picture bytes, so a caller must know which kind it
// asked for.
template <int SET, const uint8_t* NAME>
const uint8_t* label_picture(int32_t n) {
    if (n == 0) return NAME;
    // This entry has no picture from either source, so it is refused before the source is chosen.
    if (n == 0x4001) return nullptr;
    if (label_pictures.generated) return fkey_label_picture(SET, n - 1);
    return test_picture(SET, n - 1);
}

constexpr LanguageRecord label_record(MsgTextFunction text, uint32_t code_page) {
    return LanguageRecord{
        {'K', 'm', '3', '0', '4', 0, 0, 0}, 0, 0x0370, 0, MSG_LABEL_LAST, code_page, text};
}

// The index is the label-set number used throughout: 0 English, 1 Chinese, 2 French. Numbers from
// MSG_LABEL_SET_COUNT upward mean language files, so adding a built-in set shifts the number of
// every file.
const LanguageRecord label_sets[MSG_LABEL_SET_COUNT] = {
    label_record(label_picture<0, NAME_ENGLISH>, 0),
    label_record(label_picture<1, NAME_CHINESE_GB>, 936),
    label_record(label_picture<2, NAME_FRENCH>, 0),
};

// ---- Current state ----------------------------------------------------------------------------

struct MsgState {
    // -1 with a null record means that no language is selected. The two fields change together, in
    // msg_select_language and msg_reset.
    int32_t language = -1;
    const LanguageRecord* language_record = nullptr;
    // Unlike the language, this number can be valid while label_record is null: that is the state
    // when the labels come from a language file.
    int32_t label_set = -1;
    const LanguageRecord* label_record = nullptr;
    MsgFileChoice language_file{{0}, 0, MSG_NO_FILE};
    MsgFileChoice label_file{{0}, 0, MSG_NO_FILE};
    std::array<uint32_t, MSG_USE_COUNTS> use_counts{};
    std::array<uint32_t, MSG_LABEL_USE_COUNTS> label_use_counts{};
};
MsgState state;

void clear_file_choice(MsgFileChoice& choice) {
    std::memset(choice.name, 0, sizeof choice.name);
    choice.index = MSG_NO_FILE;
}

// Entry n of a record: 1 with the entry and the record's code page, or 0.
int record_entry(const LanguageRecord* record, int32_t n, uint32_t* code_page,
                 const uint8_t** out) {
    if (!record || n < record->first || n > record->last || !record->text) return 0;
    const uint8_t* entry = record->text(n);
    if (!entry) return 0;
    *out = entry;
    *code_page = record->code_page;
    // Both outputs are written only on success, so a caller can try one record, then another, with
    // the same variables.
    return 1;
}

// ---- Language files ---------------------------------------------------------------------------

const char FLS_PREFIX[] = "\\\\fls0\\_chkFdr\\";  // the 16-bit path prefix of a language file
// Without the terminator: 15 characters. Adding a name's length gives the length of the full path.
constexpr size_t FLS_PREFIX_LENGTH = sizeof FLS_PREFIX - 1;

// The offsets of a language file that this module reads.
constexpr uint64_t LF_VERSION = 304;
// The name takes 16 bytes, the information 12 bytes directly after it, then come four bytes whose
// last two hold the name's code page.
constexpr uint64_t LF_NAME = 3740;
constexpr uint64_t LF_INFO = 3756;
constexpr uint64_t LF_CODE_PAGE = 3768;
constexpr uint64_t LF_MODEL = 4096;
constexpr uint64_t LF_FIRST = 4106;
constexpr uint64_t LF_LAST = 4108;
// The code page of the labels, stored apart from that of the name at LF_CODE_PAGE. The two can
// differ, so each reader takes its own.
constexpr uint64_t LF_LABEL_CODE_PAGE = 4110;
// One four-byte offset for each label from first to last, followed directly by the picture data
// that the offsets count from.
constexpr uint64_t LF_OFFSETS = 4112;

// Five characters is the shortest name that has something before ".jl3". The comparison ignores
// case, so "A.JL3" is accepted.
bool has_jl3_extension(const std::string& name) {
    if (name.size() < 5) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".jl3";
}

// The language files of the folder, in name order (the storage memory's search lists them so,
// and the order stays the same between calls, so a file index names the same file on the
// language screen and in the lookups). Names the search had to cut are left out.
std::vector<std::string> list_files() {
    std::vector<std::string> names;
    // The search pattern may match more than is wanted, so each result is still checked for type,
    // extension and stray backslashes below.
    const FlsWidePath pattern(std::string(FLS_PREFIX) + "*.jl3");
    FlsSearch search = 0;
    FlsChar found[FLS_PATH_BUFFER];
    FlsFileInfo info{};
    if (fls_find_first(pattern.c_str(), &search, found, &info) != FLS_OK) return names;
    do {
        const std::string name = FlsWidePath(found).narrow();
        if ((info.type_word & FLS_ATTR_TYPE_MASK) == FLS_TYPE_FOLDER || !has_jl3_extension(name) ||
            name.find('\\') != std::string::npos) {
            // In a do-while loop, continue jumps to the condition, so the next file is still
            // fetched and a skipped entry cannot stall the search.
            continue;
        }
        // The equal case is left out too, which keeps one place for the terminating zero when
        // msg_list_language_files writes prefix and name into a MSG_PATH_CHARS buffer.
        if (FLS_PREFIX_LENGTH + name.size() >= static_cast<size_t>(MSG_PATH_CHARS)) continue;
        names.push_back(name);
    } while (fls_find_next(search, found, &info) == FLS_OK);
    (void)fls_find_close(search);
    return names;
}

// true for a language-file path: "\\fls0\_chkFdr\" and a name without further folders.
bool is_language_file_path(const uint16_t* path) {
    if (!path) return false;
    const std::string text = FlsWidePath(path).narrow();
    // The prefix must match exactly, including case, and at least one character must follow it.
    return text.compare(0, FLS_PREFIX_LENGTH, FLS_PREFIX) == 0 && text.size() > FLS_PREFIX_LENGTH &&
           text.find('\\', FLS_PREFIX_LENGTH) == std::string::npos;
}

// An open language file of the storage memory whose every read is checked against its size.
class LanguageFile {
  public:
    // Failure is not reported here: the object stays closed, is_open() is false and every read
    // fails. The handle is stored only after the size is known, so the early return that closes it
    // does not lead to a second close in the destructor.
    explicit LanguageFile(const uint16_t* path) {
        if (!is_language_file_path(path)) return;
        const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
        if (handle < 0) return;
        const int32_t size = fls_size(handle);
        if (size < 0) {
            fls_close(handle);
            return;
        }
        handle_ = handle;
        size_ = static_cast<uint64_t>(size);
    }
    ~LanguageFile() {
        if (handle_ >= 0) fls_close(handle_);
    }
    // A copy would hold the same handle and close it a second time.
    LanguageFile(const LanguageFile&) = delete;
    LanguageFile& operator=(const LanguageFile&) = delete;

    bool is_open() const { return handle_ >= 0; }
    // Reads size bytes at offset; false when they do not all lie inside the file.
    bool read(uint64_t offset, void* out, size_t size) {
        // The order matters: size_ - offset is unsigned and would wrap if offset were larger, so
        // that case is ruled out first. Adding offset and size instead could overflow.
        if (handle_ < 0 || offset > size_ || size > size_ - offset) return false;
        const auto count = static_cast<int32_t>(size);
        // A short read counts as failure. Both casts keep their value because the check above
        // bounds them by size_, which came from a non-negative int32_t.
        return fls_read(handle_, static_cast<int32_t>(offset), out, count) == count;
    }
    // Numbers are stored with the high byte first: the bytes 03 A8 give 936. Assembling them by
    // hand makes the result independent of the processor's byte order.
    bool read_u16(uint64_t offset, uint16_t* out) {
        uint8_t b[2];
        if (!read(offset, b, 2)) return false;
        *out = static_cast<uint16_t>(b[0] << 8 | b[1]);
        return true;
    }
    // Also high byte first. The bytes are widened to unsigned before the shift, since shifting a
    // plain int by 24 could reach its sign bit.
    bool read_u32(uint64_t offset, uint32_t* out) {
        uint8_t b[4];
        if (!read(offset, b, 4)) return false;
        *out = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
               static_cast<uint32_t>(b[2]) << 8 | b[3];
        return true;
    }

  private:
    FlsHandle handle_ = -1;
    uint64_t size_ = 0;
};

// The 16-bit path of language file (set index - 3); false when there is none.
bool file_path_of_set(int32_t set_index, uint16_t* path) {
    // Set 3 is file 0, set 4 is file 1, and so on; smaller numbers are built-in sets or no set.
    if (set_index < MSG_LABEL_SET_COUNT) return false;
    const int32_t file = set_index - MSG_LABEL_SET_COUNT;
    // For an index beyond the last file the listing returns the last index instead, so comparing
    // the result with the request tells a found file from a missing one.
    return msg_list_language_files(file, 1, path) == file && path[0] != 0;
}

// The one buffer behind each picture read from a file. The pointer handed out shows the next
// picture after another successful read, so a caller that needs two at once must copy the first.
std::array<uint8_t, MSG_LABEL_PICTURE_SIZE> file_picture{};
struct FileName {
    // Sixteen bytes from the file and a terminator, which the file does not have to supply.
    uint8_t name[17];
    uint8_t info[12];
};
// Shared like file_picture: the name and information pointers handed out refer to this object
// until the next successful read replaces its contents.
FileName file_name{};

}  // namespace

// ---- Embedded tables ---------------------------------------------------------------------------

const uint8_t* msg_table_text(MsgTable& table, int32_t n) {
    if (!table.parsed) table_parse(table);
    // The parse must come first, because it fills the offsets tested here. An empty text has an
    // offset and gives a pointer to its terminating zero; null means that the table has no such
    // line.
    if (n < 0 || n >= table.count || table.offsets[n] == MSG_TSV_NO_TEXT) return nullptr;
    return table.pool + table.offsets[n];
}

// ---- Selection ---------------------------------------------------------------------------------

void msg_set_regional_model(int32_t model) {
    // This stores the model and nothing else. The current language and labels change when the two
    // msg_init_default functions next run.
    model_region.store(model);
}

int32_t msg_regional_model() {
    return model_region.load();
}

// Returns to the region's built-in language, with English for any model other than China and
// France, and forgets a language file chosen before.
void msg_init_default_language() {
    const int32_t model = model_region.load();
    const int32_t index = model == MSG_REGION_CHINA    ? MSG_LANG_CHINESE
                          : model == MSG_REGION_FRANCE ? MSG_LANG_FRENCH
                                                       : MSG_LANG_ENGLISH;
    msg_select_language(index);
    clear_file_choice(state.language_file);
}

int msg_select_language(int32_t index) {
    // A bad index leaves the current language as it was, unlike msg_select_label_set, which stores
    // whatever number it gets.
    if (index < 0 || index >= MSG_LANGUAGE_COUNT) return 0;
    state.language = index;
    state.language_record = &message_languages[index];
    return 1;
}

// The label sets have their own numbering, so China gives 1 and France 2 here, not the values of
// MsgLanguage.
void msg_init_default_label_set() {
    const int32_t model = model_region.load();
    msg_select_label_set(model == MSG_REGION_CHINA ? 1 : model == MSG_REGION_FRANCE ? 2 : 0);
    clear_file_choice(state.label_file);
}

int msg_select_label_set(int32_t index) {
    // The number is stored before it is checked because numbers from MSG_LABEL_SET_COUNT upward
    // select a language file. For those the result is 0 and the record null, yet msg_lookup_entry
    // finds the file through this number.
    state.label_set = index;
    if (index >= 0 && index < MSG_LABEL_SET_COUNT) {
        state.label_record = &label_sets[index];
        return 1;
    }
    state.label_record = nullptr;
    return 0;
}

int32_t msg_current_language() {
    return state.language;
}

int32_t msg_current_label_set() {
    return state.label_set;
}

const LanguageRecord* msg_current_language_record() {
    return state.language_record;
}

const LanguageRecord* msg_current_label_record() {
    return state.label_record;
}

// Here set means the kind of record, 0 for messages and 1 for labels, and index picks the language
// or label set within it.
const LanguageRecord* msg_builtin_record(int32_t set, int32_t index) {
    if (set == 0 && index >= 0 && index < MSG_LANGUAGE_COUNT) return &message_languages[index];
    if (set == 1 && index >= 0 && index < MSG_LABEL_SET_COUNT) return &label_sets[index];
    return nullptr;
}

// A reference to the live state, so the caller changes the choice directly. The selection itself
// is separate and goes through msg_select_language.
MsgFileChoice& msg_language_file_choice() {
    return state.language_file;
}

MsgFileChoice& msg_label_file_choice() {
    return state.label_file;
}

// ---- Lookup
// --------------------------------------------------------------------------------------

namespace {

// A code-page text without a code-page character of its own (only one-byte characters and
// escapes) reads as the calculator text that its escapes name: into out (of MSG_TEXT_SIZE
// bytes), true. False, with out untouched, for a text that holds a code-page character.
bool plain_calc_text(const uint8_t* text, uint8_t* out) {
    // The result is built apart from out because msg_get_text passes the same buffer as source and
    // destination. It also keeps out untouched if a code-page character turns up late in the text.
    uint8_t plain[MSG_TEXT_SIZE] = {};
    size_t length = 0;
    for (const uint8_t* p = text; *p != 0 && length < sizeof plain - 1;) {
        // An escaped high byte is consumed together with its backslash below, so a high byte met
        // here is unescaped and belongs to a code-page character.
        if (*p > 0x7E) return false;
        if (*p != '\\' || p[1] == 0) {
            plain[length++] = *p++;
            continue;
        }
        // Two backslashes are a backslash; a backslash before a lead byte, a backslash and a
        // second byte a two-byte character; a backslash before any other byte that byte.
        if (str_is_lead_byte(p[1]) && p[2] == '\\' && p[3] != 0 && length + 2 < sizeof plain) {
            // For example, the bytes "\", E6, "\", 12 become E6 12, the calculator's two-byte
            // character.
            plain[length++] = p[1];
            plain[length++] = p[3];
            p += 4;
        } else {
            plain[length++] = p[1];
            p += 2;
        }
    }
    // The whole buffer is copied. It started out as zeros and the loop leaves its last byte alone,
    // so the result is terminated.
    std::memcpy(out, plain, sizeof plain);
    return true;
}

}  // namespace

uint8_t* msg_get_text(int32_t n, MessageText* out) {
    // Cleared first, so a caller that overlooks a null result finds an empty text, not leftovers.
    out->code_page = 0;
    out->text[0] = 0;
    if (!state.language_record) return nullptr;
    uint32_t code_page = 0;
    const uint8_t* text = nullptr;
    if (!record_entry(state.language_record, n, &code_page, &text) &&
        !record_entry(&message_languages[MSG_LANG_ENGLISH], n, &code_page, &text)) {
        return nullptr;
    }
    // A code-page text is measured in bytes, while a calculator text is measured by the
    // calculator's own string routine.
    const size_t length = code_page != 0 ? std::strlen(reinterpret_cast<const char*>(text))
                                         : static_cast<size_t>(str_length(text));
    if (length >= static_cast<size_t>(MSG_TEXT_SIZE)) {
        // A text too long for the buffer is replaced by this notice, not cut. It is plain ASCII,
        // so for a code-page record the step below turns the code page to 0.
        text = reinterpret_cast<const uint8_t*>("*** message error ***");
    }
    str_copy_bounded(MSG_TEXT_SIZE, out->text, text);
    out->text[MSG_TEXT_SIZE - 1] = 0;
    // No lower bound is needed: record_entry has already refused an n below the record's first
    // entry, which is 0. Failed lookups do not get here, so they are not counted.
    if (n < MSG_USE_COUNTS) ++state.use_counts[n];
    // Such a text is handed out as the calculator text it is, so that every routine that joins,
    // measures or cuts it treats it as it treats the English texts.
    if (code_page != 0 && plain_calc_text(out->text, out->text)) code_page = 0;
    out->code_page = static_cast<uint16_t>(code_page);
    return out->text;
}

// The destination must hold MSG_TEXT_SIZE bytes, however short the text, and stays untouched on
// failure. The code page is dropped, so this suits callers that do not need to tell encodings
// apart.
uint8_t* msg_copy_text(uint8_t* out, int32_t n) {
    MessageText record;
    if (!msg_get_text(n, &record)) return nullptr;
    std::memcpy(out, record.text, MSG_TEXT_SIZE);
    return out;
}

int msg_lookup_in_record(const LanguageRecord* record, int32_t n, uint32_t* out_code_page,
                         const uint8_t** out) {
    // A null record stands for the current label set when that is a language file, which matches
    // what msg_current_label_record returns in that case. With a built-in set or none selected
    // there is nothing to look up.
    if (record) return record_entry(record, n, out_code_page, out);
    if (state.label_set < MSG_LABEL_SET_COUNT) return 0;
    return msg_label_from_file(out_code_page, state.label_set, out, n);
}

int msg_lookup_entry_fallback(int32_t n, const uint8_t** out, int32_t set,
                              uint32_t* out_code_page) {
    // Set 0 falls back to the English message; a number that English lacks too gives 0.
    if (set == 0) return record_entry(&message_languages[MSG_LANG_ENGLISH], n, out_code_page, out);
    if (set != 1) return 0;
    const LanguageRecord& english_labels = label_sets[0];
    if (n < english_labels.first || n > english_labels.last) return 0;
    // A label that not even the English set has takes English label 1; without that either
    // there is nothing to hand out, which must not pass for a found picture.
    if (record_entry(&english_labels, n, out_code_page, out)) return 1;
    return record_entry(&english_labels, 1, out_code_page, out);
}

int msg_lookup_entry(uint32_t* out_code_page, const uint8_t** out, int32_t n, int32_t set) {
    // A language must be selected even for a label lookup; after msg_reset both kinds fail until
    // then.
    if (!state.language_record) return 0;
    if (set == 0) {
        if (record_entry(state.language_record, n, out_code_page, out)) return 1;
        return msg_lookup_entry_fallback(n, out, 0, out_code_page);
    }
    if (set != 1) return 0;
    // The choice goes by the number, not the record, since the record is null both for a file and
    // for no selection. A file that cannot be read, or lacks the label, falls through to the
    // English set.
    if (state.label_set >= MSG_LABEL_SET_COUNT) {
        if (msg_label_from_file(out_code_page, state.label_set, out, n)) return 1;
    } else if (record_entry(state.label_record, n, out_code_page, out)) {
        return 1;
    }
    return msg_lookup_entry_fallback(n, out, 1, out_code_page);
}

// Code n is entry n + 1, because entry 0 is the set's name. The request is counted whether or not
// a picture is found.
int fkey_get_label_bitmap(int32_t code, const uint8_t** out) {
    if (code >= 0 && code < MSG_LABEL_USE_COUNTS) ++state.label_use_counts[code];
    uint32_t code_page = 0;
    return msg_lookup_entry(&code_page, out, code + 1, 1);
}

uint32_t msg_language_flags() {
    uint32_t code_page = 0;
    const uint8_t* text = nullptr;
    if (!record_entry(state.language_record, 0, &code_page, &text) &&
        !record_entry(&message_languages[MSG_LANG_ENGLISH], 0, &code_page, &text)) {
        return 0;
    }
    // The extra bit tells code page 0 from failure: English gives 0x10000 and Chinese, with code
    // page 936, gives 0x103A8.
    return 0x10000u | (code_page & 0xFFFFu);
}

const uint8_t* msg_english_text(int32_t n) {
    return english_text(n);
}

const uint8_t* msg_language_text(int32_t language, int32_t n) {
    if (language < 0 || language >= MSG_LANGUAGE_COUNT) return nullptr;
    return table_text(language, n);
}

const uint8_t* msg_label_caption(int32_t set, int32_t code) {
    // Set 0 has no caption table, hence the lower limit of 1 and the set - 1 below: set 1 uses the
    // first table and set 2 the second.
    if (set < 1 || set >= MSG_LABEL_SET_COUNT || code < 0 || code > MSG_LABEL_LAST) return nullptr;
    return entry_text(caption_tables[static_cast<size_t>(set - 1)], code);
}

// ---- Information ---------------------------------------------------------------------------

int msg_language_info(int32_t set, LanguageInfo* out, int32_t index) {
    const LanguageRecord* record = msg_builtin_record(set, index);
    if (!record) return 0;
    out->first = record->first;
    out->last = record->last;
    out->version = record->version;
    out->code_page = static_cast<uint16_t>(record->code_page);
    return 1;
}

int msg_label_set_info(int32_t index, LabelSetInfo* out) {
    if (index >= 0 && index < MSG_LABEL_SET_COUNT) {
        const LanguageRecord& record = label_sets[index];
        out->first = record.first;
        out->last = record.last;
        out->version = record.version;
        std::memset(out->model, 0, sizeof out->model);
        str_copy_bounded(8, reinterpret_cast<uint8_t*>(out->model),
                         reinterpret_cast<const uint8_t*>(record.model));
        return 1;
    }
    // The file reader needs somewhere to put the code page, but LabelSetInfo is all that this
    // function passes on.
    uint32_t code_page = 0;
    return msg_language_file_info(&code_page, out, index);
}

int msg_language_file_info(uint32_t* out_code_page, LabelSetInfo* out, int32_t index) {
    uint16_t path[MSG_PATH_CHARS];
    if (!file_path_of_set(index, path)) return 0;
    return msg_read_language_file_info(out, path, out_code_page) == 0 ? 1 : 0;
}

int msg_language_file_name(uint32_t* out_code_page, int32_t index, uint8_t* out) {
    uint32_t code_page = 0;
    const uint8_t* info = nullptr;
    const uint8_t* name = msg_read_language_file_name(&code_page, index, &info);
    if (!name) return 0;
    if (msg_is_known_codepage(code_page)) {
        str_copy_bounded(17, out, name);
        out[16] = 0;
        *out_code_page = code_page;
        return 1;
    }
    // A name in a code page we cannot draw: the file's label 0 stands in, in our own set.
    const uint8_t* label = nullptr;
    uint32_t label_code_page = 0;
    if (!msg_label_from_file(&label_code_page, index, &label, 0)) return 0;
    std::memcpy(out, label, 16);
    out[16] = 0;
    *out_code_page = 0;
    return 1;
}

// ---- Language files ---------------------------------------------------------------------------

int32_t msg_list_language_files(int32_t index, int32_t mode, uint16_t* out) {
    // The folder is searched again on every call, so an index holds only while the folder's files
    // stay the same. Adding or removing a file can shift the ones after it.
    const std::vector<std::string> names = list_files();
    const int32_t last = static_cast<int32_t>(names.size()) - 1;
    // Any other mode asks for the highest index: 2 for three files, -1 for none.
    if (mode != 1) return last;
    // Zeroing the whole buffer supplies the terminator and gives an empty path for a bad index.
    // The buffer must therefore have room for MSG_PATH_CHARS units.
    if (out) std::fill(out, out + MSG_PATH_CHARS, 0);
    if (index < 0 || index > last) return last;
    if (out) {
        size_t k = 0;
        for (size_t i = 0; i < FLS_PREFIX_LENGTH; ++i)
            out[k++] = static_cast<uint8_t>(FLS_PREFIX[i]);
        for (const char c : names[static_cast<size_t>(index)]) out[k++] = static_cast<uint8_t>(c);
    }
    return index;
}

int msg_read_language_file_info(LabelSetInfo* out, const uint16_t* path, uint32_t* out_code_page) {
    LanguageFile file(path);
    if (!file.is_open()) return MSG_ERR_OPEN;
    uint8_t version[12];
    uint8_t model[8];
    uint16_t first = 0;
    uint16_t last = 0;
    uint16_t code_page = 0;
    if (!file.read(LF_VERSION, version, sizeof version) ||
        !file.read(LF_MODEL, model, sizeof model) || !file.read_u16(LF_FIRST, &first) ||
        !file.read_u16(LF_LAST, &last) || !file.read_u16(LF_LABEL_CODE_PAGE, &code_page) ||
        last < first) {
        return MSG_ERR_READ;
    }
    std::memcpy(out->model, model, sizeof model);
    out->model[8] = 0;
    // Packs four digits into four hex digits, skipping the separator at byte 2: "03.70" becomes
    // 0x0370, the form the built-in records use. The mask turns an ASCII digit into its value.
    out->version = static_cast<uint16_t>((version[0] & 0xF) << 12 | (version[1] & 0xF) << 8 |
                                         (version[3] & 0xF) << 4 | (version[4] & 0xF));
    out->first = first;
    out->last = last;
    *out_code_page = code_page;
    return 0;
}

const uint8_t* msg_read_language_file_name(uint32_t* out_code_page, int32_t index,
                                           const uint8_t** out_info) {
    uint16_t path[MSG_PATH_CHARS];
    if (!file_path_of_set(index, path)) return nullptr;
    LanguageFile file(path);
    if (!file.is_open()) return nullptr;
    // Read into a local object first, so a failure partway leaves file_name, and pointers handed
    // out earlier, unchanged.
    FileName read{};
    uint8_t code_page_bytes[4];
    if (!file.read(LF_NAME, read.name, 16) || !file.read(LF_INFO, read.info, sizeof read.info) ||
        !file.read(LF_CODE_PAGE, code_page_bytes, sizeof code_page_bytes)) {
        return nullptr;
    }
    read.name[16] = 0;
    const uint32_t code_page = static_cast<uint32_t>(code_page_bytes[2] << 8 | code_page_bytes[3]);
    // With a code page outside the known ones, the first four information bytes are zeroed while
    // the name is still returned. msg_language_file_name then replaces such a name.
    if (!msg_is_known_codepage(code_page)) std::memset(read.info, 0, 4);
    file_name = read;
    *out_code_page = code_page;
    if (out_info) *out_info = file_name.info;
    return file_name.name;
}

const uint8_t* msg_read_label_from_file(int32_t n, const uint16_t* path, uint32_t* out_code_page) {
    LanguageFile file(path);
    if (!file.is_open()) return nullptr;
    uint16_t first = 0;
    uint16_t last = 0;
    uint16_t code_page = 0;
    if (!file.read_u16(LF_FIRST, &first) || !file.read_u16(LF_LAST, &last) ||
        !file.read_u16(LF_LABEL_CODE_PAGE, &code_page)) {
        return nullptr;
    }
    // Once this has passed, n - first is not negative, so the cast to unsigned in the offset
    // calculation keeps its value.
    if (last < first || n < first || n > last) return nullptr;
    uint32_t offset = 0;
    if (!file.read_u32(LF_OFFSETS + 4u * static_cast<uint64_t>(n - first), &offset)) return nullptr;
    // This offset marks a label the file does not have; msg_lookup_entry then turns to the English
    // set.
    if (offset == 0xFFFFFFFFu) return nullptr;
    // Skips the offset table, which has last - first + 1 entries. With first 0 and last 2 it takes
    // 12 bytes, so the pictures begin at 4112 + 12 = 4124. The sum is 64 bits wide, so a large
    // offset cannot wrap past the size check in read.
    const uint64_t at = LF_OFFSETS + 4 + 4u * static_cast<uint64_t>(last - first) + offset;
    std::array<uint8_t, MSG_LABEL_PICTURE_SIZE> picture{};
    if (!file.read(at, picture.data(), picture.size())) return nullptr;
    // Copied only after the full read, so a failed read leaves the previous picture in place.
    file_picture = picture;
    *out_code_page = code_page;
    return file_picture.data();
}

int msg_label_from_file(uint32_t* out_code_page, int32_t file_index, const uint8_t** out,
                        int32_t n) {
    uint16_t path[MSG_PATH_CHARS];
    if (!file_path_of_set(file_index, path)) return 0;
    const uint8_t* picture = msg_read_label_from_file(n, path, out_code_page);
    if (!picture) return 0;
    *out = picture;
    return 1;
}

// ---- Drawing aids -------------------------------------------------------------------------------

int msg_is_known_codepage(uint32_t code_page) {
    // This list and the cases of msg_select_codepage must agree, or a name accepted here could not
    // get its font.
    return code_page == 0 || code_page == 932 || code_page == 936 ? 1 : 0;
}

int msg_select_codepage(uint32_t code_page) {
    switch (code_page) {
        case 0:
            font_clear_slots();
            return 1;
        case 932:
            font_select_sjis();
            return 1;
        case 936:
            font_select_gb();
            return 1;
        default:
            return 0;
    }
}

uint8_t* msg_to_fullwidth_gb2312(uint8_t* text) {
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    // The text doubles in place, so the buffer needs 2 * length + 1 bytes. The terminator goes in
    // first, at its new position.
    text[2 * length] = 0;
    // Working from the end keeps unread bytes from being overwritten. "12" (31 32) becomes A3 B1
    // A3 B2: the last digit moves to bytes 2 and 3 before the first spreads over 0 and 1.
    for (size_t i = length; i-- > 0;) {
        const uint8_t b = text[i];
        text[2 * i] = 0xA3;
        text[2 * i + 1] = static_cast<uint8_t>(b + 0x80);
    }
    return text;
}

namespace {

// Appends the bytes of text, never past MSG_TEXT_SIZE - 1 bytes nor half a calculator character.
uint8_t* append_bounded(MessageText* record, const uint8_t* text) {
    const size_t length = std::strlen(reinterpret_cast<const char*>(record->text));
    if (length < static_cast<size_t>(MSG_TEXT_SIZE) - 1) {
        str_copy_bounded(static_cast<int32_t>(MSG_TEXT_SIZE - 1 - length), record->text + length,
                         text);
    }
    // The last byte is set on each call, so the record is terminated even if nothing could be
    // appended.
    record->text[MSG_TEXT_SIZE - 1] = 0;
    return record->text;
}

}  // namespace

uint8_t* msg_append_text(MessageText* record, const MessageText* other) {
    if (other->code_page != record->code_page) {
        // The record is in a code page and the addition is calculator text, so the addition is
        // escaped and the record keeps its code page.
        if (other->code_page == 0) return msg_append_calc_text(record, other->text);
        if (record->code_page == 0) {
            // The calculator text so far goes into the other's code page, escaped.
            const MessageText calc = *record;
            *record = MessageText{};
            // Set before the old text is appended again, because msg_append_calc_text escapes only
            // when the record has a code page. Escaping makes the text longer, so the end of a
            // nearly full record can be lost here.
            record->code_page = other->code_page;
            (void)msg_append_calc_text(record, calc.text);
        }
    }
    return append_bounded(record, other->text);
}

uint8_t* msg_append_calc_text(MessageText* record, const uint8_t* text) {
    // Without a code page there is nothing to escape, and the bytes are appended as they are.
    if (record->code_page == 0) return append_bounded(record, text);
    size_t length = std::strlen(reinterpret_cast<const char*>(record->text));
    for (const uint8_t* p = text; *p != 0;) {
        // One calculator character with its escapes: at most "\", lead, "\", second.
        uint8_t bytes[4];
        size_t count = 0;
        const bool two = str_is_lead_byte(p[0]) && p[1] != 0;
        // Bytes above 7E would read as code-page characters, and a bare backslash as the start of
        // an escape, so both get a backslash. plain_calc_text undoes this.
        if (p[0] > 0x7E || p[0] == '\\') bytes[count++] = '\\';
        bytes[count++] = p[0];
        if (two) {
            bytes[count++] = '\\';
            bytes[count++] = p[1];
        }
        // Checked for the whole escaped character, so the text stops before one that does not fit
        // and a cut cannot leave half an escape.
        if (length + count > static_cast<size_t>(MSG_TEXT_SIZE) - 1) break;
        std::memcpy(record->text + length, bytes, count);
        length += count;
        p += two ? 2 : 1;
    }
    record->text[length] = 0;
    return record->text;
}

uint8_t* msg_append_number(int32_t n, MessageText* record) {
    uint8_t digits[8];  // three digits, doubled when full-width, and the terminator
    // Limited to 0 to 255, so at most three digits: 300 is appended as 44. This limit keeps the
    // doubled digits within the eight bytes.
    str_from_int(digits, n & 0xFF);
    if (record->code_page != 0) msg_to_fullwidth_gb2312(digits);
    MessageText other{};
    other.code_page = record->code_page;  // full-width digits are the record's own characters
    str_copy(digits, other.text);
    return msg_append_text(record, &other);
}

// ---- Use counters
// ---------------------------------------------------------------------------------

uint32_t msg_use_count(int32_t n) {
    return n >= 0 && n < MSG_USE_COUNTS ? state.use_counts[n] : 0;
}

uint32_t msg_label_use_count(int32_t code) {
    return code >= 0 && code < MSG_LABEL_USE_COUNTS ? state.label_use_counts[code] : 0;
}

void msg_use_counts_clear() {
    state.use_counts.fill(0);
    state.label_use_counts.fill(0);
}

namespace {

template <size_t N>
int32_t use_counter(std::array<uint32_t, N>& counts, int mode, int32_t number) {
    // A bad number returns before the mode is looked at, so even mode 0 clears nothing without a
    // valid number.
    if (number < 0 || number >= static_cast<int32_t>(N)) return -1;
    // Mode 0 clears the whole array, not just the one counter. Modes other than 0 and 1 only read.
    if (mode == 0) counts.fill(0);
    if (mode == 1) ++counts[static_cast<size_t>(number)];
    return static_cast<int32_t>(counts[static_cast<size_t>(number)]);
}

}  // namespace

int32_t msgchk_message_use_counter(int mode, int32_t number) {
    return use_counter(state.use_counts, mode, number);
}

int32_t msgchk_label_use_counter(int mode, int32_t code) {
    return use_counter(state.label_use_counts, mode, code);
}

void msg_show_generated_label_pictures() {
    label_pictures = LabelPictures{};
}

// The array is kept by pointer, not copied, so it must outlive its use here. A null pointer gives
// count 0, which leaves the built-in sets without pictures.
void msg_use_label_pictures(const MsgLabelPicture* pictures, size_t count) {
    label_pictures = LabelPictures{false, pictures, pictures != nullptr ? count : 0};
}

// After this no language is selected, so msg_get_text returns null and msg_lookup_entry 0 until a
// selection is made. The pictures stay off until msg_show_generated_label_pictures or
// msg_use_label_pictures is called.
void msg_reset() {
    state.language = -1;
    state.language_record = nullptr;
    state.label_set = -1;
    state.label_record = nullptr;
    clear_file_choice(state.language_file);
    clear_file_choice(state.label_file);
    msg_use_counts_clear();
    model_region.store(0);
    label_pictures = LabelPictures{false, nullptr, 0};
    file_picture.fill(0);
    file_name = FileName{};
}

// ---- Embedded tables ------------------------------------------------------------------------

namespace {

int hex_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// A line that does not have the form is skipped, so a damaged data file loses lines, never memory
// safety. Decoding only shrinks a text, so the pool (as large as the data) always has room.
void msg_tsv_parse(const uint8_t* tsv, uint32_t size, uint8_t* pool_bytes, uint32_t* offsets,
                   int32_t count) {
    // Every entry starts out as missing, so a number without a valid line reads as null in
    // msg_table_text.
    for (int32_t n = 0; n < count; ++n) offsets[n] = MSG_TSV_NO_TEXT;
    uint32_t pool = 0;
    uint32_t i = 0;
    while (i < size) {
        uint32_t end = i;
        while (end < size && tsv[end] != '\n') ++end;
        // Taken before a carriage return is trimmed, so the next line still starts just after the
        // line feed.
        const uint32_t next = end + 1;
        if (end > i && tsv[end - 1] == '\r') --end;  // a file saved with CR LF
        int32_t n = 0;
        uint32_t p = i;
        bool digits = false;
        // The limit stops the number before it can overflow. A longer run of digits leaves a digit
        // where the tab should be, and the line is skipped.
        while (p < end && tsv[p] >= '0' && tsv[p] <= '9' && n < 100000) {
            n = n * 10 + (tsv[p] - '0');
            ++p;
            digits = true;
        }
        // If a number occurs on two valid lines, the later one wins: its offset replaces the
        // first, whose bytes stay unused in the pool.
        if (digits && p < end && tsv[p] == '\t' && n < count) {
            const uint32_t start = pool;
            for (++p; p < end; ++p) {
                uint8_t c = tsv[p];
                // A backslash with two hex digits gives that byte, so \x41 is "A"; before anything
                // else it gives the next byte itself, so two backslashes give one. A backslash at
                // the very end of a line stands for itself.
                if (c == '\\' && p + 1 < end) {
                    if (tsv[p + 1] == 'x' && p + 3 < end && hex_digit(tsv[p + 2]) >= 0 &&
                        hex_digit(tsv[p + 3]) >= 0) {
                        c = static_cast<uint8_t>(hex_digit(tsv[p + 2]) * 16 +
                                                 hex_digit(tsv[p + 3]));
                        p += 3;
                    } else {
                        c = tsv[++p];
                    }
                }
                // Only an escape or a zero byte in the data leads here. The rest of the line is
                // ignored, since readers of the text would stop at that zero anyway.
                if (c == 0) break;  // a text ends at its first 0
                pool_bytes[pool++] = c;
            }
            // The terminator has room because the line's number and tab, at least two bytes, were
            // not copied.
            pool_bytes[pool++] = 0;
            offsets[n] = start;
        }
        i = next;
    }
}
