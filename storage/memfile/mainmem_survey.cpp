// The survey of a main-memory image's records (see mainmem_survey.h).
#include "storage/memfile/mainmem_survey.h"

#include <algorithm>
#include <cstring>

#include "base/calc_string.h"
#include "storage/files/be_bytes.h"
#include "storage/files/container_header.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_format.h"

namespace {

constexpr uint32_t HEADER = CONTAINER_HEADER_SIZE;
constexpr uint32_t GROUP = MEMFILE_GROUP_RECORD_SIZE;
constexpr uint32_t ITEM = MEMFILE_ITEM_RECORD_SIZE;
constexpr uint32_t STEP = 4;  // every record of the image starts on a multiple of 4
constexpr char SETUP_GROUP[] = "SETUP";
constexpr char ALPHA_GROUP[] = "ALPHA MEM";

// The text of a name field that is known to be valid.
std::string field_text(const uint8_t* field, size_t n) {
    return std::string(reinterpret_cast<const char*>(field),
                       strnlen(reinterpret_cast<const char*>(field), n));
}

bool kind_valid(uint8_t kind) {
    return kind == MCS_KIND_NONE || mcs_type_byte_to_kind(mcs_kind_to_type_byte(kind)) == kind;
}

struct Walker {
    const uint8_t* b;
    uint32_t size;

    // The group record at pos, its name in *name: a global group's or a folder's.
    bool group_at(uint32_t pos, std::string* name) const {
        if (pos > size || size - pos < GROUP) return false;
        const uint8_t* record = b + pos;
        if (be_get16(record + MEMFILE_GROUP_NAME_SIZE) == 0) return false;
        for (const char* global : {SETUP_GROUP, ALPHA_GROUP}) {
            uint8_t field[MEMFILE_GROUP_NAME_SIZE] = {};
            std::memcpy(field, global, std::strlen(global));
            if (std::memcmp(field, record, sizeof field) == 0) {
                *name = global;
                return true;
            }
        }
        for (uint32_t i = MEMFILE_NAME_SIZE; i < MEMFILE_GROUP_NAME_SIZE; ++i) {
            if (record[i] != 0) return false;
        }
        if (memfile_name_field_valid(record, MEMFILE_NAME_SIZE, 1) == 0) return false;
        *name = field_text(record, MEMFILE_NAME_SIZE);
        return *name != MEMFILE_GLOBAL_FOLDER;
    }

    // The item record at pos under the group (empty: any group), its data inside the file.
    bool item_at(uint32_t pos, const std::string& group, std::string* folder_out = nullptr) const {
        if (pos > size || size - pos < ITEM) return false;
        MainmemNamedItem names;
        if (!names_at(pos, &names)) return false;
        const auto* record = reinterpret_cast<const MemfileItemRecord*>(b + pos);
        if (record->zero21[0] != 0 || record->zero21[1] != 0 || record->zero21[2] != 0) {
            return false;
        }
        const uint32_t data = be_get32(record->size_be);
        if (data == 0 || data % STEP != 0 || data > size - pos - ITEM) return false;
        const std::string& folder = names.folder;
        const std::string& item = names.item;
        if (folder == MEMFILE_GLOBAL_FOLDER) {
            const bool setup = item == MEMFILE_SETUP && data == MEMFILE_SETUP_SIZE;
            const bool alpha = item == MEMFILE_ALPHAMEM && data == MEMFILE_ALPHAMEM_SIZE;
            if ((!setup && !alpha) || record->kind != 0) return false;
            if (!group.empty() && group != (setup ? SETUP_GROUP : ALPHA_GROUP)) return false;
        } else {
            if (!kind_valid(record->kind)) return false;
            if (!group.empty() && folder != group) return false;
        }
        if (folder_out != nullptr) *folder_out = folder;
        return true;
    }

    uint32_t next_of(uint32_t pos) const {
        return pos + ITEM + be_get32(reinterpret_cast<const MemfileItemRecord*>(b + pos)->size_be);
    }

    // What may follow an item of folder: the file's end, a group record or an item of the same
    // folder (the two global items are each the only one of their group).
    bool followed_well(uint32_t next, const std::string& folder) const {
        std::string name;
        if (next == size || group_at(next, &name)) return true;
        return folder != MEMFILE_GLOBAL_FOLDER && item_at(next, folder);
    }

    // A place the walk can go on from: a group record with an item of its own behind it, or an
    // item record of any folder followed well.
    bool chain_start(uint32_t pos) const {
        std::string name;
        if (group_at(pos, &name)) return item_at(pos + GROUP, name);
        std::string folder;
        return item_at(pos, {}, &folder) && followed_well(next_of(pos), folder);
    }

    // The first place from pos (on the grid of records) the walk can go on from; the end when
    // there is none.
    uint32_t resync(uint32_t pos) const {
        for (; pos < size; pos += STEP) {
            if (chain_start(pos)) return pos;
        }
        return size;
    }

    // Folder and item of a record whose names are valid, whatever its other fields say.
    bool names_at(uint32_t pos, MainmemNamedItem* out) const {
        if (pos > size || size - pos < ITEM) return false;
        const auto* record = reinterpret_cast<const MemfileItemRecord*>(b + pos);
        if (memfile_name_field_valid(record->folder, MEMFILE_NAME_SIZE, 1) == 0 ||
            memfile_name_field_valid(record->item, MEMFILE_NAME_SIZE, 0) == 0) {
            return false;
        }
        out->folder = field_text(record->folder, MEMFILE_NAME_SIZE);
        out->item = field_text(record->item, MEMFILE_NAME_SIZE);
        return true;
    }
};

}  // namespace

