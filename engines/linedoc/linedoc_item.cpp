// The line-document item: layout walks, insertion, deletion and rewriting of line records.
// Drawing and evaluation live elsewhere; this file only keeps the bytes consistent.
#include "engines/linedoc/linedoc_item.h"

#include "storage/notebook/nbpack.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/busy.h"
#include "engines/linedoc/linedoc_textwrap.h"
#include "engines/linedoc/notebook_strip_menu.h"
#include "eval/mathed_layout.h"
#include "storage/app_folders.h"
#include "storage/block_slots.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/mathedit/mathed_draw.h"
#include "value/value.h"

// The one shared record of the open document: its folder and item names, line count, cursor line
// and height, strip line and modified flag. The item itself starts with a line count, followed by
// one entry word per line, an end word, and the records in line order without gaps. Entries hold
// offsets from the item's start, so each insertion or deletion must also correct the entries
// behind it. line_count repeats the stored count and must change together with it.
LineDocState linedoc_state{};

namespace {

// The entry table follows the 4-byte line count, so entry n lies at 4 + 4 * n. With the end word
// after the table, the first record of a document with count lines starts at 8 + 4 * count.
constexpr uint32_t kEntryTable = 4;
constexpr uint32_t kCalcHeader = 8;
constexpr uint32_t kTextMathHeader = 4;
constexpr uint32_t kStripHeader = 16;
constexpr uint32_t kResultFixed = sizeof(ResultRecord);
constexpr uint32_t kPictureRecord = 556;
constexpr uint32_t kMemoTail = 4;
// The one reference through which handed-out list and matrix results reach their elements.
McsHandle result_ref = MCS_HANDLE_NONE;

// The stored words are read and written through memcpy, so the helpers need no alignment and break
// no aliasing rule when they work on raw item bytes.
uint32_t rd32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void wr32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
int16_t rd16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void wr16(uint8_t* p, int16_t v) {
    std::memcpy(p, &v, 2);
}

// These two types are one kind of line to the user. Which of them is stored depends on the text,
// so insertion and measuring choose again between them whenever the text may have changed.
bool is_text_type(uint8_t type) {
    return type == LINE_TEXT || type == LINE_TEXT_MATH;
}

// The item's data position in the area; false when it is missing.
bool item_find(uint32_t* pos, uint32_t* size) {
    uint32_t s = 0;
    uint32_t d = 0;
    if (mcs_item_find(linedoc_state.folder, linedoc_state.item, &s, nullptr, nullptr, &d) != 0) {
        return false;
    }
    if (pos != nullptr) *pos = d;
    if (size != nullptr) *size = s;
    return true;
}

// A missing item and one too short for its count and end word both answer 0, which linedoc_open
// takes as a document to create.
int32_t stored_count() {
    uint32_t size = 0;
    uint8_t* data = linedoc_item_data(&size);
    if (data == nullptr || size < 8) return 0;
    return static_cast<int32_t>(rd32(data));
}

// The word holds the line type and memo flag above the record offset; readers separate them with
// line_type_byte, LINE_MEMO_FLAG and LINE_OFFSET_MASK. n is not checked here, so callers compare
// it with the stored count first.
uint32_t entry_word(const uint8_t* data, int32_t n) {
    return rd32(data + kEntryTable + 4 * n);
}

// Type byte of a text line from its text.
uint8_t text_type_of(const uint8_t* text) {
    return linedoc_is_plain_text(text) != 0 ? LINE_TEXT : LINE_TEXT_MATH;
}

// Offset of the text inside a record of the type (0 for types without text).
uint32_t text_offset(uint8_t type) {
    switch (type) {
        case LINE_CALC:
            return kCalcHeader;
        case LINE_STRIP:
            return kStripHeader;
        case LINE_TEXT_MATH:
            return kTextMathHeader;
        case LINE_TITLE:
        case LINE_TEXT:
        case LINE_SEPARATOR:
            return 0;
        default:
            return 0;
    }
}

bool has_text(uint8_t type) {
    return type == LINE_CALC || type == LINE_STRIP || type == LINE_TITLE || is_text_type(type) ||
           type == LINE_SEPARATOR;
}

constexpr uint64_t kElementBytes = 12;

// Bytes of a list or matrix value's elements, counted wide: a damaged value's count may be any.
uint64_t element_bytes_wide(const CalcValue& v) {
    if (v.bytes[0] >= 0xF0) return 0;
    const int kind = value_kind(v);
    if (kind != VALUE_KIND_LIST && kind != VALUE_KIND_MATRIX) return 0;
    const auto n = static_cast<uint64_t>(value_element_count(v));
    return n * kElementBytes * ((v.bytes[0] & VALUE_MARK_COMPLEX) != 0 ? 2 : 1);
}

// The narrowing fits values whose record has been checked or built here; document_sound uses the
// wide form, because there a wrapped product could pass as a small size.
uint32_t result_element_bytes(const CalcValue& v) {
    return static_cast<uint32_t>(element_bytes_wide(v));
}

// Points the fixed reference at the element data of the result record at pos (area position).
void point_result_ref(CalcValue* value, uint32_t record_pos) {
    const uint32_t bytes = result_element_bytes(*value);
    if (bytes == 0) return;
    const uint32_t data = record_pos + kResultFixed;
    // An existing reference is moved where possible; if the move fails it is released before a new
    // one is made, so no more than one is held at a time.
    if (result_ref == MCS_HANDLE_NONE || mcs_main_ref_move(result_ref, data, bytes) != 0) {
        if (result_ref != MCS_HANDLE_NONE) mcs_main_ref_release(result_ref);
        result_ref = mcs_main_ref_make(data, bytes);
    }
    ValueRef r = value_ref(*value);
    r.handle = result_ref;
    value_set_ref(*value, r);
}

// Builds the bytes of a record for the header's type.
std::vector<uint8_t> build_record(const LineHeader& header, const LineMemo* memo,
                                  const MathEditRecord* record, const ResultRecord* result) {
    const uint8_t type = line_type_byte(header.type);
    // A memo part is written only when the header carries the flag and a memo is given; a memo
    // passed without the flag is ignored.
    const bool memo_on = (header.type & LINE_MEMO_FLAG) != 0 && memo != nullptr;
    std::vector<uint8_t> out;
    if (type == LINE_RESULT) {
        const uint32_t bytes = result != nullptr ? result_element_bytes(result->value) : 0;
        // The elements are stored directly behind the fixed result record, where point_result_ref
        // later expects them. If the value's elements cannot be reached, their place stays zeroed
        // and the size still agrees with the element count.
        out.resize(kResultFixed + bytes);
        if (result != nullptr) {
            std::memcpy(out.data(), result, kResultFixed);
            if (bytes != 0) {
                const BcdNumber* elements = value_elements(result->value);
                if (elements != nullptr) std::memcpy(out.data() + kResultFixed, elements, bytes);
            }
        }
        return out;
    }
    if (type == LINE_PICTURE) {
        out.assign(kPictureRecord, 0);
        return out;
    }
    static const uint8_t empty[4] = {};
    const uint8_t* text = record != nullptr ? record->text : empty;
    const uint32_t padded = linedoc_padded_length(text);
    const bool colours = record != nullptr && record->colour_on != 0;
    const uint32_t head = type == LINE_CALC        ? kCalcHeader
                          : type == LINE_TEXT_MATH ? kTextMathHeader
                          : type == LINE_STRIP     ? kStripHeader
                                                   : 0;
    const uint32_t memo_bytes = memo_on ? linedoc_padded_length(memo->text) + kMemoTail : 0;
    const uint32_t strip_tail = type == LINE_STRIP ? 4 : 0;
    // Everything starts as zero, which supplies the text terminators and the padding; the copies
    // below therefore leave the terminator out.
    out.assign(head + padded + strip_tail + memo_bytes + (colours ? padded : 0), 0);
    if (type == LINE_CALC || type == LINE_TEXT_MATH) {
        wr16(out.data(), header.width);
        wr16(out.data() + 2, header.height);
    }
    if (type == LINE_STRIP) out[11] = 1;
    std::memcpy(out.data() + head, text, static_cast<size_t>(mathed_text_length(text)));
    uint32_t at = head + padded + strip_tail;
    if (memo_on) {
        std::memcpy(out.data() + at, memo->text,
                    static_cast<size_t>(mathed_text_length(memo->text)));
        at += linedoc_padded_length(memo->text);
        out[at] = memo->colour;
        at += kMemoTail;
    }
    if (colours) {
        // The colour part is as long as the padded text, even where that is longer than the
        // record's colour array. Filling it with the default first gives the positions beyond the
        // copied colours a defined value.
        std::memset(out.data() + at, LINEDOC_DEFAULT_ATTR, padded);
        std::memcpy(out.data() + at, record->colour,
                    std::min<size_t>(padded, sizeof record->colour));
    }
    return out;
}

// The whole array is examined, not just the part beside the text, so one other value behind the
// text's end is enough to keep the colour part.
bool colours_all_default(const MathEditRecord& record) {
    for (uint8_t c : record.colour) {
        if (c != LINEDOC_DEFAULT_ATTR) return false;
    }
    return true;
}

// The calculation history gets an empty calculation line and other documents an empty text line.
// The insertion moves the cursor to the new line, so a caller that wants the cursor to stay must
// save and restore it. Failure shows only in an unchanged line_count.
void insert_default_line(int32_t n) {
    const bool calc = std::strcmp(linedoc_state.item, "RUN2D1") == 0;
    LineHeader header{line_type_word(calc ? LINE_CALC : LINE_TEXT), LINEDOC_EMPTY_WIDTH,
                      LINEDOC_ROW_HEIGHT};
    LineMemo memo{};
    memo.colour = LINEDOC_NO_MEMO;
    MathEditRecord record{};
    (void)linedoc_line_insert(&header, &memo, &record, nullptr, n, 1);
}

// Only the ASCII letters are folded. The last comparison is true only when both names ended
// together, so a name does not match a longer one that begins with it.
bool ieq(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return *a == *b;
}

// Creates the first lines of a new document. false after the Memory ERROR box.
bool create_document() {
    const uint8_t empty[8] = {};
    // The application's folder exists once it ran; a document may be opened before that.
    if (mcs_folder_find(linedoc_state.folder, nullptr, nullptr) != 0) {
        int index = 0;
        (void)mcs_folder_create(linedoc_state.folder, &index);
    }
    // Eight zero bytes are the smallest valid document: a line count of 0 and the end word. The
    // first record then goes in at offset 8 and moves to 12 when its entry is added.
    const uint8_t code = mcs_create_in_folder(linedoc_state.folder, linedoc_state.item, 8, empty);
    if (code != MCS_OK && code != MCS_ERR_FOLDER_EXISTS) return false;
    linedoc_state.line_count = 0;
    if (ieq(linedoc_state.item, "FOLV1")) {
        LineHeader title{line_type_word(LINE_TITLE), 384, LINEDOC_ROW_HEIGHT};
        MathEditRecord record{};
        notebook_title_from_path(record.text);
        if (linedoc_line_insert(&title, nullptr, &record, nullptr, 0, 0) == 0) return false;
    }
    // insert_default_line returns nothing, so success is read from the growth of line_count.
    const int32_t before = linedoc_state.line_count;
    insert_default_line(linedoc_state.line_count);
    return linedoc_state.line_count > before;
}

// Bytes of the text at p before its terminator, token by token, when the terminator lies before
// end; -1 when it does not.
int32_t bounded_text_length(const uint8_t* p, const uint8_t* end) {
    int32_t n = 0;
    while (p + n < end) {
        if (p[n] == 0) return n;
        n += mathed_token_bytes(p + n);
    }
    return -1;
}

// Whether the record of the type and memo flag, record[0, size), holds what its readers take
// from it: its fixed head, a terminated text (and memo text) with their padding, a result's
// elements, a picture's path record.
bool record_sound(uint8_t type, bool memo, const uint8_t* record, uint32_t size) {
    const uint8_t* end = record + size;
    switch (type) {
        case LINE_RESULT: {
            if (size < kResultFixed) return false;
            CalcValue value{};
            // The value is copied out before its element count is used, after the fixed part is
            // known to lie inside the record. The wide count then keeps a huge number of elements
            // from wrapping past the size test.
            std::memcpy(&value, record, sizeof value);
            return size >= kResultFixed + element_bytes_wide(value);
        }
        case LINE_PICTURE:
            return size >= kPictureRecord;
        case LINE_SEPARATOR:
            return true;
        case LINE_CALC:
        case LINE_STRIP:
        case LINE_TITLE:
        case LINE_TEXT:
        case LINE_TEXT_MATH:
            break;
        default:
            return false;
    }
    const uint32_t head = text_offset(type);
    if (size < head) return false;
    const int32_t text = bounded_text_length(record + head, end);
    if (text < 0) return false;
    uint32_t at = head + ((static_cast<uint32_t>(text) + 4) & ~3u);
    if (type == LINE_STRIP) at += 4;
    if (at > size) return false;
    if (!memo) return true;
    const int32_t memo_text = bounded_text_length(record + at, end);
    return memo_text >= 0 &&
           at + ((static_cast<uint32_t>(memo_text) + 4) & ~3u) + kMemoTail <= size;
}

// Whether the stored document is laid out as linedoc_item.h says: a line count that its entry
// table and end word fit, records of known types from the end of the table on, in order and
// without gaps, to the end of the item, each sound for its type. A damaged item (a memory file,
// a restored main memory) would otherwise send the accessors outside it.
bool document_sound(const uint8_t* data, uint32_t size) {
    if (size < 8 || size % 4 != 0) return false;
    const int32_t count = static_cast<int32_t>(rd32(data));
    // The table's size is computed in 64 bits so that a large damaged count cannot wrap round and
    // appear to fit.
    if (count < 0 || 8 + 4 * static_cast<uint64_t>(count) > size) return false;
    // Each record must start where the one before it ended, beginning right behind the end word.
    // For 2 lines the first offset must be 16. An empty document passes only when its size is
    // exactly 8. The value in the end word is not examined.
    uint32_t expected = 8 + 4 * static_cast<uint32_t>(count);
    for (int32_t n = 0; n < count; ++n) {
        const uint32_t word = entry_word(data, n);
        const uint32_t start = word & LINE_OFFSET_MASK;
        const uint32_t end = n + 1 < count ? entry_word(data, n + 1) & LINE_OFFSET_MASK : size;
        if (start != expected || end <= start || end > size || end % 4 != 0) return false;
        if (!record_sound(line_type_byte(word), (word & LINE_MEMO_FLAG) != 0, data + start,
                          end - start)) {
            return false;
        }
        expected = end;
    }
    return expected == size;
}

// A strip keeps everything but its title: the new padded title replaces the old one in place
// and the entries behind it move by the difference.
int replace_strip_title(int32_t n, const MathEditRecord* record) {
    static const uint8_t empty[4] = {};
    const uint8_t* title = record != nullptr ? record->text : empty;
    const uint8_t* data = linedoc_item_data(nullptr);
    if (data == nullptr) return 0;
    const uint32_t offset = entry_word(data, n) & LINE_OFFSET_MASK;
    const uint32_t old_padded = linedoc_padded_length(data + offset + kStripHeader);
    const uint32_t new_padded = linedoc_padded_length(title);
    const int32_t delta = static_cast<int32_t>(new_padded) - static_cast<int32_t>(old_padded);
    // Only a growing title needs room, and it is checked before the old title is cut.
    if (delta > 0 && mcs_free_room() < static_cast<uint32_t>(delta)) return 0;
    (void)busy_arm_break();
    linedoc_state.modified = 1;
    std::vector<uint8_t> bytes(new_padded, 0);
    std::memcpy(bytes.data(), title, static_cast<size_t>(mathed_text_length(title)));
    const uint32_t at = offset + kStripHeader;
    if (mcs_item_cut_bytes(linedoc_state.folder, linedoc_state.item, at, old_padded) != 0 ||
        mcs_item_insert_bytes(linedoc_state.folder, linedoc_state.item, at, new_padded,
                              bytes.data()) != 0) {
        return 0;
    }
    // The item is looked up again because the cut and the insertion changed it after the first
    // lookup.
    uint8_t* moved = linedoc_item_data(nullptr);
    const int32_t count = static_cast<int32_t>(rd32(moved));
    for (int32_t i = n + 1; i < count; ++i) {
        // A negative delta works through unsigned wraparound: adding the converted value lowers
        // the offset and leaves the type bits above it as they were.
        wr32(moved + kEntryTable + 4 * i, entry_word(moved, i) + static_cast<uint32_t>(delta));
    }
    return 1;
}

}  // namespace

