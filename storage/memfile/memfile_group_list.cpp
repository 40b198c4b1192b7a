// Memory-group classification and the group list (see memfile_group_list.h).
#include "storage/memfile/memfile_group_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/files/fls_path.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/memfile/memfile_format.h"
#include "storage/notebook/nbpack_folders.h"

namespace {

// Sorts the items of main memory into named groups and builds the list of entries that shows them
// with their sizes. walk_items hands over the items folder by folder, classify turns folder and
// item name into a group and an entry name, and make_entry packs these with size and flags.
// Several items may get the same entry name; memfile_entries_merge then adds them up, and
// memfile_entries_add_headers puts a group's total in front of it. Both work on neighbouring
// entries of one group, so the order of sorting, merging and adding headers matters.
constexpr int NAME_CHARS = 12;
// A size is kept as six decimal digits of 4 bits in the low 24 bits of word; flags are or-ed into
// the same word.
constexpr uint32_t SIZE_DIGITS_MASK = 0xFFFFFF;
constexpr uint32_t PROGRAM_HEAD_BYTES = 10;

bool is(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

bool is_any(const char* text, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (is(text, name)) return true;
    }
    return false;
}

// The value of a decimal text without leading zeros ("0" itself allowed) in low..high; -1
// otherwise.
int number_text(const char* text, int low, int high) {
    const size_t n = std::strlen(text);
    // Three digits at most keep value at 999 or less; 01 is refused, so no two texts give the same
    // number.
    if (n == 0 || n > 3 || (n > 1 && text[0] == '0')) return -1;
    int value = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + text[i] - '0';
    }
    return value >= low && value <= high ? value : -1;
}

// prefix + a number in low..high.
int prefixed(const char* item, const char* prefix, int low, int high) {
    const size_t n = std::strlen(prefix);
    if (std::strncmp(item, prefix, n) != 0) return -1;
    // An empty rest gives -1, so PICT alone is no picture. Where low is 0, a caller has to test
    // for >= 0, because 0 is then a valid number.
    return number_text(item + n, low, high);
}

struct Classified {
    char group[NAME_CHARS + 1] = {};
    char name[NAME_CHARS + 1] = {};
};

bool set(Classified& c, const char* group, const char* name) {
    std::snprintf(c.group, sizeof c.group, "%s", group);
    std::snprintf(c.name, sizeof c.name, "%s", name);
    // True in every case, so that callers can join a name test and this call with &&; when the
    // test fails, c stays as it was.
    return true;
}

// False when the numbered name does not fit an item name.
bool set_numbered(Classified& c, const char* group, const char* prefix, int n) {
    char name[NAME_CHARS + 1];
    const int length = std::snprintf(name, sizeof name, "%s%d", prefix, n);
    if (length < 0 || static_cast<size_t>(length) >= sizeof name) return false;
    return set(c, group, name);
}

