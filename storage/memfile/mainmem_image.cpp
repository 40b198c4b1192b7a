// The main-memory image (see mainmem_image.h).
#include "storage/memfile/mainmem_image.h"

#include <cstring>
#include <system_error>
#include <vector>

#include "storage/files/fls_file.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/item_conv_kind.h"
#include "storage/memfile/memfile_read.h"
#include "storage/memfile/memfile_write.h"

#include <zlib.h>

namespace {

// A group's name is a folder's (up to MEMFILE_NAME_SIZE bytes) or one of the two longer global
// ones ("ALPHA MEM" takes nine).
using GroupName = char[MEMFILE_GROUP_NAME_SIZE + 1];

struct ImageGroup {
    GroupName name;
    std::vector<MemGroupItem> items;
};

MemGroupItem global_item(const char* name, uint32_t size, ItemConvKind conv) {
    MemGroupItem item{};
    std::strcpy(item.folder, MEMFILE_GLOBAL_FOLDER);
    std::strcpy(item.item, name);
    std::strcpy(item.file_name, name);
    item.kind = 0;
    item.size = size;
    item.conv = conv;
    return item;
}

// The type byte the reader gives an item of this type byte: the kind's own, or 0.
uint8_t type_after_reading(uint8_t type) {
    const McsKind kind = mcs_type_byte_to_kind(type);
    const auto signed_kind = static_cast<int8_t>(kind);
    return signed_kind >= -2 && signed_kind <= 10 ? mcs_kind_to_type_byte(signed_kind) : 0;
}

// Walks what the image holds in the file's order: group(name) for each group, then item(item)
// for each of its items. An item's conversion is worked out only with_conversion: the digest,
// taken at every idle key wait, does not need it.
template <typename Group, typename Item>
void walk_image(bool with_conversion, Group group, Item item) {
    GroupName name = {};
    std::strcpy(name, "SETUP");
    group(name, 1);
    item(global_item(MEMFILE_SETUP, MEMFILE_SETUP_SIZE, CONV_KEPT_OTHER));
    std::memset(name, 0, sizeof name);
    std::strcpy(name, "ALPHA MEM");
    group(name, 1);
    item(global_item(MEMFILE_ALPHAMEM, MEMFILE_ALPHAMEM_SIZE, CONV_ALPHA_ONE));
    for (int index = MCS_FOLDER_SYSTEM; index >= MCS_FOLDER_MAIN; --index) {
        if (index >= MCS_FOLDER_LOCAL_FIRST && index < MCS_FOLDER_REV1) continue;
        McsFolderEntry* folder = nullptr;
        if (mcs_folder_by_index(index, &folder) != 0 || folder->key.bytes[0] == 0) continue;
        if (folder->count == 0) continue;
        std::memset(name, 0, sizeof name);
        memfile_name_from_field(folder->key.bytes, MEMFILE_NAME_SIZE, name);
        group(name, folder->count);
        for (uint32_t i = 0; i < folder->count; ++i) {
            const McsDirEntry entry = mcs_dir_entry_read(mcs_dir_entry_pos(folder, i));
            MemGroupItem one{};
            std::memcpy(one.folder, name, sizeof one.folder);
            memfile_name_from_field(entry.key.bytes, MEMFILE_NAME_SIZE, one.item);
            std::memcpy(one.file_name, one.item, sizeof one.item);
            one.kind = mcs_type_byte_to_kind(entry.type);
            one.data_pos = folder->dir_pos + entry.data_offset;
            one.size = entry.size;
            // The reader converts by the type byte it gives the item: the writer takes the same.
            if (with_conversion) {
                one.conv = memfile_item_kind(one.item, one.folder, type_after_reading(entry.type));
            }
            item(one);
        }
    }
}

std::vector<ImageGroup> image_groups() {
    std::vector<ImageGroup> groups;
    walk_image(
        true,
        [&groups](const char* name, uint32_t count) {
            ImageGroup& group = groups.emplace_back();
            std::memcpy(group.name, name, sizeof group.name);
            group.items.reserve(count);
        },
        [&groups](const MemGroupItem& item) { groups.back().items.push_back(item); });
    return groups;
}

int32_t write_image(FlsHandle handle, const std::vector<ImageGroup>& groups) {
    uint32_t size = CONTAINER_HEADER_SIZE;
    uint32_t count = 0;
    for (const ImageGroup& group : groups) {
        size += MEMFILE_GROUP_RECORD_SIZE;
        for (const MemGroupItem& item : group.items) size += MEMFILE_ITEM_RECORD_SIZE + item.size;
        count += static_cast<uint32_t>(group.items.size());
    }
    int32_t result = memfile_write_header(handle, size, MEMFILE_GEN3, static_cast<uint16_t>(count));
    for (const ImageGroup& group : groups) {
        if (result == 0) {
            result = memfile_write_group_record(handle, group.name,
                                                static_cast<uint16_t>(group.items.size()));
        }
        for (const MemGroupItem& item : group.items) {
            if (result == 0) result = memfile_write_item(handle, item);
        }
    }
    return result;
}

// The whole file. → 0 or the FlsError of opening or reading it.
int32_t read_whole(const std::filesystem::path& file, std::vector<uint8_t>& bytes) {
    const FlsHandle handle = fls_open_raw(file, FLS_OPEN_READ);
    if (handle < 0) return handle;
    const int32_t size = fls_size(handle);
    int32_t result = size < 0 ? FLS_ERR_BAD_HANDLE : 0;
    if (result == 0) {
        bytes.resize(static_cast<size_t>(size));
        const int32_t got = size == 0 ? 0 : fls_read(handle, 0, bytes.data(), size);
        if (got < 0) result = got;
        if (got >= 0 && got != size) result = FLS_ERR_HEADER_SIZE;
    }
    (void)fls_close_raw(handle);
    return result;
}

// Writes bytes as a new file (none of that name may exist when it is put in place), whole or
// not at all. → 0 or an FlsError.
int32_t write_new(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    const FlsHandle handle = fls_open_replace(file, FLS_REPLACE_NEW_ONLY);
    if (handle < 0) return handle;
    const auto size = static_cast<int32_t>(bytes.size());
    const int32_t written = fls_write_raw(handle, bytes.data(), size);
    if (written != size) fls_discard_on_close(handle);
    const int32_t closed = fls_close_raw(handle);
    if (written != size) return written < 0 ? written : FLS_ERR_NO_SPACE;
    return closed;
}

// Damaged images kept up to this many: beyond, the last name is taken again rather than the
// image kept in place.
constexpr int kMostKept = 999;

}  // namespace

