// The memory groups and their handlers (see memfile_groups.h).
#include "storage/memfile/memfile_groups.h"

#include <cstdio>
#include <cstring>

#include "storage/app_folders.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// A folder of main memory as a group (below the table).
int folder_group(const char* label, const char* group, MemGroupItem* item);

// Four characters, so with a stem of up to eight and the end byte a file name exactly fills the 13
// bytes of Candidate::file_name.
constexpr char EXT1[] = ".jm1";  // the generation-1 extension of the groups' own file names
// No row of TABLE_ROWS has this name; iterate turns it into FOLDER_PYTHON and looks the label up
// as a plain folder item.
constexpr char SCRIPT_GROUP[] = "PYTHON";  // the group of the items of FOLDER_PYTHON

// Compares without a length limit, so both texts must be zero-terminated. The checks through
// label_is and memfile_group_row stop after MEMFILE_GROUP_NAME_CHARS instead.
bool is(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

// Compares a label with a fixed label over 12 characters.
bool label_is(const char* label, const char* fixed) {
    return std::strncmp(label, fixed, MEMFILE_GROUP_NAME_CHARS) == 0;
}

// One candidate item of a group.
struct Candidate {
    // The candidate functions that set no folder, such as those for lists, DCLISTn, DISTn and
    // BACKGROU, rely on this default to address main memory.
    const char* folder = "main";
    char item[9] = {};
    ItemConvKind conv = 0;
    char file_name[13] = {};
    // Makes found skip the lookup in the store and take global_size as the size.
    bool global = false;  // "$GLOBAL": outside main memory, always there
    uint32_t global_size = 0;
};

// Candidate p (from 1) of the group for the label: false when it does not apply to the label.
using CandidateAt = bool (*)(const char* label, int p, Candidate& c);

// The groups' numbers are small, so a name never fills the room; one that would is left empty
// rather than cut into another item's name.
void set_name(char* destination, size_t room, const char* format, int n) {
    // snprintf answers the length the full text would need, so a result equal to room already
    // means that the last character was lost to the end byte.
    const int length = std::snprintf(destination, room, format, n);
    if (length < 0 || static_cast<size_t>(length) >= room) destination[0] = 0;
}

// The stem is cut at eight characters so that the extension always stays whole: "ALPHAMEM" gives
// "ALPHAMEM.jm1", 12 characters. A longer group name needs a shorter stem of its own, as "RECUR"
// for RECURSION.
void set_file(Candidate& c, const char* stem) {
    std::snprintf(c.file_name, sizeof c.file_name, "%.8s%s", stem, EXT1);
}

// Fills the record from the candidate; false when the item is not there.
bool found(const Candidate& c, MemGroupItem* out) {
    // Built in a local record and copied at the end, so a candidate that is not there leaves the
    // caller's record as it was.
    MemGroupItem item{};
    std::memcpy(item.file_name, c.file_name, sizeof item.file_name);
    std::snprintf(item.folder, sizeof item.folder, "%s", c.folder);
    std::memcpy(item.item, c.item, sizeof item.item);
    item.conv = c.conv;
    if (c.global) {
        // No store lookup has taken place here, so data_pos stays 0 and says nothing about where
        // the data is.
        item.kind = 0;
        item.size = c.global_size;
    } else {
        uint32_t size = 0;
        uint32_t data = 0;
        uint8_t type = 0;
        if (mcs_item_find(c.folder, c.item, &size, nullptr, &type, &data) != 0) return false;
        item.kind = mcs_type_byte_to_kind(type);
        item.data_pos = data;
        item.size = size;
    }
    *out = item;
    return true;
}

// Tries candidates index + 1 .. count; the first present one is given. Its position is answered,
// or 0 when it is the last candidate unless position_at_end.
int scan(const char* label, int index, MemGroupItem* out, int count, bool position_at_end,
         CandidateAt at) {
    // index is the position answered by the previous call, or 0 at the start, so the walk resumes
    // just behind the last item given. Absent candidates are passed over, and the answered
    // positions may have gaps.
    for (int p = index + 1; p <= count; ++p) {
        // A fresh candidate for each position: the at functions fill just the fields they need and
        // may give up half way, so nothing may carry over from the previous one.
        Candidate c;
        if (!at(label, p, c) || !found(c, out)) continue;
        // With count 2 and both items present the answers are 1, then 0. With just the first
        // present they are 1, then -1, because the end is not looked for ahead. With
        // position_at_end the second item answers 2 and a further call gives -1. A caller has to
        // accept both ways of ending.
        return p == count && !position_at_end ? 0 : p;
    }
    return -1;
}

// The number n of a label "prefix" + n (decimal, no leading zero) within 1..high; 0 otherwise.
int label_number(const char* label, const char* prefix, int high) {
    // Each number is printed and compared as a whole label instead of being parsed, so trailing
    // characters fail as well. "V-WIN 6" with high 6 gives 6; "V-WIN 7" runs out of the loop and
    // gives 0.
    for (int n = 1; n <= high; ++n) {
        char text[24];
        std::snprintf(text, sizeof text, "%s%d", prefix, n);
        if (is(label, text)) return n;
    }
    return 0;
}

// A table of fixed candidates {folder, item, conv}.
struct Fixed {
    const char* folder;
    const char* item;
    ItemConvKind conv;
};

// N comes from the table itself, so a position past its end is refused even if the count a handler
// passes to scan is too large. A count that is too small would silently hide the last rows.
template <size_t N>
bool fixed_at(const Fixed (&table)[N], int p, Candidate& c, const char* stem) {
    if (p < 1 || static_cast<size_t>(p) > N) return false;
    // Positions count from 1 because 0 is kept for "start" as an index and "that was the last" as
    // an answer.
    const Fixed& f = table[p - 1];
    c.folder = f.folder;
    std::snprintf(c.item, sizeof c.item, "%s", f.item);
    c.conv = f.conv;
    set_file(c, stem);
    return true;
}

// ---- Group candidates ------------------------------------------------------------------------

constexpr Fixed CONICS[] = {{FOLDER_CONICS, "conicmem", 0x37}, {"main", "GCONICS", 0x8043}};
// The order is part of the interface: in delete mode memfile_group_dyna_mem takes index 0 for
// D_MEM and index 1 for COND.
constexpr Fixed DYNA[] = {{FOLDER_DYNA, "D_MEM", 0x2B}, {FOLDER_DYNA, "COND", 0x2D}};
// The row order is the order in which the items are given. The handler passes the number of rows,
// 7, as a literal, so a new row needs a change there too; the same holds for the other fixed
// tables.
constexpr Fixed EQUATION[] = {{"main", "EQU_SOLV", 0x8009},   {"main", "POLYCOEF", 0x14},
                              {"main", "POLYRSLT", 0x15},     {"main", "SIMLCOEF", 0x16},
                              {"main", "SIMLRSLT", 0x17},     {"main", "POLYMULT", 0x3C},
                              {FOLDER_EQUA, "EQSLVLMT", 0x30}};
constexpr Fixed FINANCE[] = {{FOLDER_FINANCE, "fina_mem", 0x31}};
// Follows the PGRAPHn items: row 1 here is position 22 of the group. SETUP is also an item name in
// GRAPH3D; the folder keeps the two apart.
constexpr Fixed PICTPLOT_TAIL[] = {{FOLDER_PICTPLT, "PATH", 0x804A},
                                   {FOLDER_PICTPLT, "@SC_CND", 0x4B},
                                   {FOLDER_PICTPLT, "@SG_CND", 0x4C},
                                   {FOLDER_PICTPLT, "@SG_CDX", 0x4D},
                                   {FOLDER_PICTPLT, "SETUP", 0x804E}};
constexpr Fixed RECURSION[] = {{"main", "AN", 0x04},       {"main", "BN", 0x04},
                               {"main", "CN", 0x04},       {"main", "RECURTBL", 0x19},
                               {"main", "GRECUR", 0x8042}, {FOLDER_RECUR, "RECRG", 0x2F}};
constexpr Fixed SHEET_SETTING[] = {{FOLDER_SSHEET, "@SG_CND", 0x33},
                                   {FOLDER_SSHEET, "@SC_CND", 0x34},
                                   {FOLDER_SSHEET, "@SNAME", 0x8032},
                                   {FOLDER_SSHEET, "@SG_CDX", 0x3F}};
// The 11 rows must agree with HEAD in memfile_group_stat, which derives the DCLIST numbers from
// the positions behind them.
constexpr Fixed STAT_HEAD[] = {
    {"main", "STATV0", 0x0C},       {"main", "STATV1", 0x0C},      {"main", "STAT0", 0x0D},
    {"main", "STAT1", 0x0D},        {"main", "STAT2", 0x0D},       {"main", "STAT3", 0x0D},
    {FOLDER_STAT, "G_CND", 0x27},   {FOLDER_STAT, "C_CND", 0x28},  {FOLDER_STAT, "STATap", 0x29},
    {FOLDER_STAT, "G_CNDEX", 0x3E}, {FOLDER_STAT, "STATapX", 0x3D}};
constexpr Fixed SYSTEM[] = {{FOLDER_REV2, "CLIP", 0x8005},
                            {FOLDER_REV2, "COL_CLIP", 0x44},
                            {FOLDER_RUNMAT, "REPLAY", 0x8024},
                            {FOLDER_RUNMAT, "RUN2D1", 0x25}};
constexpr Fixed TABLE[] = {{"main", "GRAPHTBL", 0x18}, {FOLDER_TABLE, "RANGE", 0x2E}};
// Takes the positions behind the 20 numbered items, so VWIN is position 21 and MDFYSTEP position
// 25.
constexpr Fixed YDATA_TAIL[] = {{"main", "VWIN", 0x0F},
                                {"main", "VWINR", 0x10},
                                {"main", "FACTOR", 0x12},
                                {"main", "GCOLOR", 0x8041},
                                {"main", "MDFYSTEP", 0x48}};
constexpr Fixed GRAPH3D[] = {
    {FOLDER_3DGRAPH, "AREACOL", 0x804F}, {FOLDER_3DGRAPH, "LINECOL", 0x8050},
    {FOLDER_3DGRAPH, "SELECT", 0x8051},  {FOLDER_3DGRAPH, "TEMPLATE", 0x8052},
    {FOLDER_3DGRAPH, "SETUP", 0x8053},   {FOLDER_3DGRAPH, "TYPE", 0x8054},
    {FOLDER_3DGRAPH, "VWIN", 0x8055},    {FOLDER_3DGRAPH, "VWIN2", 0x8057},
    {FOLDER_3DGRAPH, "Z1", 0x8056},      {FOLDER_3DGRAPH, "Z2", 0x8056},
    {FOLDER_3DGRAPH, "Z3", 0x8056}};

// The lists are numbered from 0, so the last is DCLIST77, eight characters and the most an item
// name holds. A three-digit number would no longer fit, and set_name would leave the name empty.
constexpr int STAT_DCLISTS = 78;
constexpr int DIST_LISTS = 78;
// Shared by the CAPT, F-MEM, G-MEM, PICTURE and STRING labels and by the numbered items of Y=DATA;
// a change moves all of them, and the positions of YDATA_TAIL too.
constexpr int NUMBERED = 20;
constexpr int VWIN_MEMORIES = 6;
// Also the offset from a list to its companion in the positions of a "LISTFILE " label.
constexpr int LISTS = 26;
constexpr int LIST_FILES = 6;

// The items "DYNA MEM" deletes by position.
bool dyna_at(const char*, int p, Candidate& c) {
    return fixed_at(DYNA, p, c, "DYNAMEM");
}

// The numbered groups: the label "prefix" + n selects candidate n.
struct Numbered {
    const char* label_prefix;
    // The highest number, counted from 1. It bounds the labels accepted and the positions walked.
    int high;
    const char* folder;
    const char* item_format;  // with %d, or null for F-MEM's single byte
    ItemConvKind conv;
    // Without the extension, which numbered_at appends.
    const char* file_format;
};

// Although the group has high positions, a label fits exactly one of them. "PICTURE 7" is refused
// for p 1 to 6 and 8 to 20, and for p 7 gives the item PICT7 and the file name "PICT_7.jm1".
bool numbered_at(const Numbered& g, const char* label, int p, Candidate& c) {
    if (p > g.high || label_number(label, g.label_prefix, g.high) != p) return false;
    c.folder = g.folder;
    if (g.item_format != nullptr) {
        set_name(c.item, sizeof c.item, g.item_format, p);
    } else {
        c.item[0] = 'F', c.item[1] = 'M', c.item[2] = 'E', c.item[3] = 'M';
        // The number is stored as a byte value, not as a digit: "F-MEM 7" ends in the byte 7, not
        // the character '7'. Since p starts at 1 the byte is never 0, and the zeroed rest of the
        // buffer ends the name.
        c.item[4] = static_cast<char>(p);
    }
    c.conv = g.conv;
    std::snprintf(c.file_name, sizeof c.file_name, g.file_format, p);
    // The room passed leaves out the text already there and the end byte. The longest case,
    // "F-MEM_20.jm1", takes 12 of the 13 bytes.
    std::strncat(c.file_name, EXT1, sizeof c.file_name - std::strlen(c.file_name) - 1);
    return true;
}

constexpr Numbered CAPTURE{"CAPT ", NUMBERED, FOLDER_REV2, "CAPT%d", 0x1B, "CAPT_%d"};
constexpr Numbered FMEM{"F-MEM ", NUMBERED, "main", nullptr, 0x8008, "F-MEM_%d"};
constexpr Numbered GMEM{"G-MEM ", NUMBERED, FOLDER_GRAPH, "GMEM%d", 0x2A, "G-MEM_%d"};
constexpr Numbered PICTURE{"PICTURE ", NUMBERED, "main", "PICT%d", 0x801A, "PICT_%d"};
constexpr Numbered STRING{"STRING ", NUMBERED, "main", "STR%d", 0x8040, "STR_%d"};
constexpr Numbered VWIN{"V-WIN ", VWIN_MEMORIES, "main", "VMEM%d", 0x11, "V-WIN_%d"};

// The same walk as scan, written out because a CandidateAt has no way to receive the Numbered
// record. "PICTURE 7" answers 7 and the next call -1; "PICTURE 20" is the last position and
// answers 0 at once.
int numbered(const Numbered& g, const char* label, int index, MemGroupItem* item) {
    for (int p = index + 1; p <= g.high; ++p) {
        Candidate c;
        if (!numbered_at(g, label, p, c) || !found(c, item)) continue;
        return p == g.high ? 0 : p;
    }
    return -1;
}

// The list file of a label "LISTFILE " f, 1..6; 0 otherwise.
int label_list_file(const char* label) {
    return label_number(label, "LISTFILE ", LIST_FILES);
}

// Candidate p of LISTFILE for the label: lists then companions.
bool listfile_at(const char* label, int p, Candidate& c) {
    char list[ITEM_NAME_ROOM] = {};
    if (const int f = label_list_file(label); f != 0) {
        // Positions 1 to 26 are the lists of file f and 27 to 52 their companions in the same
        // order: for "LISTFILE 2", position 28 is the companion of list 2 in file 2.
        if (p < 1 || p > 2 * LISTS) return false;
        item_list_name(f, p <= LISTS ? p : p - LISTS, list);
        c.conv = p <= LISTS ? 0x0A : 0x46;
        // The companion's name is derived from the list's name and written straight into c.item;
        // when none can be formed the position is passed over.
        if (p > LISTS && item_attr_name(c.item, list) != 0) return false;
        // Copies the full nine bytes of c.item, so ITEM_NAME_ROOM must not be smaller than that.
        if (p <= LISTS) std::memcpy(c.item, list, sizeof c.item);
        return true;
    }
    if (label_is(label, "LIST ANS")) {
        if (p != 1) return false;
        std::strcpy(c.item, "0LIST0");
        c.conv = 0x0A;
        return true;
    }
    const int n = label_number(label, "LIST ", LISTS);
    if (n == 0 || p < 1 || p > 2) return false;
    // A single "LIST n" label refers to file number 0, whereas the "LISTFILE " labels pass 1 to 6.
    item_list_name(0, n, list);
    c.conv = p == 1 ? 0x0A : 0x46;
    if (p == 2) return item_attr_name(c.item, list) == 0;
    std::memcpy(c.item, list, sizeof c.item);
    return true;
}

// Also answers 2 for a label that is not a list at all; memfile_group_listfile rejects those by
// trying position 1.
int listfile_count(const char* label) {
    if (label_list_file(label) != 0) return 2 * LISTS;
    return label_is(label, "LIST ANS") ? 1 : 2;
}

// "MAT " or "VCT " and a letter A to Z or "ANS": the item name, else false.
bool mat_vct_name(const char* label, char* item, char* file) {
    // The blank is part of the prefix, so the tail starts at offset 4 for both kinds. "MAT A"
    // gives the item MAT_A and the file "MAT_A.jm1"; "VCT ANS" gives VCT_ANS. Small letters and
    // longer tails are refused.
    const bool matrix = std::strncmp(label, "MAT ", 4) == 0;
    if (!matrix && std::strncmp(label, "VCT ", 4) != 0) return false;
    const char* tail = label + 4;
    const bool letter = tail[0] >= 'A' && tail[0] <= 'Z' && tail[1] == 0;
    if (!letter && !is(tail, "ANS")) return false;
    // The sizes 9 and 13 are those of the caller's buffers, which reach this function as bare
    // pointers.
    std::snprintf(item, 9, "%s_%s", matrix ? "MAT" : "VCT", tail);
    std::snprintf(file, 13, "%s%s", item, EXT1);
    return true;
}

// The stored names of the data-logger items whose label differs.
void trax_item_name(const char* label, char* item) {
    // The item name is needed for the lookup while the file name keeps the label: "TRAX4_3" is
    // looked up as Trax4C3 but gets the file name "TRAX4_3.jm1". Labels not listed here are used
    // as they are, cut to eight characters.
    if (is(label, "TRAX2")) {
        std::strcpy(item, "Trax2Now");
    } else if (is(label, "TRAX3")) {
        std::strcpy(item, "Trax3Now");
    } else if (std::strncmp(label, "TRAX4_", 6) == 0 && label[6] >= '1' && label[6] <= '8' &&
               label[7] == 0) {
        std::snprintf(item, 9, "Trax4C%c", label[6]);
    } else {
        std::snprintf(item, 9, "%.8s", label);
    }
}

// A group of one item named by the label.
int single(const char* folder, const char* item_name, ItemConvKind conv, const char* file,
           int index, MemGroupItem* item) {
    // The one item is answered with 0, "that was the last", so a higher index has nothing left to
    // give.
    if (index != 0) return -1;
    Candidate c;
    c.folder = folder;
    std::snprintf(c.item, sizeof c.item, "%.8s", item_name);
    c.conv = conv;
    std::snprintf(c.file_name, sizeof c.file_name, "%.8s%s", file, EXT1);
    return found(c, item) ? 0 : -1;
}

// The names are those of the groups, and the handlers check labels that can differ: "@PICTPLT"
// holds the label "PICTPLOT" and "@3DGRAPH" the label "3DGRAPH". The number of rows must match
// MEMFILE_GROUP_COUNT, since a row left out would be zero-filled and still be walked by
// memfile_group_row.
const MemGroupTableRow TABLE_ROWS[MEMFILE_GROUP_COUNT] = {
    {"ALPHA MEM", memfile_group_alpha_mem}, {"CAPTURE", memfile_group_capture},
    {"CONICS", memfile_group_conics},       {"DYNA MEM", memfile_group_dyna_mem},
    {"T-RAX4", memfile_group_datalogger},   {"EQUATION", memfile_group_equation},
    {"F-MEM", memfile_group_fmem},          {"FINANCE", memfile_group_finance},
    {"G-MEM", memfile_group_gmem},          {"LISTFILE", memfile_group_listfile},
    {"MAT_VCT", memfile_group_mat_vct},     {"PICTURE", memfile_group_picture},
    {"@PICTPLT", memfile_group_pictplot},   {"PROGRAM", memfile_group_program},
    {"RECURSION", memfile_group_recursion}, {"S-SHEET", memfile_group_sheet},
    {"SETUP", memfile_group_setup},         {"STAT", memfile_group_stat},
    {"STRING", memfile_group_string},       {"SYSTEM", memfile_group_system},
    {"TABLE", memfile_group_table},         {"V-WIN", memfile_group_vwin},
    {"Y=DATA", memfile_group_ydata},        {"@3DGRAPH", memfile_group_graph3d},
    {"DIST", memfile_group_dist},
};

// A folder of main memory as a group: exactly one item per label.
int folder_group(const char* label, const char* group, MemGroupItem* item) {
    McsFolderEntry* folder = nullptr;
    // An empty group name and folders that start with the local prefix are never groups, even when
    // such a folder exists.
    if (group[0] == 0 || std::strncmp(group, FOLDER_LOCAL_PREFIX, 6) == 0) return -1;
    if (mcs_folder_find(group, &folder, nullptr) != 0 || folder->count == 0) return -1;
    uint32_t size = 0;
    uint32_t data = 0;
    // The lookup uses the whole label; the cuts to 8 and 12 characters below affect just the texts
    // in the record.
    if (mcs_item_find(group, label, &size, nullptr, nullptr, &data) != 0) return -1;
    MemGroupItem out{};
    std::snprintf(out.item, sizeof out.item, "%.8s", label);
    // Unlike the items of most table groups, a folder item keeps its label as the file name, with
    // no extension added, so up to 12 characters fit.
    std::snprintf(out.file_name, sizeof out.file_name, "%.12s", label);
    std::snprintf(out.folder, sizeof out.folder, "%.8s", group);
    out.kind = MCS_KIND_IN_FOLDER;
    out.conv = 0x8007;
    out.data_pos = data;
    out.size = size;
    *item = out;
    return 0;
}

int iterate(const char* label, const char* group, int index, MemGroupItem* item) {
    // One memset starting at folder clears folder, item and kind, so that a failed search leaves
    // no old item named in the record. It relies on the three fields lying next to each other in
    // this order in MemGroupItem.
    std::memset(item->folder, 0, sizeof item->folder + sizeof item->item + sizeof item->kind);
    // The table goes first: a folder whose name equals a row's name is reached through that row's
    // handler, never as a plain folder.
    if (const MemGroupTableRow* row = memfile_group_row(group); row != nullptr) {
        return row->handler(label, index, item, MEMFILE_GROUP_FIND);
    }
    // The Python application's scripts list as the group "PYTHON" but live in its folder.
    const char* folder = is(group, SCRIPT_GROUP) ? FOLDER_PYTHON : group;
    // A folder gives one item per label, so any later index ends the walk.
    return index == 0 ? folder_group(label, folder, item) : -1;
}

}  // namespace