bool classify_main(const char* item, Classified& c) {
    if (number_text(item, 1, 20) > 0) return set(c, "Y=DATA", "Y=DATA");
    // d LIST n and its companion C d LIST n.
    const char* list = item[0] == 'C' ? item + 1 : item;
    // C3LIST12 is read as 3LIST12 and gives LISTFILE 3. A name such as CN, cut to N, fails the
    // digit test and goes on to the tests below.
    if (list[0] >= '1' && list[0] <= '6' && prefixed(list + 1, "LIST", 1, 26) > 0) {
        return set_numbered(c, "LISTFILE", "LISTFILE ", list[0] - '0');
    }
    if (is(item, "0LIST0")) return set(c, "LISTFILE", "LIST ANS");
    if (is_any(item, {"AN", "BN", "CN", "GRECUR", "RECURTBL"})) {
        return set(c, "RECURSION", "RECURSION");
    }
    if (is(item, "BACKGROU")) return set(c, "SETUP", "SETUP");
    if (prefixed(item, "DCLIST", 0, 77) >= 0 ||
        is_any(item, {"STAT0", "STAT1", "STAT2", "STAT3", "STATV0", "STATV1"})) {
        return set(c, "STAT", "STAT");
    }
    if (prefixed(item, "DIST", 0, 77) >= 0) return set(c, "DIST", "DIST");
    if (is_any(item, {"EQU_SOLV", "POLYCOEF", "POLYMULT", "POLYRSLT", "SIMLCOEF", "SIMLRSLT"})) {
        return set(c, "EQUATION", "EQUATION");
    }
    if (is_any(item, {"FACTOR", "GCOLOR", "MDFYSTEP", "VWIN", "VWINR"})) {
        return set(c, "Y=DATA", "Y=DATA");
    }
    if (std::strncmp(item, "FMEM", 4) == 0 && item[5] == 0) {
        // The number is the byte itself, not digits: a fifth byte of value 12 gives F-MEM 12.
        const auto n = static_cast<uint8_t>(item[4]);
        if (n >= 1 && n <= 20) return set_numbered(c, "F-MEM", "F-MEM ", n);
    }
    if (is(item, "GCONICS")) return set(c, "CONICS", "CONICS");
    if (is(item, "GRAPHTBL")) return set(c, "TABLE", "TABLE");
    for (const char* kind : {"MAT", "VCT"}) {
        if (std::strncmp(item, kind, 3) != 0 || item[3] != '_') continue;
        const char* tail = item + 4;
        // MAT_A becomes MAT A and VCT_ANS becomes VCT ANS; MAT_AB has neither form and belongs to
        // no group.
        if ((tail[0] >= 'A' && tail[0] <= 'Z' && tail[1] == 0) || is(tail, "ANS")) {
            char name[NAME_CHARS + 1];
            std::snprintf(name, sizeof name, "%s %s", kind, tail);
            return set(c, "MAT_VCT", name);
        }
    }
    // Items of the folder FOLDER_PICTPLT get the same group and name, so merging can add these to
    // them in one entry.
    if (prefixed(item, "PGRAPH", 0, 20) >= 0) return set(c, FOLDER_PICTPLT, "PICTPLOT");
    if (const int n = prefixed(item, "PICT", 1, 20); n > 0) {
        return set_numbered(c, "PICTURE", "PICTURE ", n);
    }
    if (const int n = prefixed(item, "STR", 1, 20); n > 0) {
        return set_numbered(c, "STRING", "STRING ", n);
    }
    if (const int n = prefixed(item, "VMEM", 1, 6); n > 0) {
        return set_numbered(c, "V-WIN", "V-WIN ", n);
    }
    return false;
}

bool classify_app_folder(const char* folder, const char* item, Classified& c) {
    if (is(folder, FOLDER_RUNMAT)) {
        return is_any(item, {"REPLAY", "RUN2D1"}) && set(c, "SYSTEM", "SYSTEM");
    }
    if (is(folder, FOLDER_STAT)) {
        return is_any(item, {"C_CND", "G_CND", "G_CNDEX", "STATap", "STATapX"}) &&
               set(c, "STAT", "STAT");
    }
    if (is(folder, FOLDER_GRAPH)) {
        const int n = prefixed(item, "GMEM", 1, 20);
        return n > 0 && set_numbered(c, "G-MEM", "G-MEM ", n);
    }
    if (is(folder, FOLDER_DYNA)) {
        return is_any(item, {"COND", "D_MEM", "D_MEMG"}) && set(c, "DYNA MEM", "DYNA MEM");
    }
    if (is(folder, FOLDER_RECUR)) return is(item, "RECRG") && set(c, "RECURSION", "RECURSION");
    if (is(folder, FOLDER_CONICS)) return is(item, "conicmem") && set(c, "CONICS", "CONICS");
    if (is(folder, FOLDER_EQUA)) return is(item, "EQSLVLMT") && set(c, "EQUATION", "EQUATION");
    if (is(folder, FOLDER_FINANCE)) return is(item, "fina_mem") && set(c, "FINANCE", "FINANCE");
    if (is(folder, FOLDER_SSHEET)) {
        if (is_any(item, {"@SNAME", "@SG_CND", "@SG_CDX", "@SC_CND"})) {
            return set(c, "S-SHEET", "_SETTING");
        }
        return set(c, "S-SHEET", item);
    }
    if (is(folder, FOLDER_TABLE)) return is(item, "RANGE") && set(c, "TABLE", "TABLE");
    if (is(folder, FOLDER_TRAX4)) {
        if (is(item, "Trax2Now")) return set(c, "T-RAX4", "TRAX2");
        if (is(item, "Trax3Now")) return set(c, "T-RAX4", "TRAX3");
        // Trax4C3 becomes TRAX4_3, while Trax4C9 is outside the digits 1 to 8 and keeps its own
        // name.
        if (std::strncmp(item, "Trax4C", 6) == 0 && item[6] >= '1' && item[6] <= '8' &&
            item[7] == 0) {
            char name[NAME_CHARS + 1];
            std::snprintf(name, sizeof name, "TRAX4_%c", item[6]);
            return set(c, "T-RAX4", name);
        }
        return set(c, "T-RAX4", item);
    }
    return false;
}

