// The shared list mechanics of the Memory Manager, the Link item chooser and the file browser.
#include "sysui/filesel/browse_list.h"

#include <cstdio>
#include <cstring>

#include "base/heap.h"
#include "number/number_utils.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Keeps a list of packed entries, a cursor into it and the window of row indices shown around that
// cursor. Whether a list is flat (files) or has one level of groups (main memory) is settled in
// browse_word and memmgr_row_state; positioning, scrolling and counting all step through the
// latter, so they work on both kinds. A list is allocated first and filled elsewhere, visible_rows
// is set, and then memmgr_list_build or memmgr_rows_from places the window. Selection changes flag
// bits in the entry words and keeps a group header's marks in step with its children.
constexpr int NAME_CHARS = 12;
constexpr uint32_t SIZE_FIELDS_MASK = 0x00FFFFFFu;
constexpr int32_t MSG_BYTES_FREE = 340;
constexpr int32_t MSG_KBYTES_FREE = 348;
constexpr uint32_t FREE_BYTES_SHOWN_MAX = 9999999;
constexpr int32_t FREE_MESSAGE_X = 126;

bool is_child(const BrowseList* list, uint16_t index) {
    return memmgr_entry_field_get(*browse_word(list, index), ENTRY_CHILD) != 0;
}

// The kind sits in the low four bits alone, so the upper four are masked off before the
// comparison.
bool main_memory(const BrowseList* list) {
    return (list->kind & 0x0F) == BROWSE_KIND_MAIN_MEMORY;
}

// At most 12 characters are compared, because a name that fills its field has no terminating zero.
bool names_equal(const char* a, const char* b) {
    return std::strncmp(a, b, NAME_CHARS) == 0;
}

// The group header of a child: the nearest entry above it with the group flag.
uint16_t header_of(const BrowseList* list, uint16_t index) {
    // The search starts one above index, so the entry itself is never the answer. Reaching the top
    // without finding a group answers 0.
    while (index > 0) {
        --index;
        if (memmgr_entry_field_get(*browse_word(list, index), ENTRY_GROUP) != 0) return index;
    }
    return 0;
}

// The selected flag has to be written first: setting ENTRY_SELECTED clears ENTRY_PARTIAL, so in
// the other order a partial mark would be lost at once.
void set_selected(EntryWord* word, bool selected, bool partial) {
    *word = memmgr_entry_field_set(*word, ENTRY_SELECTED, selected ? 1 : 0);
    *word = memmgr_entry_field_set(*word, ENTRY_PARTIAL, partial ? 1 : 0);
}

}  // namespace

// ---- Entry word --------------------------------------------------------------------------------

EntryWord memmgr_entry_field_set(EntryWord word, int field, uint32_t value) {
    if (field < 0 || field > ENTRY_PARTIAL) return word;
    if (field < ENTRY_CHILD) {
        // Digit fields lie side by side from bit 0, so field 2 occupies bits 8 to 11.
        const int shift = 4 * field;
        return (word & ~(0xFu << shift)) | ((value & 0xFu) << shift);
    }
    // Flags continue directly above the 24 digit bits: field 6 is bit 24 and field 13 is bit 31.
    const uint32_t bit = 1u << (field + 18);
    word = value != 0 ? (word | bit) : (word & ~bit);
    // A change of selection in either direction drops the partial mark; a caller that wants it
    // sets it afterwards.
    if (field == ENTRY_SELECTED) word &= ~(1u << (ENTRY_PARTIAL + 18));
    return word;
}

uint32_t memmgr_entry_field_get(EntryWord word, int field) {
    if (field < 0 || field > ENTRY_PARTIAL) return 0;
    if (field < ENTRY_CHILD) return word >> (4 * field) & 0xFu;
    return word >> (field + 18) & 1u;
}

// The conversion is shared with the group lister, which works on whole entries, so the word
// travels in a temporary entry whose other members stay zero.
EntryWord memmgr_entry_size_set(EntryWord word, uint32_t size) {
    MemGroupEntry entry{};
    entry.word = word;
    memfile_entry_size_set(entry, size);
    return entry.word;
}