int memfile_name_field_valid(const uint8_t* field, uint32_t n, int folder) {
    uint32_t length = 0;
    while (length < n && field[length] != 0) ++length;
    if (length == 0) return 0;
    for (uint32_t i = length; i < n; ++i) {
        if (field[i] != 0) return 0;
    }
    for (uint32_t i = 0; i < length;) {
        const uint8_t c = field[i];
        if (str_is_lead_byte(c) != 0) {
            if (i + 1 >= length) return 0;  // the second byte is missing
            i += 2;
            continue;
        }
        if (c < 0x20 && (folder != 0 || i + 1 != length)) return 0;
        ++i;
    }
    return 1;
}

MainmemSurvey memfile_image_survey(const uint8_t* bytes, uint32_t size, uint16_t header_count) {
    MainmemSurvey out;
    const Walker w{bytes, size};
    std::string group;      // the current group's name; empty after damage
    uint32_t declared = 0;  // its item count
    uint32_t in_group = 0;  // the items met in it
    bool counts_agree = true;
    uint32_t named = 0;
    uint32_t unnamed_spans = 0;

    // A stretch [from, to) that holds no record the walk can take.
    const auto damaged_span = [&](uint32_t from, uint32_t to) {
        out.damaged = true;
        MainmemNamedItem item;
        if (w.names_at(from, &item)) {
            out.named.push_back(item);
            ++named;
            return;
        }
        if (to - from >= ITEM + STEP) ++unnamed_spans;
    };
    const auto close_group = [&] {
        if (!group.empty() && in_group != declared) counts_agree = false;
    };

    uint32_t pos = HEADER;
    while (pos < size) {
        std::string name;
        if (w.group_at(pos, &name)) {
            close_group();
            group = name;
            declared = be_get16(bytes + pos + MEMFILE_GROUP_NAME_SIZE);
            in_group = 0;
            pos += GROUP;
            continue;
        }
        std::string folder;
        bool taken = w.item_at(pos, group, &folder);
        if (!taken && !group.empty() && in_group == 0 && w.item_at(pos, {}, &folder) &&
            !w.item_at(w.next_of(pos), group)) {
            // The first item under a group record names another folder, and so does what
            // follows it: that group record is the damaged one.
            out.damaged = true;
            taken = true;
            group.clear();
        }
        if (!taken) {
            const uint32_t again = w.resync(pos + STEP);
            damaged_span(pos, again);
            group.clear();
            pos = again;
            continue;
        }
        // Items after damage go on under their own folder's name.
        if (group.empty() && folder != MEMFILE_GLOBAL_FOLDER) group = folder;
        const uint32_t next = w.next_of(pos);
        if (w.followed_well(next, folder)) {
            out.whole.push_back(pos);
            ++in_group;
            pos = next;
            continue;
        }
        // The record behind this item is damaged, or this item's size is: the next place to go
        // on from decides. Before the end of the data the item claims, or so shortly after it
        // that no damaged record fits between, the size is wrong.
        out.damaged = true;
        const uint32_t again = w.resync(pos + ITEM);
        const uint32_t gap = again >= next ? again - next : 0;
        if (again >= next && (gap == 0 || gap == GROUP || gap >= ITEM + STEP)) {
            out.whole.push_back(pos);
            if (again > next) damaged_span(next, again);
        } else {
            damaged_span(pos, again);
        }
        group.clear();
        pos = again;
    }
    close_group();

    const auto accepted = static_cast<uint32_t>(out.whole.size());
    if (!out.damaged) {
        // Whole records whose counts do not add up would mislead the reader's walk.
        out.damaged = !counts_agree || header_count != accepted;
        return out;
    }
    // The header's count says how many items are missing, as far as it is believable.
    const uint32_t lost = header_count > accepted ? header_count - accepted : 0;
    out.left_out = lost >= named ? lost : named + unnamed_spans;
    out.left_out = std::max(out.left_out, named);
    return out;
}

std::vector<uint8_t> memfile_image_rebuild(const uint8_t* bytes, const MainmemSurvey& survey) {
    // Each item's group: the global ones' own, else its folder.
    std::vector<std::string> groups;
    groups.reserve(survey.whole.size());
    for (uint32_t at : survey.whole) {
        const auto* record = reinterpret_cast<const MemfileItemRecord*>(bytes + at);
        const std::string folder = field_text(record->folder, MEMFILE_NAME_SIZE);
        const std::string item = field_text(record->item, MEMFILE_NAME_SIZE);
        if (folder != MEMFILE_GLOBAL_FOLDER) {
            groups.push_back(folder);
        } else {
            groups.push_back(item == MEMFILE_SETUP ? SETUP_GROUP : ALPHA_GROUP);
        }
    }
    std::vector<uint8_t> out(HEADER);
    for (size_t i = 0; i < survey.whole.size(); ++i) {
        if (i == 0 || groups[i] != groups[i - 1]) {
            size_t run = i;
            while (run < groups.size() && groups[run] == groups[i]) ++run;
            MemfileGroupRecord group{};
            memfile_group_record(group, groups[i].c_str(), static_cast<uint16_t>(run - i));
            const auto* g = reinterpret_cast<const uint8_t*>(&group);
            out.insert(out.end(), g, g + sizeof group);
        }
        const uint32_t at = survey.whole[i];
        const uint32_t end =
            at + ITEM + be_get32(reinterpret_cast<const MemfileItemRecord*>(bytes + at)->size_be);
        out.insert(out.end(), bytes + at, bytes + end);
    }
    ContainerHeader header{};
    memfile_header_build(static_cast<uint32_t>(out.size()), header, MEMFILE_GEN3,
                         static_cast<uint16_t>(survey.whole.size()));
    fls_header_invert(header);
    std::memcpy(out.data(), header.bytes, HEADER);
    return out;
}
