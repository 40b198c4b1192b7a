// Function-key menus: the registration tables of menu ids 0..293, the menu stack with its
// level markers, the base-menu stack of nested screens, the suspend mask with which popups take
// the F-keys, the family words, the 24 user labels, and the bar of
// six 64 x 24 labels in screen rows 192..215. The label pictures of the built-in label sets are
// drawn below it, in the text library (label_pictures.h, included here).
//
// It does not own the menus it points to (their registrars do), the family trees
// (menu_families.h builds and registers them), the key-wait loop that resolves F-keys, or the text
// box that shows the overflow texts (the error boxes). Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/key_queue.h"
#include "sysui/label_pictures.h"

// ---- Records -------------------------------------------------------------------------------

enum FkeyItemKind : int16_t {
    FKEY_KIND_EMPTY_MENU = -1,  // in the first item: the menu does not exist
    FKEY_KIND_OPEN_MENU = 0,    // open the menu whose id is the value
    FKEY_KIND_CHAR = 1,         // give the value as a character or token code
    FKEY_KIND_CONTROL = 2,      // give the value as a control code
    FKEY_KIND_NEXT_PAGE = 3,    // replace the current menu by the menu whose id is the value
};

constexpr int16_t FKEY_LABEL_EMPTY = 0;     // the F-key does nothing; picture 0 still drawn
constexpr int16_t FKEY_LABEL_END = 0x4000;  // neither this slot nor any later one is drawn
// In a token item (FKEY_KIND_CHAR): the label reads the token's display text.
constexpr int16_t FKEY_LABEL_TOKEN = 0x3FFF;

struct FkeyMenuItem {
    int16_t label;  // label code; -n in application menus: user label n (1..24)
    int16_t kind;   // FkeyItemKind
    int32_t value;
};
static_assert(sizeof(FkeyMenuItem) == 8);

constexpr int FKEY_SLOTS = 6;

struct FkeyMenu {
    FkeyMenuItem items[FKEY_SLOTS];  // F1 first
};
static_assert(sizeof(FkeyMenu) == 48);

// Menu id ranges and their owners.
constexpr int32_t FKEY_APP_FIRST = 0, FKEY_APP_LAST = 128;
constexpr int32_t FKEY_OPTN_FIRST = 129, FKEY_OPTN_LAST = 194;
constexpr int32_t FKEY_VARS_FIRST = 195, FKEY_VARS_LAST = 245;
constexpr int32_t FKEY_SHIFT_FIRST = 246, FKEY_SHIFT_LAST = 266;
constexpr int32_t FKEY_PRGM_FIRST = 267, FKEY_PRGM_LAST = 287;
constexpr int32_t FKEY_CLIP_FIRST = 288, FKEY_CLIP_LAST = 290;
constexpr int32_t FKEY_ALPHA_FIRST = 291, FKEY_ALPHA_LAST = 293;
constexpr int32_t FKEY_MENU_ID_LAST = 293;

// Menu stack entries that are not menu ids.
constexpr int32_t FKEY_STACK_END = -1;     // empty stack / the slot after the top
constexpr int32_t FKEY_LEVEL_MARKER = -2;  // starts a level; also "root reached"

constexpr int FKEY_STACK_SLOTS = 32;
constexpr int FKEY_BASE_SLOTS = 20;
constexpr int FKEY_USER_LABELS = 24;
constexpr int32_t FKEY_BAR_CONTENT_Y = 168;  // content row of the bar (screen row 192)

// The six families, in the order of FkeyFamilyState.
enum FkeyFamily : int {
    FKEY_FAMILY_PRGM = 0,
    FKEY_FAMILY_VARS = 1,
    FKEY_FAMILY_OPTN = 2,
    FKEY_FAMILY_ALPHA = 3,
    FKEY_FAMILY_SHIFT = 4,
    FKEY_FAMILY_CLIP = 5,
};
constexpr int FKEY_FAMILY_COUNT = 6;

struct FkeyFamilyState {
    int16_t words[FKEY_FAMILY_COUNT];  // PRGM, VARS, OPTN, ALPHA, SHIFT, CLIP
};
static_assert(sizeof(FkeyFamilyState) == 12);

// The family words (0: the family is off). KeyMask, the word beside them, is the key
// queue's (key_queue.h).
extern FkeyFamilyState fkey_family_words;
// While any bit is set the key wait leaves F-keys, OPTN, VARS, PRGM, CLIP, the catalogue and
// EXIT to its caller. Popups set 1 << popup level; other screens 0x80, 0x100, 0x1000, 0x2000.
extern uint16_t fkey_suspend_mask;

