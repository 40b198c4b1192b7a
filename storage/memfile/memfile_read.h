// The memory-file reader: loads the groups and items of a memory file of any generation into
// main memory, the alpha slots and the setup bytes, with the overwrite questions of the memory
// manager. Items arrive in file byte order and are converted by their kind (item_byte_order.h);
// items of older files get their fix-ups first (memfile_fixup.h).
//
// Every size and offset comes from the file and is checked before it is used: the header must
// state the file's real length, a record or an item's data that the file does not hold whole
// ends the reading, and an item is made only through the main-memory operations, which keep
// the area consistent whatever the bytes are. An item whose own counts or offsets reach outside
// it is left unconverted by the conversion, which never reads or writes past an item.
//
// Calculator thread only. The file is open only during the call (and closed while a question
// is shown).
#pragma once

#include <cstdint>
#include <filesystem>

#include "storage/files/fls_types.h"
#include "storage/memfile/memfile_format.h"
#include "storage/memfile/memfile_ui.h"

// What the reader does with the items of one group.
enum MemfileDecision : int {
    MEMFILE_STORE = 1,          // store; same-named items replaced
    MEMFILE_STORE_QUIETLY = 2,  // store without any question
    MEMFILE_KEEP = 3,           // keep what main memory holds; the group's items are passed over
    MEMFILE_STOP = 4,           // stop reading (result 1)
    MEMFILE_ASK_AT_ITEM = 5,    // ask at the first item that exists; the answer holds for the rest
};

// Result of memfile_read besides 0 and FlsError codes.
constexpr int32_t MEMFILE_READ_STOPPED = 1;

// Reads the memory file at path, with the busy indicator shown and the break key armed (the
// reader itself does not poll it). ask nonzero asks before existing items are replaced; *ask_more
// (may be null) is set to 1; progress nonzero shows the progress popup. ui: the questions and
// the popup (memfile_ui.h; null: every question answered yes, no popup). → 0 when every item was
// read; 1 when the user stopped; FLS_ERR_EXISTS (-13) when the last decision kept existing
// items; FLS_ERR_NOT_STORED_FILE (-34) for a file that is no memory file; FLS_ERR_HEADER_FIXED
// (-45), FLS_ERR_HEADER_SIZE (-44: also for an item count of 0, or for records and data the
// file does not hold whole), FLS_ERR_HEADER_CHECK (-43); FLS_ERR_NO_SPACE (-4) when main memory
// has no room; another FlsError of opening or reading. Items stored before a failure stay.
[[nodiscard]] int32_t memfile_read(const FlsChar* path, int ask, int* ask_more, int progress,
                                   const MemfileUi* ui);
// The same for a file of the PC (the main-memory image), without questions or popup.
[[nodiscard]] int32_t memfile_read_host(const std::filesystem::path& file);
// The same for the size bytes of a memory file in memory.
[[nodiscard]] int32_t memfile_read_bytes(const uint8_t* bytes, uint32_t size);
// The header check of the reader: the 32 header bytes as the file stores them and the file's
// length. → 0 with the type byte and the item count, or the reader's answer for the header:
// FLS_ERR_NOT_STORED_FILE, FLS_ERR_HEADER_FIXED, FLS_ERR_HEADER_SIZE (the length is not the
// stated one, or the count is 0), FLS_ERR_HEADER_CHECK.
[[nodiscard]] int32_t memfile_header_check(const uint8_t* stored, uint32_t length,
                                           uint8_t* type_byte, uint16_t* count);

// The decision for a group from its record's name, the first item's name and folder. The item
// name buffer (9 bytes) may be replaced (groups "LIST " n name the list of the current list
// file). Asks through the overwrite question of ui when ask is set.
int memfile_group_decision(char* item, const char* group, const char* folder, int ask,
                           const MemfileUi* ui);
// The overwrite question of ui for name: 1 yes, 3 no, 4 stop (1 without a question).
int memfile_overwrite_ask(const char* name, const MemfileUi* ui);
// After an item was read: the recursion formulas "AN", "BN", "CN" of main take the stamp back.
void memfile_recursion_refresh(const char* folder, const char* item);
// Looks for the first folder, from the top of the folder table down to main (passing over a
// folder named "@LOCAL"), that holds an item. → -1 when none does; 0 when that folder holds one
// item, 1 when more; its name goes into item->folder and its first item's into item->item.
int memfile_folder_first_item(MemGroupItem* item);
