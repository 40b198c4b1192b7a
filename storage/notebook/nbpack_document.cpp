// The packer's view of the notebook document (see nbpack_document.h).
#include "storage/notebook/nbpack_document.h"

#include <cstring>

#include "storage/app_folders.h"
#include "storage/files/fls_folder.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/notebook/nbpack_folders.h"

namespace {

// Reads the stored notebook document in place for the packer: it lists the picture files that its
// lines still depend on, finds the record that covers an offset, and writes the end word. Each
// public function finds the item anew and lets line_count vouch for the line table before it
// touches an entry. A count of -1 makes the loops run zero times and the end word's write return
// early.
constexpr uint32_t OFFSET_MASK = 0x00FFFFFF;
constexpr uint8_t TYPE_PICTURE = 0x08;
constexpr uint8_t TYPE_MEMO_BIT = 0x40;
constexpr uint32_t PICTURE_RECORD = 556;
constexpr uint32_t PICTURE_CARRIED = 544;

// The document's bytes and size; null when it is missing.
uint8_t* document(uint32_t& size) {
    uint32_t data = 0;
    size = 0;
    if (mcs_item_find(FOLDER_FOLV, NBPACK_DOCUMENT_ITEM, &size, nullptr, nullptr, &data) != 0) {
        return nullptr;
    }
    return mcs_at(data);
}

uint32_t word(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The line count when the line table and its end word lie inside the item; else -1.
int64_t line_count(const uint8_t* item, uint32_t size) {
    if (item == nullptr || size < 8) return -1;
    const auto lines = static_cast<int32_t>(word(item));
    // The 8 covers the count and the end word, so three lines need at least 20 bytes. The product
    // is taken in 64 bits because a count of 0x40000000 would wrap to 0 in 32 bits and pass.
    if (lines < 0 || 8 + 4 * uint64_t(lines) > size) return -1;
    return lines;
}

}  // namespace

std::vector<NbpackPicture> nbpack_document_pictures() {
    std::vector<NbpackPicture> pictures;
    uint32_t size = 0;
    const uint8_t* item = document(size);
    const int64_t lines = line_count(item, size);
    for (int64_t k = 0; k < lines; ++k) {
        // The item may move while files are asked about: find it again for every line.
        item = document(size);
        if (item == nullptr) break;
        const uint32_t entry = word(item + 4 + 4 * k);
        // A zero entry ends the scan even when the count promises more lines.
        if (entry == 0) break;
        // The 0x40 bit is dropped before comparing, so types 0x08 and 0x48 both pass as pictures.
        if (((entry >> 24) & ~uint32_t{TYPE_MEMO_BIT}) != TYPE_PICTURE) continue;
        const uint32_t record = entry & OFFSET_MASK;
        if (uint64_t{record} + PICTURE_RECORD > size) continue;
        uint16_t carried = 0;
        std::memcpy(&carried, item + record + PICTURE_CARRIED, sizeof carried);
        if (carried != 0) continue;
        NbpackPicture picture{};
        std::memcpy(picture.path, item + record, sizeof picture.path);
        // The stored path may fill the buffer without a terminator, so one is forced before the
        // path is used as a string.
        picture.path[FLS_PATH_BUFFER - 1] = FLS_END;
        FlsFileInfo info{};
        if (fls_stat(picture.path, &info) != 0 || (info.type_word & 0x0F) == 0) continue;
        picture.size = info.size;
        pictures.push_back(picture);
    }
    return pictures;
}

void nbpack_document_end_word(bool set) {
    uint32_t size = 0;
    const uint8_t* item = document(size);
    const int64_t lines = line_count(item, size);
    if (lines < 0) return;
    const uint32_t value = set ? size : 0;
    (void)mcs_item_overwrite_bytes(FOLDER_FOLV, NBPACK_DOCUMENT_ITEM,
                                   static_cast<uint32_t>(4 + 4 * lines), sizeof value, &value);
}

int64_t nbpack_document_record_of(uint32_t offset) {
    uint32_t size = 0;
    const uint8_t* item = document(size);
    const int64_t lines = line_count(item, size);
    int64_t found = -1;
    for (int64_t k = 0; k < lines; ++k) {
        const uint32_t record = word(item + 4 + 4 * k) & OFFSET_MASK;
        // Entries need not ascend: with records at 100, 500 and 300, offset 350 yields 300.
        if (record <= offset && record > found) found = record;
    }
    return found;
}
