// Color Link of the statistical graphs (see sgraph_link.h).
#include "engines/sgraph/sgraph_link.h"

#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"

namespace {

constexpr uint8_t LINK_ON = 1;

// The item name of a list number; false for a number that names no list.
bool list_name(int32_t list, char* name) {
    // The number is first turned into the item layer's code and number, from which the name is
    // built. Name is left untouched on failure, so callers test the answer before using it.
    int code = 0;
    int number = 0;
    if (!stat_list_item(list, code, number)) return false;
    item_list_name(code, number, name);
    return true;
}

}  // namespace

// Only the low nibble counts, so the mode stored above it does not disturb the test: 0x21 is on,
// with mode 2.
bool sgraph_link_on(const StatGraphListExt& ext) {
    return (ext.style[SGRAPH_STYLE_LINK] & 0x0F) == LINK_ON;
}

int sgraph_link_mode(const StatGraphListExt& ext) {
    return ext.style[SGRAPH_STYLE_LINK] >> 4;
}

// An unknown list and an unreadable attribute give the same code, so a caller cannot tell them
// apart. No error box is shown here.
int sgraph_element_colour(int32_t list, uint32_t element, uint8_t& attribute) {
    char name[ITEM_NAME_ROOM] = {};
    if (!list_name(list, name)) return CALC_ERR_MEMORY;
    return item_list_attr_get(name, element, attribute) == 0 ? 0 : int{CALC_ERR_MEMORY};
}

int sgraph_made_code(uint8_t item_code) {
    if (item_code == 0) return 0;
    // The item layer's "no room to create" is the Memory ERROR the user sees.
    return item_code == MCS_ERR_NO_ROOM_CREATE ? int{CALC_ERR_MEMORY} : int{CALC_ERR_APPLICATION};
}

// A companion that exists is left as it is, colours included, and count is then unused. Only the
// creation can answer 22; a bad list number or a failed search answers 4.
int sgraph_companion_ready(int32_t list, uint32_t count) {
    char name[ITEM_NAME_ROOM] = {};
    if (!list_name(list, name)) return CALC_ERR_MEMORY;
    int found = 0;
    if (item_list_attr_find(found, name) != 0) return CALC_ERR_MEMORY;
    return found != 0 ? 0 : sgraph_made_code(item_list_attr_create(name, count));
}

int sgraph_element_colour_set(int32_t list, uint32_t element, uint8_t attribute, uint32_t count) {
    char name[ITEM_NAME_ROOM] = {};
    if (!list_name(list, name)) return CALC_ERR_MEMORY;
    int found = 0;
    if (item_list_attr_find(found, name) != 0) return CALC_ERR_MEMORY;
    // Count matters only on this path. A failed creation is always 4 here, unlike in
    // sgraph_companion_ready, which passes the item code through sgraph_made_code.
    if (found == 0 && item_list_attr_create(name, count) != 0) return CALC_ERR_MEMORY;
    return item_list_attr_set(name, element, attribute) == 0 ? 0 : int{CALC_ERR_MEMORY};
}

// Walks the x list once and stops at the first disagreement. With classes [10, 20) and [20, 30) an
// element 20 counts in the second only.
int sgraph_class_colour(const StatGraphListRecord& graph, const StatGraphListExt& ext,
                        const BcdNumber& low, const BcdNumber& high) {
    const int32_t n = stat_list_size(graph.x_list);
    const bool with_frequency =
        graph.frequency_list != 0 && sgraph_link_mode(ext) == SGRAPH_LINK_BOTH;
    int shared = SGRAPH_CLASS_EMPTY;
    for (int32_t i = 1; i <= n; ++i) {
        const uint32_t index = static_cast<uint32_t>(i);
        BcdNumber x{};
        // An element that cannot be read is passed over, whereas an unreadable colour below makes
        // the whole class mixed.
        if (stat_list_element_read(index, x, graph.x_list) != 0) continue;
        if (gnum_lt(x, low) || !gnum_lt(x, high)) continue;
        uint8_t colour = COLOR_BLACK;
        if (sgraph_element_colour(graph.x_list, index, colour) != 0) return SGRAPH_CLASS_MIXED;
        if (with_frequency) {
            uint8_t f = COLOR_BLACK;
            if (sgraph_element_colour(graph.frequency_list, index, f) != 0 || f != colour) {
                return SGRAPH_CLASS_MIXED;
            }
        }
        // The first element inside the class sets the colour and later ones must match it: 1, 1, 4
        // ends as mixed at the third. The two special answers are negative, so they cannot collide
        // with a colour byte.
        if (shared != SGRAPH_CLASS_EMPTY && shared != colour) return SGRAPH_CLASS_MIXED;
        shared = colour;
    }
    return shared;
}
