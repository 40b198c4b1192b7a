// The memory-file reader (see memfile_read.h).
#include "storage/memfile/memfile_read.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/busy.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/files/be_bytes.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/item_byte_order.h"
#include "storage/memfile/memfile_fixup.h"
#include "storage/memfile/memfile_groups.h"
#include "storage/memfile/memfile_older.h"
#include "storage/memfile/memfile_ui.h"
#include "storage/notebook/nbpack_folders.h"

namespace {

constexpr int32_t PIECE = 1024;
// A folder an older notebook leaves behind, which a whole reading removes.
constexpr char NOTEBOOK_LEFTOVER_FOLDER[] = "@T-RAX2";
constexpr int GRAPH_FUNCTIONS = 20;
constexpr int FORMULAS = 3;
constexpr int ITEM_LISTS_PER_FILE = 26;

bool is(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

// The file being read: a storage path, a PC file, or the bytes of one already in memory.
struct ReadFile {
    const FlsChar* path = nullptr;
    std::filesystem::path host;
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    FlsHandle handle = -1;

    int32_t open() {
        if (bytes != nullptr) return 0;
        handle =
            path != nullptr ? fls_open(path, FLS_OPEN_READ) : fls_open_raw(host, FLS_OPEN_READ);
        return handle < 0 ? handle : 0;
    }
    void close() {
        if (handle < 0) return;
        (void)(path != nullptr ? fls_close(handle) : fls_close_raw(handle));
        handle = -1;
    }
    // As fls_size and fls_read do.
    int32_t size() const {
        return bytes != nullptr ? static_cast<int32_t>(length) : fls_size(handle);
    }
    int32_t read(int32_t position, void* destination, int32_t n) const {
        if (bytes == nullptr) return fls_read(handle, position, destination, n);
        if (position < 0 || n < 0) return FLS_ERR_INVALID;
        if (static_cast<uint32_t>(position) >= length) return 0;
        const auto got = static_cast<int32_t>(
            std::min<uint32_t>(static_cast<uint32_t>(n), length - static_cast<uint32_t>(position)));
        std::memcpy(destination, bytes + position, static_cast<size_t>(got));
        return got;
    }
};

// Graph function number of a main-memory name: "1" to "20", else 0.
int graph_function_number(const char* item) {
    const size_t n = std::strlen(item);
    if (n == 0 || n > 2 || item[0] < '1' || item[0] > '9') return 0;
    if (n == 2 && (item[1] < '0' || item[1] > '9')) return 0;
    const int value = n == 1 ? item[0] - '0' : (item[0] - '0') * 10 + item[1] - '0';
    return value <= GRAPH_FUNCTIONS ? value : 0;
}

// Recursion formula number of "AN", "BN", "CN": 1 to 3, else 0.
int formula_number(const char* item) {
    if (is(item, "AN")) return 1;
    if (is(item, "BN")) return 2;
    if (is(item, "CN")) return 3;
    return 0;
}

// The default colour codes of the graph functions (blue, red, green, magenta, black, repeated)
// and of the formulas an, bn, cn.
constexpr uint8_t DEFAULT_COLOURS[5] = {1, 4, 2, 5, 0};

bool record_exists(const char* record) {
    return mcs_item_find("main", record, nullptr, nullptr, nullptr, nullptr) == 0;
}

// Colour records are merged only into a stored record.
bool colour_merge_possible(const char* record) {
    return record_exists(record);
}

// Entry n of the colour record "GCOLOR" (the graph functions) or "GRECUR" (the recursion
// formulas) of folder main, and its change (the record made from its defaults when missing).
uint8_t colour_read(const char* record, int n) {
    return graph_colour_record_read(n, MCS_KIND_GRAPH_FUNC, record);
}

int colour_write(const char* record, int n, uint8_t colour) {
    if (is(record, "GCOLOR")) {
        return graph_colour_record_write(GRAPH_GCOLOR_SIZE, n, MCS_KIND_GRAPH_FUNC, record,
                                         graph_gcolor_defaults, colour);
    }
    if (is(record, "GRECUR")) {
        return graph_colour_record_write(GRAPH_GRECUR_SIZE, n, MCS_KIND_GRAPH_FUNC, record,
                                         graph_grecur_defaults, colour);
    }
    return 1;
}

// Where the data of the current item goes.
enum class Sink { DROP, ALPHA, SETUP, COLOURS, ITEM };

struct Reader {
    const MemfileUi* ui = nullptr;  // the caller's questions and popups
    ReadFile file;
    int ask = 0;
    uint8_t type_byte = 0;
    uint32_t count = 0;
    uint32_t seen = 0;
    int32_t offset = 0;
    int decision = 0;
    bool progress_shown = false;
    bool function_read[GRAPH_FUNCTIONS + 1] = {};
    bool formula_read[FORMULAS + 1] = {};
    uint8_t buffer[PIECE];
    // The first bytes of an item bound for the alpha slots, the setup bytes or a colour merge.
    uint8_t held[MEMFILE_ALPHAMEM_SIZE];
};

int32_t read_exact(Reader& r, void* destination, int32_t n) {
    const int32_t got = r.file.read(r.offset, destination, n);
    if (got < 0) return got;
    if (got != n) return FLS_ERR_HEADER_SIZE;  // the file ends inside a record or an item
    r.offset += n;
    return 0;
}

int32_t check_header(Reader& r) {
    const int32_t length = r.file.size();
    if (length < 0) return FLS_ERR_BAD_HANDLE;
    uint8_t stored[CONTAINER_HEADER_SIZE];
    const int32_t got = r.file.read(0, stored, CONTAINER_HEADER_SIZE);
    if (got < 0) return got;
    if (got != static_cast<int32_t>(CONTAINER_HEADER_SIZE)) return FLS_ERR_NOT_STORED_FILE;
    uint16_t count = 0;
    const int32_t checked =
        memfile_header_check(stored, static_cast<uint32_t>(length), &r.type_byte, &count);
    if (checked != 0) return checked;
    r.count = count;
    r.offset = static_cast<int32_t>(CONTAINER_HEADER_SIZE);
    return 0;
}

// Makes the item with room for size bytes, zero-filled, in place of a same-named one.
int32_t create_item(const char* folder, const char* item, uint8_t kind, uint32_t size) {
    const auto signed_kind = static_cast<int8_t>(kind);
    const uint8_t type =
        signed_kind >= -2 && signed_kind <= 10 ? mcs_kind_to_type_byte(signed_kind) : 0;
    (void)mcs_item_delete(folder, item);
    const uint32_t room = (size + 3) & ~3u;
    if (room == 0 || room < size || mcs_item_write(folder, item, type, room, nullptr) != 0) {
        return FLS_ERR_NO_SPACE;
    }
    uint32_t data = 0;
    if (mcs_item_find(folder, item, nullptr, nullptr, nullptr, &data) != 0) return FLS_ERR_NO_SPACE;
    std::memset(mcs_at(data), 0, room);
    return 0;
}

// Where an item goes, and the group decision it leaves behind. A negative answer ends the
// reading; MEMFILE_READ_STOPPED too.
int32_t choose_sink(Reader& r, const char* folder, const char* item, uint8_t kind, uint32_t size,
                    Sink& sink) {
    sink = Sink::DROP;
    if (is(folder, MEMFILE_GLOBAL_FOLDER)) {
        if (is(item, MEMFILE_ALPHAMEM)) sink = Sink::ALPHA;
        if (is(item, MEMFILE_SETUP)) sink = Sink::SETUP;
        return 0;
    }
    if (memfile_older_item_skipped(r.type_byte, folder, item) != 0) return 0;

    const bool exists = mcs_item_find(folder, item, nullptr, nullptr, nullptr, nullptr) == 0;
    if (r.decision == MEMFILE_ASK_AT_ITEM) {
        int answer = MEMFILE_STORE;
        if (r.ask != 0 && exists) {
            r.file.close();
            answer = memfile_overwrite_ask(item, r.ui);
            const int32_t reopened = r.file.open();
            if (reopened != 0) return reopened;
        }
        if (answer == MEMFILE_STOP) return MEMFILE_READ_STOPPED;
        r.decision = answer == MEMFILE_KEEP ? MEMFILE_KEEP : MEMFILE_STORE;
        if (r.decision == MEMFILE_KEEP) return 0;
    } else if (r.decision == MEMFILE_STORE || r.decision == MEMFILE_STORE_QUIETLY) {
        if (mcs_folder_find(folder, nullptr, nullptr) != 0 &&
            mcs_folder_create(folder, nullptr) != 0) {
            return FLS_ERR_NO_SPACE;
        }
        if (is(folder, "main")) {
            if (const int n = graph_function_number(item); n != 0) {
                if (colour_merge_possible("GCOLOR")) {
                    if (colour_write("GCOLOR", n, DEFAULT_COLOURS[(n - 1) % 5]) != 0) {
                        return FLS_ERR_NO_SPACE;
                    }
                }
                r.function_read[n] = true;
            }
            if (const int n = formula_number(item); n != 0) {
                if (colour_merge_possible("GRECUR")) {
                    if (colour_write("GRECUR", n, DEFAULT_COLOURS[n - 1]) != 0) {
                        return FLS_ERR_NO_SPACE;
                    }
                }
                r.formula_read[n] = true;
            }
            // The stored colour records take the file's colours of the functions it brings;
            // without a stored record the file's record is stored as it comes, so that the
            // colours of slots without a function (and a restored mirror) stay the file's.
            if ((is(item, "GCOLOR") || is(item, "GRECUR")) && colour_merge_possible(item)) {
                sink = Sink::COLOURS;
                return 0;
            }
        }
    } else {
        return 0;  // kept, or no decision: passed over
    }
    const int32_t made = create_item(folder, item, kind, size);
    if (made != 0) return made;
    sink = Sink::ITEM;
    return 0;
}

// The file's colour record (bytes of size) takes over the colours of the functions or formulas
// the file brought, where they differ from the stored ones.
void merge_colours(const Reader& r, const char* record, uint32_t size) {
    const bool functions = is(record, "GCOLOR");
    const int entries = functions ? GRAPH_FUNCTIONS : FORMULAS;
    for (int n = 1; n <= entries && static_cast<uint32_t>(n) <= size; ++n) {
        const bool marked = functions ? r.function_read[n] : r.formula_read[n];
        const uint8_t colour = r.held[n - 1];
        if (marked && colour_read(record, n) != colour) {
            (void)colour_write(record, n, colour);
        }
    }
}

// Reads the item's data of size bytes into its sink.
int32_t read_data(Reader& r, Sink sink, const char* folder, const char* item, uint32_t size) {
    uint32_t done = 0;
    while (done < size) {
        const auto n = static_cast<int32_t>(std::min<uint32_t>(size - done, PIECE));
        const int32_t got = read_exact(r, r.buffer, n);
        if (got != 0) return got;
        if (sink == Sink::ITEM) {
            if (mcs_item_overwrite_bytes(folder, item, done, static_cast<uint32_t>(n), r.buffer) !=
                0) {
                return FLS_ERR_NO_SPACE;
            }
        } else if (sink != Sink::DROP && done < sizeof r.held) {
            const size_t kept = std::min<size_t>(static_cast<size_t>(n), sizeof r.held - done);
            std::memcpy(r.held + done, r.buffer, kept);
        }
        done += static_cast<uint32_t>(n);
    }
    return 0;
}

// After the data of a stored item: the conversion to main memory's byte order by the item's
// kind. An item that its conversion refuses stays as it came (the writer wrote such an item
// unconverted too).
void convert_stored(const char* folder, const char* item) {
    uint32_t size = 0;
    uint32_t data = 0;
    uint8_t type = 0;
    if (mcs_item_find(folder, item, &size, nullptr, &type, &data) != 0) return;
    const ItemConvKind kind = memfile_item_kind(item, folder, type);
    (void)memfile_convert_item_at(mcs_at(data), size, kind, ITEM_CONV_TO_MEMORY);
}

// One item whose record was read: its sink, its data, what follows it.
int32_t read_item(Reader& r, const MemfileItemRecord& record) {
    char folder[MEMFILE_NAME_SIZE + 1];
    char item[MEMFILE_NAME_SIZE + 1];
    memfile_name_from_field(record.folder, MEMFILE_NAME_SIZE, folder);
    memfile_name_from_field(record.item, MEMFILE_NAME_SIZE, item);
    const uint32_t size = be_get32(record.size_be);
    if (size > static_cast<uint32_t>(INT32_MAX - r.offset)) return FLS_ERR_HEADER_SIZE;

    Sink sink = Sink::DROP;
    const int32_t chosen = choose_sink(r, folder, item, record.kind, size, sink);
    if (chosen != 0) return chosen;
    const int32_t got = read_data(r, sink, folder, item, size);
    if (got != 0) return got;

    switch (sink) {
        case Sink::ALPHA:
            for (int slot = 0; slot < MCS_ALPHA_SLOTS; ++slot) {
                const uint32_t at = sizeof(CalcValue) * static_cast<uint32_t>(slot);
                if (at + sizeof(CalcValue) > size) break;
                CalcValue value;
                std::memcpy(&value, r.held + at, sizeof value);
                mcs_alpha_slot_set(slot, value);
            }
            break;
        case Sink::SETUP:
            if (r.type_byte == CONTAINER_TYPE_MEMORY_U) {
                std::memcpy(&system_state, r.held, std::min<uint32_t>(size, MEMFILE_SETUP_SIZE));
            } else {
                memfile_setup_from_older(r.held, std::min<uint32_t>(size, MEMFILE_SETUP_SIZE));
            }
            break;
        case Sink::COLOURS:
            merge_colours(r, item, size);
            break;
        case Sink::ITEM:
            if (r.type_byte == CONTAINER_TYPE_MEMORY_1) {
                (void)memfile_fixup_colours(record.kind, folder, item);
            }
            if (r.type_byte != CONTAINER_TYPE_MEMORY_U &&
                memfile_fixup_item(folder, item, record.kind) == 0) {
                (void)mcs_item_delete(folder, item);
                return FLS_ERR_NO_SPACE;
            }
            convert_stored(folder, item);
            memfile_recursion_refresh(folder, item);
            break;
        case Sink::DROP:
            break;
    }
    return 0;
}

// The groups from offset 32 until the item count is reached.
int32_t read_groups(Reader& r, const FlsChar* progress_path) {
    const MemfileUi& hooks = memfile_ui_or_none(r.ui);
    while (r.seen < r.count) {
        if (progress_path != nullptr && hooks.progress_file != nullptr) {
            hooks.progress_file(progress_path, static_cast<int32_t>(r.count),
                                static_cast<int32_t>(r.seen));
            r.progress_shown = true;
        }
        MemfileGroupRecord group{};
        int32_t got = read_exact(r, &group, sizeof group);
        if (got != 0) return got;
        const uint16_t items = be_get16(group.count_be);
        if (items == 0) continue;
        MemfileItemRecord record{};
        got = read_exact(r, &record, sizeof record);
        if (got != 0) return got;

        char group_name[MEMFILE_GROUP_NAME_SIZE + 1];
        char folder[MEMFILE_NAME_SIZE + 1];
        char item[MEMFILE_NAME_SIZE + 1];
        memfile_name_from_field(group.name, MEMFILE_GROUP_NAME_SIZE, group_name);
        memfile_name_from_field(record.folder, MEMFILE_NAME_SIZE, folder);
        memfile_name_from_field(record.item, MEMFILE_NAME_SIZE, item);
        r.decision = memfile_group_decision(item, group_name, folder, r.ask, r.ui);
        if (r.decision == MEMFILE_STOP) return MEMFILE_READ_STOPPED;
        // The decision may have renamed the first item.
        std::memset(record.item, 0, sizeof record.item);
        std::memcpy(record.item, item, strnlen(item, MEMFILE_NAME_SIZE));

        for (uint16_t k = 0; k < items; ++k) {
            if (k > 0) {
                got = read_exact(r, &record, sizeof record);
                if (got != 0) return got;
            }
            got = read_item(r, record);
            if (got != 0) return got;
            if (++r.seen == r.count) return 0;
        }
    }
    return 0;
}

int32_t read_file(Reader& r, const FlsChar* progress_path) {
    int32_t result = r.file.open();
    if (result != 0) return result;
    result = check_header(r);
    if (result == 0) result = read_groups(r, progress_path);
    const MemfileUi& hooks = memfile_ui_or_none(r.ui);
    if (r.progress_shown) {
        hooks.progress_file(progress_path, static_cast<int32_t>(r.count),
                            static_cast<int32_t>(r.count));
        hooks.progress_file(progress_path, 0, 0);
    }
    // Only a whole reading is told that it kept items: a failure after a group was kept stays a
    // failure, which callers must not take for the success that -13 counts as.
    if (r.decision == MEMFILE_KEEP && result == 0) result = FLS_ERR_EXISTS;
    r.file.close();
    if (result == 0 && mcs_folder_find(NOTEBOOK_LEFTOVER_FOLDER, nullptr, nullptr) == 0) {
        if (nbpack_folder_clear(NOTEBOOK_LEFTOVER_FOLDER) == 0) {
            (void)mcs_folder_delete(NOTEBOOK_LEFTOVER_FOLDER);
        }
    }
    return result;
}

}  // namespace

int32_t memfile_read(const FlsChar* path, int ask, int* ask_more, int progress,
                     const MemfileUi* ui) {
    if (ask_more != nullptr) *ask_more = 1;
    busy_show_first_frame();
    (void)busy_arm_break();
    Reader r;
    r.file.path = path;
    r.ask = ask;
    r.ui = ui;
    return read_file(r, progress != 0 ? path : nullptr);
}

int32_t memfile_read_host(const std::filesystem::path& file) {
    Reader r;
    r.file.host = file;
    return read_file(r, nullptr);
}

int32_t memfile_read_bytes(const uint8_t* bytes, uint32_t size) {
    Reader r;
    r.file.bytes = bytes;
    r.file.length = size;
    return read_file(r, nullptr);
}

int32_t memfile_header_check(const uint8_t* stored, uint32_t length, uint8_t* type_byte,
                             uint16_t* count) {
    ContainerHeader header{};
    std::memcpy(header.bytes, stored, CONTAINER_HEADER_SIZE);
    fls_header_invert(header);
    const uint8_t type = header.bytes[CONTAINER_TYPE];
    if (fls_header_has_magic(header) == 0) return FLS_ERR_NOT_STORED_FILE;
    const bool newer = type == CONTAINER_TYPE_MEMORY_B || type == CONTAINER_TYPE_MEMORY_U;
    if (newer && header.bytes[CONTAINER_FIXED_12] != 0x10) return FLS_ERR_HEADER_FIXED;
    if (!newer && type != CONTAINER_TYPE_MEMORY_1) return FLS_ERR_NOT_STORED_FILE;
    if (fls_header_size_ok(header, length) == 0) return FLS_ERR_HEADER_SIZE;
    if (fls_header_verify(header) != 0) return FLS_ERR_HEADER_CHECK;
    const uint16_t items = be_get16(header.bytes + CONTAINER_ITEM_COUNT);
    if (items == 0) return FLS_ERR_HEADER_SIZE;
    *type_byte = type;
    *count = items;
    return 0;
}

int memfile_group_decision(char* item, const char* group, const char* folder, int ask,
                           const MemfileUi* ui) {
    if (is(group, "PROGRAM")) return MEMFILE_ASK_AT_ITEM;
    if (is(group, "S-SHEET")) {
        const bool setting =
            is(item, "@SNAME") || is(item, "@SG_CND") || is(item, "@SG_CDX") || is(item, "@SC_CND");
        return setting ? MEMFILE_STORE_QUIETLY : MEMFILE_ASK_AT_ITEM;
    }
    if (group[0] == '@') {
        MemGroupItem first{};
        if (std::strlen(folder) > MEMFILE_NAME_SIZE || memfile_folder_first_item(&first) == -1 ||
            mcs_item_find(folder, item, nullptr, nullptr, nullptr, nullptr) != 0) {
            return MEMFILE_STORE_QUIETLY;
        }
        return ask != 0 ? memfile_overwrite_ask(item, ui) : MEMFILE_STORE;
    }
    // A label of one of the groups that replace what they hold as a whole.
    for (const char* owner : {"LISTFILE", "G-MEM", "DYNA MEM", "MAT_VCT"}) {
        const MemGroupTableRow* row = memfile_group_row(owner);
        MemGroupItem first{};
        if (row->handler(group, 0, &first, MEMFILE_GROUP_FIND) == -1) continue;
        if (ask != 0) {
            const int answer = memfile_overwrite_ask(group, ui);
            if (answer != MEMFILE_STORE) return answer;
        }
        (void)row->handler(group, 0, &first, MEMFILE_GROUP_DELETE);
        return MEMFILE_STORE;
    }
    if (std::strncmp(group, "LIST ", 5) == 0) {
        // Only the numbers of a list file name a list; any other text leaves the name alone.
        const int n = std::atoi(group + 5);
        if (n >= 1 && n <= ITEM_LISTS_PER_FILE) item_list_name(0, n, item);
        return MEMFILE_STORE_QUIETLY;
    }
    return MEMFILE_STORE_QUIETLY;
}

int memfile_overwrite_ask(const char* name, const MemfileUi* ui) {
    const MemfileUi& hooks = memfile_ui_or_none(ui);
    return hooks.overwrite_ask != nullptr ? hooks.overwrite_ask(name) : MEMFILE_STORE;
}

void memfile_recursion_refresh(const char* folder, const char* item) {
    if (!is(folder, "main") || formula_number(item) == 0) return;
    recur_formulas_flags_fix();
}

int memfile_folder_first_item(MemGroupItem* item) {
    for (int index = MCS_FOLDER_SYSTEM; index >= MCS_FOLDER_MAIN; --index) {
        McsFolderEntry* entry = nullptr;
        if (mcs_folder_by_index(index, &entry) != 0 || entry->key.bytes[0] == 0) continue;
        char name[MEMFILE_NAME_SIZE + 1];
        memfile_name_from_field(entry->key.bytes, MEMFILE_NAME_SIZE, name);
        if (is(name, FOLDER_LOCAL_PREFIX) || entry->count == 0) continue;
        std::memcpy(item->folder, name, sizeof name);
        const McsDirEntry first = mcs_dir_entry_read(mcs_dir_entry_pos(entry, 0));
        memfile_name_from_field(first.key.bytes, MEMFILE_NAME_SIZE, item->item);
        return entry->count == 1 ? 0 : 1;
    }
    return -1;
}