bool classify_later_folder(const char* folder, const char* item, Classified& c) {
    if (is(folder, FOLDER_PYTHON)) return set(c, "PYTHON", item);
    if (is(folder, FOLDER_PICTPLT)) return set(c, FOLDER_PICTPLT, "PICTPLOT");
    if (is(folder, FOLDER_3DGRAPH)) {
        if (is_any(item, {"AREACOL", "LINECOL", "SELECT", "TEMPLATE", "SETUP", "TYPE", "VWIN",
                          "VWIN2", "Z1", "Z2", "Z3"})) {
            return set(c, FOLDER_3DGRAPH, "3DGRAPH");
        }
        return set(c, FOLDER_3DGRAPH, item);
    }
    // A folder not treated above is a group of its own name, with its items under their own names.
    return set(c, folder, item);
}

// The folders main, FOLDER_REV2 and system are told by name alone. Other folders go by the class
// of their slot, so they must exist in main memory at the time of the call.
bool classify(const char* folder, const char* item, Classified& c) {
    if (is(folder, "main")) return classify_main(item, c);
    if (is(folder, FOLDER_REV2)) {
        if (const int n = prefixed(item, "CAPT", 1, 20); n > 0) {
            return set_numbered(c, "CAPTURE", "CAPT ", n);
        }
        return is_any(item, {"CLIP", "COL_CLIP"}) && set(c, "SYSTEM", "SYSTEM");
    }
    if (is(folder, "system")) return set(c, "PROGRAM", item);
    // Only "@" folders are told apart by their slot: a user folder takes a later slot too, and
    // its items belong to no group.
    if (folder[0] != '@') return false;
    int index = 0;
    if (mcs_folder_find(folder, nullptr, &index) != 0) return false;
    const uint16_t folder_class = nbpack_folder_class(index);
    if (folder_class == NBPACK_CLASS_APP) return classify_app_folder(folder, item, c);
    if (folder_class == NBPACK_CLASS_LATER) return classify_later_folder(folder, item, c);
    return false;
}

void put_text(char* field, const char* text) {
    std::memset(field, 0, NAME_CHARS);
    // A text of 12 characters fills the field without an end mark, so readers copy it into 13
    // bytes.
    std::memcpy(field, text, strnlen(text, NAME_CHARS));
}

MemGroupEntry make_entry(const char* group, const char* name, uint32_t size, uint32_t flags) {
    MemGroupEntry entry{};
    put_text(entry.group, group);
    put_text(entry.name, name);
    memfile_entry_size_set(entry, size);
    entry.word |= flags;
    return entry;
}

