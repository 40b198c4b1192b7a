// Function-key menus: registration tables, the menu and base-menu stacks, the suspend mask, the
// family words, the user labels and the bar.
#include "sysui/fkey_menu.h"

#include <cassert>
#include <cstring>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/token_text.h"
#include "sysui/error_box.h"
#include "sysui/menu_families.h"
#include "sysui/messages.h"

namespace {
// Start state: both stacks empty, the bar enabled, ink 0.
constexpr FkeyMenuStack initial_stack() {
    FkeyMenuStack s{};
    // The zeroed record would read as a stack full of menu 0, a valid id, so the end marks must be
    // in place before depth() counts. The base stack has its own count and needs no marks.
    for (int32_t& slot : s.menus) slot = FKEY_STACK_END;
    s.bar_enabled = 1;
    return s;
}
}  // namespace

FkeyMenuStack fkey_menu_stack = initial_stack();
FkeyFamilyState fkey_family_words;
uint16_t fkey_suspend_mask;

namespace {

// One table for all ranges: each range's owner registers into its own ids.
const FkeyMenu* menu_table[FKEY_MENU_ID_LAST + 1];

// The one shared empty menu that a null registration points to.
constexpr FkeyMenuItem kEmptyItem{0, FKEY_KIND_EMPTY_MENU, 0};
constexpr FkeyMenu kEmptyMenu{
    {kEmptyItem, kEmptyItem, kEmptyItem, kEmptyItem, kEmptyItem, kEmptyItem}};

// The builders of the families, in FkeyFamily order.
using FamilyBuilder = int (*)(int32_t word);
constexpr FamilyBuilder kBuilders[FKEY_FAMILY_COUNT] = {
    fkey_set_prgm_menus, fkey_set_vars_menus,       fkey_set_optn_menus,
    fkey_set_alpha_menu, fkey_set_shift_menus_word, fkey_set_clip_menu,
};

// The first builds since the last clear, for the tests (fkey_family_builds).
struct FamilyBuildLog {
    FkeyFamilyBuild builds[FKEY_FAMILY_BUILDS_KEPT];
    size_t count;
};
FamilyBuildLog build_log{};

int32_t* const menus = fkey_menu_stack.menus;

int32_t depth() {
    // The depth is not stored but counted up to the first end mark, level markers included: {5,
    // -2, 9, -1, ...} gives 3.
    int32_t n = 0;
    while (n < FKEY_STACK_SLOTS && menus[n] != FKEY_STACK_END) ++n;
    return n;
}

// Everything from slot n upward becomes the end mark.
void cut_to(int32_t n) {
    // Every slot above the cut is cleared, the two spare ones too. A push writes a single slot, so
    // an old id left above it would count as part of the stack again.
    for (int32_t i = n; i < FKEY_STACK_SLOTS + 2; ++i) menus[i] = FKEY_STACK_END;
}

// Slot of the last marker, -1 when there is none.
int32_t last_marker() {
    // The search runs from the top down, so with nested levels it finds the innermost one.
    for (int32_t i = depth() - 1; i >= 0; --i) {
        if (menus[i] == FKEY_LEVEL_MARKER) return i;
    }
    return -1;
}

// The root slot of the current level: after the last marker, else the bottom slot.
int32_t root_slot() {
    // Without a marker this is -1 + 1 = 0. In {5, -2, 9, 12} the marker is in slot 1 and the root
    // in slot 2. Directly after a marker is pushed, the root slot equals depth() and is still
    // empty.
    return last_marker() + 1;
}

bool stack_full() {
    return depth() >= FKEY_STACK_SLOTS;
}

void show_overflow(int base) {
    // The longest text takes 41 bytes and its end mark, so 48 are enough; a longer wording in
    // fkey_overflow_text has to fit here too.
    uint8_t text[48];
    fkey_overflow_text(base, text);
    (void)err_text_box(FKEY_OVERFLOW_BOX_SIZE, text);
}

bool family_on(int family) {
    return fkey_family_words.words[family] != 0;
}

}  // namespace

// ---- Registration ------------------------------------------------------------------------------