// Works on the folder and item name already in the record. The find refreshes data_pos and size
// but not kind; the raw type byte goes out through type_byte, which may be null. When the item is
// missing the record stays unchanged.
int memfile_group_item_op(MemGroupItem* record, int op, uint8_t* type_byte) {
    if (op == MEMFILE_GROUP_ITEM_FIND) {
        uint32_t size = 0;
        uint32_t data = 0;
        uint8_t type = 0;
        if (mcs_item_find(record->folder, record->item, &size, nullptr, &type, &data) != 0) {
            return -1;
        }
        record->data_pos = data;
        record->size = size;
        if (type_byte != nullptr) *type_byte = type;
        return 0;
    }
    if (op == MEMFILE_GROUP_ITEM_DELETE) {
        (void)mcs_item_delete(record->folder, record->item);
        // The result of the deletion is dropped, so an item that was already gone also counts as
        // success. data_pos and size in the record keep their old values.
        return 0;
    }
    return -1;
}

// The array has static lifetime and no end mark; walk MEMFILE_GROUP_COUNT rows.
const MemGroupTableRow* memfile_group_table() {
    return TABLE_ROWS;
}

const MemGroupTableRow* memfile_group_row(const char* group) {
    // Comparing at most MEMFILE_GROUP_NAME_CHARS characters lets a group name that fills its field
    // without an end byte be passed directly.
    for (const MemGroupTableRow& row : TABLE_ROWS) {
        if (std::strncmp(row.name, group, MEMFILE_GROUP_NAME_CHARS) == 0) return &row;
    }
    return nullptr;
}

