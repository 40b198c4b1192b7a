// Memory groups: the named sets of items that the user lists, saves and exchanges as one
// ("SETUP", "G-MEM", "STAT" ...). A group is addressed by its name and by a label that names one
// selectable entry of it ("MAT A", "DYNA MEM"). Here are the table of the 25 named groups, the
// handler of each, which turns a label into the items behind it (with their conversion kinds),
// and the iteration through which the memory-file writer, the mirror and the memory manager
// visit them. Every other folder of main memory is a group of its own, named like the folder,
// whose labels are its item names; the group "PYTHON" is the folder "@PYTHON". Which group an item
// belongs to, and the listing, are memfile_group_list.h.
//
// Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/memfile/memfile_format.h"

constexpr int MEMFILE_GROUP_COUNT = 25;
constexpr int MEMFILE_GROUP_NAME_CHARS = 12;

// A handler: (label, index, item record, mode) → the position to continue from, 0 when the item
// given was the group's last, -1 when there is no further item or the label is not its own.
// Mode MEMFILE_GROUP_FIND finds; MEMFILE_GROUP_DELETE (offered by "G-MEM", "DYNA MEM",
// "LISTFILE" and "MAT_VCT") deletes what it would have found instead.
using MemGroupHandler = int (*)(const char* label, int index, MemGroupItem* item, int mode);
constexpr int MEMFILE_GROUP_FIND = 0;
constexpr int MEMFILE_GROUP_DELETE = 1;

struct MemGroupTableRow {
    char name[16];
    MemGroupHandler handler;
};

// The 25 rows in table order.
const MemGroupTableRow* memfile_group_table();
// The row of a group name (compared over 12 characters); null for a folder group.
const MemGroupTableRow* memfile_group_row(const char* group);

// Operations on the item a group item record names (its folder and item name): op
// MEMFILE_GROUP_ITEM_FIND looks it up and fills the record's data position and size and
// *type_byte (when given) with its type byte: 0 when found, -1 otherwise; op
// MEMFILE_GROUP_ITEM_DELETE deletes it: 0. Other ops: -1.
constexpr int MEMFILE_GROUP_ITEM_FIND = 0;
constexpr int MEMFILE_GROUP_ITEM_DELETE = 1;
int memfile_group_item_op(MemGroupItem* record, int op, uint8_t* type_byte);

// The first item of the group's entry label. → the next index, 0 (the item given was the last)
// or -1 (nothing given). The record's names and kind are cleared first.
int memfile_group_first_item(const char* label, const char* group, MemGroupItem* item);
// The next item from index (an answer of the previous call); an index of 0 or less → -1.
int memfile_group_next_item(const char* label, const char* group, int index, MemGroupItem* item);

// The handlers, in table order (called through the table; the memory-file reader's group
// decision calls the four with a deleting mode directly).
int memfile_group_alpha_mem(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_capture(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_conics(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_dyna_mem(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_datalogger(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_equation(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_fmem(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_finance(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_gmem(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_listfile(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_mat_vct(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_picture(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_pictplot(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_program(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_recursion(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_sheet(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_setup(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_stat(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_string(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_system(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_table(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_vwin(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_ydata(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_graph3d(const char* label, int index, MemGroupItem* item, int mode);
int memfile_group_dist(const char* label, int index, MemGroupItem* item, int mode);