int group_compare(const MemGroupEntry& a, const MemGroupEntry& b) {
    return std::strncmp(a.group, b.group, NAME_CHARS);
}

// Calls visit(folder, item, size, program head) for every classified item, from "system" down
// to "main".
template <typename Visit>
void walk_items(Visit visit) {
    for (int index = MCS_FOLDER_SYSTEM; index >= MCS_FOLDER_MAIN; --index) {
        McsFolderEntry* folder = nullptr;
        if (mcs_folder_by_index(index, &folder) != 0 || folder->key.bytes[0] == 0) continue;
        char folder_name[MEMFILE_NAME_SIZE + 1];
        memfile_name_from_field(folder->key.bytes, MEMFILE_NAME_SIZE, folder_name);
        if (is(folder_name, FOLDER_APLWORK)) break;
        if (std::strncmp(folder_name, FOLDER_LOCAL_PREFIX, 6) == 0) continue;
        for (uint32_t i = 0; i < folder->count; ++i) {
            const McsDirEntry entry = mcs_dir_entry_read(mcs_dir_entry_pos(folder, i));
            char item[MEMFILE_NAME_SIZE + 1];
            memfile_name_from_field(entry.key.bytes, MEMFILE_NAME_SIZE, item);
            const uint8_t* data = mcs_at(folder->dir_pos + entry.data_offset);
            // False from visit ends the walk over all folders, not just this one.
            if (!visit(folder_name, item, entry.size, data)) return;
        }
    }
}

// The "LIST n" entry name of a list of the current list file, or false.
bool current_list_entry(const Classified& c, const char* item, char* name) {
    char current[NAME_CHARS + 1];
    // A list_file of 3 gives LISTFILE 3, the name classify_main sets for the lists of file 3.
    std::snprintf(current, sizeof current, "LISTFILE %c", '0' + system_state.list_file);
    if (!is(c.group, "LISTFILE") || !is(c.name, current)) return false;
    const char* number = std::strstr(item, "LIST");
    if (number == nullptr) return false;
    // 3LIST12 and C3LIST12 both give LIST 12, so a list and its companion end up in one entry
    // after merging.
    std::snprintf(name, NAME_CHARS + 1, "LIST %s", number + 4);
    return true;
}

}  // namespace

void memfile_entry_size_set(MemGroupEntry& entry, uint32_t size) {
    uint32_t digits = 0;
    if (size >= 1000000) {
        // Seven digits do not fit; this mark reads back as -1.
        digits = 0xAAAAAA;
    } else {
        uint32_t rest = size;
        for (int position = 0; position < 6; ++position) {
            // Unused high digits become 0xF, while the lowest is kept even for 0: 1234 gives
            // 0xFF1234 and 0 gives 0xFFFFF0.
            const uint32_t digit = position > 0 && rest == 0 ? 0xF : rest % 10;
            digits |= digit << (4 * position);
            rest /= 10;
        }
    }
    entry.word = (entry.word & ~SIZE_DIGITS_MASK) | digits;
}

int32_t memfile_entry_size_get(const MemGroupEntry& entry) {
    const uint32_t digits = entry.word & SIZE_DIGITS_MASK;
    if (digits == 0xAAAAAA) return -1;
    int32_t value = 0;
    for (int position = 5; position >= 0; --position) {
        const uint32_t digit = digits >> (4 * position) & 0xF;
        if (digit <= 9) value = value * 10 + static_cast<int32_t>(digit);
    }
    return value;
}

const char* memfile_item_group(const char* folder, const char* item) {
    // The next call of this function overwrites the text. memfile_item_entry_name has a buffer of
    // its own, so one result of both can be held together.
    static char buffer[NAME_CHARS + 1];
    Classified c;
    if (!classify(folder, item, c)) return nullptr;
    std::memcpy(buffer, c.group, sizeof buffer);
    return buffer;
}

const char* memfile_item_entry_name(const char* folder, const char* item) {
    static char buffer[NAME_CHARS + 1];
    Classified c;
    if (!classify(folder, item, c)) return nullptr;
    std::memcpy(buffer, c.name, sizeof buffer);
    return buffer;
}