// The pointer leads straight into the storage area, so it must not be kept across a call that
// inserts, cuts or deletes bytes. Null means the item does not exist.
uint8_t* linedoc_item_data(uint32_t* size) {
    uint32_t pos = 0;
    uint32_t s = 0;
    if (!item_find(&pos, &s)) return nullptr;
    if (size != nullptr) *size = s;
    return mcs_at(pos);
}

// The result is a multiple of 4 that leaves space for at least one zero byte: lengths 0 to 3 give
// 4, and length 4 gives 8. A null text counts as empty and also gives 4.
uint32_t linedoc_padded_length(const uint8_t* text) {
    const uint32_t length = text != nullptr ? static_cast<uint32_t>(mathed_text_length(text)) : 0;
    return (length + 4) & ~3u;
}

int linedoc_free_memory_ok(uint32_t n) {
    return mcs_free_room() >= n ? 1 : 0;
}

int linedoc_is_notebook() {
    return ieq(linedoc_state.item, "FOLV1") ? 1 : 0;
}

// Resets the cursor, checks the stored item and creates a new document where none usable exists.
// The answer tells a created document, the calculation history and other documents apart, with a
// separate code when memory ran out. strip_line is not reset here, so callers that need it must
// handle it themselves.
int linedoc_open(const char* item_name) {
    linedoc_state.current_line = 0;
    linedoc_state.current_y = 0;
    linedoc_state.ans_prefix = 0;
    linedoc_state.modified = 0;
    char name[sizeof linedoc_state.item] = {};
    std::strncpy(name, item_name, sizeof name - 1);  // item_name may be the buffer itself
    std::memcpy(linedoc_state.item, name, sizeof name);
    std::strcpy(linedoc_state.folder, ieq(name, "FOLV1") ? FOLDER_FOLV : FOLDER_RUNMAT);
    linedoc_state.line_count = stored_count();
    uint32_t size = 0;
    const uint8_t* stored = linedoc_item_data(&size);
    // The check comes before any accessor follows an entry, because the accessors trust the
    // offsets and only compare the line number with the stored count.
    const bool damaged = stored != nullptr && !document_sound(stored, size);
    if (damaged) {
        // Nothing of a damaged document can be shown: a new one takes its place.
        (void)mcs_item_delete(linedoc_state.folder, linedoc_state.item);
        linedoc_state.line_count = 0;
    }
    if (linedoc_state.line_count <= 0) {
        if (!create_document()) {
            (void)err_raise(CALC_ERR_MEMORY);
            return LINEDOC_OPEN_NO_MEMORY;
        }
        // The data error is raised only once a replacement document exists; when creation fails,
        // the memory error is reported instead.
        if (damaged) (void)err_raise(CALC_ERR_DATA);
        // This return leaves modified at 1, set by inserting the first lines, whereas opening an
        // existing document clears it below.
        return LINEDOC_OPEN_CREATED;
    }
    // The end word is emptied while the document is open; linedoc_entry_set fills it with the
    // item's size again.
    linedoc_entry_clear();
    if (ieq(name, "FOLV1")) {
        // The title line follows the file's name, so it is renewed on each opening of a notebook.
        // An unchanged title is recognised by linedoc_line_replace and nothing is rewritten.
        LineHeader title{line_type_word(LINE_TITLE), 384, LINEDOC_ROW_HEIGHT};
        MathEditRecord record{};
        notebook_title_from_path(record.text);
        (void)linedoc_line_replace(nullptr, 0, &title, &record);
    }
    // Renewing the title may have marked the document as changed, which must not count as an edit
    // by the user.
    linedoc_state.modified = 0;
    return std::strcmp(linedoc_state.item, "RUN2D1") == 0 ? LINEDOC_OPEN_HISTORY
                                                          : LINEDOC_OPEN_NOTEBOOK;
}

