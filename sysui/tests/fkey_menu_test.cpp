// Function-key menus: the menu stack with its levels, the base-menu stack, registration, the
// family words, the suspend mask, the bar drawn into display memory and the generated label
// pictures.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/tests/display_dump.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/messages.h"
#include "testsupport/key_script.h"
#include "testsupport/screen.h"

namespace {

// ---- Helpers -----------------------------------------------------------------------------------

std::vector<int32_t> stack_entries() {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < fkey_menu_stack_depth(); ++i) v.push_back(fkey_menu_stack.menus[i]);
    return v;
}

// Builds a menu stack entry by entry; markers through fkey_push_level_marker.
void set_stack(const std::vector<int32_t>& entries) {
    fkey_clear_menu_stack();
    for (int32_t e : entries) {
        if (e == FKEY_LEVEL_MARKER) {
            fkey_push_level_marker();
        } else {
            fkey_push_menu(e);
        }
    }
}

void set_base(const std::vector<int32_t>& entries) {
    fkey_menu_stack.base_count = static_cast<int32_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) fkey_menu_stack.base[i] = entries[i];
}

std::vector<int32_t> base_entries() {
    return std::vector<int32_t>(fkey_menu_stack.base,
                                fkey_menu_stack.base + fkey_menu_stack.base_count);
}

// The overflow boxes shown: the display each time a box waited for its key (the host's report of
// an empty key queue), which the host then answers with a scripted EXIT.
std::vector<Screen> boxes;
HeadlessHost& host() {
    static HeadlessHost h;
    return h;
}
// EXIT for each of the next n boxes.
void close_boxes(int n) {
    host().script_keys(key_script(std::vector<int32_t>(static_cast<size_t>(n), KEY_CTRL_EXIT)));
}

std::string overflow_text(const char* name) {
    return std::string("\xF9\xC9\xF9\xC9") + name + "\xF9\xCA\xF9\xCD\xF9\xC9\xF9\xC9" +
           " Stack Overflow!";
}

// The display while a text box of size 4 shows the overflow text of name, on a display as the
// fixture leaves it.
Screen overflow_box(const char* name) {
    disp_reset();
    close_boxes(1);
    (void)err_text_box(4, reinterpret_cast<const uint8_t*>(overflow_text(name).c_str()));
    Screen shown = boxes.empty() ? Screen{} : boxes.back();
    boxes.clear();
    disp_reset();
    return shown;
}

FkeyMenu menu_of(std::initializer_list<FkeyMenuItem> items) {
    FkeyMenu m{};
    size_t i = 0;
    for (const FkeyMenuItem& it : items) m.items[i++] = it;
    return m;
}

class FkeyFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        host().attach();
        host().set_key_sink(key_queue_host_put);
        host().set_key_report_observer([](const HostMessage& m) {
            if (m.id == HOST_MSG_KEY_QUEUE_EMPTY) boxes.push_back(snapshot());
        });
    }
    void TearDown() override {
        dump_display_for_review();
        host().set_key_report_observer(nullptr);
        host().detach();
        reset();
    }
    static void reset() {
        fkey_reset_state();
        key_queue_reset();
        disp_reset();
        msg_reset();
        boxes.clear();
    }
};

using FkeyMenuStackOps = FkeyFixture;
using FkeyMenuLevels = FkeyFixture;
using FkeyMenuRegistry = FkeyFixture;
using FkeyMenuFamilies = FkeyFixture;
using FkeyMenuBar = FkeyFixture;
using FkeyMenuLabels = FkeyFixture;

// ---- Menu stack --------------------------------------------------------------------------------

TEST_F(FkeyMenuStackOps, StartsEmptyWithMenuZeroCurrent) {
    FkeyMenuStack& s = fkey_menu_stack;
    fkey_reset_state();
    EXPECT_EQ(fkey_current_menu(), -1);
    EXPECT_EQ(fkey_effective_menu(), 0);
    EXPECT_EQ(s.bar_enabled, 1);
    EXPECT_EQ(s.label_ink, 0);
    EXPECT_EQ(fkey_pop_menu(), -1);
    EXPECT_EQ(fkey_pop_submenu(), -1);
}

TEST_F(FkeyMenuStackOps, SubmenuPopStopsAtTheLevelRoot) {
    set_stack({100, FKEY_LEVEL_MARKER, 5, 7});
    EXPECT_EQ(fkey_current_menu(), 7);
    EXPECT_EQ(fkey_pop_submenu(), 7);
    EXPECT_EQ(fkey_pop_submenu(), -2);
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{100, -2, 5}));

    set_stack({100, FKEY_LEVEL_MARKER, 5, 7, 8});
    fkey_back_to_level_root();
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{100, -2, 5}));

    // Without a marker the bottom entry is the root.
    set_stack({3, 4, 5});
    EXPECT_EQ(fkey_pop_submenu(), 5);
    fkey_back_to_level_root();
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{3}));
    EXPECT_EQ(fkey_pop_submenu(), -2);

    // A level that has only its marker has no submenu to give.
    set_stack({100, FKEY_LEVEL_MARKER});
    EXPECT_EQ(fkey_pop_submenu(), -2);
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{100, -2}));
}

TEST_F(FkeyMenuStackOps, PopMenuOfAMarkerPopsTheBaseStack) {
    set_stack({100, FKEY_LEVEL_MARKER});
    set_base({100, 5});
    EXPECT_EQ(fkey_pop_menu(), -2);
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{100}));
    EXPECT_EQ(base_entries(), (std::vector<int32_t>{100}));
    // A plain entry leaves the base stack alone.
    EXPECT_EQ(fkey_pop_menu(), 100);
    EXPECT_EQ(base_entries(), (std::vector<int32_t>{100}));
}