void fkey_register_menu(int32_t id, const FkeyMenu* menu) {
    if (id < 0 || id > FKEY_MENU_ID_LAST) return;
    // A null registration differs from an id that was never registered: fkey_get_menu_items
    // refuses both, but fkey_draw_bar stops at the empty menu's kind in the SHIFT to ALPHA ranges,
    // while a null table entry gives slots with label 0.
    menu_table[id] = menu != nullptr ? menu : &kEmptyMenu;
}

int fkey_get_menu_items(int32_t id, FkeyMenu* out) {
    if (id < 0 || id > FKEY_MENU_ID_LAST) return 0;
    const FkeyMenu* menu = menu_table[id];
    if (menu == nullptr || menu->items[0].kind == FKEY_KIND_EMPTY_MENU) return 0;
    std::memcpy(out, menu, sizeof(FkeyMenu));
    return 1;
}

void fkey_save_app_menus(int32_t first, int32_t last, const FkeyMenu** buffer) {
    // A bad range is refused whole, not clipped. The keepers count on this: their "no menus" range
    // 0..-1 is reversed and so copies nothing in either direction.
    if (first < FKEY_APP_FIRST || last > FKEY_APP_LAST || first > last) return;
    for (int32_t id = first; id <= last; ++id) buffer[id - first] = menu_table[id];
}

void fkey_restore_app_menus(int32_t first, int32_t last, const FkeyMenu* const* buffer) {
    if (first < FKEY_APP_FIRST || last > FKEY_APP_LAST || first > last) return;
    for (int32_t id = first; id <= last; ++id) menu_table[id] = buffer[id - first];
}

FkeyScreenKeep::FkeyScreenKeep(int32_t first_menu, int32_t last_menu)
    : first_(first_menu), last_(last_menu) {
    assert(last_ - first_ < FKEY_KEEP_MENUS);
    // Where assert is compiled out, the range is still cut to the size of menus_: 0..200 becomes
    // 0..128. The key mask was already taken by the initialiser of mask_, before this body runs.
    if (last_ - first_ >= FKEY_KEEP_MENUS) last_ = first_ + FKEY_KEEP_MENUS - 1;
    fkey_save_app_menus(first_, last_, menus_);
}

FkeyScreenKeep::~FkeyScreenKeep() {
    give_back();
}

void FkeyScreenKeep::give_back() {
    if (given_back_) return;
    // The flag makes an early call final: the destructor must not put the old pointers and mask
    // over what has been set since.
    given_back_ = true;
    fkey_restore_app_menus(first_, last_, menus_);
    key_mask = mask_;
}

FkeyMenusKept::FkeyMenusKept(int32_t first_menu, int32_t last_menu, FkeyKept kept)
    : first_(first_menu), last_(last_menu), families_(kept == FkeyKept::menus_and_families) {
    assert(last_ - first_ < FKEY_KEEP_MENUS);
    if (last_ - first_ >= FKEY_KEEP_MENUS) last_ = first_ + FKEY_KEEP_MENUS - 1;
    if (families_) fkey_save_family_state(&family_);
    fkey_save_app_menus(first_, last_, menus_);
}

// Delegates with the empty range 0..-1, so no application menu is saved. The kind is turned into
// menus_and_families because that is the value that sets families_.
FkeyMenusKept::FkeyMenusKept(FkeyKept kept)
    : FkeyMenusKept(0, -1, kept == FkeyKept::families ? FkeyKept::menus_and_families : kept) {
    assert(kept == FkeyKept::families);
}

FkeyMenusKept::~FkeyMenusKept() {
    give_back();
}

void FkeyMenusKept::give_back() {
    if (given_back_) return;
    given_back_ = true;
    fkey_restore_app_menus(first_, last_, menus_);
    if (families_) fkey_restore_family_state(&family_);
}

void fkey_save_family_state(FkeyFamilyState* record) {
    *record = fkey_family_words;
}

void fkey_restore_family_state(const FkeyFamilyState* record) {
    const FkeyFamilyState saved = *record;  // a builder may write the words it is given
    // Writing the words back would not be enough: the menus registered for each family are not
    // part of the record, so each builder runs again to register the variant its word selects.
    for (int family = 0; family < FKEY_FAMILY_COUNT; ++family) {
        fkey_build_family(family, saved.words[family]);
    }
}

int16_t fkey_family_word(int family) {
    if (family < 0 || family >= FKEY_FAMILY_COUNT) return 0;
    return fkey_family_words.words[family];
}

