// The byte-order conversion of items (see item_byte_order.h).
#include "storage/memfile/item_byte_order.h"

#include <algorithm>

namespace {

constexpr uint8_t FORM_LIST_REFERENCE = 2;
constexpr uint8_t FORM_MATRIX_REFERENCE = 3;

void swap_bytes(BcdNumber& number, int first, int count) {
    std::reverse(number.bytes + first, number.bytes + first + count);
}

}  // namespace

void memfile_number_swap(BcdNumber& number) {
    const uint8_t form = (number.bytes[0] >> 4) & 0x07;
    if (form == FORM_LIST_REFERENCE) {
        swap_bytes(number, 2, 2);
        swap_bytes(number, 8, 4);
    } else if (form == FORM_MATRIX_REFERENCE) {
        swap_bytes(number, 2, 2);
        swap_bytes(number, 4, 2);
        swap_bytes(number, 8, 4);
    }
}