TEST_F(FkeyMenuStackOps, PopsMenusInARange) {
    struct Case {
        std::vector<int32_t> stack;
        int32_t first, last;
        int32_t top;
        std::vector<int32_t> left;
    } cases[] = {
        {{5, 291, 292}, 291, 293, 5, {5}},
        {{291, 5, 292}, 291, 293, 5, {291, 5}},
        {{291, 292}, 291, 293, -1, {}},
        {{5, 7}, 291, 293, 7, {5, 7}},
        {{5, -2, 130, 131}, 129, 194, -2, {5, -2}},
    };
    for (const Case& c : cases) {
        set_stack(c.stack);
        EXPECT_EQ(fkey_pop_menus_in_range(c.first, c.last), c.top);
        EXPECT_EQ(stack_entries(), c.left);
    }
    set_stack({7, 293, 291});
    EXPECT_EQ(fkey_pop_alpha_menus(), 7);
}

TEST_F(FkeyMenuStackOps, FullStackShowsTheOverflowBoxAndKeepsItsEntries) {
    const Screen function_menu = overflow_box("Function Menu");
    for (int32_t i = 0; i < 32; ++i) fkey_push_menu(i);
    EXPECT_TRUE(boxes.empty());
    close_boxes(2);
    fkey_push_menu(99);
    EXPECT_EQ(fkey_menu_stack_depth(), 32);
    EXPECT_EQ(fkey_current_menu(), 31);
    EXPECT_EQ(fkey_push_level_marker(), -1);
    EXPECT_EQ(fkey_current_menu(), 31);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0] == function_menu);
    EXPECT_TRUE(boxes[1] == boxes[0]);
    EXPECT_EQ(fkey_menu_stack.menus[32], FKEY_STACK_END);
    EXPECT_EQ(host().scripted_keys_left(), 0u) << "each box waited for its EXIT";

    // Once the box has gone the next push is refused again, with the box again.
    close_boxes(1);
    fkey_push_menu(99);
    EXPECT_EQ(fkey_menu_stack_depth(), 32);
    EXPECT_EQ(boxes.size(), 3u);
}

TEST_F(FkeyMenuStackOps, FullBaseStackShowsItsOwnBox) {
    const Screen base_menu = overflow_box("BaseFunc Menu");
    EXPECT_FALSE(base_menu == overflow_box("Function Menu")) << "the two boxes differ";
    for (int32_t i = 0; i < 20; ++i) fkey_push_base_menu(i);
    EXPECT_EQ(fkey_base_count(), 20);
    close_boxes(1);
    fkey_push_base_menu(77);
    EXPECT_EQ(fkey_base_count(), 20);
    EXPECT_EQ(fkey_current_base_menu(), 19);
    EXPECT_EQ(fkey_menu_stack_depth(), 20);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0] == base_menu);
}

TEST_F(FkeyMenuStackOps, BasePushOnAFullMenuStackChangesNeitherStack) {
    const Screen function_menu = overflow_box("Function Menu");
    for (int32_t i = 0; i < 32; ++i) fkey_push_menu(i);
    close_boxes(1);
    fkey_push_base_menu(50);
    EXPECT_EQ(fkey_base_count(), 0);
    EXPECT_EQ(fkey_menu_stack_depth(), 32);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0] == function_menu);
}

// ---- Levels and base menus ---------------------------------------------------------------------

TEST_F(FkeyMenuLevels, CurrentMenuFallsBackToTheBaseMenu) {
    set_base({3, 9});
    EXPECT_EQ(fkey_effective_menu(), 9);
    fkey_clear_base_stack();
    EXPECT_EQ(fkey_effective_menu(), 0);
    set_stack({4});
    EXPECT_EQ(fkey_effective_menu(), 4);
}

TEST_F(FkeyMenuLevels, CloseLevelCutsAtTheLastMarker) {
    struct Case {
        std::vector<int32_t> stack, base;
        std::vector<int32_t> stack_after, base_after;
    } cases[] = {
        {{100, -2, 5, 7}, {100, 5}, {100}, {100}},
        {{100, -2, 5, 7}, {5}, {100}, {5}},  // not below 1
        {{-2, 5}, {5, 6}, {-2, 5}, {5, 6}},  // marker in the bottom slot: nothing
        {{5, 7}, {5, 6}, {5, 7}, {5, 6}},    // no marker: nothing
        {{1, -2, 2, -2, 3}, {1, 2, 3}, {1, -2, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        set_stack(c.stack);
        set_base(c.base);
        fkey_close_level();
        EXPECT_EQ(stack_entries(), c.stack_after);
        EXPECT_EQ(base_entries(), c.base_after);
    }
}

TEST_F(FkeyMenuLevels, NestedScreensOpenAndCloseTheirLevels) {
    fkey_open_level(10);  // the application's screen
    fkey_push_menu(11);   // a submenu
    fkey_open_level(20);  // a nested screen
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{-2, 10, 11, -2, 20}));
    EXPECT_EQ(base_entries(), (std::vector<int32_t>{10, 20}));
    fkey_push_menu(21);
    EXPECT_EQ(fkey_pop_submenu(), 21);
    EXPECT_EQ(fkey_pop_submenu(), -2);
    fkey_close_level();
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{-2, 10, 11}));
    EXPECT_EQ(fkey_current_base_menu(), 10);
    EXPECT_EQ(fkey_current_menu(), 11);
}

TEST_F(FkeyMenuLevels, PopBaseMenuCutsTheLevelBackToItsMarker) {
    set_stack({1, -2, 2, 3});
    set_base({1, 2});
    fkey_pop_base_menu();
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{1, -2}));
    EXPECT_EQ(base_entries(), (std::vector<int32_t>{1}));
    set_stack({1, 2});
    fkey_pop_base_menu();  // count 1 stays, no marker: nothing cut
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(base_entries(), (std::vector<int32_t>{1}));
}

TEST_F(FkeyMenuLevels, ReplaceBaseMenuRestartsTheLevel) {
    set_stack({1, -2, 2, 3});
    set_base({1, 2});
    fkey_replace_base_menu(8);
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{1, -2, 8}));
    EXPECT_EQ(base_entries(), (std::vector<int32_t>{1, 8}));
}