void fkey_set_family_word(int family, int16_t word) {
    if (family < 0 || family >= FKEY_FAMILY_COUNT) return;
    fkey_family_words.words[family] = word;
}

void fkey_build_family(int family, int32_t word) {
    if (family < 0 || family >= FKEY_FAMILY_COUNT) return;
    // The entry is logged before the builder runs, so the log shows the order in which builds
    // start. Once it is full, later builds still run but are not recorded.
    if (build_log.count < FKEY_FAMILY_BUILDS_KEPT) {
        build_log.builds[build_log.count++] = FkeyFamilyBuild{family, word};
    }
    (void)kBuilders[family](word);
}

void fkey_set_user_label(int32_t n, const uint8_t* picture) {
    if (n < 1 || n > FKEY_USER_LABELS || picture == nullptr) return;
    // The picture is copied, so the caller may reuse its buffer. Labels count from 1: label 24 is
    // stored at index 23, and a menu item refers to it as -24.
    std::memcpy(fkey_menu_stack.user_labels[n - 1], picture, FKEY_LABEL_BYTES);
}

// ---- Menu stack --------------------------------------------------------------------------------

void fkey_push_menu(int32_t id) {
    const int32_t n = depth();
    if (n >= FKEY_STACK_SLOTS) {
        show_overflow(0);
        return;
    }
    // One write is enough, since the slot above already holds the end mark. The id is not checked
    // here; fkey_draw_bar treats one outside the table as having no menu.
    menus[n] = id;
}

int32_t fkey_current_menu() {
    const int32_t n = depth();
    return n == 0 ? FKEY_STACK_END : menus[n - 1];
}

int32_t fkey_pop_menu() {
    const int32_t n = depth();
    if (n == 0) return FKEY_STACK_END;
    const int32_t top = menus[n - 1];
    cut_to(n - 1);
    // The marker has already been cut off, so fkey_pop_base_menu looks for the next lower one.
    // With a single level, {5, -2} becomes {5} and the base stack loses its top entry, unless that
    // is the last.
    if (top == FKEY_LEVEL_MARKER) fkey_pop_base_menu();
    return top;
}

// In {5, -2, 9, 12} the root slot is 2, so 12 is removed; in {5, -2, 9} the top is the root itself
// and stays.
int32_t fkey_pop_submenu() {
    const int32_t n = depth();
    if (n == 0) return FKEY_STACK_END;
    // A marker on top (a level without its root yet) is not a submenu either.
    if (n - 1 <= root_slot()) return FKEY_LEVEL_MARKER;
    const int32_t top = menus[n - 1];
    cut_to(n - 1);
    return top;
}

void fkey_back_to_level_root() {
    const int32_t root = root_slot();
    // The root is kept: {5, -2, 9, 12, 14} becomes {5, -2, 9}.
    if (depth() > root + 1) cut_to(root + 1);
}

int32_t fkey_pop_menus_in_range(int32_t first, int32_t last) {
    // Menu ids start at 0 and a marker is -2, so with a range of menu ids the loop stops at the
    // start of the level and cannot reach the screen below.
    for (int32_t n = depth(); n > 0 && menus[n - 1] >= first && menus[n - 1] <= last; --n) {
        cut_to(n - 1);
    }
    return fkey_current_menu();
}

int32_t fkey_pop_alpha_menus() {
    return fkey_pop_menus_in_range(FKEY_ALPHA_FIRST, FKEY_ALPHA_LAST);
}

int32_t fkey_push_level_marker() {
    const int32_t n = depth();
    if (n >= FKEY_STACK_SLOTS) {
        show_overflow(0);
        return -1;
    }
    menus[n] = FKEY_LEVEL_MARKER;
    return n;
}

void fkey_clear_menu_stack() {
    cut_to(0);
}

int32_t fkey_menu_stack_depth() {
    return depth();
}

// ---- Levels and base menus
// -----------------------------------------------------------------------

void fkey_open_level(int32_t id) {
    // Without its marker the level would swallow the screen below: stop at the first overflow.
    if (fkey_push_level_marker() < 0) return;
    // Marker first, then root: with {5} on both stacks, opening 9 gives the menus {5, -2, 9} and
    // the bases {5, 9}.
    fkey_push_base_menu(id);
}