int32_t memmgr_entry_size_get(EntryWord word) {
    MemGroupEntry entry{};
    // The flag bits are removed so that only the six digits reach the conversion.
    entry.word = word & SIZE_FIELDS_MASK;
    return memfile_entry_size_get(entry);
}

void memmgr_entry_size_text(EntryWord word, char* out) {
    // An oversized entry has 0xA in all six fields, so testing the top one is enough. The seven
    // bytes copied include the terminating zero.
    if (memmgr_entry_field_get(word, 5) == 0xA) {
        std::memcpy(out, "######", 7);
        return;
    }
    for (int field = 5; field >= 0; --field) {
        const uint32_t digit = memmgr_entry_field_get(word, field);
        // The most significant digit goes to out[0]. For 1234, fields 5 and 4 are blanks and the
        // text is two spaces followed by 1234.
        out[5 - field] = digit <= 9 ? static_cast<char>('0' + digit) : ' ';
    }
    out[6] = 0;
}

void memmgr_file_size_text(EntryWord word, char* out) {
    for (int field = 4; field >= 0; --field) {
        const uint32_t digit = memmgr_entry_field_get(word, field);
        char c = ' ';
        if (digit <= 9) c = static_cast<char>('0' + digit);
        // Only the last character can be a unit. Fields 4 to 0 holding F, F, 1, 2, A give two
        // spaces and 12K; field 5 is not shown.
        if (field == 0 && digit >= ENTRY_UNIT_K && digit <= ENTRY_UNIT_G)
            c = "KMG"[digit - ENTRY_UNIT_K];
        out[4 - field] = c;
    }
    out[5] = 0;
}

// ---- Record ------------------------------------------------------------------------------------

void memmgr_list_clear(BrowseList* list, uint8_t kind) {
    *list = BrowseList{};
    list->kind = kind;
    // Zero would be a valid entry index, so unused rows need their own marker. The clear also
    // forgets the entries pointer without freeing it, which is why memmgr_list_release has to run
    // first.
    for (uint16_t& row : list->rows) row = BROWSE_ROW_EMPTY;
}

// Any earlier block must already be released, since the pointer is overwritten here. On return
// count is the room obtained, with every entry zeroed, and not a number of entries filled in.
int memmgr_list_alloc(BrowseList* list) {
    list->entries = nullptr;
    list->count = 0;
    // Steps of three from 301 end at exactly 1, so a nearly full heap still yields a short list.
    for (int n = MEMMGR_LIST_CAPACITY; n > 0; n -= 3) {
        void* block = heap_alloc(sizeof(MemListEntry) * static_cast<size_t>(n));
        if (block != nullptr) {
            std::memset(block, 0, sizeof(MemListEntry) * static_cast<size_t>(n));
            list->entries = block;
            list->count = static_cast<uint16_t>(n);
            break;
        }
    }
    return list->count;
}

// The pointer is set to null after the free, so a second call frees nothing.
void memmgr_list_release(BrowseList* list) {
    if (list->entries != nullptr) heap_free(list->entries);
    list->entries = nullptr;
    list->count = 0;
}

void memmgr_list_reset(BrowseList* list) {
    // Release comes before clear, because clear wipes the only pointer to the block.
    memmgr_list_release(list);
    memmgr_list_clear(list, BROWSE_KIND_MAIN_MEMORY);
    (void)memmgr_list_alloc(list);
}

// The kind selects the entry size, 28 or 288 bytes, so a wrong kind would address the wrong
// memory. The index is not checked here; callers keep it below count.
EntryWord* browse_word(const BrowseList* list, uint16_t index) {
    if (main_memory(list)) return &memmgr_entries(list)[index].word;
    return &filesel_entries(list)[index].word;
}

const char* browse_name(const BrowseList* list, uint16_t index) {
    if (main_memory(list)) return memmgr_entries(list)[index].name;
    return filesel_entries(list)[index].short_name;
}

// ---- Navigation
// ----------------------------------------------------------------------------------

