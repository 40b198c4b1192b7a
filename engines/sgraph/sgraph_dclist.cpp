// The colour lists of the graphs (see sgraph_dclist.h).
#include "engines/sgraph/sgraph_dclist.h"

#include "engines/sgraph/sgraph_link.h"
#include "number/number_forms.h"
#include "storage/list_attrs.h"

namespace {
// Checked before the first read, so a count of 0 or 1000 fails without touching the list.
constexpr int32_t DCLIST_MAX_ELEMENTS = 999;
}  // namespace

// Elements count from 1. The sign test comes before the cast, because a negative index would turn
// into a huge unsigned one, and the local value keeps out unchanged on failure.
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

int sgraph_dclist_common_colour(int n, int32_t count, uint8_t& colour, bool& mixed) {
    colour = COLOR_BLACK;
    mixed = false;
    if (count < 1 || count > DCLIST_MAX_ELEMENTS || !sgraph_dclist_exists(n))
        return CALC_ERR_MEMORY;
    // Element 1 sets the colour and later ones are compared with it: 3, 3, 5 ends at the third
    // with black and mixed true, and a list of one is never mixed.
    for (int32_t i = 1; i <= count; ++i) {
        uint8_t v = 0;
        if (!sgraph_dclist_get(n, i, v)) return CALC_ERR_MEMORY;
        if (i == 1) {
            colour = v;
        } else if (v != colour) {
            colour = COLOR_BLACK;
            mixed = true;
            return 0;
        }
    }
    return 0;
}