TEST_F(FkeyMenuLevels, SetLevelMenuOverwritesTheRootSlot) {
    struct Case {
        std::vector<int32_t> stack;
        int replace_bottom;
        std::vector<int32_t> after;
    } cases[] = {
        {{1, -2, 2, 3}, 0, {1, -2, 9, 3}},
        {{1, -2, 2, 3}, 1, {1, -2, 9, 3}},
        {{-2, 2, 3}, 0, {-2, 9, 3}},
        {{-2, 2, 3}, 1, {9, 2, 3}},  // a bottom marker counts as none
        {{2, 3}, 0, {9, 3}},
        {{}, 0, {9}},
    };
    for (const Case& c : cases) {
        set_stack(c.stack);
        set_base({1, 2});
        fkey_set_level_menu(9, c.replace_bottom);
        EXPECT_EQ(stack_entries(), c.after);
        EXPECT_EQ(base_entries(), (std::vector<int32_t>{1, 9}));
    }
    set_stack({-2, 2});
    fkey_set_level_menu_bottom(4);
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{4, 2}));
}

TEST_F(FkeyMenuLevels, ResetLevelToBase) {
    struct Case {
        std::vector<int32_t> stack, base;
        std::vector<int32_t> after;
    } cases[] = {
        {{1, -2, 5, 6}, {1, 5}, {1, -2, 5}},
        {{5, 6, 7}, {1, 5}, {5}},
        {{1, -2, 5, 6}, {}, {1, -2}},
        {{5, 6}, {}, {}},
        {{}, {1, 5}, {}},  // an empty stack stays empty
    };
    for (const Case& c : cases) {
        set_stack(c.stack);
        set_base(c.base);
        fkey_reset_level_to_base();
        EXPECT_EQ(stack_entries(), c.after);
    }
}

TEST_F(FkeyMenuLevels, ResetToBaseKeepsTheBottomBaseMenu) {
    set_stack({1, -2, 5, 6});
    set_base({1, 5});
    fkey_reset_to_base();
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{1}));
    EXPECT_EQ(base_entries(), (std::vector<int32_t>{1}));

    // Without a base menu it resets everything but the stack.
    key_mask = 0xE7;
    fkey_clear_base_stack();
    fkey_reset_to_base();
    EXPECT_EQ(key_mask, 0);
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{1}));
}

// ---- Registration ------------------------------------------------------------------------------

TEST_F(FkeyMenuRegistry, RegisteredMenusAreReadBackByPointer) {
    FkeyMenu m = menu_of({{95, 2, 1}, {96, 2, 2}, {0x4000, 0, 0}});
    fkey_register_menu(7, &m);
    FkeyMenu out{};
    ASSERT_EQ(fkey_get_menu_items(7, &out), 1);
    EXPECT_EQ(std::memcmp(&out, &m, sizeof m), 0);
    // The table keeps the caller's menu, not a copy.
    m.items[0].value = 42;
    ASSERT_EQ(fkey_get_menu_items(7, &out), 1);
    EXPECT_EQ(out.items[0].value, 42);

    for (int32_t id : {-1, 294, 8, 129, 291}) EXPECT_EQ(fkey_get_menu_items(id, &out), 0) << id;
    fkey_register_menu(294, &m);
    fkey_register_menu(-1, &m);
    EXPECT_EQ(fkey_get_menu_items(294, &out), 0);

    fkey_register_menu(7, nullptr);  // the shared empty menu: registered, but no menu
    EXPECT_EQ(fkey_get_menu_items(7, &out), 0);
    fkey_register_menu(200, &m);
    EXPECT_EQ(fkey_get_menu_items(200, &out), 1);
}

TEST_F(FkeyMenuRegistry, AppMenusAreSavedAndRestored) {
    FkeyMenu a = menu_of({{1, 2, 1}}), b = menu_of({{2, 2, 2}});
    fkey_register_menu(0, &a);
    fkey_register_menu(1, &b);
    const FkeyMenu* saved[2] = {};
    fkey_save_app_menus(0, 1, saved);
    EXPECT_EQ(saved[0], &a);
    EXPECT_EQ(saved[1], &b);
    fkey_register_menu(0, &b);
    fkey_register_menu(1, nullptr);
    fkey_restore_app_menus(0, 1, saved);
    FkeyMenu out{};
    ASSERT_EQ(fkey_get_menu_items(1, &out), 1);
    EXPECT_EQ(out.items[0].label, 2);
    ASSERT_EQ(fkey_get_menu_items(0, &out), 1);
    EXPECT_EQ(out.items[0].label, 1);
}

TEST_F(FkeyMenuRegistry, ResetAllClearsAppMenusButKeepsId128AndTheStack) {
    FkeyMenu m = menu_of({{1, 2, 1}});
    fkey_register_menu(0, &m);
    fkey_register_menu(127, &m);
    fkey_register_menu(128, &m);
    fkey_register_menu(130, &m);
    set_stack({1, 2});
    set_base({1});
    fkey_suspend(0x80);
    fkey_set_bar_hidden(1);
    fkey_set_family_word(FKEY_FAMILY_OPTN, 3);
    key_mask = 0xF7;

    fkey_reset_all();
    FkeyMenu out{};
    EXPECT_EQ(fkey_get_menu_items(0, &out), 0);
    EXPECT_EQ(fkey_get_menu_items(127, &out), 0);
    EXPECT_EQ(fkey_get_menu_items(128, &out), 1);
    EXPECT_EQ(fkey_get_menu_items(130, &out), 1);
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(fkey_base_count(), 0);
    EXPECT_EQ(fkey_get_suspend_mask(), 0);
    EXPECT_EQ(fkey_menu_stack.bar_enabled, 1);
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_OPTN), 0);
    EXPECT_EQ(key_mask, 0);
}

// A screen that keeps the caller's mask and menus 0..1, takes them over and leaves early or at
// its end.
int screen_keeping_menus(bool early) {
    const FkeyScreenKeep keep(0, 1);
    key_mask = KEY_MASK_OPTN | KEY_MASK_CATALOG;
    static const FkeyMenu kOwn = menu_of({{9, 2, 9}});
    for (int32_t id = 0; id <= 2; ++id) fkey_register_menu(id, &kOwn);
    if (early) return 1;
    return 2;
}