// Starts a walk. An answer above 0 is the index to hand to memfile_group_next_item, 0 means that
// the item given was the last, and -1 that there is none.
int memfile_group_first_item(const char* label, const char* group, MemGroupItem* item) {
    return iterate(label, group, 0, item);
}

int memfile_group_next_item(const char* label, const char* group, int index, MemGroupItem* item) {
    // An index of 0 is the answer "that was the last"; passed on to iterate it would start again
    // at the first item and a loop would never end.
    if (index <= 0) return -1;
    return iterate(label, group, index, item);
}

// ---- Handlers
// ------------------------------------------------------------------------------------

int memfile_group_alpha_mem(const char*, int index, MemGroupItem* item, int) {
    // The label is not checked: whatever it is, index 0 gives the one global item.
    if (index != 0) return -1;
    Candidate c;
    c.folder = MEMFILE_GLOBAL_FOLDER;
    std::strcpy(c.item, MEMFILE_ALPHAMEM);
    c.conv = 0x01;
    c.global = true;
    c.global_size = MEMFILE_ALPHAMEM_SIZE;
    set_file(c, "ALPHAMEM");
    // The result can be ignored because found does not fail for a global candidate.
    found(c, item);
    return 0;
}

// The mode is ignored here, as in the other handlers that leave that parameter unnamed: they look
// up and fill the record even when called to delete.
int memfile_group_capture(const char* label, int index, MemGroupItem* item, int) {
    return numbered(CAPTURE, label, index, item);
}

