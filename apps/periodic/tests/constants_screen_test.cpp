// The physical constants through the headless calculator, from the main menu: the category list
// and its digit keys, a value typed as an expression and kept in its category's item, a complex
// result refused, the resets, "My Drawer" with KEEP and DELETE, the detail popup and the store
// into a variable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/periodic/model/elem_constants.h"
#include "apps/periodic/tests/periodic_fixture.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/memory_fill.h"

namespace {

class ConstantsApp : public PeriodicApp {
  protected:
    // From the main menu onto the category list.
    void open_constants() {
        open();
        ASSERT_TRUE(calc->type("DOWN EXE"));
    }
    static bool value_is(int category, int number, const char* expected) {
        BcdNumber stored{};
        if (elem_category_item(ELEM_CONST_READ, category, number, stored) != 1) return false;
        const BcdNumber e = number_stored_from_text(expected);
        return std::memcmp(stored.bytes, e.bytes, sizeof e.bytes) == 0;
    }
    static int drawer_count() {
        int entry = 1, number = 0, count = 0;
        (void)elem_user_list(ELEM_CONST_READ, entry, number, count);
        return count;
    }
};

TEST_F(ConstantsApp, CategoryListAndItsDigitKeys) {
    text_audit_start();
    open_constants();
    text_audit_stop();
    png("constants_list");
    const std::vector<Drawn> drawn = notes();
    EXPECT_TRUE(has(drawn, "Physical Constants"));
    for (const char* line : {"1:Universal", "2:Electromagnetic", "3:Atomic & Nuclear",
                             "4:Physico-Chemical", "5:Adopted Values", "0:My Drawer"})
        EXPECT_TRUE(has(drawn, line)) << line;
    auto reversed = [&](int row) {
        return black(calc->pixel(380, 24 + 24 * row + 2)) ||
               black(calc->pixel(300, 24 + 24 * row + 2));
    };
    EXPECT_TRUE(reversed(1));
    // Digit 0 opens My Drawer at once; back on the list, "0:My Drawer" is the selection.
    EXPECT_TRUE(has(typed("0"), "My Drawer"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(reversed(6));
    EXPECT_FALSE(reversed(1));
    EXPECT_TRUE(has(typed("3"), "Atomic & Nuclear"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(reversed(3));
    ASSERT_TRUE(calc->type("UP UP UP UP"));  // wraps from the first line to the last
    EXPECT_TRUE(reversed(5));
}

TEST_F(ConstantsApp, ValueTypedAsAnExpressionIsKept) {
    open_constants();
    ASSERT_TRUE(calc->type("EXE"));  // Universal
    const std::vector<Drawn> drawn = typed("2 TIMES 3 EXE");
    png("constant_edited");
    EXPECT_EQ(item_size("Univers"), 128u);
    EXPECT_TRUE(value_is(1, 1, "6"));
    for (int i = 2; i <= 10; ++i)
        EXPECT_TRUE(value_is(1, i, elem_constant_builtin(1, i)->value)) << i;
    const Drawn* six = find(drawn, "6");
    ASSERT_NE(six, nullptr) << "the list shows 6";
    EXPECT_EQ(six->note.x, 18 * 5);
    // RIGHT starts from the value shown; EXE keeps it.
    ASSERT_TRUE(calc->type("RIGHT EXE"));
    EXPECT_TRUE(value_is(1, 1, "6"));
    // INITIAL puts the built-in value back, the item stays.
    ASSERT_TRUE(calc->type("F5"));
    EXPECT_TRUE(value_is(1, 1, "299792458"));
    EXPECT_EQ(item_size("Univers"), 128u);
    // ALL-INIT after its question deletes the item.
    ASSERT_TRUE(calc->type("7 EXE F6"));
    png("constants_all_init_question");
    ASSERT_TRUE(calc->type("F6"));  // No
    EXPECT_TRUE(value_is(1, 1, "7"));
    ASSERT_TRUE(calc->type("F6 F1"));
    EXPECT_EQ(item_size("Univers"), 0u);
}

TEST_F(ConstantsApp, ComplexResultIsRefused) {
    open_constants();
    system_state.complex_mode = 1;  // a+bi: the square root of -1 is i
    ASSERT_TRUE(calc->type("EXE DOWN"));
    const std::vector<Drawn> drawn = typed("SHIFT X2 NEG 1 EXE");
    png("constant_complex");
    EXPECT_TRUE(shows(drawn, "Ma ERROR"));
    // The edit stays open: EXIT closes the box, a real value is taken.
    ASSERT_TRUE(calc->type("EXIT AC 5 EXE"));
    EXPECT_TRUE(value_is(1, 2, "5"));
}

TEST_F(ConstantsApp, InitialOnAConstantNeverChangedMakesNothing) {
    open_constants();
    ASSERT_TRUE(calc->type("2 DOWN F5"));
    EXPECT_EQ(item_size("Electro"), 0u);
}

// Without room a typed value, INITIAL and KEEP each show the memory box, which EXIT closes,
// and nothing is kept: the items answer the screen, which shows the box.
TEST_F(ConstantsApp, ChangesWithoutRoomShowTheMemoryBox) {
    open_constants();
    ASSERT_TRUE(calc->type("3 DOWN"));
    fill_main_memory();
    const std::vector<Drawn> typed_value = typed("7 EXE");
    png("constants_no_room");
    EXPECT_TRUE(shows(typed_value, "Memory ERROR"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(item_size("Atomic"), 0u);
    const std::vector<Drawn> kept = typed("F4");
    EXPECT_TRUE(shows(kept, "Memory ERROR"));
    EXPECT_FALSE(shows(kept, "Complete!"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(drawer_count(), 0);
}

TEST_F(ConstantsApp, DrawerKeepsEachConstantOnce) {
    open_constants();
    ASSERT_TRUE(calc->type("3 DOWN DOWN DOWN"));  // the electron mass
    const std::vector<Drawn> kept = typed("F4");
    png("constants_keep");
    EXPECT_TRUE(shows(kept, "Complete!"));
    ASSERT_TRUE(calc->type("EXIT F4"));
    EXPECT_TRUE(shows(notes(), "Complete!")) << "already kept: the same confirmation";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(drawer_count(), 1);
    // Its value changed, the drawer shows the current one.
    ASSERT_TRUE(calc->type("9 EXE EXIT 0"));
    png("drawer");
    const std::vector<uint16_t> drawer = headless_snapshot(*calc);
    // Character keys, EDIT, KEEP and the resets do nothing in the drawer.
    ASSERT_TRUE(calc->type("5 F1 F4 F5 RIGHT"));
    EXPECT_TRUE(headless_snapshot(*calc) == drawer);
    EXPECT_TRUE(has(typed("DOWN"), "9")) << "the drawer's entry shows the user's value";
    // DELETE of the only entry deletes "User".
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(item_size("User"), 0u);
}

// Seven constants in the drawer: UP wraps to the last, on a page that starts at the second.
// DELETE of it moves the selection to the new last entry and the page with it, so the six lines
// show entries 1 to 6 with no blank line at the foot.
TEST_F(ConstantsApp, DeletingTheLastDrawerEntryMovesThePageWithTheSelection) {
    open_constants();
    ASSERT_TRUE(calc->type("EXE"));  // Universal
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(calc->type("F4 EXIT DOWN"));
    ASSERT_TRUE(calc->type("EXIT 0 UP"));
    ASSERT_EQ(drawer_count(), 7);
    auto ink_on_line = [&](int line) {
        int ink = 0;
        for (int y = 24 * line; y < 24 * line + 24; ++y)
            for (int x = 0; x < 18 * 20; ++x) ink += black(calc->pixel(x, 24 + y)) ? 1 : 0;
        return ink;
    };
    ASSERT_TRUE(calc->type("F6"));
    png("drawer_after_delete");
    EXPECT_EQ(drawer_count(), 6);
    for (int line = 1; line <= 6; ++line) EXPECT_GT(ink_on_line(line), 20) << "line " << line;
    // The sixth line is the selected one: reversed.
    EXPECT_TRUE(black(calc->pixel(2, 24 + 24 * 6 + 1)));
}

TEST_F(ConstantsApp, DetailPopupAndStore) {
    open_constants();
    ASSERT_TRUE(calc->type("EXE DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN"));  // Planck length
    const std::vector<Drawn> drawn = typed("F3");
    png("constant_detail_planck_length");
    EXPECT_TRUE(has(drawn, "Planck length"));
    EXPECT_TRUE(has(drawn, "Symbol:"));
    EXPECT_TRUE(has(drawn, "Unit  :"));
    // The formulas of lines 2 and 3 are pictures: ink on both lines.
    for (int line = 2; line <= 3; ++line) {
        int ink = 0;
        for (int y = 24 * line; y < 24 * line + 24; ++y)
            for (int x = 36; x < 36 + 18 * 8; ++x) ink += black(calc->pixel(x, 24 + y)) ? 1 : 0;
        EXPECT_GT(ink, 20) << "line " << line;
    }
    // STORE on the speed of light: log gives B without ALPHA.
    ASSERT_TRUE(calc->type("EXIT UP UP UP UP UP UP UP UP F2 LOG EXE"));
    CalcValue b{};
    ASSERT_EQ(mcs_alpha_fetch(b, 'B'), MCS_OK);
    const BcdNumber c = number_stored_from_text("299792458");
    EXPECT_EQ(std::memcmp(b.bytes, c.bytes, sizeof c.bytes), 0);
}

}  // namespace
