// The byte-order fuzzing entry (byte_order_entry.h).
#include "storage/fuzz/byte_order_entry.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "storage/memfile/item_byte_order.h"

namespace {

// The two names below FROM_FILE and NO_SWAP, like it, are single bits, so one mode byte can
// combine them; 0x05, for example, converts a packed block from file order to memory order.
constexpr size_t LARGEST_ITEM = 64048;
constexpr uint8_t FROM_FILE = 0x01;
constexpr uint8_t NO_SWAP = 0x02;
constexpr uint8_t PACKED = 0x04;
constexpr uint8_t OLDER_LAYOUT = 0x08;

// Returns 0 when the item was accepted. A packed block ignores kind. The context is built afresh
// for each call from the same mode, so the way back runs under the same flags and layout as the
// way there.
uint32_t convert(std::vector<uint8_t>& item, ItemConvKind kind, int direction, uint8_t mode) {
    ItemConvContext context;
    context.flags = (mode & NO_SWAP) != 0 ? 0 : ITEM_CONV_SWAP;
    context.layout = (mode & OLDER_LAYOUT) != 0 ? 0 : 1;
    const auto size = static_cast<uint32_t>(item.size());
    if ((mode & PACKED) != 0) return nbpack_items_walk(item.data(), size, direction, context);
    return memfile_convert_item(item.data(), size, kind, direction, context);
}

}  // namespace

void byte_order_fuzz_one(const uint8_t* data, size_t size) {
    // Testing for three bytes first keeps size - 3 from wrapping round; an input of exactly three
    // bytes is an empty item.
    if (size < 3 || size - 3 > LARGEST_ITEM) return;
    ItemConvKind kind = 0;
    std::memcpy(&kind, data, sizeof kind);
    const uint8_t mode = data[2];
    const std::vector<uint8_t> original(data + 3, data + size);
    std::vector<uint8_t> item = original;
    const int direction = (mode & FROM_FILE) != 0 ? ITEM_CONV_TO_MEMORY : ITEM_CONV_TO_FILE;
    if (convert(item, kind, direction, mode) != 0) {
        if (item != original) std::abort();  // a refused item was changed
        return;
    }
    // Subtracting from 1 turns the direction round, which relies on the two direction constants
    // being 0 and 1.
    if (convert(item, kind, 1 - direction, mode) != 0 || item != original) std::abort();
}