int memfile_group_conics(const char* label, int index, MemGroupItem* item, int) {
    if (!label_is(label, "CONICS")) return -1;
    return scan(label, index, item, 2, false,
                [](const char*, int p, Candidate& c) { return fixed_at(CONICS, p, c, "CONICS"); });
}

// Deleting takes one position per call and ignores whether the item existed: index 0 removes
// D_MEM, index 1 COND, and index 2 answers -1. A position p answered by the search is therefore
// deleted with index p - 1.
int memfile_group_dyna_mem(const char* label, int index, MemGroupItem* item, int mode) {
    if (!label_is(label, "DYNA MEM")) return -1;
    if (mode == MEMFILE_GROUP_DELETE) {
        Candidate c;
        if (!dyna_at(label, index + 1, c)) return -1;
        (void)mcs_item_delete(c.folder, c.item);
        return 0;
    }
    return scan(label, index, item, 2, true, dyna_at);
}

int memfile_group_datalogger(const char* label, int index, MemGroupItem* item, int) {
    char name[9] = {};
    trax_item_name(label, name);
    return single(FOLDER_TRAX4, name, 0x8007, label, index, item);
}

int memfile_group_equation(const char* label, int index, MemGroupItem* item, int) {
    if (!label_is(label, "EQUATION")) return -1;
    return scan(label, index, item, 7, false, [](const char*, int p, Candidate& c) {
        return fixed_at(EQUATION, p, c, "EQUATION");
    });
}