// Records carry no length of their own: a record ends where the next one starts, and the last ends
// with the item. This holds only while the offsets are correct, so during an edit the size must be
// taken before bytes are cut.
uint32_t linedoc_record_size(int32_t n) {
    uint32_t size = 0;
    const uint8_t* data = linedoc_item_data(&size);
    if (data == nullptr || n < 0 || n >= static_cast<int32_t>(rd32(data))) return 0;
    const int32_t count = static_cast<int32_t>(rd32(data));
    const uint32_t start = entry_word(data, n) & LINE_OFFSET_MASK;
    const uint32_t end = n + 1 < count ? entry_word(data, n + 1) & LINE_OFFSET_MASK : size;
    return end - start;
}

uint8_t* linedoc_line_record(int32_t n) {
    uint8_t* data = linedoc_item_data(nullptr);
    if (data == nullptr || n < 0 || n >= static_cast<int32_t>(rd32(data))) return nullptr;
    return data + (entry_word(data, n) & LINE_OFFSET_MASK);
}

// Answers null for results, pictures and separators as well as for a bad line number, so callers
// have to test for it. The pointer goes stale with the next change to the item.
const uint8_t* linedoc_line_text(int32_t n) {
    const uint8_t* data = linedoc_item_data(nullptr);
    if (data == nullptr || n < 0 || n >= static_cast<int32_t>(rd32(data))) return nullptr;
    const uint32_t word = entry_word(data, n);
    const uint8_t type = line_type_byte(word);
    if (!has_text(type) || type == LINE_SEPARATOR) return nullptr;
    return data + (word & LINE_OFFSET_MASK) + text_offset(type);
}