TEST_F(FkeyMenuRegistry, ScreenKeepGivesTheMaskAndMenusBackOnEveryWayOut) {
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "early" : "at the end");
        FkeyMenu a = menu_of({{1, 2, 1}}), b = menu_of({{2, 2, 2}}), c = menu_of({{3, 2, 3}});
        fkey_register_menu(0, &a);
        fkey_register_menu(1, &b);
        fkey_register_menu(2, &c);
        key_mask = KEY_MASK_VARS;
        EXPECT_EQ(screen_keeping_menus(early), early ? 1 : 2);
        EXPECT_EQ(key_mask, KEY_MASK_VARS);
        FkeyMenu out{};
        ASSERT_EQ(fkey_get_menu_items(0, &out), 1);
        EXPECT_EQ(out.items[0].label, 1);
        ASSERT_EQ(fkey_get_menu_items(1, &out), 1);
        EXPECT_EQ(out.items[0].label, 2);
        ASSERT_EQ(fkey_get_menu_items(2, &out), 1);
        EXPECT_EQ(out.items[0].label, 9) << "outside the kept range the screen's menu stays";
    }
    // Without menus only the mask comes back.
    key_mask = KEY_MASK_PRGM;
    {
        const FkeyScreenKeep keep;
        key_mask = KEY_MASK_CLIP;
    }
    EXPECT_EQ(key_mask, KEY_MASK_PRGM);
    // Given back early, the scope's end leaves what the screen set afterwards.
    {
        FkeyScreenKeep keep;
        key_mask = KEY_MASK_CLIP;
        keep.give_back();
        EXPECT_EQ(key_mask, KEY_MASK_PRGM);
        key_mask = KEY_MASK_VARS;
    }
    EXPECT_EQ(key_mask, KEY_MASK_VARS);
    key_mask = 0;
}

TEST_F(FkeyMenuRegistry, UserLabelsOutsideOneToTwentyFourAreIgnored) {
    uint8_t p[FKEY_LABEL_BYTES];
    std::memset(p, 0xAA, sizeof p);
    const FkeyMenuStack before = fkey_menu_stack;
    fkey_set_user_label(0, p);
    fkey_set_user_label(25, p);
    EXPECT_EQ(std::memcmp(&before, &fkey_menu_stack, sizeof before), 0);
    fkey_set_user_label(24, p);
    EXPECT_EQ(std::memcmp(fkey_menu_stack.user_labels[23], p, sizeof p), 0);
}

TEST_F(FkeyMenuRegistry, SuspendMaskAndLabelStyle) {
    EXPECT_EQ(fkey_suspend(0x0004), 0x0004);
    fkey_suspend(0x1000);
    EXPECT_EQ(fkey_get_suspend_mask(), 0x1004);
    EXPECT_EQ(fkey_is_suspended(), 1);
    fkey_resume(0x0004);
    EXPECT_EQ(fkey_get_suspend_mask(), 0x1000);
    fkey_clear_suspend_mask();
    EXPECT_EQ(fkey_is_suspended(), 0);

    EXPECT_EQ(fkey_label_style(2, 4), 4);
    EXPECT_EQ(fkey_label_style(1, 9), 4);  // only answers the ink
    EXPECT_EQ(fkey_label_style(0, 9), 0);
}

// ---- Families ----------------------------------------------------------------------------------

// The families built since the log was cleared, by name and word, in the order of their builds.
std::vector<std::string> built() {
    static const char* const names[] = {"PRGM", "VARS", "OPTN", "ALPHA", "SHIFT", "CLIP"};
    std::vector<std::string> out;
    for (const FkeyFamilyBuild& b : fkey_family_builds()) {
        out.push_back(std::string(names[b.family]) + std::to_string(b.word));
    }
    return out;
}

TEST_F(FkeyMenuFamilies, ResetMenusBuildsClipFirstThenTheOthersOff) {
    fkey_family_builds_clear();
    set_stack({1, -2, 2});
    set_base({1, 2});
    fkey_reset_menus();
    EXPECT_EQ(built(),
              (std::vector<std::string>{"CLIP1", "OPTN0", "VARS0", "SHIFT0", "PRGM0", "ALPHA0"}));
    EXPECT_EQ(fkey_menu_stack_depth(), 0);
    EXPECT_EQ(fkey_base_count(), 0);
}

TEST_F(FkeyMenuFamilies, FamilyStateIsSavedAndRebuiltInOrder) {
    fkey_family_builds_clear();
    const int16_t words[] = {1, 2, 7, 1, 2, 1};
    for (int f = 0; f < FKEY_FAMILY_COUNT; ++f) fkey_set_family_word(f, words[f]);
    FkeyFamilyState state{};
    fkey_save_family_state(&state);
    EXPECT_EQ(std::memcmp(state.words, words, sizeof words), 0);
    fkey_restore_family_state(&state);
    EXPECT_EQ(built(),
              (std::vector<std::string>{"PRGM1", "VARS2", "OPTN7", "ALPHA1", "SHIFT2", "CLIP1"}));
}

// A screen that takes menus 0..1 and the families over, and leaves early or at its end.
int screen_taking_menus_and_families(bool early) {
    const FkeyMenusKept kept(0, 1);
    static const FkeyMenu kOwn = menu_of({{9, 2, 9}});
    for (int32_t id = 0; id <= 2; ++id) fkey_register_menu(id, &kOwn);
    for (int f = 0; f < FKEY_FAMILY_COUNT; ++f) fkey_set_family_word(f, 0);
    if (early) return 1;
    return 2;
}