uint16_t memmgr_row_state(uint16_t index, const BrowseList* list, int direction) {
    if (index >= list->count) return 0;
    const uint16_t last_index = static_cast<uint16_t>(list->count - 1);
    // A file list is a single level, so neighbours are plain index steps and the child flag plays
    // no part.
    if (!main_memory(list)) {
        switch (direction) {
            case ROW_FIRST:
                return 0;
            case ROW_NEXT:
                return index < last_index ? static_cast<uint16_t>(index + 1) : BROWSE_NONE;
            case ROW_PREVIOUS:
                return index > 0 ? static_cast<uint16_t>(index - 1) : BROWSE_NONE;
            default:
                return last_index;
        }
    }
    // The children of one group form an unbroken run. With headers at 0 and 4 and children at 1 to
    // 3, index 2 has first 1 and last 3, and nothing follows 3.
    if (is_child(list, index)) {
        uint16_t at = index;
        switch (direction) {
            case ROW_FIRST:
                while (at > 0 && is_child(list, static_cast<uint16_t>(at - 1))) --at;
                return at;
            case ROW_NEXT:
                return index < last_index && is_child(list, static_cast<uint16_t>(index + 1))
                           ? static_cast<uint16_t>(index + 1)
                           : BROWSE_NONE;
            case ROW_PREVIOUS:
                return index > 0 && is_child(list, static_cast<uint16_t>(index - 1))
                           ? static_cast<uint16_t>(index - 1)
                           : BROWSE_NONE;
            default:
                while (at < last_index && at < BROWSE_NONE - 1 &&
                       is_child(list, static_cast<uint16_t>(at + 1)))
                    ++at;
                return at;
        }
    }
    // On the top level children are stepped over. With headers at 0 and 4 and children between
    // them, the next row after 0 is 4 and the previous one of 4 is 0.
    switch (direction) {
        case ROW_FIRST:
            for (uint16_t at = 0; at <= last_index; ++at)
                if (!is_child(list, at)) return at;
            return 0;
        case ROW_NEXT:
            for (uint16_t at = static_cast<uint16_t>(index + 1); at <= last_index; ++at)
                if (!is_child(list, at)) return at < BROWSE_NONE ? at : BROWSE_NONE;
            return BROWSE_NONE;
        case ROW_PREVIOUS:
            // The counter is a signed int so that it can fall below 0 and end the loop; a uint16_t
            // would wrap round.
            for (int at = index - 1; at >= 0; --at)
                if (!is_child(list, static_cast<uint16_t>(at))) return static_cast<uint16_t>(at);
            return BROWSE_NONE;
        default:
            for (int at = last_index; at >= 0; --at)
                if (!is_child(list, static_cast<uint16_t>(at))) return static_cast<uint16_t>(at);
            return 0;
    }
}

void memmgr_rows_from(BrowseList* list, uint16_t index) {
    uint16_t at = index;
    for (int row = 0; row < BROWSE_ROWS; ++row) {
        // Once at has passed the last entry it is no longer advanced, so all the remaining rows
        // become empty too. With visible_rows still 0 from a clear, the whole window stays empty.
        if (row >= list->visible_rows || at >= list->count) {
            list->rows[row] = BROWSE_ROW_EMPTY;
            continue;
        }
        list->rows[row] = at;
        at = memmgr_row_state(at, list, ROW_NEXT);
    }
}

