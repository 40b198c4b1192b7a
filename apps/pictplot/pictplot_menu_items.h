// Builders of the function-key menu tables of the point-plotting screens (picture, list and
// graph screens), so that each table reads as a row of six items.
#pragma once

#include <cstdint>

#include "sysui/fkey_menu.h"

namespace pictplot_menu {

// A slot of an empty menu, and a blank slot of a filled one.
constexpr FkeyMenuItem kEmpty{FKEY_LABEL_EMPTY, FKEY_KIND_EMPTY_MENU, 0};
constexpr FkeyMenuItem kBlank{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};

// A command, a submenu and the next page (label 6) of a menu.
constexpr FkeyMenuItem ctl(int16_t label, int32_t value) {
    return FkeyMenuItem{label, FKEY_KIND_CONTROL, value};
}
constexpr FkeyMenuItem opens(int16_t label, int32_t menu) {
    return FkeyMenuItem{label, FKEY_KIND_OPEN_MENU, menu};
}
constexpr int16_t LABEL_NEXT = 6;
constexpr FkeyMenuItem page(int32_t menu) {
    return FkeyMenuItem{LABEL_NEXT, FKEY_KIND_NEXT_PAGE, menu};
}
constexpr FkeyMenu menu(FkeyMenuItem a, FkeyMenuItem b = kBlank, FkeyMenuItem c = kBlank,
                        FkeyMenuItem d = kBlank, FkeyMenuItem e = kBlank, FkeyMenuItem f = kBlank) {
    return FkeyMenu{{a, b, c, d, e, f}};
}

}  // namespace pictplot_menu