void fkey_close_level() {
    const int32_t marker = last_marker();
    // A marker in slot 0 has no screen beneath it to return to, so that level stays open, as does
    // a stack without markers.
    if (marker <= 0) return;
    // The marker goes as well: {5, -2, 9, 12} becomes {5}. fkey_pop_base_menu cuts one slot higher
    // and leaves the marker for a new root.
    cut_to(marker);
    if (fkey_menu_stack.base_count > 1) --fkey_menu_stack.base_count;
}

void fkey_push_base_menu(int32_t id) {
    if (fkey_menu_stack.base_count >= FKEY_BASE_SLOTS) {
        show_overflow(1);
        return;
    }
    // Both stacks or neither: a base entry without its menu would unbalance the levels.
    if (stack_full()) {
        show_overflow(0);
        return;
    }
    // Both limits were checked above, so the push that follows cannot be refused and the two
    // stacks stay in step.
    fkey_menu_stack.base[fkey_menu_stack.base_count++] = id;
    fkey_push_menu(id);
}

void fkey_pop_base_menu() {
    // The bottom base entry is kept, so a screen always has a base to fall back on once one was
    // pushed.
    if (fkey_menu_stack.base_count > 1) --fkey_menu_stack.base_count;
    const int32_t marker = last_marker();
    if (marker >= 0) cut_to(marker + 1);
}

namespace {
// The top base entry becomes id; with an empty base stack id becomes its only entry.
void set_current_base(int32_t id) {
    if (fkey_menu_stack.base_count < 1) fkey_menu_stack.base_count = 1;
    fkey_menu_stack.base[fkey_menu_stack.base_count - 1] = id;
}
}  // namespace

void fkey_replace_base_menu(int32_t id) {
    // Cutting first makes the push land in the root slot: {5, -2, 9, 12} with id 20 becomes {5,
    // -2, 20}. fkey_set_level_menu changes the root but keeps the submenus above it.
    cut_to(root_slot());
    fkey_push_menu(id);
    set_current_base(id);
}

void fkey_set_level_menu(int32_t id, int replace_bottom) {
    int32_t marker = last_marker();
    // Treating a marker in slot 0 as absent makes slot 0 the root, so the id overwrites the
    // marker: {-2, 9} with id 20 becomes {20, 9}. Without replace_bottom it becomes {-2, 20}.
    if (replace_bottom != 0 && marker == 0) marker = -1;
    const int32_t root = marker + 1;
    // A marker in the last regular slot, 31, would put the root in slot 32, a spare one that must
    // keep its end mark.
    if (root >= FKEY_STACK_SLOTS) {
        show_overflow(0);
        return;
    }
    menus[root] = id;  // on an empty stack (or a bare marker) this is a push
    set_current_base(id);
}

void fkey_set_level_menu_bottom(int32_t id) {
    fkey_set_level_menu(id, 1);
}

void fkey_reset_level_to_base() {
    if (depth() == 0) return;
    cut_to(root_slot());
    // With bases {5, 9}, the stack {5, -2, 9, 12} returns to {5, -2, 9}. With no base entry the
    // level is left without a root.
    if (fkey_menu_stack.base_count > 0) fkey_push_menu(fkey_current_base_menu());
}

void fkey_reset_to_base() {
    if (fkey_menu_stack.base_count <= 0) {
        fkey_reset_all();
        return;
    }
    cut_to(0);
    // All levels are dropped at once: menus {5, -2, 9} with bases {5, 9} become {5} and {5}.
    menus[0] = fkey_menu_stack.base[0];
    fkey_menu_stack.base_count = 1;
}

int32_t fkey_current_base_menu() {
    const int32_t n = fkey_menu_stack.base_count;
    return n > 0 ? fkey_menu_stack.base[n - 1] : 0;
}

int32_t fkey_base_count() {
    return fkey_menu_stack.base_count;
}

void fkey_clear_base_stack() {
    fkey_menu_stack.base_count = 0;
}