void memmgr_list_build(const char* name, BrowseList* list, const char* group_name) {
    list->cursor = 0;
    uint16_t found = 0;
    bool have = false;
    if (list->count > 0) {
        // The search begins at the first entry of the level of entry 0 and follows that level
        // only.
        uint16_t at = memmgr_row_state(0, list, ROW_FIRST);
        if (group_name != nullptr && group_name[0] != 0) {
            // The group's header first, then its children.
            for (; at < list->count; at = memmgr_row_state(at, list, ROW_NEXT)) {
                if (names_equal(browse_name(list, at), group_name)) break;
            }
            // Children are searched only if the entry right after the header is one; a header
            // without children leaves nothing found.
            if (at < list->count && at + 1 < list->count && is_child(list, at + 1)) {
                for (uint16_t child = static_cast<uint16_t>(at + 1); child < list->count;
                     child = memmgr_row_state(child, list, ROW_NEXT)) {
                    if (names_equal(browse_name(list, child), name)) {
                        found = child;
                        have = true;
                        break;
                    }
                }
            }
        } else {
            for (; at < list->count; at = memmgr_row_state(at, list, ROW_NEXT)) {
                if (names_equal(browse_name(list, at), name)) {
                    found = at;
                    have = true;
                    break;
                }
            }
        }
    }
    // An unknown name puts the cursor on entry 0. The cursor entry is shown on the top row either
    // way.
    list->cursor = have ? found : 0;
    memmgr_rows_from(list, list->cursor);
}

// Moves the cursor up one entry, wrapping from the first of its level to the last. The window
// changes only when the target is not in it.
void memmgr_list_page_prev(BrowseList* list) {
    if (list->cursor >= list->count) return;
    const uint16_t first = memmgr_row_state(list->cursor, list, ROW_FIRST);
    if (list->cursor == first) {
        const uint16_t last = memmgr_row_state(list->cursor, list, ROW_LAST);
        list->cursor = last;
        // When the last entry is already visible the rows stay as they are; otherwise it is shown
        // alone on the top row.
        for (int row = 0; row < BROWSE_ROWS; ++row)
            if (list->rows[row] == last) return;
        list->rows[0] = last;
        for (int row = 1; row < BROWSE_ROWS; ++row) list->rows[row] = BROWSE_ROW_EMPTY;
        return;
    }
    const uint16_t previous = memmgr_row_state(list->cursor, list, ROW_PREVIOUS);
    // With rows 3 to 8 shown and the cursor on 3, the window is rebuilt from 2 and shows 2 to 7.
    if (list->rows[0] == list->cursor && list->visible_rows > 1) {
        list->cursor = previous;
        memmgr_rows_from(list, previous);
        return;
    }
    list->cursor = previous;
}

// Counterpart of memmgr_list_page_prev: past the last entry of the level the cursor wraps to the
// first, and the window is rebuilt from there.
void memmgr_list_page_next(BrowseList* list) {
    if (list->cursor >= list->count) return;
    const uint16_t next = memmgr_row_state(list->cursor, list, ROW_NEXT);
    if (next == BROWSE_NONE) {
        const uint16_t first = memmgr_row_state(list->cursor, list, ROW_FIRST);
        list->cursor = first;
        memmgr_rows_from(list, first);
        return;
    }
    // Guards against an index of -1 when no rows are visible.
    const int bottom = list->visible_rows > 0 ? list->visible_rows - 1 : 0;
    if (list->rows[bottom] == list->cursor && list->visible_rows > 1) {
        list->cursor = next;
        // The rows move up by one and the new entry joins at the bottom, so the cursor stays on
        // the bottom row while the list scrolls.
        for (int row = 0; row < bottom; ++row) list->rows[row] = list->rows[row + 1];
        list->rows[bottom] = next;
        return;
    }
    list->cursor = next;
}

// Walks the whole level once, counting. The position stays 0 when the top row does not belong to
// the cursor's level.
int memmgr_level_count(const BrowseList* list, int* top_position) {
    if (top_position != nullptr) *top_position = 0;
    if (list->count == 0 || list->cursor >= list->count) return 0;
    int n = 0;
    uint16_t at = memmgr_row_state(list->cursor, list, ROW_FIRST);
    while (at < list->count) {
        ++n;
        if (top_position != nullptr && at == list->rows[0]) *top_position = n;
        at = memmgr_row_state(at, list, ROW_NEXT);
    }
    return n;
}

// ---- Selection
// -------------------------------------------------------------------------------------

