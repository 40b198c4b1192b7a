// String items: their names, and the text reads and replacement of text_items.h.
#include "storage/strings.h"

#include <cstdio>

#include "storage/mcs_items.h"
#include "storage/text_items.h"

namespace {

// Turns a string number into its item name and leaves the work to the text items; numbers outside
// 1 to ITEM_STR_COUNT are turned away first.
struct StrName {
    char text[9] = {};
};

StrName str_name(int n) {
    StrName name;
    std::snprintf(name.text, sizeof name.text, "STR%d", n);
    return name;
}

bool str_valid(int n) {
    return n >= 1 && n <= ITEM_STR_COUNT;
}

}  // namespace

const uint8_t* item_str_text(int n, uint32_t& length) {
    // Cleared before the check, so a refused number also reports length 0.
    length = 0;
    return str_valid(n) ? item_text_in_place(str_name(n).text, length) : nullptr;
}

uint8_t item_str_write(const uint8_t* text, int n) {
    if (!str_valid(n) || text == nullptr) return MCS_NOT_FOUND;
    return item_text_replace(str_name(n).text, text);
}