// Fills type, width and height from what the type stores, from fixed sizes, or by measuring. With
// reclassify set, a text line is judged by its present text, so the type reported can differ from
// the stored one. Answers 0 and leaves the header alone for a bad line number.
int linedoc_line_read(int reclassify, LineHeader* header, int32_t n) {
    const uint8_t* data = linedoc_item_data(nullptr);
    if (data == nullptr || n < 0 || n >= static_cast<int32_t>(rd32(data))) return 0;
    const uint32_t word = entry_word(data, n);
    uint8_t type = line_type_byte(word);
    const uint8_t* record = data + (word & LINE_OFFSET_MASK);
    if (reclassify != 0 && is_text_type(type)) type = text_type_of(record + text_offset(type));
    header->type = line_type_word(static_cast<LineType>(type)) | (word & LINE_MEMO_FLAG);
    switch (type) {
        case LINE_CALC:
        case LINE_TEXT_MATH:
            // Stored width and height can be used only if the record really has this type's head.
            // A plain text line reclassified as natural display has no such fields and is measured
            // instead, with the text found through the stored type.
            if (line_type_byte(word) == type) {
                header->width = rd16(record);
                header->height = rd16(record + 2);
            } else {
                linedoc_measure_line(record + text_offset(line_type_byte(word)), header);
            }
            break;
        case LINE_RESULT:
            header->width = rd16(record + 24);
            header->height = rd16(record + 26);
            break;
        case LINE_SEPARATOR:
            header->width = 378, header->height = 12;
            break;
        case LINE_STRIP:
            header->width = 378, header->height = 33;
            break;
        case LINE_TITLE:
            header->width = 384, header->height = 24;
            break;
        case LINE_PICTURE:
            header->width = rd16(record + 546);
            header->height = rd16(record + 548);
            break;
        case LINE_TEXT:
            // Plain text lines store no size, so their row count and width are worked out on each
            // read.
            linedoc_measure_line(record + text_offset(line_type_byte(word)), header);
            break;
        default:
            header->width = 0, header->height = 0;
            break;
    }
    return 1;
}

// Answers 0 for line numbers outside the document, negative ones included. linedoc_line_remove
// relies on this when it looks at the neighbours of the first and last lines.
uint32_t linedoc_line_type(int32_t n) {
    LineHeader header{};
    if (n >= linedoc_state.line_count || linedoc_line_read(1, &header, n) == 0) return 0;
    return header.type & ~LINE_MEMO_FLAG;
}

int16_t linedoc_line_height(int32_t n) {
    LineHeader header{};
    if (linedoc_line_read(1, &header, n) == 0) return 0;
    return header.height;
}

// The value is handed out in place: the shared reference is written into the stored record, and
// changes through the pointer change the document. Any edit of the item makes the pointer stale,
// and the next list or matrix result takes the reference over.
CalcValue* linedoc_result_value(int32_t n) {
    uint32_t pos = 0;
    if (!item_find(&pos, nullptr)) return nullptr;
    uint8_t* data = mcs_at(pos);
    if (n < 0 || n >= static_cast<int32_t>(rd32(data))) return nullptr;
    const uint32_t word = entry_word(data, n);
    if (line_type_byte(word) != LINE_RESULT) return nullptr;
    const uint32_t offset = word & LINE_OFFSET_MASK;
    auto* value = reinterpret_cast<CalcValue*>(data + offset);
    point_result_ref(value, pos + offset);
    return value;
}

void linedoc_result_value_at(const uint8_t* record, CalcValue* value) {
    std::memcpy(value, record, sizeof *value);
    const uint8_t* area = mcs_at(0);
    // A record outside the storage area is a private copy, so its value keeps the handle it came
    // with; only records inside the area get the shared reference.
    if (record < area || record >= area + MCS_AREA_SIZE) return;
    point_result_ref(value, static_cast<uint32_t>(record - area));
}

ResultDisplayState* linedoc_result_display(int32_t n) {
    uint8_t* record = linedoc_line_record(n);
    if (record == nullptr || line_type_byte(linedoc_line_type(n)) != LINE_RESULT) return nullptr;
    // The display state lies directly behind the value in a result record, and the caller writes
    // through to the document.
    return reinterpret_cast<ResultDisplayState*>(record + sizeof(CalcValue));
}

// No flag marks coloured text; it is recognised by size. After the head and any memo part are
// taken off, a coloured line holds its padded text twice over. For a 32-byte calculation record
// with 4 characters and a 2-character memo, 32 - 8 - 8 = 16 = 2 * 8, so it has colours. Without
// them 8 would remain.
int linedoc_has_colour(int32_t n, uint32_t* padded) {
    const uint8_t* data = linedoc_item_data(nullptr);
    if (data == nullptr || n < 0 || n >= static_cast<int32_t>(rd32(data))) return 0;
    const uint32_t word = entry_word(data, n);
    const uint8_t type = line_type_byte(word);
    if (type != LINE_CALC && !is_text_type(type)) return 0;
    const uint8_t* record = data + (word & LINE_OFFSET_MASK);
    const uint32_t t = linedoc_padded_length(record + text_offset(type));
    if (padded != nullptr) *padded = t;
    uint32_t size = linedoc_record_size(n) - text_offset(type);
    if ((word & LINE_MEMO_FLAG) != 0) {
        const uint8_t* memo = record + text_offset(type) + t;
        size -= linedoc_padded_length(memo) + kMemoTail;
    }
    return size == 2 * t ? 1 : 0;
}

// Loads text and colours together. For a line without colours it answers 0 with the colours reset
// and the text untouched, and linedoc_load_line then loads the text by itself.
int linedoc_load_text_colour(MathEditRecord* record, int32_t n) {
    std::memset(record->colour, LINEDOC_DEFAULT_ATTR, sizeof record->colour);
    record->colour_on = 0;
    uint32_t padded = 0;
    if (linedoc_has_colour(n, &padded) == 0) return 0;
    const uint8_t* text = linedoc_line_text(n);
    const uint8_t* data = linedoc_line_record(n);
    const uint32_t word = line_type_byte(linedoc_line_type(n));
    uint32_t colours = text_offset(static_cast<uint8_t>(word)) + padded;
    const uint8_t* item = linedoc_item_data(nullptr);
    if ((entry_word(item, n) & LINE_MEMO_FLAG) != 0) {
        // The memo part stands between the text and its colours, so its text and colour word have
        // to be stepped over.
        colours += linedoc_padded_length(data + colours) + kMemoTail;
    }
    const size_t length = std::min<size_t>(padded, sizeof record->text);
    std::memcpy(record->text, text, length);
    // A text that fills the whole buffer would arrive without a terminator, so the last byte is
    // forced to zero.
    record->text[sizeof record->text - 1] = 0;
    std::memcpy(record->colour, data + colours, length);
    record->colour_on = 1;
    return 1;
}

