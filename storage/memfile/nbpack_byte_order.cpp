// The byte order of packed blocks (notebook files and the strips of notebook documents): the
// 16-byte packing record, the settings snapshot (already big-endian, never changed) and the
// folder records, each item of which is converted by the kind its names give.
//
// Folder record: 8-byte name, flags, reserved byte, 16-bit item count at 10, 32-bit byte size n
// at 12, then n bytes: the directory (20-byte entries: 8-byte key, data offset at 8, size at 12,
// type byte at 16) and the item data, offsets counted from the directory's start.
#include <cstring>
#include <utility>

#include "storage/memfile/conv_walker.h"

namespace {

constexpr uint32_t RECORD = 16;
constexpr uint32_t FOLDER_HEAD = 16;
constexpr uint32_t DIR_ENTRY = 20;
constexpr uint32_t NAME_BYTES = 8;
// Versions of the packing record from which its regional format word (at 14) is binary.
constexpr uint16_t VERSION_WITH_FORMAT = 512;

// A name of a folder record or directory entry: eight bytes, zero-padded.
struct Name {
    char text[NAME_BYTES + 1] = {};
};

Name name_at(ConvWalker& w, uint64_t offset) {
    Name n;
    if (w.fits(offset, NAME_BYTES)) std::memcpy(n.text, w.data() + offset, NAME_BYTES);
    return n;
}

void reverse(uint8_t* p, int n) {
    for (int i = 0; i < n / 2; ++i) std::swap(p[i], p[n - 1 - i]);
}

struct Folders {
    uint64_t offset;
    uint32_t count;
};

void walk_folders(ConvWalker& w, const void* argument) {
    const auto& f = *static_cast<const Folders*>(argument);
    conv_walk_folders(w, f.offset, f.count);
}

}  // namespace

void conv_walk_folders(ConvWalker& w, uint64_t offset, uint32_t folders) {
    uint64_t at = offset;
    for (uint32_t f = 0; f < folders && !w.failed(); ++f) {
        if (!w.fits(at, FOLDER_HEAD)) return;
        const Name folder = name_at(w, at);
        const uint16_t items = w.take16(at + 10);
        const uint32_t bytes = w.take32(at + 12);
        ConvWalker body = w.sub(at + FOLDER_HEAD, bytes);
        if (!body.fits(0, uint64_t{DIR_ENTRY} * items)) return;
        for (uint32_t i = 0; i < items && !w.failed(); ++i) {
            const uint64_t entry = uint64_t{DIR_ENTRY} * i;
            const uint32_t data = body.take32(entry + 8);
            const uint32_t length = body.take32(entry + 12);
            const ItemConvKind kind =
                memfile_item_kind(name_at(body, entry).text, folder.text, body.byte(entry + 16));
            ConvWalker item = body.sub(data, length);
            conv_walk_item(item, kind);
        }
        at += FOLDER_HEAD + uint64_t{bytes};
    }
}

uint64_t memfile_convert_strip_items(ConvWalker& w, uint64_t offset) {
    const uint32_t first = w.take32(offset);
    if (first == 0) return 4;
    const uint64_t record = offset + 4;
    const uint32_t total = w.take32(record);
    const uint32_t snapshot = w.take32(record + 4);
    const uint16_t folders = w.take16(record + 8);
    const uint16_t version = w.take16(record + 10);
    if (version >= VERSION_WITH_FORMAT) w.swap16(record + 14);
    ConvWalker block = w.sub(record, total);
    if (!block.fits(0, RECORD + uint64_t{snapshot})) return 0;
    conv_walk_folders(block, RECORD + uint64_t{snapshot}, folders);
    return w.failed() ? 0 : uint64_t{total} + 4;
}

void nbpack_record_swap(uint8_t* record) {
    reverse(record, 4);
    reverse(record + 4, 4);
    reverse(record + 8, 2);
    reverse(record + 10, 2);
    reverse(record + 14, 2);
}

uint32_t nbpack_items_convert(uint8_t* block, uint32_t size, int direction) {
    ItemConvContext context;
    return nbpack_items_walk(block, size, direction, context);
}

uint32_t nbpack_items_walk(uint8_t* block, uint32_t size, int direction, ItemConvContext& context) {
    // The record is in memory order while the items are walked (nbpack_record_swap turns it).
    if (block == nullptr || size < RECORD) {
        context.flagged = 1;
        return context.flagged;
    }
    uint32_t snapshot = 0;
    uint16_t folders = 0;
    std::memcpy(&snapshot, block + 4, sizeof snapshot);
    std::memcpy(&folders, block + 8, sizeof folders);
    const Folders walk{RECORD + uint64_t{snapshot}, folders};
    if (!conv_run_checked(block, size, direction, context, walk_folders, &walk)) {
        context.flagged = 1;
    }
    return context.flagged;
}
