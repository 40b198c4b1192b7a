// The list record behind the Memory Manager's main-memory browser, the Link application's item
// chooser and the storage-memory file browser: a six-row window with a cursor over entries that
// each begin with a packed EntryWord (six size digits and flag bits), the one-level grouping of
// main-memory lists, selection with group marks, positioning by name, the name filter of the
// search screens, the size texts and the free-space line.
//
// It does not fill lists (the main-memory group lister is storage/memfile/memfile_group_list.h,
// the file scan is filesel.h) and it does not draw whole screens. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/memfile/memfile_group_list.h"

// ---- Entry word ----------------------------------------------------------------------------

// Fields 0..5 are size digits (four bits each, field 5 the most significant, 0xF a blank); the
// flag fields follow.
using EntryWord = uint32_t;
enum EntryField : int {
    ENTRY_CHILD = 6,     // belongs to the group of the nearest header above it
    ENTRY_GROUP = 7,     // a group header (main memory) or a folder (files)
    ENTRY_SELECTED = 8,  // selected
    ENTRY_MARK_B = 11,   // program mark shown in column 11
    ENTRY_MARK_A = 12,   // "*" in column 10
    ENTRY_PARTIAL = 13,  // a header some but not all of whose children are selected
};
constexpr uint32_t ENTRY_DIGIT_BLANK = 0xF;
constexpr uint32_t ENTRY_UNIT_K = 0xA;
constexpr uint32_t ENTRY_UNIT_M = 0xB;
constexpr uint32_t ENTRY_UNIT_G = 0xC;

// Digit fields take the low four bits of value; flag fields are set when value is non-zero
// (setting ENTRY_SELECTED also clears ENTRY_PARTIAL). Field numbers outside 0..13 change nothing.
EntryWord memmgr_entry_field_set(EntryWord word, int field, uint32_t value);
// The digit or the flag; 0 for another field number.
uint32_t memmgr_entry_field_get(EntryWord word, int field);
// A size below 1,000,000 as six digits with leading blanks (0 shows as the digit 0); larger
// sizes set all six fields to 0xA.
EntryWord memmgr_entry_size_set(EntryWord word, uint32_t size);
// -1 for the "too large" form, else the value of the digits (blanks count 0).
int32_t memmgr_entry_size_get(EntryWord word);
// The six-character size text of a main-memory entry into out (7 bytes): "######" when too
// large, blanks for 0xF.
void memmgr_entry_size_text(EntryWord word, char* out);
// The five-character size text of a file entry (fields 4..0; 0xA, 0xB, 0xC in field 0 are the
// units K, M, G) into out (6 bytes).
void memmgr_file_size_text(EntryWord word, char* out);

// ---- Entries ---------------------------------------------------------------------------------

// The main-memory list entry is the group lister's entry: the same word layout, group and name.
using MemListEntry = MemGroupEntry;
static_assert(sizeof(MemListEntry) == 28);

constexpr int FILE_SHORT_NAME_CHARS = 12;
constexpr int FILE_LONG_NAME_BYTES = 256;
struct FileListEntry {
    EntryWord word;
    char folder_name[12];                  // a folder's short name; all zero for a file
    char short_name[13];                   // the 12-character name shown, ended by a zero
    char long_name[FILE_LONG_NAME_BYTES];  // the name as found, 8-bit, zero-padded
    char reserved[3];
};
static_assert(sizeof(FileListEntry) == 288);

// ---- The list record -------------------------------------------------------------------------

enum BrowseKind : uint8_t {
    BROWSE_KIND_MAIN_MEMORY = 0,
    BROWSE_KIND_FILES = 1,
};
constexpr int BROWSE_ROWS = 6;
constexpr uint16_t BROWSE_ROW_EMPTY = 0xFFFF;
// Index meaning "no such entry" in the level navigation; main-memory lists hold at most 301.
constexpr uint16_t BROWSE_NONE = 300;
constexpr int MEMMGR_LIST_CAPACITY = 301;

// Lives only while its screen runs; never stored, so it may hold a heap pointer.
struct BrowseList {
    uint8_t kind;  // BrowseKind in the low four bits
    uint16_t cursor;
    char open_name[13];  // the open group (main memory) or the folder left last (files)
    uint16_t rows[BROWSE_ROWS];
    uint16_t count;
    void* entries;  // calculator heap
    uint32_t free_bytes;
    uint8_t hide_ext;
    uint8_t visible_rows;
};

// The record as freshly reset (no entries, nothing allocated).
void memmgr_list_clear(BrowseList* list, uint8_t kind);
// Allocates 301 main-memory entries, or 298, 295 ... down to one; count takes the number
// obtained (0 when none). Answers it.
int memmgr_list_alloc(BrowseList* list);
// Frees the entries, resets the record (kind 0) and allocates again.
void memmgr_list_reset(BrowseList* list);
// Frees the entries only (count 0).
void memmgr_list_release(BrowseList* list);

inline MemListEntry* memmgr_entries(const BrowseList* list) {
    return static_cast<MemListEntry*>(list->entries);
}
inline FileListEntry* filesel_entries(const BrowseList* list) {
    return static_cast<FileListEntry*>(list->entries);
}
// The word of entry index of either kind.
EntryWord* browse_word(const BrowseList* list, uint16_t index);
// The name an entry is found and shown by: a main-memory entry's name, a file's short name.
const char* browse_name(const BrowseList* list, uint16_t index);

// ---- Navigation ----------------------------------------------------------------------------

enum RowDirection : int { ROW_FIRST = 0, ROW_NEXT = 1, ROW_PREVIOUS = 2, ROW_LAST = 3 };
// The neighbour of index among the rows of its level (BROWSE_NONE when there is none); 0 when
// index is not below count.
uint16_t memmgr_row_state(uint16_t index, const BrowseList* list, int direction);
// Places the cursor and the rows by name (see the group rules in browse_list.cpp); group_name
// null or empty searches the top level.
void memmgr_list_build(const char* name, BrowseList* list, const char* group_name);
// Puts index on the top row with the following entries of its level below it.
void memmgr_rows_from(BrowseList* list, uint16_t index);
void memmgr_list_page_prev(BrowseList* list);
void memmgr_list_page_next(BrowseList* list);
// The number of entries of the cursor's level and the 1-based position of the top row in it.
int memmgr_level_count(const BrowseList* list, int* top_position);

// ---- Selection -------------------------------------------------------------------------------

// Toggles the cursor entry with the group rules.
void memmgr_toggle_selection(BrowseList* list);
// Every entry, or every child of the open group and its header.
void memmgr_select_all(BrowseList* list);
// true when any entry is selected.
bool memmgr_any_selected(const BrowseList* list);

// Opening and closing a group of a main-memory list.
void memmgr_group_open(BrowseList* list);
void memmgr_group_close(BrowseList* list);

// ---- Search ----------------------------------------------------------------------------------

// 1 when the name matches the pattern ("?" one character, "*" the rest of the name part, then
// the pattern's own extension part; letters without regard to case; 12 characters each).
int memmgr_name_filter(const char* name, const char* pattern);

// ---- Free space --------------------------------------------------------------------------------

// The seven-character number and the message of the free-space line: bytes with message 340,
// or kilobytes with 348 above 9,999,999. Answers the message number; number takes 8 bytes.
int32_t memmgr_free_text(uint32_t free_bytes, char* number);
// Shows the line in the status area.
void memmgr_free_status(uint32_t free_bytes);
// Draws it inside the content area at x 0 and x 126 of row y.
void memmgr_free_draw(uint32_t free_bytes, int32_t y);
