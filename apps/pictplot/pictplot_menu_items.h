// Builders of the function-key menu tables of Zurevoz Azod's screens (picture, list and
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

// The four menus of the regression models from menu `first`: first (X, Med, X², X³, X⁴, next
// page), first + 1 (Log, EXP, Power, Sin, Logistic, back), first + 2 (ax+b, a+bx) opened by X
// and first + 3 (ae^bx, ab^x) opened by EXP. Their items give the regression commands 14..25.
constexpr void regression_menus(FkeyMenu* out, int32_t first) {
    enum : int16_t {
        LABEL_X = 580,
        LABEL_MED = 32,
        LABEL_X2 = 33,
        LABEL_X3 = 34,
        LABEL_X4 = 35,
        LABEL_LOG = 36,
        LABEL_EXP = 1064,
        LABEL_POWER = 38,
        LABEL_SIN = 39,
        LABEL_LOGISTIC = 40,
        LABEL_AXB = 1072,
        LABEL_ABX = 1073,
        LABEL_AEBX = 1074,
        LABEL_ABPX = 1075,
    };
    out[0] = menu(opens(LABEL_X, first + 2), ctl(LABEL_MED, 15), ctl(LABEL_X2, 16),
                  ctl(LABEL_X3, 17), ctl(LABEL_X4, 18), page(first + 1));
    out[1] = menu(ctl(LABEL_LOG, 19), opens(LABEL_EXP, first + 3), ctl(LABEL_POWER, 21),
                  ctl(LABEL_SIN, 22), ctl(LABEL_LOGISTIC, 23), page(first));
    out[2] = menu(ctl(LABEL_AXB, 14), ctl(LABEL_ABX, 24));
    out[3] = menu(ctl(LABEL_AEBX, 20), ctl(LABEL_ABPX, 25));
}

}  // namespace pictplot_menu