int memfile_group_fmem(const char* label, int index, MemGroupItem* item, int) {
    return numbered(FMEM, label, index, item);
}

int memfile_group_finance(const char* label, int index, MemGroupItem* item, int) {
    if (!label_is(label, "FINANCE")) return -1;
    return scan(label, index, item, 1, false, [](const char*, int p, Candidate& c) {
        return fixed_at(FINANCE, p, c, "FINANCE");
    });
}

// Deleting goes by the number in the label alone; index and item are not used. "G-MEM 3" removes
// GMEM3 from FOLDER_GRAPH, and -1 is answered just for a label outside 1 to 20.
int memfile_group_gmem(const char* label, int index, MemGroupItem* item, int mode) {
    if (mode == MEMFILE_GROUP_DELETE) {
        const int n = label_number(label, GMEM.label_prefix, GMEM.high);
        if (n == 0) return -1;
        char name[9];
        set_name(name, sizeof name, GMEM.item_format, n);
        (void)mcs_item_delete(GMEM.folder, name);
        return 0;
    }
    return numbered(GMEM, label, index, item);
}

int memfile_group_listfile(const char* label, int index, MemGroupItem* item, int mode) {
    const int count = listfile_count(label);
    Candidate probe;
    // For a valid label position 1 is always formed, whether or not the list is stored, so this
    // tests the label and not the presence of an item.
    if (!listfile_at(label, 1, probe)) return -1;  // not a label of this group
    if (mode == MEMFILE_GROUP_DELETE) {
        // One call deletes the lists and companions of the label together, up to 52 items for a
        // "LISTFILE " label. Those not stored are no error.
        for (int p = 1; p <= count; ++p) {
            Candidate c;
            if (!listfile_at(label, p, c)) continue;
            MemGroupItem record{};
            std::snprintf(record.folder, sizeof record.folder, "%s", c.folder);
            std::memcpy(record.item, c.item, sizeof record.item);
            (void)memfile_group_item_op(&record, MEMFILE_GROUP_ITEM_DELETE, nullptr);
        }
        return 0;
    }
    // A whole list file answers 52 for its last companion, while "LIST 5" answers 1 for the list
    // and 0 for its companion.
    return scan(label, index, item, count, label_list_file(label) != 0, listfile_at);
}

