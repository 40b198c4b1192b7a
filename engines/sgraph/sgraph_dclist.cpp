// The colour lists of the graphs (see sgraph_dclist.h).
#include "engines/sgraph/sgraph_dclist.h"

#include "engines/sgraph/sgraph_link.h"
#include "number/number_forms.h"
#include "storage/list_attrs.h"

bool sgraph_dclist_get(int number, int32_t i, uint8_t& out) {
    uint8_t value = 0;
    if (i < 1 || item_dclist_attr_get(number, static_cast<uint32_t>(i), value) != 0) return false;
    out = value;
    return true;
}

int sgraph_dclist_set(int number, int32_t i, uint8_t value) {
    if (i < 1) return CALC_ERR_MEMORY;
    return item_dclist_attr_set(number, static_cast<uint32_t>(i), value) == 0
               ? 0
               : int{CALC_ERR_MEMORY};
}

bool sgraph_dclist_exists(int number) {
    int found = 0;
    return item_dclist_attr_find(found, number) == 0 && found != 0;
}

int sgraph_dclist_make(int number, int32_t n) {
    return sgraph_made_code(item_dclist_attr_create(number, static_cast<uint32_t>(n)));
}