void fkey_reset_all() {
    for (int32_t id = 0; id < FKEY_APP_LAST; ++id) menu_table[id] = nullptr;
    fkey_menu_stack.base_count = 0;
    fkey_suspend_mask = 0;
    fkey_menu_stack.bar_enabled = 1;
    // The family menus stay registered; the zero words are what keeps fkey_open_shift_menu and
    // fkey_open_clip_menu from opening them.
    fkey_family_words = FkeyFamilyState{};
    key_mask = 0;
}

void fkey_reset_menus() {
    fkey_reset_all();
    // This has to come after fkey_reset_all, which would set the CLIP word back to 0.
    fkey_build_family(FKEY_FAMILY_CLIP, 1);
    fkey_clear_menu_stack();
    fkey_clear_base_stack();
    fkey_build_family(FKEY_FAMILY_OPTN, 0);
    fkey_build_family(FKEY_FAMILY_VARS, 0);
    fkey_build_family(FKEY_FAMILY_SHIFT, 0);
    fkey_build_family(FKEY_FAMILY_PRGM, 0);
    fkey_build_family(FKEY_FAMILY_ALPHA, 0);
}

// Unlike fkey_current_menu, this does not answer -1 on an empty stack: with both stacks empty it
// gives 0, the first application menu. A marker on top still gives -2.
int32_t fkey_effective_menu() {
    const int32_t n = depth();
    return n > 0 ? menus[n - 1] : fkey_current_base_menu();
}

// ---- Suspend mask and bar
// --------------------------------------------------------------------------

uint16_t fkey_suspend(uint16_t bits) {
    // The mask holds bits, not counts: if two screens set the same bit, the first fkey_resume
    // clears it for both, so nested users need bits of their own.
    fkey_suspend_mask |= bits;
    return bits;
}

void fkey_resume(uint16_t bits) {
    // Other holders' bits survive: 0x0081 with 0x0080 resumed leaves 0x0001, and the F-keys stay
    // suspended.
    fkey_suspend_mask &= static_cast<uint16_t>(~bits);
}

void fkey_clear_suspend_mask() {
    fkey_suspend_mask = 0;
}

int fkey_is_suspended() {
    return fkey_suspend_mask != 0 ? 1 : 0;
}

uint16_t fkey_get_suspend_mask() {
    return fkey_suspend_mask;
}

void fkey_set_bar_hidden(int hidden) {
    // Nothing is erased or redrawn here; the flag takes effect at the next fkey_draw_bar.
    fkey_menu_stack.bar_enabled = hidden != 0 ? 0 : 1;
}

uint8_t fkey_label_style(int mode, uint8_t ink) {
    // The ink stays in the stack record and applies to every label drawn afterwards, until it is
    // changed or the state is reset.
    if (mode == 0) fkey_menu_stack.label_ink = 0;
    if (mode == 2) fkey_menu_stack.label_ink = ink;
    return fkey_menu_stack.label_ink;
}

void fkey_draw_label(int32_t slot, const uint8_t* picture) {
    if (slot < 0 || slot >= FKEY_SLOTS || picture == nullptr) return;
    BitmapRecord record{};
    // Slots lie side by side: slot 5 starts at x = 320 and ends before 384.
    record.x = FKEY_LABEL_WIDTH * slot;
    record.y = FKEY_BAR_CONTENT_Y;
    record.width = FKEY_LABEL_WIDTH;
    record.height = FKEY_LABEL_HEIGHT;
    record.pixel_type = BITMAP_MONO;
    record.data = picture;
    // The low byte carries the ink, cut to its low four bits, and the high byte COLOR_WHITE.
    record.colour_pair =
        static_cast<uint16_t>((fkey_menu_stack.label_ink & 0x0F) | COLOR_WHITE << 8);
    record.transparent = COLOR_NONE;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    record.blend = 0;
    disp_bitmap_draw_content(&record);
}

namespace {

// The label of a token item: its display text without the blank that follows it.
const uint8_t* token_label(int32_t slot, int32_t token) {
    // One static picture per slot, so the returned pointer outlives the call and the labels of one
    // bar do not overwrite each other. The next token label in the same slot replaces it.
    static uint8_t pictures[FKEY_SLOTS][FKEY_LABEL_BYTES];
    uint8_t text[TOKEN_TEXT_BUFFER] = {};
    (void)tok_text(text, static_cast<uint32_t>(token));
    for (size_t n = std::strlen(reinterpret_cast<char*>(text)); n > 0 && text[n - 1] == ' '; --n) {
        text[n - 1] = 0;
    }
    fkey_label_render(reinterpret_cast<const char*>(text), pictures[slot]);
    return pictures[slot];
}

}  // namespace