TEST_F(FkeyMenuFamilies, MenusKeptComeBackWithTheFamiliesOnEveryWayOut) {
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "early" : "at the end");
        fkey_family_builds_clear();
        const int16_t words[] = {1, 2, 7, 1, 2, 1};
        for (int f = 0; f < FKEY_FAMILY_COUNT; ++f) fkey_set_family_word(f, words[f]);
        FkeyMenu a = menu_of({{1, 2, 1}}), b = menu_of({{2, 2, 2}}), c = menu_of({{3, 2, 3}});
        fkey_register_menu(0, &a);
        fkey_register_menu(1, &b);
        fkey_register_menu(2, &c);
        EXPECT_EQ(screen_taking_menus_and_families(early), early ? 1 : 2);
        FkeyMenu out{};
        ASSERT_EQ(fkey_get_menu_items(0, &out), 1);
        EXPECT_EQ(out.items[0].label, 1);
        ASSERT_EQ(fkey_get_menu_items(1, &out), 1);
        EXPECT_EQ(out.items[0].label, 2);
        ASSERT_EQ(fkey_get_menu_items(2, &out), 1);
        EXPECT_EQ(out.items[0].label, 9) << "outside the kept range the screen's menu stays";
        EXPECT_EQ(built(), (std::vector<std::string>{"PRGM1", "VARS2", "OPTN7", "ALPHA1", "SHIFT2",
                                                     "CLIP1"}));
        for (int f = 0; f < FKEY_FAMILY_COUNT; ++f) EXPECT_EQ(fkey_family_word(f), words[f]) << f;
    }
}

TEST_F(FkeyMenuFamilies, MenusKeptAloneLeaveTheFamiliesAndGiveBackOnceWhenAsked) {
    struct Case {
        const char* name;
        FkeyKept kept;
        bool early_give_back;
        std::vector<std::string> built_by_give_back;  // the families rebuilt at give_back
        std::vector<std::string> built_at_scope_end;
    };
    const std::vector<std::string> all{"PRGM1", "VARS2", "OPTN7", "ALPHA1", "SHIFT2", "CLIP1"};
    const Case cases[] = {
        {"menus and families, given back early", FkeyKept::menus_and_families, true, all, {}},
        {"menus and families, at the end", FkeyKept::menus_and_families, false, {}, all},
        {"application menus alone, given back early", FkeyKept::app_menus, true, {}, {}},
        {"application menus alone, at the end", FkeyKept::app_menus, false, {}, {}},
        {"families alone, given back early", FkeyKept::families, true, all, {}},
        {"families alone, at the end", FkeyKept::families, false, {}, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fkey_family_builds_clear();
        const int16_t words[] = {1, 2, 7, 1, 2, 1};
        for (int f = 0; f < FKEY_FAMILY_COUNT; ++f) fkey_set_family_word(f, words[f]);
        FkeyMenu a = menu_of({{1, 2, 1}});
        fkey_register_menu(0, &a);
        FkeyMenu out{};
        {
            FkeyMenusKept kept =
                c.kept == FkeyKept::families ? FkeyMenusKept(c.kept) : FkeyMenusKept(0, 0, c.kept);
            static const FkeyMenu kOwn = menu_of({{9, 2, 9}});
            fkey_register_menu(0, &kOwn);
            fkey_set_family_word(FKEY_FAMILY_OPTN, 3);
            if (c.early_give_back) {
                kept.give_back();
                ASSERT_EQ(fkey_get_menu_items(0, &out), 1);
                EXPECT_EQ(out.items[0].label, c.kept == FkeyKept::families ? 9 : 1)
                    << "given back before the scope ends";
                // What the screen registers after giving back stays: nothing is given twice.
                fkey_register_menu(0, &kOwn);
                kept.give_back();
            }
            EXPECT_EQ(built(), c.built_by_give_back);
            fkey_family_builds_clear();
        }
        EXPECT_EQ(built(), c.built_at_scope_end);
        ASSERT_EQ(fkey_get_menu_items(0, &out), 1);
        // Menu 0 is the caller's again unless the screen registered its own after giving back,
        // or the guard kept no application menu.
        const bool screens_menu_stays = c.early_give_back || c.kept == FkeyKept::families;
        EXPECT_EQ(out.items[0].label, screens_menu_stays ? 9 : 1);
        EXPECT_EQ(fkey_family_word(FKEY_FAMILY_OPTN), c.kept == FkeyKept::app_menus ? 3 : 7);
    }
}

// Every application menu fits in one guard, the screens that take the whole table over included.
TEST_F(FkeyMenuRegistry, MenusKeptHoldTheWholeApplicationTable) {
    static FkeyMenu before[FKEY_KEEP_MENUS];
    for (int32_t id = FKEY_APP_FIRST; id <= FKEY_APP_LAST; ++id) {
        before[id] = menu_of({{static_cast<int16_t>(id + 1), 2, id}});
        fkey_register_menu(id, &before[id]);
    }
    {
        const FkeyMenusKept kept(FKEY_APP_FIRST, FKEY_APP_LAST, FkeyKept::app_menus);
        static const FkeyMenu kOwn = menu_of({{999, 2, 9}});
        for (int32_t id = FKEY_APP_FIRST; id <= FKEY_APP_LAST; ++id) fkey_register_menu(id, &kOwn);
    }
    for (int32_t id = FKEY_APP_FIRST; id <= FKEY_APP_LAST; ++id) {
        FkeyMenu out{};
        ASSERT_EQ(fkey_get_menu_items(id, &out), 1) << id;
        EXPECT_EQ(out.items[0].label, id + 1) << id;
    }
}

TEST_F(FkeyMenuFamilies, ResetMenusLeavesClipOnAndTheOthersOff) {
    FkeyMenu m = menu_of({{1, 2, 1}});
    fkey_register_menu(129, &m);
    fkey_register_menu(288, &m);
    fkey_reset_menus();
    FkeyMenu out{};
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_CLIP), 1);
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_OPTN), 0);
    EXPECT_EQ(fkey_get_menu_items(129, &out), 0);  // word 0: a null menu as the first id
    EXPECT_EQ(fkey_get_menu_items(288, &out), 1);  // CLIP keeps its registration
}