int memfile_group_mat_vct(const char* label, int index, MemGroupItem* item, int mode) {
    char name[9] = {};
    char file[13] = {};
    if (!mat_vct_name(label, name, file)) return -1;
    // Comes before the index check, so deleting works with any index.
    if (mode == MEMFILE_GROUP_DELETE) {
        (void)mcs_item_delete("main", name);
        return 0;
    }
    if (index != 0) return -1;
    Candidate c;
    std::memcpy(c.item, name, sizeof c.item);
    c.conv = 0x13;
    std::memcpy(c.file_name, file, sizeof c.file_name);
    return found(c, item) ? 0 : -1;
}

int memfile_group_picture(const char* label, int index, MemGroupItem* item, int) {
    return numbered(PICTURE, label, index, item);
}

int memfile_group_pictplot(const char* label, int index, MemGroupItem* item, int) {
    if (!label_is(label, "PICTPLOT")) return -1;
    constexpr int PGRAPHS = 21;
    return scan(label, index, item, PGRAPHS + 5, false, [](const char*, int p, Candidate& c) {
        if (p > PGRAPHS) return fixed_at(PICTPLOT_TAIL, p - PGRAPHS, c, "PICTPLOT");
        // Positions 1 to 21 are PGRAPH0 to PGRAPH20. PGRAPHS can be used in this lambda without a
        // capture because it is constexpr; with a capture the lambda would no longer convert to
        // CandidateAt.
        set_name(c.item, sizeof c.item, "PGRAPH%d", p - 1);
        c.conv = 0x49;
        set_file(c, "PICTPLOT");
        return true;
    });
}