void memmgr_toggle_selection(BrowseList* list) {
    if (list->cursor >= list->count) return;
    const uint16_t at = list->cursor;
    EntryWord* word = browse_word(list, at);
    // The old state is read before anything changes; everything below is derived from it.
    const bool selected = memmgr_entry_field_get(*word, ENTRY_SELECTED) != 0;
    if (main_memory(list)) {
        if (memmgr_entry_field_get(*word, ENTRY_GROUP) != 0) {
            // A header passes its new state to all its children. A partly selected header also has
            // ENTRY_SELECTED set, so toggling it clears the group.
            for (uint16_t child = static_cast<uint16_t>(at + 1);
                 child < list->count && is_child(list, child); ++child)
                set_selected(browse_word(list, child), !selected, false);
        } else if (is_child(list, at)) {
            const uint16_t header = header_of(list, at);
            int siblings_other_state = 0;
            int siblings_selected = 0;
            for (uint16_t child = static_cast<uint16_t>(header + 1);
                 child < list->count && is_child(list, child); ++child) {
                // The entry itself is left out, since its flag still holds the old state.
                if (child == at) continue;
                const bool s = memmgr_entry_field_get(*browse_word(list, child), ENTRY_SELECTED);
                siblings_selected += s ? 1 : 0;
                siblings_other_state += s ? 0 : 1;
            }
            EntryWord* head = browse_word(list, header);
            // The header is selected while at least one child is, and partial while at least one
            // is not. With children A, B and C and only A selected, switching on B leaves C out,
            // so the header is partial; switching off the last selected child clears it.
            if (!selected) {
                set_selected(head, true, siblings_other_state != 0);
            } else if (siblings_selected != 0) {
                set_selected(head, true, true);
            } else {
                set_selected(head, false, false);
            }
        }
    }
    set_selected(word, !selected, false);
}

void memmgr_select_all(BrowseList* list) {
    // A file list keeps the name of a folder in open_name, which does not restrict the selection,
    // so the kind is tested as well.
    if (list->open_name[0] == 0 || !main_memory(list)) {
        for (uint16_t at = 0; at < list->count; ++at)
            set_selected(browse_word(list, at), true, false);
        return;
    }
    for (uint16_t at = 0; at < list->count; ++at) {
        // Only a top-level entry may match, since a child can bear the same name as the open
        // group. After the first match the function is done.
        if (is_child(list, at) || !names_equal(browse_name(list, at), list->open_name)) continue;
        set_selected(browse_word(list, at), true, false);
        for (uint16_t child = static_cast<uint16_t>(at + 1);
             child < list->count && is_child(list, child); ++child)
            set_selected(browse_word(list, child), true, false);
        return;
    }
}

bool memmgr_any_selected(const BrowseList* list) {
    for (uint16_t at = 0; at < list->count; ++at)
        if (memmgr_entry_field_get(*browse_word(list, at), ENTRY_SELECTED) != 0) return true;
    return false;
}

// An entry that is not a group is left alone. For a group without children only open_name changes
// and the cursor stays on the header.
void memmgr_group_open(BrowseList* list) {
    const uint16_t at = list->cursor;
    if (at >= list->count || memmgr_entry_field_get(*browse_word(list, at), ENTRY_GROUP) == 0)
        return;
    std::memcpy(list->open_name, browse_name(list, at), NAME_CHARS);
    list->open_name[NAME_CHARS] = 0;
    if (at + 1 < list->count && is_child(list, static_cast<uint16_t>(at + 1))) {
        list->cursor = static_cast<uint16_t>(at + 1);
        memmgr_rows_from(list, list->cursor);
    }
}

void memmgr_group_close(BrowseList* list) {
    char name[NAME_CHARS + 1] = {};
    // The name is copied before it is cleared, because the search below needs it to put the cursor
    // back on the header of the group just left.
    std::memcpy(name, list->open_name, NAME_CHARS);
    list->open_name[0] = 0;
    memmgr_list_build(name, list, nullptr);
}

// ---- Name filter
// -----------------------------------------------------------------------------------