// A line without a memo leaves *memo as it was. Callers therefore preset it, as
// linedoc_line_set_header does with LINEDOC_NO_MEMO.
void linedoc_load_memo(int32_t n, LineMemo* memo) {
    const uint8_t* data = linedoc_item_data(nullptr);
    if (data == nullptr || n < 0 || n >= static_cast<int32_t>(rd32(data))) return;
    const uint32_t word = entry_word(data, n);
    if ((word & LINE_MEMO_FLAG) == 0) return;
    const uint8_t type = line_type_byte(word);
    const uint8_t* record = data + (word & LINE_OFFSET_MASK);
    const uint8_t* text = record + text_offset(type);
    const uint8_t* memo_text = text + linedoc_padded_length(text);
    *memo = LineMemo{};
    const uint32_t padded = std::min<uint32_t>(linedoc_padded_length(memo_text), 256);
    std::memcpy(memo->text, memo_text, padded);
    memo->text[255] = 0;
    // The colour is found through the full stored length, not the length cut to 256 above, because
    // it stands behind the whole padded memo text.
    memo->colour = memo_text[linedoc_padded_length(memo_text)];
    memo->changed = 0;
}

// The flags choose which outputs are filled, and header and memo may be null when their flags are
// absent. The record is needed in every case, since its colours are reset first.
void linedoc_load_line(int32_t n, MathEditRecord* record, LineHeader* header, LineMemo* memo,
                       int flags) {
    std::memset(record->colour, LINEDOC_DEFAULT_ATTR, sizeof record->colour);
    record->colour_on = 0;
    if ((flags & LINEDOC_LOAD_HEADER) != 0) (void)linedoc_line_read(1, header, n);
    if ((flags & LINEDOC_LOAD_MEMO) != 0) linedoc_load_memo(n, memo);
    if ((flags & LINEDOC_LOAD_TEXT) != 0 && linedoc_load_text_colour(record, n) == 0) {
        const uint8_t* text = linedoc_line_text(n);
        record->text[0] = 0;
        if (text != nullptr) {
            const size_t length =
                std::min<size_t>(static_cast<size_t>(mathed_text_length(text)), 255);
            std::memcpy(record->text, text, length);
            record->text[length] = 0;
        }
    }
}

// Inserts a record before line n, or at the end when n equals the line count. The text decides
// between the two text types, and the choice is written back to the caller's header. Answers 0 for
// a missing item, a bad n or too little room.
int linedoc_line_insert(LineHeader* header, const LineMemo* memo, const MathEditRecord* record,
                        const ResultRecord* result, int32_t n, int adjust) {
    uint32_t pos = 0;
    uint32_t size = 0;
    if (!item_find(&pos, &size)) return 0;
    MathEditRecord local{};
    if (record != nullptr) {
        // The work is done on a copy so that dropping an all-default colour part, which saves its
        // space, does not change the caller's record.
        local = *record;
        if (local.colour_on != 0 && colours_all_default(local)) local.colour_on = 0;
    }
    uint8_t type = line_type_byte(header->type);
    if (is_text_type(type)) {
        type = text_type_of(local.text);
        header->type =
            line_type_word(static_cast<LineType>(type)) | (header->type & LINE_MEMO_FLAG);
    }
    (void)busy_arm_break();
    linedoc_state.modified = 1;
    // The bytes are complete before the item is touched, so a result whose elements lie in the
    // storage area is copied out before the insertion can move them.
    const std::vector<uint8_t> bytes =
        build_record(*header, memo, record != nullptr ? &local : nullptr, result);
    const uint32_t s = static_cast<uint32_t>(bytes.size());
    // The extra 4 bytes are for the new entry word.
    if (mcs_free_room() < s + 4) return 0;
    const int32_t count = static_cast<int32_t>(rd32(mcs_at(pos)));
    if (n < 0 || n > count) return 0;
    const uint32_t offset = n < count ? entry_word(mcs_at(pos), n) & LINE_OFFSET_MASK : size;
    // Record first (its offset counts before the entry grows the table), then the entry.
    if (mcs_item_insert_bytes(linedoc_state.folder, linedoc_state.item, offset, s, bytes.data()) !=
        0) {
        return 0;
    }
    // The new entry will push every record back by 4, so the offset stored is already the final
    // one.
    const uint32_t word = (header->type & 0xFF000000u) | (offset + 4);
    uint8_t entry[4];
    wr32(entry, word);
    if (mcs_item_insert_bytes(linedoc_state.folder, linedoc_state.item, kEntryTable + 4 * n, 4,
                              entry) != 0) {
        (void)mcs_item_cut_bytes(linedoc_state.folder, linedoc_state.item, offset, s);
        return 0;
    }
    if (!item_find(&pos, &size)) return 0;
    uint8_t* data = mcs_at(pos);
    for (int32_t i = 0; i <= count; ++i) {
        if (i == n) continue;
        uint32_t w = entry_word(data, i);
        w += 4;
        if (i > n) w += s;
        wr32(data + kEntryTable + 4 * i, w);
    }
    wr32(data, static_cast<uint32_t>(count + 1));
    linedoc_state.line_count = count + 1;
    // A successful insertion takes over the elements of a list or matrix result: they now live in
    // the record, and the caller's block is freed when mcs_pointer_where answers 0. The caller
    // must not use that handle afterwards. After a failed insertion it is still the caller's.
    if (type == LINE_RESULT && result != nullptr && result_element_bytes(result->value) != 0) {
        const ValueRef r = value_ref(result->value);
        if (mcs_pointer_where(r.handle) == 0) mcs_block_free(r.handle);
    }
    if (adjust != 0) {
        // A line inserted at or before the open strip pushes the strip down by one, so its number
        // must follow.
        if (ieq(linedoc_state.item, "FOLV1") && n <= linedoc_state.strip_line) {
            ++linedoc_state.strip_line;
        }
        if (n > linedoc_state.current_line) {
            // The height is read after the insertion; the cursor's line stands before n, so its
            // number is still right. Inserting at or before the cursor's line leaves current_y
            // alone.
            linedoc_state.current_y += linedoc_line_height(linedoc_state.current_line);
        }
        linedoc_state.current_line = n;
    }
    return 1;
}