// The stack record (one global instance). Entries above the top hold FKEY_STACK_END, so a
// full stack is still ended by the two spare slots.
struct FkeyMenuStack {
    int32_t menus[FKEY_STACK_SLOTS + 2];
    int32_t base[FKEY_BASE_SLOTS + 1];
    int32_t base_count;  // 0..20
    uint8_t user_labels[FKEY_USER_LABELS][FKEY_LABEL_BYTES];
    uint8_t bar_enabled;  // 1 at start: the bar is drawn only while it is 1
    uint8_t label_ink;    // ColorCode of the set pixels of label pictures
    uint8_t reserved[2];
};
static_assert(sizeof(FkeyMenuStack) == 136 + 84 + 4 + 4608 + 4);
extern FkeyMenuStack fkey_menu_stack;

// ---- Registration ----------------------------------------------------------------------------

// Stores the pointer (not a copy) in the table of the id's range; null stores the shared empty
// menu. Ids outside 0..293 are ignored.
void fkey_register_menu(int32_t id, const FkeyMenu* menu);
// Copies the menu's 48 bytes into out and answers 1 when it exists; 0 otherwise (out left).
int fkey_get_menu_items(int32_t id, FkeyMenu* out);
// The application table's pointers of ids first..last (within 0..128) out to
// buffer[0..last-first] and back. A range outside 0..128 or reversed copies nothing.
void fkey_save_app_menus(int32_t first, int32_t last, const FkeyMenu** buffer);
void fkey_restore_app_menus(int32_t first, int32_t last, const FkeyMenu* const* buffer);

// A screen's keeping of the caller's key mask and, when it takes application menus over, of
// their pointers first..last (at most FKEY_KEEP_MENUS of them, all of 0..128): made where the
// screen starts, it gives them back on every way out of the scope, the menus first and then the
// mask, as the screens put them back by hand.
constexpr int32_t FKEY_KEEP_MENUS = FKEY_APP_LAST - FKEY_APP_FIRST + 1;
class FkeyScreenKeep {
  public:
    FkeyScreenKeep() = default;
    FkeyScreenKeep(int32_t first_menu, int32_t last_menu);
    ~FkeyScreenKeep();
    FkeyScreenKeep(const FkeyScreenKeep&) = delete;
    FkeyScreenKeep& operator=(const FkeyScreenKeep&) = delete;

    // Gives the menus and the mask back now, for a screen that must have them in place before
    // what it does next on its way out; the end of the scope then gives back nothing.
    void give_back();

  private:
    bool given_back_ = false;
    KeyMask mask_ = key_mask;
    int32_t first_ = 0;
    int32_t last_ = -1;  // no menus kept
    const FkeyMenu* menus_[FKEY_KEEP_MENUS] = {};
};

void fkey_save_family_state(FkeyFamilyState* record);
// Calls the six family builders with the saved words, PRGM, VARS, OPTN, ALPHA, SHIFT, CLIP.
void fkey_restore_family_state(const FkeyFamilyState* record);

// What FkeyMenusKept gives back besides the application menus.
enum class FkeyKept : uint8_t {
    menus_and_families,  // the six families too, rebuilt from their words after the menus
    app_menus,           // nothing else: the screen leaves the families as it found them
    families,            // the families alone, for a screen that takes no application menu over
};

// A screen's keeping of the F-key menus it takes over: the application menus first..last (at
// most FKEY_KEEP_MENUS of them) and, unless told otherwise, the six families' words. Made where
// the screen starts, before it registers menus of its own, it gives them back on every way out
// of the scope (the families rebuilt from their words after the application menus), in place of
// the save and restore pairs a screen would write by hand. The key mask is the screen's own
// affair (FkeyScreenKeep).
class FkeyMenusKept {
  public:
    FkeyMenusKept(int32_t first_menu, int32_t last_menu,
                  FkeyKept kept = FkeyKept::menus_and_families);
    // FkeyKept::families: the families without any application menu.
    explicit FkeyMenusKept(FkeyKept kept);
    ~FkeyMenusKept();
    FkeyMenusKept(const FkeyMenusKept&) = delete;
    FkeyMenusKept& operator=(const FkeyMenusKept&) = delete;

    // Gives everything back now, for a screen that must have the caller's menus in place before
    // what it does next on its way out (a redraw, a status change, an error box); the end of
    // the scope then gives back nothing. A second call does nothing.
    void give_back();

  private:
    FkeyFamilyState family_{};
    int32_t first_;
    int32_t last_;
    bool families_;
    bool given_back_ = false;
    const FkeyMenu* menus_[FKEY_KEEP_MENUS] = {};
};

// The family word of a family (0: off, its key opens no menu); builders set it first thing.
int16_t fkey_family_word(int family);
void fkey_set_family_word(int family, int16_t word);