namespace {

// The part before the last "." (or all), upper-cased, with blanks and tabs before the end cut.
void split_name(const char* text, char* base, char* ext) {
    char buffer[NAME_CHARS + 1] = {};
    // At most 12 characters are taken, so the zero in the last byte of the buffer always survives.
    std::strncpy(buffer, text, NAME_CHARS);
    for (char& c : buffer)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The last dot divides the name: a.b.c becomes A.B and C.
    char* dot = std::strrchr(buffer, '.');
    ext[0] = 0;
    if (dot != nullptr) {
        std::strcpy(ext, dot + 1);
        *dot = 0;
    }
    std::strcpy(base, buffer);
    for (char* part : {base, ext}) {
        size_t n = std::strlen(part);
        while (n > 0 && (part[n - 1] == ' ' || part[n - 1] == '\t')) part[--n] = 0;
    }
}

bool part_match(const char* name, const char* pattern) {
    for (;; ++name, ++pattern) {
        // A star accepts whatever is left, and pattern characters after it are not looked at: A*Z
        // matches ABC.
        if (*pattern == '*') return true;
        if (*pattern == 0) return *name == 0;
        // A question mark needs a character to stand for, so A? does not match A.
        if (*name == 0) return false;
        if (*pattern != '?' && *pattern != *name) return false;
    }
}

}  // namespace

int memmgr_name_filter(const char* name, const char* pattern) {
    char name_base[NAME_CHARS + 1], name_ext[NAME_CHARS + 1];
    char pattern_base[NAME_CHARS + 1], pattern_ext[NAME_CHARS + 1];
    split_name(name, name_base, name_ext);
    split_name(pattern, pattern_base, pattern_ext);
    // Taken from the pattern as typed, because after the split "AB" and "AB." look the same.
    const bool pattern_has_ext = std::strchr(pattern, '.') != nullptr;
    if (!part_match(name_base, pattern_base)) return 0;
    // Without a dot the pattern finds only names that have no extension: * finds ABC but not
    // ABC.TXT, while *.* finds both.
    if (!pattern_has_ext) return name_ext[0] == 0 ? 1 : 0;
    return part_match(name_ext, pattern_ext) ? 1 : 0;
}

// ---- Free space
// ------------------------------------------------------------------------------------

int32_t memmgr_free_text(uint32_t free_bytes, char* number) {
    int32_t message = MSG_BYTES_FREE;
    uint32_t shown = free_bytes;
    // 10,000,000 bytes no longer fit seven digits and become 9765 with the kilobyte message.
    if (free_bytes > FREE_BYTES_SHOWN_MAX) {
        shown = free_bytes / 1024;
        message = MSG_KBYTES_FREE;
    }
    // The remainder holds the number to seven digits, which together with the zero fill the eight
    // bytes exactly. Shorter numbers are padded on the left.
    std::snprintf(number, 8, "%7u", shown % 10000000u);
    return message;
}

void memmgr_free_status(uint32_t free_bytes) {
    char number[8];
    const int32_t message = memmgr_free_text(free_bytes, number);
    uint8_t text[STATUS_TEXT_BYTES] = {};
    // The seven digits go without their zero, so the message text follows directly. If the message
    // cannot be fetched, the number appears alone.
    std::memcpy(text, number, 7);
    MessageText record{};
    if (msg_get_text(message, &record) != nullptr)
        number_text_append(
            std::string_view(reinterpret_cast<const char*>(record.text), sizeof record.text),
            std::span(reinterpret_cast<char*>(text), sizeof text));
    // The present attributes are fetched first and handed back with the new text, so only the text
    // of the status line changes.
    StatusTextAttr attributes{};
    (void)status_area_state(1, nullptr, &attributes);
    (void)status_area_state(2, text, &attributes);
    status_redraw();
}

void memmgr_free_draw(uint32_t free_bytes, int32_t y) {
    // The message starts at x 126, which leaves 18 pixels for each of the seven characters of the
    // number.
    char number[8];
    const int32_t message = memmgr_free_text(free_bytes, number);
    (void)text_draw_at(0, reinterpret_cast<const uint8_t*>(number), COLOR_BLACK, y, 0);
    (void)text_draw_msg(-1, message, FREE_MESSAGE_X, y, 0, COLOR_BLACK);
}