void fkey_draw_bar() {
    const int32_t m = fkey_effective_menu();
    // A marker (-2) on top fails this test, so it is not used as a table index; each slot then
    // takes the default item with label 0.
    const bool known = m >= 0 && m <= FKEY_MENU_ID_LAST;
    const FkeyMenu* menu = known ? menu_table[m] : nullptr;
    const bool app = m >= FKEY_APP_FIRST && m <= FKEY_APP_LAST;
    // This span runs from 246 to 293 and so takes in the SHIFT, PRGM, CLIP and ALPHA menus. In
    // them an item of the empty kind ends the bar, as FKEY_LABEL_END does in any menu.
    const bool kind_ends = m >= FKEY_SHIFT_FIRST && m <= FKEY_ALPHA_LAST;
    for (int32_t slot = 0; slot < FKEY_SLOTS; ++slot) {
        FkeyMenuItem item{0, 0, 0};
        if (menu != nullptr) item = menu->items[slot];
        if (kind_ends && item.kind == FKEY_KIND_EMPTY_MENU) return;
        if (item.label == FKEY_LABEL_END) return;
        const uint8_t* picture = nullptr;
        if (app && item.label < 0) {
            // Label -3 selects user label 3 at index 2. A number above 24 leaves the picture null
            // and the slot undrawn.
            const int32_t n = -item.label;
            if (n <= FKEY_USER_LABELS) picture = fkey_menu_stack.user_labels[n - 1];
        } else if (item.label == FKEY_LABEL_TOKEN && item.kind == FKEY_KIND_CHAR) {
            picture = token_label(slot, item.value);
        } else if (fkey_get_label_bitmap(item.label, &picture) == 0) {
            picture = nullptr;
        }
        if (picture != nullptr && fkey_menu_stack.bar_enabled == 1) fkey_draw_label(slot, picture);
    }
}

void fkey_open_shift_menu() {
    if (family_on(FKEY_FAMILY_SHIFT)) fkey_push_menu(FKEY_SHIFT_FIRST);
}

void fkey_open_clip_menu() {
    if (!family_on(FKEY_FAMILY_CLIP)) return;
    // Submenus are dropped first, so CLIP sits directly on the root: {5, 12} becomes {5, 288}.
    // SHIFT goes on top of whatever is open: {5, 12, 246}.
    fkey_back_to_level_root();
    fkey_push_menu(FKEY_CLIP_FIRST);
}

// ---- Overflow box
// ----------------------------------------------------------------------------------

int32_t fkey_overflow_text(int base, uint8_t* out) {
    int32_t n = 0;
    // Two-byte codes are stored high byte first.
    auto put2 = [&](uint16_t c) {
        out[n++] = static_cast<uint8_t>(c >> 8);
        out[n++] = static_cast<uint8_t>(c);
    };
    auto puts = [&](const char* s) {
        while (*s != '\0') out[n++] = static_cast<uint8_t>(*s++);
    };
    // Two cell-forward codes move the text inside the box frame on each line.
    put2(0xF9C9);
    put2(0xF9C9);
    puts(base != 0 ? "BaseFunc Menu" : "Function Menu");
    put2(0xF9CA);
    put2(0xF9CD);
    put2(0xF9C9);
    put2(0xF9C9);
    puts(" Stack Overflow!");
    out[n] = 0;
    return n;
}

// ---- Tests
// ------------------------------------------------------------------------------------------

void fkey_reset_state() {
    // Clears the family ranges too, which fkey_reset_all leaves registered. key_mask is not
    // changed here.
    for (auto& p : menu_table) p = nullptr;
    fkey_menu_stack = initial_stack();
    fkey_family_words = FkeyFamilyState{};
    fkey_suspend_mask = 0;
    fkey_family_builds_clear();
}

std::vector<FkeyFamilyBuild> fkey_family_builds() {
    // The result is a copy, so it stays valid after the log is cleared or filled again.
    return {build_log.builds, build_log.builds + build_log.count};
}

void fkey_family_builds_clear() {
    build_log.count = 0;
}
