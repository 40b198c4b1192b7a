// The notation in which the system-built menu families (OPTN, VARS, SHIFT, PRGM, CLIP, ALPHA)
// write their trees, and the one routine that turns a variant into registered menus. A tree is
// a constant table of rows {id, F1..F6}; a variant is a base tree cut at a last id and a few
// tables of rows that replace or add menus; each family keeps one block of static storage in
// which the chosen variant is laid out, and registers pointers into it (fkey_menu.h).
//
// Not here: the trees themselves (menu_families.cpp, menus_optn.cpp, menus_shift.cpp) or what
// the key wait does with the items. Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/fkey_menu.h"

// The label of every next-page item: the ">" picture.
constexpr int16_t FKEY_LABEL_NEXT_PAGE = 6;

// One menu of a tree: its id and the six items.
struct FkeyMenuRow {
    int16_t id;
    FkeyMenu menu;
};

// Item makers, in the words of the trees.
namespace menu_tree {

// An empty slot: label 0, the F-key gives its own code.
constexpr FkeyMenuItem kNone{FKEY_LABEL_EMPTY, FKEY_KIND_OPEN_MENU, 0};
// Opens menu id.
constexpr FkeyMenuItem open(int16_t label, int32_t id) {
    return {label, FKEY_KIND_OPEN_MENU, id};
}
// Gives the character or token code.
constexpr FkeyMenuItem tok(int16_t label, int32_t code) {
    return {label, FKEY_KIND_CHAR, code};
}
// Gives the control code.
constexpr FkeyMenuItem ctrl(int16_t label, int32_t code) {
    return {label, FKEY_KIND_CONTROL, code};
}
// The next page: replaces the menu by menu id.
constexpr FkeyMenuItem page(int32_t id) {
    return {FKEY_LABEL_NEXT_PAGE, FKEY_KIND_NEXT_PAGE, id};
}
constexpr FkeyMenuRow row(int16_t id, FkeyMenuItem f1, FkeyMenuItem f2, FkeyMenuItem f3,
                          FkeyMenuItem f4, FkeyMenuItem f5, FkeyMenuItem f6) {
    return {id, {{f1, f2, f3, f4, f5, f6}}};
}

}  // namespace menu_tree

// A run of rows of some table.
struct FkeyMenuRows {
    const FkeyMenuRow* rows;
    int32_t count;
};

template <int32_t N>
constexpr FkeyMenuRows rows_of(const FkeyMenuRow (&table)[N]) {
    return {table, N};
}

// A variant of a family. With a base, the base's rows of ids first..base_last are laid out
// first; then every row of the pieces replaces the menu of its id (or adds it). The ids
// registered are first..base_last and every id of the pieces.
struct FkeyMenuVariant {
    FkeyMenuRows base;  // rows in id order from the family's first id; count 0: none
    int32_t base_last;  // last id taken from the base
    FkeyMenuRows pieces[4];
};

// Lays the variant out in storage (menu id first + i in storage[i], capacity menus) and sets
// laid_out[i] for each menu it writes; other slots keep what they hold. Answers the number of
// menus written.
int32_t fkey_lay_out_variant(const FkeyMenuVariant& variant, int32_t first, FkeyMenu* storage,
                             bool* laid_out, int32_t capacity);
// Rewrites one item of a variant as it is laid out (the examination-mode rules of OPTN).
using FkeyItemFilter = void (*)(FkeyMenuItem& item);
// A family builder's common part: records the family word, lays the variant out in storage
// (filter, when given, rewriting every item laid out) and registers each menu laid out. Without
// a variant the word recorded is 0 and a null menu is registered as first.
void fkey_build_variant(int family, int32_t word, const FkeyMenuVariant* variant, int32_t first,
                        FkeyMenu* storage, int32_t capacity, FkeyItemFilter filter);