TEST_F(FkeyMenuFamilies, ShiftAndClipMenusOpenOnlyWhenTheirFamilyIsOn) {
    set_stack({-2, 5, 6});
    fkey_open_shift_menu();
    fkey_open_clip_menu();
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{-2, 5, 6}));
    fkey_set_family_word(FKEY_FAMILY_SHIFT, 1);
    fkey_set_family_word(FKEY_FAMILY_CLIP, 1);
    fkey_open_shift_menu();
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{-2, 5, 6, 246}));
    fkey_open_clip_menu();
    EXPECT_EQ(stack_entries(), (std::vector<int32_t>{-2, 5, 288}));
}

// ---- The bar in display memory ---------------------------------------------------------------

constexpr uint16_t kRed = 0xF800;

// Test pictures: label code c is solid for odd c and blank for even c; code 0 stays blank.
uint8_t solid[FKEY_LABEL_BYTES];
uint8_t blank[FKEY_LABEL_BYTES];
constexpr int32_t kTestLabels = 51;
std::vector<MsgLabelPicture> alternating_pictures() {
    std::vector<MsgLabelPicture> pictures;
    for (int32_t set = 0; set < MSG_LABEL_SET_COUNT; ++set) {
        for (int32_t label = 0; label < kTestLabels; ++label) {
            pictures.push_back({set, label, label % 2 == 1 ? solid : blank});
        }
    }
    return pictures;
}

void select_test_labels() {
    std::memset(solid, 0xFF, sizeof solid);
    std::memset(blank, 0x00, sizeof blank);
    msg_select_language(MSG_LANG_ENGLISH);
    msg_select_label_set(0);
    static const std::vector<MsgLabelPicture> pictures = alternating_pictures();
    msg_use_label_pictures(pictures.data(), pictures.size());
}

// The colour of every label slot's pixels: the one colour the slot shows, or 1 when it mixes.
std::vector<uint32_t> slot_colours() {
    std::vector<uint32_t> out;
    for (int32_t slot = 0; slot < 6; ++slot) {
        const uint16_t first = disp_get_pixel_screen(192, slot * 64);
        uint32_t colour = first;
        for (int32_t y = 192; y < 216; ++y) {
            for (int32_t x = slot * 64; x < slot * 64 + 64; ++x) {
                if (disp_get_pixel_screen(y, x) != first) colour = 1;
            }
        }
        out.push_back(colour);
    }
    return out;
}

constexpr uint32_t B = RGB565_BLACK, W = RGB565_WHITE, G = 0x07E0, R = kRed;

class FkeyBar : public FkeyFixture {
  protected:
    void SetUp() override {
        FkeyFixture::SetUp();
        select_test_labels();
        disp_vram_fill(2, G);  // what the screen showed before
    }
};
using FkeyMenuBarDraw = FkeyBar;

TEST_F(FkeyMenuBarDraw, DrawsTheCurrentMenusLabels) {
    struct Case {
        int32_t id;
        FkeyMenu menu;
        std::vector<uint32_t> slots;
    } cases[] = {
        {5,
         menu_of({{1, 2, 1}, {2, 2, 2}, {3, 2, 3}, {0, 0, 0}, {5, 2, 5}, {7, 2, 6}}),
         {B, W, B, W, B, B}},
        // 0x4000 in the third slot: slots 0 and 1 only.
        {5,
         menu_of({{1, 2, 1}, {3, 2, 2}, {0x4000, 0, 0}, {5, 2, 3}, {5, 2, 3}, {5, 2, 3}}),
         {B, B, G, G, G, G}},
        // A code beyond the label set has no picture and leaves its slot; one inside the set
        // without a picture of its own shows label 0's.
        {5,
         menu_of({{2000, 2, 1}, {1, 2, 2}, {99, 2, 3}, {1, 2, 4}, {2000, 2, 5}, {1, 2, 6}}),
         {G, B, W, B, G, B}},
        // SHIFT..ALPHA ranges: an item of kind -1 ends the row.
        {246,
         menu_of({{1, 2, 1}, {1, -1, 0}, {1, 2, 3}, {1, 2, 4}, {1, 2, 5}, {1, 2, 6}}),
         {B, G, G, G, G, G}},
        // Elsewhere kind -1 is just an item.
        {130,
         menu_of({{1, 2, 1}, {1, -1, 0}, {1, 2, 3}, {1, 2, 4}, {1, 2, 5}, {1, 2, 6}}),
         {B, B, B, B, B, B}},
    };
    for (Case& c : cases) {
        disp_vram_fill(2, G);
        fkey_register_menu(c.id, &c.menu);
        set_stack({c.id});
        fkey_draw_bar();
        EXPECT_EQ(slot_colours(), c.slots) << c.id;
    }
}

TEST_F(FkeyMenuBarDraw, MenusWithoutATableDrawLabelZero) {
    uint8_t one[FKEY_LABEL_BYTES];
    std::memset(one, 0xFF, sizeof one);
    // Label code 0 gets a solid picture here so that its drawing shows.
    static const MsgLabelPicture only_label_zero[] = {{0, 0, solid}};
    msg_use_label_pictures(only_label_zero, std::size(only_label_zero));
    set_stack({40});  // no menu registered
    fkey_draw_bar();
    EXPECT_EQ(slot_colours(), (std::vector<uint32_t>{B, B, B, B, B, B}));
    disp_vram_fill(2, G);
    set_stack({300});  // no such id
    fkey_draw_bar();
    EXPECT_EQ(slot_colours(), (std::vector<uint32_t>{B, B, B, B, B, B}));
}

TEST_F(FkeyMenuBarDraw, UserLabelsInApplicationMenus) {
    uint8_t picture[FKEY_LABEL_BYTES] = {};
    picture[0] = 0x80;  // top-left pixel only
    fkey_set_user_label(3, picture);
    FkeyMenu m = menu_of({{0x4000 - 1, 2, 1}, {-25, 2, 2}, {-3, 2, 3}, {0x4000, 0, 0}});
    fkey_register_menu(9, &m);
    set_stack({9});
    fkey_draw_bar();
    EXPECT_EQ(disp_get_pixel_screen(192, 128), RGB565_BLACK);
    EXPECT_EQ(disp_get_pixel_screen(192, 129), RGB565_WHITE);
    EXPECT_EQ(disp_get_pixel_screen(215, 191), RGB565_WHITE);
    EXPECT_EQ(slot_colours()[1], G);  // user label 25 does not exist
    EXPECT_EQ(slot_colours()[3], G);

    // Outside the application range a negative label is a label code (none here).
    fkey_register_menu(131, &m);
    disp_vram_fill(2, G);
    set_stack({131});
    fkey_draw_bar();
    EXPECT_EQ(slot_colours()[2], G);
}

