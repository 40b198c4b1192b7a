// Notebook files: packing main memory's folders and the document into a ".jn3" file of the
// storage memory and unpacking them again (see nbpack.h). Also the notebook file's header and
// the carried picture files. The document's own layout is read only where the file needs it:
// the line table of "FOLV1", for its picture lines and its end word.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "storage/alpha.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_host_path.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "storage/files/progress_popup.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/memfile/item_byte_order.h"
#include "storage/memfile/memfile_fixup.h"
#include "storage/memfile/setup_snapshot.h"
#include "storage/notebook/nbpack.h"
#include "storage/notebook/nbpack_document.h"
#include "storage/notebook/nbpack_folders.h"
#include "storage/notebook/nbpack_modes.h"

namespace {

constexpr uint32_t HOST_ROOM_MARGIN = 256;
// Picture files are carried in pieces of at most this many bytes.
constexpr int32_t COPY_PIECE = 102400;

// Room on the PC drive behind the storage memory, asked again after one optimisation.
int host_room(const FlsChar* target, uint32_t bytes, ProgressCallback popup) {
    const auto count = static_cast<int32_t>(bytes + HOST_ROOM_MARGIN);
    if (fls_host_room(target, count) == 0) return NBPACK_OK;
    (void)fls_optimize(target, popup);
    const int32_t again = fls_host_room(target, count);
    if (again == 0) return NBPACK_OK;
    return again == FLS_ERR_NO_SPACE ? NBPACK_STORAGE_FULL : NBPACK_HOST_FULL;
}

int32_t write_all(FlsHandle handle, const void* bytes, uint32_t n) {
    const int32_t written = fls_write_raw(handle, bytes, static_cast<int32_t>(n));
    if (written < 0) return written;
    return written == static_cast<int32_t>(n) ? 0 : FLS_ERR_NO_SPACE;
}

// Copies the counted bytes of every picture file behind the block; written counts the bytes
// copied, and the progress popup shows them against total.
int copy_picture_files(FlsHandle handle, const std::vector<NbpackPicture>& pictures,
                       uint32_t& written, uint32_t total, ProgressCallback popup) {
    std::vector<uint8_t> piece;
    for (const NbpackPicture& picture : pictures) {
        const FlsHandle source = fls_open(picture.path, FLS_OPEN_READ);
        if (source < 0) return NBPACK_FAILED;
        uint32_t done = 0;
        int result = NBPACK_OK;
        while (done < picture.size && result == NBPACK_OK) {
            const auto n = static_cast<int32_t>(
                std::min<uint32_t>(picture.size - done, static_cast<uint32_t>(COPY_PIECE)));
            piece.resize(static_cast<size_t>(n));
            if (fls_read(source, static_cast<int32_t>(done), piece.data(), n) != n) {
                result = NBPACK_FAILED;
            } else if (write_all(handle, piece.data(), static_cast<uint32_t>(n)) != 0) {
                result = NBPACK_STORAGE_FULL;
            } else {
                written += static_cast<uint32_t>(n);
                storage_progress_show(popup, written, total);
            }
            done += static_cast<uint32_t>(n);
        }
        (void)fls_close(source);
        if (result != NBPACK_OK) return result;
    }
    return NBPACK_OK;
}

// Copies the counted bytes of every picture file behind the block, with the progress popup
// showing the bytes written of them all.
int copy_pictures(FlsHandle handle, const std::vector<NbpackPicture>& pictures, uint32_t total,
                  ProgressCallback popup) {
    if (pictures.empty()) return NBPACK_OK;
    uint32_t written = 0;
    storage_progress_show(popup, written, total);
    const int result = copy_picture_files(handle, pictures, written, total, popup);
    storage_progress_show(popup, written, 0);
    return result;
}

// Builds the block of a notebook file in host order: record, snapshot, folder records.
int build_block(uint16_t version, std::vector<uint8_t>& block) {
    NbpackFolderName list[NBPACK_MAX_FOLDERS];
    const int count = nbpack_folder_list(NBPACK_MODE_FILE, list);
    nbpack_block_begin(NBPACK_MODE_FILE, version, block);
    // The document's end word holds its size while it is packed, so that its last line can be
    // told apart in the file.
    nbpack_document_end_word(true);
    const int collected = nbpack_collect(list, count, block);
    nbpack_document_end_word(false);
    if (collected != 0) return collected;
    nbpack_block_seal(block, static_cast<uint16_t>(count), CONTAINER_HEADER_SIZE);
    return NBPACK_OK;
}

int write_file(const FlsChar* target, std::vector<uint8_t>& block, uint16_t version,
               const std::vector<NbpackPicture>& pictures, uint32_t picture_bytes,
               ProgressCallback popup) {
    const auto size = static_cast<uint32_t>(block.size());
    if (nbpack_items_convert(block.data(), size, ITEM_CONV_TO_FILE) != 0) return NBPACK_FAILED;
    nbpack_record_swap(block.data());
    if (version != NBPACK_VERSION) std::memcpy(block.data() + 12, "Pack", 4);
    std::filesystem::path host;
    if (fls_host_path(target, host) != FLS_OK) return NBPACK_CANNOT_CREATE;
    const FlsHandle handle = fls_open_replace(host, FLS_REPLACE_ANY);
    if (handle < 0) return NBPACK_CANNOT_CREATE;
    ContainerHeader header{};
    nbpack_header_build(size + CONTAINER_HEADER_SIZE + picture_bytes, header);
    int result = NBPACK_OK;
    if (write_all(handle, header.bytes, CONTAINER_HEADER_SIZE) != 0 ||
        write_all(handle, block.data(), size) != 0) {
        result = NBPACK_STORAGE_FULL;
    }
    if (result == NBPACK_OK) result = copy_pictures(handle, pictures, picture_bytes, popup);
    if (result != NBPACK_OK) fls_discard_on_close(handle);
    const int32_t closed = fls_close_raw(handle);
    if (result == NBPACK_OK && closed != 0) result = nbpack_error_map(closed);
    return result;
}

// Reads, checks and converts a notebook file's block. → NBPACK_OK with the block in host order,
// FLS_ERR_NOT_FOUND (as is) when the file does not exist, else a notebook code.
int read_file(const FlsChar* source, std::vector<uint8_t>& block) {
    const FlsHandle handle = fls_open(source, FLS_OPEN_READ);
    if (handle == FLS_ERR_NOT_FOUND) return FLS_ERR_NOT_FOUND;
    if (handle < 0) return NBPACK_NOT_NOTEBOOK;
    int result = NBPACK_OK;
    const int32_t file_size = fls_size(handle);
    ContainerHeader header{};
    NbpackRecord record{};
    if (file_size < static_cast<int32_t>(CONTAINER_HEADER_SIZE + NBPACK_RECORD_SIZE) ||
        fls_read(handle, 0, header.bytes, CONTAINER_HEADER_SIZE) != CONTAINER_HEADER_SIZE ||
        fls_read(handle, -1, &record, NBPACK_RECORD_SIZE) != NBPACK_RECORD_SIZE) {
        result = NBPACK_NOT_NOTEBOOK;
    }
    if (result == NBPACK_OK) {
        nbpack_record_swap(reinterpret_cast<uint8_t*>(&record));
        result = nbpack_header_check(header, record, static_cast<uint32_t>(file_size));
    }
    if (result == NBPACK_OK && record.total - CONTAINER_HEADER_SIZE > NBPACK_PAGE_LIMIT) {
        result = NBPACK_NO_ROOM;
    }
    if (result == NBPACK_OK) {
        const uint32_t size = record.total - CONTAINER_HEADER_SIZE;
        block.assign(size, 0);
        std::memcpy(block.data(), &record, sizeof record);
        const auto rest = static_cast<int32_t>(size - NBPACK_RECORD_SIZE);
        if (fls_read(handle, -1, block.data() + NBPACK_RECORD_SIZE, rest) != rest) {
            result = NBPACK_NOT_NOTEBOOK;
        } else if (nbpack_items_convert(block.data(), size, ITEM_CONV_TO_MEMORY) != 0) {
            result = NBPACK_NOT_NOTEBOOK;
        }
    }
    (void)fls_close(handle);
    return result;
}

// The settings of a fresh document: defaults, alpha variables cleared.
void fresh_settings() {
    memfile_setup_defaults();
    nbpack_clear_alpha();
}

}  // namespace

