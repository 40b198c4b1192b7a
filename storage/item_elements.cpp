// The element layout shared by list and matrix items.
#include "storage/item_elements.h"

#include <cstring>

#include "storage/mcs_area.h"

namespace {

// Handles the layout shared by list and matrix items, in which the imaginary parts form one block
// behind all the real parts. An item's size tells whether it is complex, so adding or cutting that
// block at the end converts it without moving the real parts; the marks inside them are left
// alone. Element values are built by item_element_value, which passes them through the one
// installed hook.
const char FOLDER_MAIN[] = "main";

ItemElementReadAdjust read_adjust = nullptr;

}  // namespace

int item_value_is_complex(const uint8_t* value) {
    // Error values also have bit 0x80 set, so they are ruled out before the complex mark is
    // tested.
    const bool error = value[0] >= ITEM_ERROR_MARK && value[1] != 0;
    return !error && (value[0] & ITEM_COMPLEX_MARK) != 0 ? 1 : 0;
}

bool item_elements_fit(uint32_t size, size_t header, size_t elements, bool& complex) {
    // With a 16-byte header, three elements take 52 bytes when real and 88 when complex. The
    // products are formed in 64 bits so that a large count cannot wrap.
    const uint64_t real_size = header + uint64_t{ITEM_NUMBER_BYTES} * elements;
    const uint64_t complex_size = header + 2 * uint64_t{ITEM_NUMBER_BYTES} * elements;
    // Without elements both sizes equal the header, and the item then counts as real.
    complex = elements != 0 && size == complex_size;
    return size == real_size || size == complex_size;
}

int32_t item_single_complex(const uint8_t* reals, size_t n) {
    int32_t found = -1;
    for (size_t i = 0; i < n; ++i) {
        if (item_value_is_complex(reals + i * ITEM_NUMBER_BYTES) == 0) continue;
        // A second marked element settles the answer, so the search stops there.
        if (found >= 0) return -1;
        found = static_cast<int32_t>(i);
    }
    return found;
}

uint32_t item_main_footprint(const char* name) {
    uint32_t size = 0;
    if (mcs_item_find(FOLDER_MAIN, name, &size, nullptr, nullptr, nullptr) != 0) return 0;
    return size + MCS_DIR_ENTRY_SIZE;
}

McsHandle item_elements_to_block(uint32_t data, size_t header, size_t elements, bool complex) {
    // The length comes from the arguments alone, so elements and complex must match the item's
    // real layout.
    const size_t bytes = ITEM_NUMBER_BYTES * elements * (complex ? 2 : 1);
    const McsHandle handle = mcs_block_alloc(bytes);
    if (handle != MCS_HANDLE_NONE) {
        std::memcpy(mcs_handle_data(handle), mcs_at(data) + header, bytes);
    }
    return handle;
}

int item_elements_add_imaginary(const char* name, size_t n) {
    uint32_t size = 0;
    const int found = mcs_item_find(FOLDER_MAIN, name, &size, nullptr, nullptr, nullptr);
    if (found != 0) return found;
    const uint64_t bytes = uint64_t{ITEM_NUMBER_BYTES} * n;
    // Compared in 64 bits, before the count is narrowed for the insert.
    if (bytes > mcs_free_room()) return MCS_CODE_NO_ROOM_GROW;
    // No source: the core inserts zero bytes.
    return mcs_item_insert_bytes(FOLDER_MAIN, name, size, static_cast<uint32_t>(bytes), nullptr);
}

int item_elements_cut_imaginary(const char* name, size_t n) {
    uint32_t size = 0;
    const int found = mcs_item_find(FOLDER_MAIN, name, &size, nullptr, nullptr, nullptr);
    if (found != 0) return found;
    const uint64_t bytes = uint64_t{ITEM_NUMBER_BYTES} * n;
    if (bytes == 0) return 0;
    // Keeps the subtraction below from reaching zero or wrapping. For three elements, 88 - 36 = 52
    // is where the cut begins.
    if (bytes >= size) return MCS_CODE_CUT_RANGE;
    return mcs_item_cut_bytes(FOLDER_MAIN, name, static_cast<uint32_t>(size - bytes),
                              static_cast<uint32_t>(bytes));
}

void item_set_element_read_adjust(ItemElementReadAdjust adjust) {
    read_adjust = adjust;
}

void item_element_read_adjust(CalcValue& value) {
    if (read_adjust != nullptr) read_adjust(value);
}

CalcValue item_element_value(const uint8_t* real, const uint8_t* imag) {
    // Zeroed first, so a real element has an empty imaginary half when the hook sees it.
    CalcValue v{};
    std::memcpy(v.bytes, real, ITEM_NUMBER_BYTES);
    if (imag != nullptr) std::memcpy(v.bytes + ITEM_NUMBER_BYTES, imag, ITEM_NUMBER_BYTES);
    item_element_read_adjust(v);
    return v;
}
