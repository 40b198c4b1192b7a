// The six function-key menu families that the system builds for the screens: OPTN (ids
// 129..194), VARS (195..245), SHIFT (246..266), PRGM (267..287), CLIP (288) and ALPHA (291). A
// screen picks the variant that fits it by calling the family's builder with a variant word;
// the builder records the word as the family word (fkey_menu.h), lays the variant's menus out in
// the family's own static storage and registers them. The key wait opens a family's first menu
// on its key while the family word is not 0 (key_wait.h).
//
// Storage lives as long as the program: registered menus stay valid until the next build of
// the same family overwrites them. Menus that a variant does not lay out keep whatever an
// earlier build registered there; no tree points to such ids. Not here: the menu stack, the
// bar, or the control codes the items give, which belong to the screens that build the
// variants. Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/fkey_menu.h"

// Words 1..47 register their OPTN variant (4 the master tree of the program editor); any other
// word counts as 0, which registers a null menu as 129. The family word becomes the counted
// word. Examination mode is read while the menus are built: in examination state 1 every item
// with the PICTURE label (183) that opens a menu gives code 31089 instead, and while
// exam_commands_unrestricted answers 0 the unit-conversion item ([106] -> 171) is empty. Answers
// 0.
int fkey_set_optn_menus(int32_t word);

// Words 1 and 2 register ids 195..240 (2 leaves out the result variables of the table and
// recursion ranges); any other word counts as 0 (a null menu as 195). Answers 0.
int fkey_set_vars_menus(int32_t word);

// Word 1 registers the program-command tree 267..285, word 3 the short tree of Base-N programs
// 267..269; any other word counts as 0 (a null menu as 267). Answers 0.
int fkey_set_prgm_menus(int32_t word);

// Word 1 (copy and cut) or 2 (copy only) fills and registers menu 288; any other word except 0
// registers 288 again with what the storage holds; word 0 only sets the family word. The family
// word becomes the word itself. Answers 0.
int fkey_set_clip_menu(int32_t word);

// Any word other than 0 registers the ALPHA menu (apostrophe, double quote, tilde) as 291; word
// 0 a null menu. The family word becomes the word. Answers 0.
int fkey_set_alpha_menu(int32_t word);

// The SHIFT variant of the system screens that cover an application (the catalogue, the help
// link's code): the root alone, its F3 the V-Window key.
constexpr int32_t FKEY_SHIFT_VWINDOW_ONLY = 2;

// Fills buffer with the SHIFT menus of the variant (words 1..26), 48 bytes each in id order
// from 246, and answers their number (at most FKEY_SHIFT_MENU_COUNT); other words answer 0 and
// leave the buffer alone.
constexpr int32_t FKEY_SHIFT_MENU_COUNT = 16;
int32_t fkey_build_shift_menus(int32_t word, FkeyMenu* buffer);
// Sets the SHIFT family word to word as given (not normalised), builds the menus into the
// family's storage and registers them as 246, 247, ...; with no menus a null menu as 246.
void fkey_set_shift_menus(int32_t word);
// The SHIFT builder in the shape of the other five (answers 0).
int fkey_set_shift_menus_word(int32_t word);