// The bare removal of one record and its entry. It leaves cursor, strip_line and modified alone,
// so callers have to deal with them, and it may leave the document with no lines.
void linedoc_line_delete(int32_t n) {
    uint32_t pos = 0;
    if (!item_find(&pos, nullptr)) return;
    const int32_t count = static_cast<int32_t>(rd32(mcs_at(pos)));
    if (n < 0 || n >= count) return;
    const uint32_t size = linedoc_record_size(n);
    // Size and offset are taken first and the record is cut before its entry; cutting the entry
    // first would move the record 4 bytes forward and make the offset wrong.
    const uint32_t offset = entry_word(mcs_at(pos), n) & LINE_OFFSET_MASK;
    (void)mcs_item_cut_bytes(linedoc_state.folder, linedoc_state.item, offset, size);
    (void)mcs_item_cut_bytes(linedoc_state.folder, linedoc_state.item, kEntryTable + 4 * n, 4);
    if (!item_find(&pos, nullptr)) return;
    uint8_t* data = mcs_at(pos);
    // This reverses the correction made by an insertion. With records at 16 and 32 and the 16-byte
    // first one removed, the remaining entry becomes 32 - 4 - 16 = 12.
    for (int32_t i = 0; i < count - 1; ++i) {
        uint32_t w = entry_word(data, i) - 4;
        if (i >= n) w -= size;
        wr32(data + kEntryTable + 4 * i, w);
    }
    wr32(data, static_cast<uint32_t>(count - 1));
    linedoc_state.line_count = count - 1;
}

// Removes a line for the user. A calculation and its result go together, whichever of the two is
// named, and the document always keeps a line to work in. The cursor, its height and the strip
// number are corrected afterwards.
void linedoc_line_remove(int32_t n) {
    (void)busy_arm_break();
    linedoc_state.modified = 1;
    const uint8_t before = line_type_byte(linedoc_line_type(n - 1));
    const uint8_t at = line_type_byte(linedoc_line_type(n));
    const uint8_t after = line_type_byte(linedoc_line_type(n + 1));
    // The fewest lines a document has are one, or two in a notebook with its title. A calculation
    // with its result raises the limit by one: a history of just those two lines has count 2 and
    // minimum 2, so it is replaced by a new document.
    int32_t minimum = ieq(linedoc_state.item, "FOLV1") ? 2 : 1;
    const bool result_after_calc = at == LINE_RESULT && before == LINE_CALC;
    const bool calc_with_result = at == LINE_CALC && after == LINE_RESULT;
    int32_t deleted = 1;
    if (result_after_calc || calc_with_result) {
        ++minimum;
        deleted = 2;
    }
    if (linedoc_state.line_count <= minimum) {
        if (linedoc_free_memory_ok(4) == 0) return;
        (void)mcs_item_delete(linedoc_state.folder, linedoc_state.item);
        const int32_t strip = linedoc_state.strip_line;
        (void)linedoc_open(linedoc_state.item);
        linedoc_state.strip_line = strip;
        linedoc_state.modified = 1;
        return;
    }
    // The cursor's line moves up by what stood above it: the calculation line of a result, or
    // line n itself when the cursor was below it.
    const int16_t removed = result_after_calc ? linedoc_line_height(n - 1) : linedoc_line_height(n);
    if (result_after_calc) {
        // Once the calculation is gone, its result has moved up to n - 1, so n follows it. In the
        // other case the result moves up to n by itself. Either way the shared deletion below
        // removes the second line of the pair.
        linedoc_line_delete(n - 1);
        --n;
    } else if (calc_with_result) {
        linedoc_line_delete(n);
    }
    // When the last line goes, an empty one takes its place so that the document still ends in a
    // line that can be edited. That insertion would move the cursor, hence the saved position.
    if (n == linedoc_state.line_count - 1) {
        linedoc_line_delete(n);
        const int32_t current = linedoc_state.current_line;
        const int32_t y = linedoc_state.current_y;
        insert_default_line(n);
        linedoc_state.current_line = current;
        linedoc_state.current_y = y;
    } else {
        linedoc_line_delete(n);
    }
    if (ieq(linedoc_state.item, "FOLV1") && n <= linedoc_state.strip_line) {
        // The open strip's line went: its application can no longer be resumed.
        if (n == linedoc_state.strip_line) notebook_strip_reset();
        linedoc_state.strip_line -= deleted;
    }
    // This applies when the cursor stood below the removed place. If it was on the removed line
    // itself, number and height stay, and it now stands on the line that moved up.
    if (n < linedoc_state.current_line) {
        linedoc_state.current_y -= removed;
        linedoc_state.current_line = n;
    }
    if (linedoc_state.current_line >= linedoc_state.line_count) {
        linedoc_state.current_line = linedoc_state.line_count - 1;
    }
}

// Stores an edited line, skipping the write when nothing differs. Pictures are left as they are
// and reported as done, and a strip changes only its title. Otherwise the old record is deleted
// and a new one inserted in its place. Answers 0 for a bad line number or too little room.
int linedoc_line_replace(LineMemo* memo, int32_t n, LineHeader* header,
                         const MathEditRecord* record) {
    if (n < 0 || n >= linedoc_state.line_count) return 0;
    const uint8_t stored_type = line_type_byte(linedoc_line_type(n));
    if (stored_type == LINE_PICTURE) return 1;
    const uint8_t* text = linedoc_line_text(n);
    // The comparison includes the terminator, so a stored text that merely begins with the new one
    // does not count as equal.
    if (text != nullptr && record != nullptr &&
        std::memcmp(text, record->text,
                    static_cast<size_t>(mathed_text_length(record->text)) + 1) == 0) {
        MathEditRecord stored{};
        const int stored_colours = linedoc_load_text_colour(&stored, n);
        const bool both_plain = record->colour_on == 0 && stored_colours == 0;
        const bool same_colours =
            record->colour_on != 0 && stored_colours != 0 &&
            std::memcmp(stored.colour, record->colour,
                        static_cast<size_t>(mathed_text_length(record->text))) == 0;
        LineHeader stored_header{};
        (void)linedoc_line_read(0, &stored_header, n);
        // Size and type count as content too: the same text can need rewriting because its
        // measured size changed. The memo flag is left out here, as memo edits are reported
        // through memo->changed.
        const bool same_size =
            stored_header.width == header->width && stored_header.height == header->height &&
            (stored_header.type & ~LINE_MEMO_FLAG) == (header->type & ~LINE_MEMO_FLAG);
        if ((both_plain || same_colours) && same_size) {
            if (memo == nullptr || memo->changed == 0) return 1;
            // Only the memo differs, so the change is marked as taken and the record is still
            // written anew below.
            memo->changed = 0;
        }
    }
    if (stored_type == LINE_STRIP && line_type_byte(header->type) == LINE_STRIP) {
        return replace_strip_title(n, record);
    }
    const std::vector<uint8_t> bytes = build_record(*header, memo, record, nullptr);
    const uint32_t old_size = linedoc_record_size(n);
    // Room is checked before the old record goes, since a failed insertion would lose the line. A
    // record that is not larger needs no check, because deleting the old one frees its size plus
    // the 4-byte entry.
    if (bytes.size() > old_size && mcs_free_room() < bytes.size() - old_size + 4) return 0;
    (void)busy_arm_break();
    linedoc_state.modified = 1;
    const int32_t strip = linedoc_state.strip_line;
    const int32_t current = linedoc_state.current_line;
    const int32_t y = linedoc_state.current_y;
    linedoc_line_delete(n);
    const int ok = linedoc_line_insert(header, memo, record, nullptr, n, 1);
    // The deletion leaves strip_line alone while the insertion may count it up, although no line
    // was gained. Restoring all three values keeps strip and cursor where they were.
    linedoc_state.strip_line = strip;
    linedoc_state.current_line = current;
    linedoc_state.current_y = y;
    return ok;
}