int memfile_group_program(const char* label, int index, MemGroupItem* item, int) {
    // The label is the program's name and serves as both item and file name, so no fixed label is
    // checked.
    return single("system", label, 0x8002, label, index, item);
}

int memfile_group_recursion(const char* label, int index, MemGroupItem* item, int) {
    if (!label_is(label, "RECURSION")) return -1;
    return scan(label, index, item, 6, false, [](const char*, int p, Candidate& c) {
        return fixed_at(RECURSION, p, c, "RECUR");
    });
}

int memfile_group_sheet(const char* label, int index, MemGroupItem* item, int) {
    // Checked before the sheets, so "_SETTING" always means the four fixed items and never a sheet
    // of that name.
    if (label_is(label, "_SETTING")) {
        return scan(label, index, item, 4, false, [](const char*, int p, Candidate& c) {
            return fixed_at(SHEET_SETTING, p, c, "_SETTING");
        });
    }
    return single(FOLDER_SSHEET, label, 0x35, label, index, item);
}

int memfile_group_setup(const char* label, int index, MemGroupItem* item, int) {
    if (!label_is(label, "SETUP")) return -1;
    return scan(label, index, item, 2, false, [](const char*, int p, Candidate& c) {
        set_file(c, "SETUP");
        // The global item is always there, so SETUP is never empty: the first call answers 1, and
        // the second gives BACKGROU with 0, or -1 when it is not stored.
        if (p == 1) {
            c.folder = MEMFILE_GLOBAL_FOLDER;
            std::strcpy(c.item, MEMFILE_SETUP);
            c.conv = 0x8038;
            c.global = true;
            c.global_size = MEMFILE_SETUP_SIZE;
            return true;
        }
        std::strcpy(c.item, "BACKGROU");
        c.conv = 0x45;
        return p == 2;
    });
}