int32_t memfile_image_save(const std::filesystem::path& file) {
    const FlsHandle handle = fls_open_replace(file, FLS_REPLACE_ANY);
    if (handle < 0) return handle;
    const int32_t written = write_image(handle, image_groups());
    if (written != 0) fls_discard_on_close(handle);
    const int32_t closed = fls_close_raw(handle);
    return written != 0 ? written : closed;
}

uint32_t memfile_image_digest() {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto add = [&crc](const void* bytes, size_t size) {
        crc = crc32(crc, static_cast<const Bytef*>(bytes), static_cast<uInt>(size));
    };
    uint8_t scratch[MEMFILE_ALPHAMEM_SIZE];
    walk_image(
        false, [&add](const char* name, uint32_t) { add(name, sizeof(GroupName)); },
        [&add, &scratch](const MemGroupItem& item) {
            add(item.item, sizeof item.item);
            add(&item.size, sizeof item.size);
            add(&item.kind, sizeof item.kind);
            const uint8_t* data = memfile_item_bytes(item, scratch);
            if (data != nullptr) add(data, item.size);
        });
    return static_cast<uint32_t>(crc);
}

int32_t memfile_image_load(const std::filesystem::path& file, MemfileImageDamage* damage) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return FLS_ERR_NOT_FOUND;
    std::vector<uint8_t> bytes;
    const int32_t got = read_whole(file, bytes);
    if (got != 0) return got;
    const auto size = static_cast<uint32_t>(bytes.size());
    uint8_t type = 0;
    uint16_t count = 0;
    if (bytes.size() < CONTAINER_HEADER_SIZE) return FLS_ERR_NOT_STORED_FILE;
    const int32_t header = memfile_header_check(bytes.data(), size, &type, &count);
    if (header != 0) return header;
    // Only this model's own images follow the rules the survey knows.
    if (type != CONTAINER_TYPE_MEMORY_U) return memfile_read_bytes(bytes.data(), size);
    const MainmemSurvey survey = memfile_image_survey(bytes.data(), size, count);
    if (!survey.damaged) return memfile_read_bytes(bytes.data(), size);
    if (survey.whole.empty()) return FLS_ERR_HEADER_SIZE;
    const std::vector<uint8_t> rebuilt = memfile_image_rebuild(bytes.data(), survey);
    const int32_t read = memfile_read_bytes(rebuilt.data(), static_cast<uint32_t>(rebuilt.size()));
    if (read != 0) return read;
    if (damage != nullptr) {
        damage->left_out = survey.left_out;
        damage->named = survey.named;
    }
    return MEMFILE_IMAGE_RECORDS_DAMAGED;
}

std::string memfile_image_keep_copy(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    const bool read = read_whole(file, bytes) == 0;
    std::error_code error;
    for (int n = 1; n <= kMostKept; ++n) {
        const std::string name = memfile_image_damaged_name(n);
        const std::filesystem::path target = file.parent_path() / name;
        if (std::filesystem::exists(target, error)) continue;
        if (read && write_new(target, bytes) == 0) return name;
        // No copy can be written (a full disk): the file itself goes under that name.
        std::filesystem::rename(file, target, error);
        return error ? std::string{} : name;
    }
    return {};
}

std::string memfile_image_damaged_name(int n) {
    if (n <= 1) return MEMFILE_IMAGE_DAMAGED_NAME;
    std::string name = MEMFILE_IMAGE_DAMAGED_NAME;
    return name.insert(name.rfind('.'), "-" + std::to_string(n));
}

bool memfile_image_set_aside(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path target;
    for (int n = 1; n <= kMostKept; ++n) {
        target = file.parent_path() / memfile_image_damaged_name(n);
        if (!std::filesystem::exists(target, error)) break;
    }
    std::filesystem::rename(file, target, error);
    return !error;
}