void memfile_entry_group(const MemGroupEntry& entry, char* group) {
    std::memcpy(group, entry.group, NAME_CHARS);
    group[NAME_CHARS] = 0;
}

void memfile_entry_name(const MemGroupEntry& entry, char* name) {
    std::memcpy(name, entry.name, NAME_CHARS);
    name[NAME_CHARS] = 0;
}

// Compares the groups alone; the order of names inside a group comes from memfile_entries_merge.
int memfile_entry_compare(const MemGroupEntry& a, const MemGroupEntry& b) {
    char x[NAME_CHARS + 1];
    char y[NAME_CHARS + 1];
    memfile_entry_group(a, x);
    memfile_entry_group(b, y);
    return fls_name_collate(x, y);
}

int memfile_group_list_items(int capacity, MemGroupEntry* list, int flat) {
    if (capacity < 1) return 0;
    list[0] = make_entry("SETUP", "SETUP", MEMFILE_SETUP_SIZE, 0);
    if (capacity == 1) return 1;
    list[1] = make_entry("ALPHA MEM", "ALPHA MEM", MEMFILE_ALPHAMEM_SIZE, 0);
    int count = 2;
    walk_items([&](const char* folder, const char* item, uint32_t size, const uint8_t* data) {
        Classified c;
        // A full list ends the walk; as it goes from system down, the items of main are the first
        // to be missing.
        if (count >= capacity) return false;
        if (!classify(folder, item, c)) return true;
        uint32_t flags = is(c.group, c.name) ? 0 : MEMFILE_ENTRY_MEMBER;
        if (is(c.group, "PROGRAM")) {
            // A program may itself be named PROGRAM, which the comparison above would take for the
            // group's own entry, so programs are made members whatever their name.
            flags = MEMFILE_ENTRY_MEMBER;
            if (size >= PROGRAM_HEAD_BYTES) {
                if (data[0] != 0) flags |= MEMFILE_ENTRY_PROGRAM_HEAD;
                if (data[8] != 0) flags |= MEMFILE_ENTRY_BASE_PROGRAM;
            }
        }
        list[count++] = make_entry(c.group, c.name, size + MCS_DIR_ENTRY_SIZE, flags);
        char list_name[NAME_CHARS + 1];
        // A list of the current list file gets a second entry besides the one of its LISTFILE n.
        // Its bytes are then in the list twice, which memfile_entries_add_headers allows for.
        if (count < capacity && current_list_entry(c, item, list_name)) {
            list[count++] =
                make_entry(c.group, list_name, size + MCS_DIR_ENTRY_SIZE, MEMFILE_ENTRY_MEMBER);
        }
        return true;
    });
    // Flat means no headers, and the groups stay in the order of the walk; a group met at two
    // separate places is not joined here.
    if (flat != 0) return memfile_entries_merge(list, count);
    // The sort brings the entries of a group together for the two steps below. Merging comes
    // before the headers, so that a header's total is taken from finished entries.
    std::stable_sort(list, list + count, [](const MemGroupEntry& a, const MemGroupEntry& b) {
        return memfile_entry_compare(a, b) < 0;
    });
    count = memfile_entries_merge(list, count);
    return memfile_entries_add_headers(list, count, capacity);
}

int memfile_group_count() {
    // The 2 are SETUP and ALPHA MEM, which do not come from the walk.
    int count = 2 + 32;
    walk_items([&](const char* folder, const char* item, uint32_t, const uint8_t*) {
        Classified c;
        if (!classify(folder, item, c)) return true;
        char list_name[NAME_CHARS + 1];
        count += current_list_entry(c, item, list_name) ? 2 : 1;
        return true;
    });
    return count;
}

