// The element reader of the statistical code (see sgraph_list_read.h).
#include "storage/sgraph_list_read.h"

#include <cstring>

#include "number/calc_value.h"
#include "storage/list_items.h"

namespace {

constexpr uint8_t COMPLEX_MARK = 0x80;

}  // namespace

uint16_t sgraph_list_element_read(int code, int number, uint32_t index, BcdNumber& out) {
    CalcValue pair{};
    if (item_list_read_pair(pair, code, number, index) != ITEM_LIST_OK) return CALC_ERR_MEMORY;
    std::memcpy(out.bytes, pair.bytes, sizeof out.bytes);
    // An error marker is no complex number, whatever its first byte's high bit says.
    if (number_is_error(out)) return CALC_OK;
    if ((out.bytes[0] & COMPLEX_MARK) != 0) return CALC_ERR_COMPLEX_IN_LIST;
    return CALC_OK;
}
