// The memory-file writer (see memfile_write.h).
#include "storage/memfile/memfile_write.h"

#include "storage/files/fls_file.h"
#include "storage/memfile/item_byte_order.h"

namespace {

int32_t write_all(FlsHandle handle, const void* bytes, uint32_t count) {
    const int32_t written = fls_write(handle, bytes, static_cast<int32_t>(count));
    if (written < 0) return written;
    return written == static_cast<int32_t>(count) ? 0 : FLS_ERR_NO_SPACE;
}

}  // namespace

int32_t memfile_write_header(FlsHandle handle, uint32_t file_size, MemfileType type,
                             uint16_t item_count) {
    ContainerHeader header{};
    memfile_header_build(file_size, header, type, item_count);
    fls_header_invert(header);
    if (fls_seek(handle, 0) < 0) return FLS_ERR_BAD_HANDLE;
    return write_all(handle, header.bytes, CONTAINER_HEADER_SIZE);
}

int32_t memfile_write_group_record(FlsHandle handle, const char* name, uint16_t count) {
    MemfileGroupRecord record{};
    memfile_group_record(record, name, count);
    return write_all(handle, &record, sizeof record);
}

int32_t memfile_write_item(FlsHandle handle, const MemGroupItem& item) {
    uint8_t scratch[MEMFILE_ALPHAMEM_SIZE];
    uint8_t* data = memfile_item_bytes(item, scratch);
    if (data == nullptr) return FLS_ERR_NOT_FOUND;
    MemfileItemRecord record{};
    memfile_item_record(record, item);
    int32_t result = write_all(handle, &record, sizeof record);
    if (result != 0) return result;
    const uint32_t refused = memfile_convert_item_at(data, item.size, item.conv, ITEM_CONV_TO_FILE);
    result = write_all(handle, data, item.size);
    if (refused == 0)
        (void)memfile_convert_item_at(data, item.size, item.conv, ITEM_CONV_TO_MEMORY);
    return result;
}