// Runs the family's builder (menu_families.h) with the word: it records the word and registers
// the menus of that variant.
void fkey_build_family(int family, int32_t word);

// Copies 192 bytes into user label n; n outside 1..24 does nothing.
void fkey_set_user_label(int32_t n, const uint8_t* picture);

// ---- Menu stack -------------------------------------------------------------------------------

// On a full stack the overflow box is shown and nothing changes.
void fkey_push_menu(int32_t id);
// The top entry (a marker gives -2), -1 on an empty stack.
int32_t fkey_current_menu();
// Removes and answers the top entry (-1 when empty); a removed marker pops the base stack too.
int32_t fkey_pop_menu();
// Removes and answers the top entry unless it is its level's root (then -2, nothing removed);
// -1 on an empty stack.
int32_t fkey_pop_submenu();
// Cuts the stack back to the root of the current level.
void fkey_back_to_level_root();
// Removes top entries while the top lies in first..last; answers the new top.
int32_t fkey_pop_menus_in_range(int32_t first, int32_t last);
int32_t fkey_pop_alpha_menus();
// Puts a marker on top and answers its slot; on a full stack as fkey_push_menu (answers -1).
int32_t fkey_push_level_marker();
void fkey_clear_menu_stack();
// The number of entries on the menu stack, markers included.
int32_t fkey_menu_stack_depth();

// ---- Levels and base menus ----------------------------------------------------------------------

void fkey_open_level(int32_t id);
void fkey_close_level();
void fkey_push_base_menu(int32_t id);
void fkey_pop_base_menu();
void fkey_replace_base_menu(int32_t id);
void fkey_set_level_menu(int32_t id, int replace_bottom);
void fkey_set_level_menu_bottom(int32_t id);
void fkey_reset_level_to_base();
void fkey_reset_to_base();
// The top of the base stack, 0 when it is empty.
int32_t fkey_current_base_menu();
int32_t fkey_base_count();
void fkey_clear_base_stack();
// Application ids 0..127 null, base count 0, suspend mask 0, bar enabled, family words and
// key_mask 0; the menu stack is not touched.
void fkey_reset_all();
// fkey_reset_all, CLIP built with 1, both stacks emptied, then OPTN, VARS, SHIFT, PRGM and
// ALPHA built with 0.
void fkey_reset_menus();

// The menu the bar and the key wait act on: the top of the stack, else the current base menu.
int32_t fkey_effective_menu();

// ---- Suspend mask and bar
// -------------------------------------------------------------------------

uint16_t fkey_suspend(uint16_t bits);  // answers the bits
void fkey_resume(uint16_t bits);
void fkey_clear_suspend_mask();
int fkey_is_suspended();
uint16_t fkey_get_suspend_mask();

void fkey_set_bar_hidden(int hidden);
// Mode 0 ink := 0, mode 2 ink := ink, other modes change nothing; answers the ink.
uint8_t fkey_label_style(int mode, uint8_t ink);
// One 64 x 24 one-bit picture in slot 0..5 (other slots or a null picture draw nothing).
void fkey_draw_label(int32_t slot, const uint8_t* picture);
// The labels of the current menu; slots not drawn keep what the screen shows.
void fkey_draw_bar();
// Opens menu 246 when the SHIFT family is on.
void fkey_open_shift_menu();
// When the CLIP family is on: back to the level root, then menu 288.
void fkey_open_clip_menu();

// ---- Overflow box -------------------------------------------------------------------------------

// A refused push shows the overflow text in the error box's text box of this size (err_text_box),
// which waits for EXIT.
constexpr int FKEY_OVERFLOW_BOX_SIZE = 4;
// The overflow text into out (at least 48 bytes, terminated): base 0 "Function Menu", else
// "BaseFunc Menu". Answers its length in bytes.
int32_t fkey_overflow_text(int base, uint8_t* out);

// ---- Tests -----------------------------------------------------------------------------------

// Everything to its start state: stacks empty, all tables null, user labels blank, bar
// enabled, ink 0, suspend mask and family words 0, no family builds logged, no text box.
void fkey_reset_state();
// One run of a family's builder through fkey_build_family: the family and the word.
struct FkeyFamilyBuild {
    int32_t family;
    int32_t word;
};
constexpr size_t FKEY_FAMILY_BUILDS_KEPT = 32;
// The builds since fkey_reset_state or fkey_family_builds_clear, oldest first: the first
// FKEY_FAMILY_BUILDS_KEPT of them (a test sees which families were built, in which order).
std::vector<FkeyFamilyBuild> fkey_family_builds();
void fkey_family_builds_clear();