uint16_t nbpack_version_of_path(const FlsChar* path) {
    const int32_t length = path == nullptr ? 0 : fls_wstrlen_bounded(path, FLS_PATH_BUFFER);
    if (length == 0) return NBPACK_VERSION;
    if (path[length - 1] == '2') return NBPACK_VERSION_2;
    if (path[length - 1] == '1') return NBPACK_VERSION_1;
    return NBPACK_VERSION;
}

void nbpack_header_build(uint32_t file_size, ContainerHeader& header) {
    fls_header_template(header);
    header.bytes[CONTAINER_TYPE] = CONTAINER_TYPE_NOTEBOOK;
    fls_header_set_size(file_size, header);
    fls_header_seal(header);
    fls_header_invert(header);
}

int nbpack_header_check(const ContainerHeader& header, const NbpackRecord& record,
                        uint32_t file_size) {
    ContainerHeader plain = header;
    fls_header_invert(plain);
    if (fls_header_has_magic(plain) == 0 ||
        plain.bytes[CONTAINER_TYPE] != CONTAINER_TYPE_NOTEBOOK || fls_header_verify(plain) != 0) {
        return NBPACK_NOT_NOTEBOOK;
    }
    if (record.version > NBPACK_VERSION) return NBPACK_NEWER_FILE;
    // The record must describe a block that the file holds whole.
    const uint64_t minimum = uint64_t{CONTAINER_HEADER_SIZE} + NBPACK_RECORD_SIZE + record.snapshot;
    if (record.total < minimum || record.total > file_size) return NBPACK_NOT_NOTEBOOK;
    return NBPACK_OK;
}