int memfile_entries_merge(MemGroupEntry* list, int count) {
    // out is at most i in the loop below, so writing to list[out] does not overwrite an entry
    // still to be read.
    int out = 0;
    for (int run = 0; run < count;) {
        int end = run + 1;
        while (end < count && group_compare(list[end], list[run]) == 0) ++end;
        std::stable_sort(list + run, list + end,
                         [](const MemGroupEntry& a, const MemGroupEntry& b) {
                             char x[NAME_CHARS + 1];
                             char y[NAME_CHARS + 1];
                             memfile_entry_name(a, x);
                             memfile_entry_name(b, y);
                             return fls_name_collate(x, y) < 0;
                         });
        for (int i = run; i < end; ++i) {
            // The comparison is with the last written entry alone, which is why the run is sorted
            // by name first.
            if (out > 0 && group_compare(list[out - 1], list[i]) == 0 &&
                std::strncmp(list[out - 1].name, list[i].name, NAME_CHARS) == 0) {
                const int32_t a = memfile_entry_size_get(list[out - 1]);
                const int32_t b = memfile_entry_size_get(list[i]);
                // Sizes of 100 and 50 become 150 in the first entry, which keeps its flags. The
                // max keeps the -1 of a too large size from turning into a huge unsigned number.
                memfile_entry_size_set(list[out - 1], static_cast<uint32_t>(std::max(a, 0)) +
                                                          static_cast<uint32_t>(std::max(b, 0)));
                continue;
            }
            list[out++] = list[i];
        }
        run = end;
    }
    // The places freed at the end are zeroed, so no merged entry stays behind the new count.
    std::fill(list + out, list + count, MemGroupEntry{});
    return out;
}

int memfile_entries_add_headers(MemGroupEntry* list, int count, int capacity) {
    int i = 0;
    while (i < count) {
        int end = i + 1;
        while (end < count && group_compare(list[end], list[i]) == 0) ++end;
        char group[NAME_CHARS + 1];
        char first[NAME_CHARS + 1];
        memfile_entry_group(list[i], group);
        memfile_entry_name(list[i], first);
        // A group whose first entry bears its name, such as SETUP, needs no header. PROGRAM is
        // excepted because that entry can be a program of this name.
        const bool own_header = is(group, first) && !is(group, "PROGRAM");
        if (!own_header) {
            uint32_t sum = 0;
            for (int k = i; k < end; ++k) {
                char name[NAME_CHARS + 1];
                memfile_entry_name(list[k], name);
                // LIST 1 to LIST 26 are the second entries of lists already counted under LISTFILE
                // n; LIST ANS has no number and is added.
                const bool current_list =
                    std::strncmp(name, "LIST ", 5) == 0 && number_text(name + 5, 1, 26) > 0;
                if (!current_list)
                    sum += static_cast<uint32_t>(std::max(memfile_entry_size_get(list[k]), 0));
            }
            if (count >= capacity) {
                --count;  // no room: the last entry goes and this group gets no header
                if (end > count) end = count;
            } else {
                // Copying from the back lets the ranges overlap; count is below capacity here, so
                // there is a free place for the last entry.
                std::copy_backward(list + i, list + count, list + count + 1);
                MemGroupEntry header{};
                put_text(header.group, group);
                put_text(header.name, group);
                memfile_entry_size_set(header, sum);
                header.word |= MEMFILE_ENTRY_HEADER;
                list[i] = header;
                ++count;
                // The group has moved up by one, so its end has too.
                ++end;
            }
        }
        i = end;
    }
    return count;
}

int memfile_mirror_list(int capacity, MemGroupEntry* list) {
    // The flat list can hold a group in several runs, as main and FOLDER_STAT both give STAT.
    // Sorting brings these together, and the second merge then adds up their entries.
    int count = memfile_group_list_items(capacity, list, 1);
    std::stable_sort(list, list + count, [](const MemGroupEntry& a, const MemGroupEntry& b) {
        return memfile_entry_compare(a, b) < 0;
    });
    return memfile_entries_merge(list, count);
}