int memfile_group_stat(const char* label, int index, MemGroupItem* item, int) {
    if (!label_is(label, "STAT")) return -1;
    constexpr int HEAD = 11;
    return scan(label, index, item, HEAD + STAT_DCLISTS, false,
                [](const char*, int p, Candidate& c) {
                    if (p <= HEAD) return fixed_at(STAT_HEAD, p, c, "STAT");
                    // Position 12 is DCLIST0 and position 89, the last, DCLIST77.
                    set_name(c.item, sizeof c.item, "DCLIST%d", p - HEAD - 1);
                    c.conv = 0x47;
                    set_file(c, "STAT");
                    return true;
                });
}

int memfile_group_string(const char* label, int index, MemGroupItem* item, int) {
    return numbered(STRING, label, index, item);
}

int memfile_group_system(const char* label, int index, MemGroupItem* item, int) {
    if (!label_is(label, "SYSTEM")) return -1;
    return scan(label, index, item, 4, false,
                [](const char*, int p, Candidate& c) { return fixed_at(SYSTEM, p, c, "SYSTEM"); });
}

int memfile_group_table(const char* label, int index, MemGroupItem* item, int) {
    if (!label_is(label, "TABLE")) return -1;
    return scan(label, index, item, 2, false,
                [](const char*, int p, Candidate& c) { return fixed_at(TABLE, p, c, "TABLE"); });
}

int memfile_group_vwin(const char* label, int index, MemGroupItem* item, int) {
    return numbered(VWIN, label, index, item);
}

int memfile_group_ydata(const char* label, int index, MemGroupItem* item, int) {
    if (!label_is(label, "Y=DATA")) return -1;
    return scan(label, index, item, NUMBERED + 5, false, [](const char*, int p, Candidate& c) {
        if (p > NUMBERED) return fixed_at(YDATA_TAIL, p - NUMBERED, c, "Y=DATA");
        // The item name is the bare number: position 7 is the item "7" in main memory.
        set_name(c.item, sizeof c.item, "%d", p);
        c.conv = 0x03;
        set_file(c, "Y=DATA");
        return true;
    });
}

int memfile_group_graph3d(const char* label, int index, MemGroupItem* item, int) {
    // Any other item of the folder (the graph memories 3DGMEM1..20) is an entry of its own
    // name, as the items of a folder without a row are.
    if (!label_is(label, "3DGRAPH")) {
        // The search result is that of a plain folder, so these entries carry no extension in
        // their file name, while the items under "3DGRAPH" share "3DGRAPH.jm1".
        return index == 0 ? folder_group(label, FOLDER_3DGRAPH, item) : -1;
    }
    return scan(label, index, item, 11, true, [](const char*, int p, Candidate& c) {
        return fixed_at(GRAPH3D, p, c, "3DGRAPH");
    });
}

int memfile_group_dist(const char* label, int index, MemGroupItem* item, int) {
    if (!label_is(label, "DIST")) return -1;
    return scan(label, index, item, DIST_LISTS, true, [](const char*, int p, Candidate& c) {
        // Position 1 is DIST0 and position 78 DIST77, which is answered as 78 and not 0.
        set_name(c.item, sizeof c.item, "DIST%d", p - 1);
        c.conv = 0x0A;
        set_file(c, "DIST");
        return true;
    });
}
