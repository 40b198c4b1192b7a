// The add-in's function-key labels: 64 x 24 one-bit pictures registered as user labels, each
// with Latin lettering or, while the system language is Chinese, Chinese lettering. Framed
// labels are commands; tab-shaped labels open a submenu. The pictures are drawn by the label
// renderer of the function-key bar, a framed one closed at its bottom edge. Calculator thread
// only.
#pragma once

#include <cstdint>

// The labels, each with the user-label number its screen registers it under.
enum class ElemLabel : int32_t {
    INITIAL,      // 2, framed
    ALL_INIT,     // 3, framed
    INITIAL_TAB,  // 4, tab
    NAME,         // 5
    KEEP,         // 5 (the constants lists)
    WEIGHT,       // 6
    SERIES,       // 7, tab
    TRANS,        // 8
    A_METAL,      // 9
    EDIT,         // 10
    A_EARTH,      // 11
    HALOGEN,      // 12
    N_GAS,        // 13
    LARGE,        // 14
    R_EARTH,      // 15
    NUMBER,       // 16 ("No.")
    SYMBOL,       // 17
    RESET,        // 18
    BRACKETS,     // 20, "1" and "[1]" with a two-headed arrow
};

// The user-label number of a label (the menu item's label is its negation).
int32_t elem_label_number(ElemLabel label);
// The menu item label code of a label: -number.
int16_t elem_label_code(ElemLabel label);
// Draws each label and registers it as its user label.
void elem_labels_register(const ElemLabel* labels, int count);
// The picture of a label (192 bytes), as elem_labels_register registers it.
void elem_label_picture(ElemLabel label, uint8_t* out);