int32_t nbpack_file_save(const FlsChar* target, int size_only, ProgressCallback popup) {
    const bool moved = item_simul_result_backup(1) == 0;
    const uint16_t version = nbpack_version_of_path(target);
    const uint32_t estimate = nbpack_estimate(NBPACK_MODE_FILE) + CONTAINER_HEADER_SIZE;
    const std::vector<NbpackPicture> pictures = nbpack_document_pictures();
    uint32_t picture_bytes = 0;
    for (const NbpackPicture& picture : pictures) picture_bytes += picture.size;
    int32_t result = NBPACK_OK;
    std::vector<uint8_t> block;
    if (size_only != 0) {
        result = static_cast<int32_t>(estimate + picture_bytes);
    } else if (estimate + HOST_ROOM_MARGIN > NBPACK_PAGE_LIMIT) {
        result = NBPACK_NO_ROOM;  // more than the work page the folders are collected in
    } else if (fls_free_space_ok(target, static_cast<int32_t>(estimate + picture_bytes)) == 0) {
        result = NBPACK_STORAGE_FULL;
    } else {
        // The storage memory and the PC drive are asked first; a block too large for a notebook
        // file is refused after them.
        result = host_room(target, estimate, popup);
        if (result == NBPACK_OK && estimate > NBPACK_FILE_LIMIT) result = NBPACK_NO_ROOM;
        if (result == NBPACK_OK) result = build_block(version, block);
        if (result == NBPACK_OK)
            result = write_file(target, block, version, pictures, picture_bytes, popup);
    }
    // Main memory keeps its simultaneous-equation result whatever happened (the file carries the
    // backup copy, which unpacking moves back).
    if (moved) (void)item_simul_result_backup(0);
    return result;
}

int nbpack_file_load(const FlsChar* source, bool clear_first) {
    std::vector<uint8_t> block;
    const int read = read_file(source, block);
    if (read == FLS_ERR_NOT_FOUND) {
        if (!clear_first || nbpack_clear_app_folders(NBPACK_MODE_FILE) == 0) fresh_settings();
        return NBPACK_OK;
    }
    if (read != NBPACK_OK) return read;
    NbpackRecord record{};
    const auto size = static_cast<uint32_t>(block.size());
    if (!nbpack_block_check(block.data(), size, CONTAINER_HEADER_SIZE, record)) {
        return NBPACK_NOT_NOTEBOOK;
    }
    // The folder bytes (without their records' heads) must fit the free room; checked before
    // anything changes, counting the room that the folders to be cleared give back.
    const uint64_t folder_bytes = size - NBPACK_RECORD_SIZE - record.snapshot;
    const uint64_t needed =
        folder_bytes -
        std::min<uint64_t>(folder_bytes, uint64_t{NBPACK_FOLDER_HEAD} * record.folders);
    const uint64_t room = mcs_free_room() + (clear_first ? nbpack_list_bytes(NBPACK_MODE_FILE) : 0);
    if (needed + HOST_ROOM_MARGIN >= room) return NBPACK_NO_ROOM;
    if (clear_first && nbpack_clear_app_folders(NBPACK_MODE_FILE) != 0) return NBPACK_FAILED;
    const int all_setup = nbpack_version_of_path(source) == NBPACK_VERSION ? 1 : 0;
    nbpack_block_apply_snapshot(NBPACK_MODE_FILE, block.data(), record, all_setup);
    const int unpacked = nbpack_block_unpack(block.data(), record, size);
    nbpack_document_end_word(false);
    (void)item_simul_result_backup(0);
    return unpacked;
}