// Puts a new result in place of an old one, for instance after its display form changed. The old
// record is cut before the new one is built, so the value's elements must not be the ones stored
// in line n. A successful call takes over the element block, as linedoc_line_insert does.
int linedoc_result_replace(int32_t n, const ResultRecord* result) {
    if (line_type_byte(linedoc_line_type(n)) != LINE_RESULT) return 0;
    const uint32_t need = kResultFixed + result_element_bytes(result->value);
    const uint32_t old_size = linedoc_record_size(n);
    if (need > old_size && mcs_free_room() < need - old_size + 4) return 0;
    const int32_t current = linedoc_state.current_line;
    const int32_t y = linedoc_state.current_y;
    linedoc_line_delete(n);
    LineHeader header{line_type_word(LINE_RESULT), static_cast<int16_t>(result->display.width),
                      static_cast<int16_t>(result->display.height)};
    const int ok = linedoc_line_insert(&header, nullptr, nullptr, result, n, 0);
    linedoc_state.current_line = current;
    linedoc_state.current_y = y;
    return ok;
}

// If type and memo flag are unchanged, the size is patched in place and no bytes move; types that
// store no size are left as they are. Otherwise the line is rebuilt under the new type from its
// text and memo, and the cursor ends on line n.
int linedoc_line_set_header(int32_t n, const LineHeader* header) {
    const uint8_t* data = linedoc_item_data(nullptr);
    if (data == nullptr || n < 0 || n >= linedoc_state.line_count) return 0;
    const uint32_t word = entry_word(data, n);
    if ((word & 0xFF000000u) == (header->type & 0xFF000000u)) {
        uint8_t* record = linedoc_line_record(n);
        const uint8_t type = line_type_byte(word);
        if (type == LINE_CALC || type == LINE_TEXT_MATH) {
            wr16(record, header->width);
            wr16(record + 2, header->height);
        } else if (type == LINE_RESULT) {
            wr16(record + 24, header->width);
            wr16(record + 26, header->height);
        }
        return 1;
    }
    MathEditRecord record{};
    LineHeader old{};
    LineMemo memo{};
    memo.colour = LINEDOC_NO_MEMO;
    linedoc_load_line(n, &record, &old, &memo, LINEDOC_LOAD_TEXT | LINEDOC_LOAD_MEMO);
    // The new type may have a larger head. A plain text line turned into a calculation line grows
    // by 8 bytes, which must be available before the old record is deleted.
    if (linedoc_free_memory_ok(8) == 0) return 0;
    const int32_t strip = linedoc_state.strip_line;
    linedoc_line_delete(n);
    LineHeader copy = *header;
    const int ok = linedoc_line_insert(&copy, &memo, &record, nullptr, n, 1);
    linedoc_state.strip_line = strip;
    return ok;
}

// Needs the line type in the header on entry; for text lines it corrects the type from the text
// before measuring. Types other than calculation and text lines keep the size already in the
// header.
void linedoc_measure_line(const uint8_t* text, LineHeader* header) {
    uint8_t type = line_type_byte(header->type);
    if (is_text_type(type)) {
        type = text_type_of(text);
        header->type =
            line_type_word(static_cast<LineType>(type)) | (header->type & LINE_MEMO_FLAG);
    }
    if (type == LINE_CALC || type == LINE_TEXT_MATH) {
        LayoutBox box{};
        if (text[0] == 0) {
            header->width = LINEDOC_EMPTY_WIDTH;
            header->height = LINEDOC_ROW_HEIGHT;
        } else if (eval_fits_natural(text, &box, mathed_display_canvas())) {
            header->width = static_cast<int16_t>(box.width);
            // A low formula still takes a full text row, so that neighbouring lines keep their
            // distance.
            header->height = static_cast<int16_t>(std::max<int>(box.height, LINEDOC_ROW_HEIGHT));
        } else {
            // Text that cannot be laid out in natural display is given the full width and a single
            // row.
            header->width = 384;
            header->height = LINEDOC_ROW_HEIGHT;
        }
    } else if (type == LINE_TEXT) {
        const int32_t rows = linedoc_text_row_count(text);
        header->height = static_cast<int16_t>(rows * LINEDOC_ROW_HEIGHT);
        int32_t chars = 0;
        // Tokens are counted, not bytes, so a two-byte character is one step of 18: five
        // characters in one row make a width of 90. Text that wraps takes the full 384.
        for (const uint8_t* p = text; *p != 0; p += mathed_token_bytes(p)) ++chars;
        header->width = static_cast<int16_t>(rows > 1 ? 384 : chars * 18);
    }
}

// Decides between the two text types: a single token outside the plain set makes the line a
// natural-display one. Null and empty text count as plain. The walk goes by tokens so that a
// second byte is never judged as a leading one.
int linedoc_is_plain_text(const uint8_t* text) {
    static constexpr uint8_t kPlainHigh[] = {0x87, 0x89, 0x8C, 0x90, 0x99, 0x9C, 0xA9,
                                             0xAC, 0xB9, 0xBC, 0xC2, 0xC3, 0xCB, 0xCC,
                                             0xCD, 0xCE, 0xD0, 0xE5, 0xE6};
    if (text == nullptr) return 1;
    for (const uint8_t* p = text; *p != 0; p += mathed_token_bytes(p)) {
        const uint8_t c = p[0];
        if (c == 0x7F) {
            // For this leading byte the second one decides: four codes stay plain and all others
            // need natural display.
            const uint8_t t = p[1];
            if (t != 0x50 && t != 0x53 && t != 0x54 && t != 0xC7) return 0;
            continue;
        }
        if (c >= 0x80) {
            bool ok = false;
            for (uint8_t h : kPlainHigh) ok = ok || h == c;
            if (!ok) return 0;
            continue;
        }
        if (c == 0x0C || c == 0x0D || c == 0x0F || (c >= 0x14 && c <= 0x1F)) return 0;
    }
    return 1;
}

// Answers 1 as soon as one token starts with a template code. Stepping by tokens keeps the same
// byte values from matching when they are the later part of another token.
int linedoc_has_template(const uint8_t* text) {
    if (text == nullptr) return 0;
    for (const uint8_t* p = text; *p != 0; p += mathed_token_bytes(p)) {
        const uint8_t c = p[0];
        if ((c >= 0x1A && c <= 0x1F) || c == 0x84 || c == 0x94 || c == 0xA4 || c == 0xB4) return 1;
    }
    return 0;
}