TEST_F(FkeyMenuBarDraw, InkHiddenBarAndBaseMenu) {
    FkeyMenu m = menu_of({{1, 2, 1}, {2, 2, 2}, {0x4000, 0, 0}});
    fkey_register_menu(3, &m);
    set_base({3});  // empty stack: the base menu is current
    fkey_label_style(2, 4);
    fkey_draw_bar();
    EXPECT_EQ(slot_colours(), (std::vector<uint32_t>{R, W, G, G, G, G}));

    disp_vram_fill(2, G);
    fkey_set_bar_hidden(1);
    fkey_draw_bar();
    EXPECT_EQ(slot_colours(), (std::vector<uint32_t>{G, G, G, G, G, G}));
    fkey_set_bar_hidden(0);
    fkey_draw_bar();
    EXPECT_EQ(slot_colours()[0], R);
}

TEST_F(FkeyMenuBarDraw, DrawLabelIgnoresSlotsOutsideTheBar) {
    fkey_draw_label(6, solid);
    fkey_draw_label(-1, solid);
    fkey_draw_label(0, nullptr);
    EXPECT_EQ(slot_colours(), (std::vector<uint32_t>{G, G, G, G, G, G}));
    fkey_draw_label(5, solid);
    EXPECT_EQ(slot_colours()[5], B);
    EXPECT_EQ(disp_get_pixel_screen(191, 320), G);  // nothing above the bar
}

// ---- Generated label pictures ----------------------------------------------------------------

int ink_count(const uint8_t* p, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    int n = 0;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) n += (p[y * 8 + x / 8] >> (7 - x % 8)) & 1;
    }
    return n;
}

TEST_F(FkeyMenuLabels, CaptionsOfTheLabelsNamedInMenus) {
    struct Case {
        int32_t code;
        const char* caption;
    } cases[] = {
        {17, "On"},    {18, "Off"},      {120, "MATH"},    {308, "SYMBOL"},
        {388, "EXE"},  {1020, "INPUT"},  {1378, "QR"},     {1377, "HISTORY"},
        {1041, "CAT"}, {1275, "UNLOCK"}, {0x37, "SELECT"}, {0x13, "DRAW"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(fkey_label_caption(c.code), nullptr) << c.code;
        EXPECT_STREQ(fkey_label_caption(c.code), c.caption);
    }
    EXPECT_EQ(fkey_label_caption(1408), nullptr);
}

// Labels of application commands read the command's own name.
TEST_F(FkeyMenuLabels, CaptionsOfApplicationCommands) {
    struct Case {
        int32_t code;
        const char* caption;
    } cases[] = {
        {259, "%/Data"},      // the Pie legend's percentage/data switch
        {285, "DefG"},        // the statistics graph-function editor
        {945, "OPEN"},        // picture and sheet files
        {946, "SAVE\200AS"},  // the middle dot of the one-byte set
        {42, "EDIT"},         // coefficient and point editing
        // The conic analysis menus: the label of each command is its name (SYMMETRY runs
        // 30249, VERTEX 30251 in every family).
        {0x55, "FOCUS"},
        {0x56, "SYMMETRY"},
        {0x58, "VERTEX"},
        {0x5A, "CENTER"},
        {0x5B, "RADIUS"},
        {0x5C, "X-ICEPT"},
        {0x5D, "Y-ICEPT"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(fkey_label_caption(c.code), nullptr) << c.code;
        EXPECT_STREQ(fkey_label_caption(c.code), c.caption) << c.code;
    }
    // The French and Chinese sets name the same two conic commands.
    struct Translated {
        int32_t set;
        int32_t code;
        const char* caption;
    } translated[] = {
        {2, 0x56, "SYM\xE5\x0ATRIE"},
        {2, 0x58, "Sommet"},
        {1, 0x56, "\xB6\xD4\xB3\xC6\xD6\xE1"},  // 对称轴
        {1, 0x58, "\xB6\xA5\xB5\xE3"},          // 顶点
    };
    for (const Translated& t : translated) {
        const uint8_t* caption = msg_label_caption(t.set, t.code);
        ASSERT_NE(caption, nullptr) << t.set << " " << t.code;
        EXPECT_STREQ(reinterpret_cast<const char*>(caption), t.caption) << t.set << " " << t.code;
    }
}

TEST_F(FkeyMenuLabels, PictureIsAFramedCentredCaption) {
    uint8_t p[FKEY_LABEL_BYTES];
    fkey_label_render("", p);
    EXPECT_EQ(ink_count(p, 0, 63, 0, 23), 0);  // the empty slot clears its place

    fkey_label_render("On", p);
    // Sides run down to the bottom row; the corners outside the frame stay clear.
    EXPECT_EQ(ink_count(p, 1, 1, 3, 23), 21);
    EXPECT_EQ(ink_count(p, 62, 62, 3, 23), 21);
    EXPECT_EQ(ink_count(p, 0, 0, 0, 23) + ink_count(p, 63, 63, 0, 23), 0);
    // The caption's ink lies inside the frame, balanced about the middle.
    const int left = ink_count(p, 2, 31, 3, 23), right = ink_count(p, 32, 61, 3, 23);
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);

    // A caption wider than the label is cut at the frame.
    fkey_label_render("WWWWWWWWWWWW", p);
    EXPECT_EQ(ink_count(p, 0, 0, 0, 23) + ink_count(p, 63, 63, 0, 23), 0);
}

// The columns between a label's sides.
constexpr int kLabelRoom = 60;

// The inked columns of a caption's glyphs in one font, as a label would show them unsqueezed.
int inked_columns(const char* caption, GlyphCallback font) {
    int n = 0;
    for (const auto* p = reinterpret_cast<const uint8_t*>(caption); *p != 0;) {
        uint32_t code = *p++;
        if (str_is_lead_byte(static_cast<uint8_t>(code)) && *p != 0) code = code << 8 | *p++;
        int32_t width = 0;
        const uint8_t* glyph = font(code, &width);
        const int32_t rows = font == font_glyph_mini ? GLYPH_MINI_ROWS : GLYPH_MINIMINI_ROWS;
        for (int32_t x = 0; glyph != nullptr && x < width; ++x) {
            bool ink = false;
            for (int32_t y = 0; y < rows; ++y) {
                ink = ink || (glyph[y * glyph_row_bytes(width) + x / 8] >> (7 - x % 8) & 1) != 0;
            }
            n += ink ? 1 : 0;
        }
    }
    return n;
}

// Column masks (bit y for row y) with each run of equal columns counted once, without blank
// columns at the ends, shifted so that the top inked row is bit 0: the shapes of a caption's
// letters in order, whatever the lengths of their flat parts and of the gaps between them.
std::vector<uint32_t> column_shapes(const std::vector<uint32_t>& columns) {
    uint32_t all = 0;
    for (const uint32_t c : columns) all |= c;
    int shift = 0;
    while (all != 0 && (all >> shift & 1) == 0) ++shift;
    std::vector<uint32_t> shapes;
    for (const uint32_t c : columns) {
        if ((c == 0 && shapes.empty()) || (!shapes.empty() && shapes.back() == c >> shift))
            continue;
        shapes.push_back(c >> shift);
    }
    while (!shapes.empty() && shapes.back() == 0) shapes.pop_back();
    return shapes;
}

// The columns between a label picture's sides.
std::vector<uint32_t> picture_columns(const uint8_t* p) {
    std::vector<uint32_t> columns;
    for (int32_t x = 2; x <= 61; ++x) {
        uint32_t mask = 0;
        for (int32_t y = 3; y < FKEY_LABEL_HEIGHT; ++y)
            mask |= ((p[y * 8 + x / 8] >> (7 - x % 8)) & 1u) << y;
        columns.push_back(mask);
    }
    return columns;
}

// The columns of a caption's mini glyphs side by side.
std::vector<uint32_t> mini_columns(const char* caption) {
    std::vector<uint32_t> columns;
    for (const auto* p = reinterpret_cast<const uint8_t*>(caption); *p != 0;) {
        uint32_t code = *p++;
        if (str_is_lead_byte(static_cast<uint8_t>(code)) && *p != 0) code = code << 8 | *p++;
        int32_t width = 0;
        const uint8_t* glyph = font_glyph_mini(code, &width);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t mask = 0;
            for (int32_t y = 0; glyph != nullptr && y < GLYPH_MINI_ROWS; ++y) {
                mask |= ((glyph[y * glyph_row_bytes(width) + x / 8] >> (7 - x % 8)) & 1u) << y;
            }
            columns.push_back(mask);
        }
    }
    return columns;
}

