// Program items of the folder "system" and the program list window. Owns the stored layout of a
// program (ProgramItemHeader and its text), creating and deleting programs, their place in the
// folder, and the small cache of consecutive list entries (at most eight) that the Program
// application's list screen scrolls through; the same window lists the Python scripts of
// "@PYTHON" (names ending in ".py"). Not here: editing a program's text (the program editor),
// running one (prog_run.h), text files (prog_textfile.h).
//
// Passwords: the eight password bytes are kept as the item format stores them; nothing in this
// module prints or logs them. Calculator thread only.
#pragma once

#include <cstdint>

constexpr int PROG_PASSWORD_BYTES = 8;
constexpr uint32_t PROG_ITEM_EMPTY_SIZE = 12;  // eight password bytes, mode, 0, the end byte, pad
constexpr int PROG_LIST_WINDOW_NODES = 8;

// The head of a program item; the token text follows, ended by 0x00, then 0-3 zero bytes.
struct ProgramItemHeader {
    uint8_t password[PROG_PASSWORD_BYTES];  // zero-padded; eight zero bytes: no password
    uint8_t mode;                           // 1 a Base-N program, 0 an ordinary one
    uint8_t zero;
};
static_assert(sizeof(ProgramItemHeader) == 10);

// Program modes (byte 8 of the item).
constexpr uint8_t PROG_MODE_RUN = 0;
constexpr uint8_t PROG_MODE_BASE = 1;

// The item size of a program whose text is text_length bytes long (without its end byte):
// 10 + n + 1 rounded up to a multiple of 4.
uint32_t prog_item_size(uint32_t text_length);

// Where a list window takes its entries from.
enum ProgListSource : int {
    PROG_SOURCE_PROGRAMS = 0,  // items of kind 1 in "system"
    PROG_SOURCE_SCRIPTS = 1,   // items of "@PYTHON" whose names end in ".py"
};

// One cached list entry, taken from the calculator heap.
struct ProgramListNode {
    char name[9];
    uint8_t password[PROG_PASSWORD_BYTES + 1];  // bytes 0-7 of the item and a terminator
    uint8_t mode;                               // byte 8 of the item (a script: its kind code)
    uint32_t size;                              // the item size in bytes
    ProgramListNode* previous;
    ProgramListNode* next;
};

// The list window: consecutive entries of the source in folder order.
struct ProgramListWindow {
    ProgramListNode* head;     // the first cached node
    ProgramListNode* current;  // the selected entry; null when the source is empty
    ProgramListNode* top;      // the entry on the first visible row
    ProgramListNode* jump;     // set by prog_list_find to the head after a jump
    uint8_t extend;            // when set a refill adds at most one node
    int32_t row;               // the cursor row 1..6 (the list screen's own)
};

// True when the entry is protected by a password.
bool prog_node_protected(const ProgramListNode& node);

// Creates the empty program {password, mode, 0, 0x00} (password: 8 bytes or null for none) and
// refills the window (when given) at the new name. A program of that name has its head and text
// replaced instead. Answers 0, or 1 when main memory refused (the caller shows Memory ERROR).
[[nodiscard]] int prog_item_create(const uint8_t* password, const char* name, uint8_t mode,
                                   ProgramListWindow* window);
// Deletes the program of that name; nothing happens when there is none.
void prog_item_delete(const char* name);
// The number of programs that precede the first one whose name begins with name (the total when
// none does; 0 for an empty name): where the list's scroll bar stands.
uint32_t prog_item_index(const char* name);
// The same over the entries of a source.
uint32_t prog_entry_index(int source, const char* name);
// The number of entries of the source.
uint32_t prog_item_count(int source);

// Makes the first (direction +1) or last (-1) entry whose name begins with prefix (null: any)
// current. Answers 0 when the current entry's full name equals prefix, non-zero otherwise.
int prog_list_position(int source, const char* prefix, int direction);

// ---- Scripts: the items of "@PYTHON" whose names end in ".py" -----------------------------
// 1 when the current item is a script, after as many moves by step (+1 or -1) as it takes; 0
// when the folder ends first.
int py_item_next(int step);
// The number of scripts (0 when the folder does not exist); with a name, the position of that
// script among them counted from 1 (0 when there is no such script).
uint32_t py_item_count(const char* name);
// 0 when the first script whose name begins with name became the current item; 1 when there is
// none.
int py_item_find(const char* name);
// Steps the current entry by step (-1, 0, +1), then fills a new heap node from it into *entry:
// 0, or -1 at the end of the source or when the heap refuses.
int prog_list_read_entry(int source, ProgramListNode** entry, int step);
// Frees the window's nodes and loads it: at start (null: the first or last entry by direction;
// direction 0: from the current entry onwards), one entry before a named start, the start entry
// as top, up to six more; always in folder order. An empty source leaves the window empty.
void prog_list_fill(const char* start, ProgramListWindow* window, int direction, int source);
// Re-anchors the window on its top node: one node before it (when there is one) and nodes after
// it up to eight in all.
void prog_list_scroll(ProgramListWindow* window, int source);
// Jumps to the first entry whose name begins with prefix: the window refilled at it, current and
// top on it, jump on the head. 0, or 1 after an AC break (the Break box shown).
int prog_list_find(ProgramListWindow* window, const char* prefix, int source);
// Frees every node; the window holds none afterwards.
void prog_list_free(ProgramListWindow* window);

// The text of a program: its first byte in main memory (valid until main memory next changes)
// and the text length without the end byte through length; null when there is no such program.
// The item becomes the current item.
const uint8_t* prog_item_text(const char* name, uint32_t& length);