// Each flag is shifted down to bit 0 so that callers can compare it with small numbers. The shifts
// must agree with those in linedoc_line_flag_set; a mask without a case comes back unshifted.
uint8_t linedoc_line_flag_get(uint8_t mask, const ResultDisplayState* display) {
    const uint8_t v = display->flags & mask;
    switch (mask) {
        case RESULT_FLAG_ANGLE:
            return v;
        case RESULT_FLAG_SIMPLIFIED:
            return v >> 2;
        case RESULT_FLAG_COMPLEX:
            return v >> 3;
        case RESULT_FLAG_ANGLE_CHAR:
            return v >> 5;
        case RESULT_FLAG_FRACTION:
            return v >> 6;
        case RESULT_FLAG_FORCED:
            return v >> 7;
        default:
            return v;
    }
}

void linedoc_line_flag_set(uint8_t mask, ResultDisplayState* display, uint8_t value) {
    int shift = 0;
    switch (mask) {
        case RESULT_FLAG_SIMPLIFIED:
            shift = 2;
            break;
        case RESULT_FLAG_COMPLEX:
            shift = 3;
            break;
        case RESULT_FLAG_ANGLE_CHAR:
            shift = 5;
            break;
        case RESULT_FLAG_FRACTION:
            shift = 6;
            break;
        case RESULT_FLAG_FORCED:
            shift = 7;
            break;
        default:
            shift = 0;
            break;
    }
    // The shifted value is masked again, so a value too large for its flag cannot spill into the
    // neighbouring ones. For the forced flag, 1 becomes 1 << 7 = 0x80.
    display->flags = static_cast<uint8_t>((display->flags & ~mask) | ((value << shift) & mask));
}

// Writes the item's size into the end word behind the last entry, at byte 12 when there are 2
// lines. Insertions and deletions move this word along with the table but do not renew its value,
// so it is right only until the next change.
void linedoc_entry_set() {
    uint32_t size = 0;
    uint8_t* data = linedoc_item_data(&size);
    if (data == nullptr) return;
    wr32(data + kEntryTable + 4 * rd32(data), size);
}

// Empties the same end word. The line functions do not need it, since they take the end of the
// last record from the item's size.
void linedoc_entry_clear() {
    uint8_t* data = linedoc_item_data(nullptr);
    if (data == nullptr) return;
    wr32(data + kEntryTable + 4 * rd32(data), 0);
}

// Clears the memo in the caller's header and memo as well as in the document, so that a later save
// of the edited line does not bring it back. A line without the flag is left untouched.
void linedoc_memo_remove(LineMemo* memo, LineHeader* header, int32_t n,
                         const MathEditRecord* record) {
    if ((header->type & LINE_MEMO_FLAG) == 0) return;
    header->type &= ~LINE_MEMO_FLAG;
    std::memset(memo->text, 0, sizeof memo->text);
    memo->colour = LINEDOC_NO_MEMO;
    memo->changed = 1;
    linedoc_state.modified = 1;
    // The record loses its memo part, so it is written anew whatever the text.
    const int32_t strip = linedoc_state.strip_line;
    const int32_t current = linedoc_state.current_line;
    const int32_t y = linedoc_state.current_y;
    MathEditRecord copy = *record;
    // Checked before the deletion, so a lack of room cannot cost the line itself.
    if (linedoc_free_memory_ok(8) == 0) return;
    linedoc_line_delete(n);
    (void)linedoc_line_insert(header, memo, &copy, nullptr, n, 1);
    linedoc_state.strip_line = strip;
    linedoc_state.current_line = current;
    linedoc_state.current_y = y;
}

// Takes the name after the last backslash, drops its last 4 units as the extension and keeps at
// most 8 characters. For \DIR\NOTE1.XYZ the length is 14, start 5 and end 10, which gives NOTE1.
// The output needs room for 9 bytes.
void notebook_title_from_path(uint8_t* out) {
    const uint16_t* path = linedoc_state.path;
    int32_t length = 0;
    while (length < LINEDOC_PATH_UNITS && path[length] != 0 && path[length] != 0xFFFF) ++length;
    int32_t start = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (path[i] == '\\') start = i + 1;
    }
    // A name shorter than 4 units would put the end before its start; the maximum turns that into
    // an empty title.
    const int32_t end = std::max(start, length - 4);
    int32_t n = 0;
    for (int32_t i = start; i < end && n < 8; ++i) out[n++] = static_cast<uint8_t>(path[i]);
    out[n] = 0;
}

namespace {

// Runs f with "FOLV1" of "@FOLV" as the document, whatever document is open.
template <typename F>
auto with_notebook(F&& f) {
    char folder[sizeof linedoc_state.folder];
    char item[sizeof linedoc_state.item];
    std::memcpy(folder, linedoc_state.folder, sizeof folder);
    std::memcpy(item, linedoc_state.item, sizeof item);
    std::strcpy(linedoc_state.folder, FOLDER_FOLV);
    std::strcpy(linedoc_state.item, "FOLV1");
    auto result = f();
    std::memcpy(linedoc_state.folder, folder, sizeof folder);
    std::memcpy(linedoc_state.item, item, sizeof item);
    return result;
}

}  // namespace

// The offset counts from the start of the item and points just behind the padded title. With the
// record at 40 and a title of 3 characters it is 40 + 16 + 4 = 60. Answers -1 when the notebook is
// missing or strip_line does not name a strip.
int32_t notebook_strip_data_offset() {
    return with_notebook([]() -> int32_t {
        const uint8_t* data = linedoc_item_data(nullptr);
        const int32_t n = linedoc_state.strip_line;
        if (data == nullptr || n < 0 || n >= static_cast<int32_t>(rd32(data))) return -1;
        const uint32_t word = entry_word(data, n);
        if (line_type_byte(word) != LINE_STRIP) return -1;
        const uint32_t offset = word & LINE_OFFSET_MASK;
        return static_cast<int32_t>(offset + kStripHeader +
                                    linedoc_padded_length(data + offset + kStripHeader));
    });
}

// Corrects the entries behind the open strip after its data grew or shrank by delta. Only the
// offsets change here; the bytes must be moved by the same amount, or the records would no longer
// join. A negative delta works through unsigned wraparound.
void notebook_offsets_shift(int32_t delta) {
    (void)with_notebook([delta]() -> int {
        uint8_t* data = linedoc_item_data(nullptr);
        if (data == nullptr) return 0;
        const int32_t count = static_cast<int32_t>(rd32(data));
        for (int32_t i = linedoc_state.strip_line + 1; i < count; ++i) {
            wr32(data + kEntryTable + 4 * i, entry_word(data, i) + static_cast<uint32_t>(delta));
        }
        return 0;
    });
}

const NbpackStrip& notebook_nbpack_strip() {
    // The record is static, so the reference stays valid, and it lets the nbpack code reach the
    // strip without knowing the line layout.
    static const NbpackStrip strip{notebook_strip_data_offset, notebook_offsets_shift};
    return strip;
}

// The flags in the entry table are enough, so no record is read. A missing notebook answers 0.
int notebook_any_memo() {
    return with_notebook([]() -> int {
        const uint8_t* data = linedoc_item_data(nullptr);
        if (data == nullptr) return 0;
        const int32_t count = static_cast<int32_t>(rd32(data));
        for (int32_t i = 0; i < count; ++i) {
            if ((entry_word(data, i) & LINE_MEMO_FLAG) != 0) return 1;
        }
        return 0;
    });
}