// Every caption keeps its letters whole: a long one narrows its gaps, shortens the flat parts of
// its letters or takes the mini-mini glyphs, but no column of a letter is dropped (a dropped
// column merged "1-SAMPLE"'s letters and turned "BINOMIAL" into "BINOMAL").
TEST_F(FkeyMenuLabels, EveryCaptionKeepsItsLettersWhole) {
    uint8_t p[FKEY_LABEL_BYTES];
    for (int32_t code = 0; code <= MSG_LABEL_LAST; ++code) {
        const char* caption = fkey_label_caption(code);
        if (caption == nullptr || caption[0] == 0) continue;
        fkey_label_render(caption, p);
        int shown = 0;
        for (int32_t x = 2; x <= 61; ++x) shown += ink_count(p, x, x, 3, 23) != 0 ? 1 : 0;
        const int mini = inked_columns(caption, font_glyph_mini);
        const int small = inked_columns(caption, font_glyph_minimini);
        // Only a caption too wide for the label even in the mini-mini glyphs with one blank
        // column between letters (long command names of the catalogue) is squeezed.
        if (small + static_cast<int>(std::strlen(caption)) - 1 > kLabelRoom) continue;
        const bool condensed =
            column_shapes(picture_columns(p)) == column_shapes(mini_columns(caption));
        EXPECT_TRUE(shown == mini || shown == small || condensed)
            << code << " \"" << caption << "\": " << shown << " inked columns of " << mini;
    }
    for (const char* long_caption : {"1-SAMPLE", "2-SAMPLE", "BINOMIAL", "CAPTURE"}) {
        bool listed = false;
        for (int32_t code = 0; code <= MSG_LABEL_LAST && !listed; ++code) {
            const char* caption = fkey_label_caption(code);
            listed = caption != nullptr && std::strcmp(caption, long_caption) == 0;
        }
        EXPECT_TRUE(listed) << long_caption;
    }
}

TEST_F(FkeyMenuLabels, InstalledPicturesReachTheBar) {
    msg_select_language(MSG_LANG_ENGLISH);
    msg_select_label_set(0);
    msg_show_generated_label_pictures();
    const uint8_t* on = nullptr;
    ASSERT_EQ(fkey_get_label_bitmap(17, &on), 1);
    uint8_t expected[FKEY_LABEL_BYTES];
    fkey_label_render("On", expected);
    EXPECT_EQ(std::memcmp(on, expected, sizeof expected), 0);

    // The SETUP screen's On/Off choice, drawn for review.
    FkeyMenu m =
        menu_of({{17, 2, 0}, {18, 2, 1}, {120, 2, 2}, {308, 2, 3}, {0, 0, 0}, {1377, 3, 4}});
    fkey_register_menu(0, &m);
    disp_vram_fill(2, RGB565_WHITE);
    set_stack({0});
    fkey_draw_bar();
    EXPECT_NE(slot_colours()[0], W);
    EXPECT_EQ(slot_colours()[4], W);
}

}  // namespace
