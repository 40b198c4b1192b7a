// The pull-down menus: the entry a list starts on, wrapping, the tabs and the hand-over to the
// neighbouring key, numbers beyond a menu, and a transform without a figure.
#include <string>

#include "apps/geometry/screens/geo_menus.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "base/key_codes.h"

namespace geoscreen {
namespace {

int drawn(const std::string& bytes) {
    int n = 0;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const std::string text(reinterpret_cast<const char*>(text_audit_note(i)->text));
        if (text.find(bytes) != std::string::npos) ++n;
    }
    return n;
}

TEST_F(GeoScreen, TheDrawListStartsOnTheCurrentToolAndWraps) {
    open();
    ASSERT_TRUE(type("F3 4"));  // Ray
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_RAY);
    ASSERT_TRUE(type("F3"));
    png("starts_on_ray");
    ASSERT_TRUE(type("EXE"));
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_RAY);
    ASSERT_TRUE(type("F3 8"));  // SemiCirc(Diam), the last entry
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_SEMICIRCLE);
    ASSERT_TRUE(type("F3 DOWN EXE"));
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_POINT);
    ASSERT_TRUE(type("F3 UP EXE"));
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_SEMICIRCLE);
}

TEST_F(GeoScreen, RightOnTheLastTabOpensTheNextKeysMenu) {
    open();
    text_audit_start();
    ASSERT_TRUE(type("F3 RIGHT"));
    EXPECT_GE(drawn("Draw Spec"), 1);
    ASSERT_TRUE(type("RIGHT"));
    png("construct_from_draw_spec");
    EXPECT_GE(drawn("Construct"), 1);
    text_audit_stop();
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_screen_ready, 1);
}

TEST_F(GeoScreen, ANumberBeyondTheMenuDoesNothing) {
    open();
    ASSERT_TRUE(type("F2 9"));
    EXPECT_EQ(geo_screen_ready, 0) << "the Edit list stays open";
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_screen_ready, 1);
}

TEST_F(GeoScreen, AReflectionWithNothingSelectedIsAConditionError) {
    open();
    text_audit_start();
    ASSERT_TRUE(type("F5 1"));
    png("condition_error");
    EXPECT_GE(drawn("Condition ERROR"), 1);
    text_audit_stop();
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
}

TEST(GeoMenuTables, EntriesAndTheirCharacters) {
    EXPECT_EQ(geo_menu_entry_char(1), '1');
    EXPECT_EQ(geo_menu_entry_char(9), '9');
    EXPECT_EQ(geo_menu_entry_char(10), 'A');
    EXPECT_EQ(geo_menu_entry_char(11), 'B');
    EXPECT_EQ(geo_menu_entry_of_char('U'), 1);
    EXPECT_EQ(geo_menu_entry_of_char('O'), 9);
    EXPECT_EQ(geo_menu_entry_of_char('A'), 10);
    EXPECT_EQ(geo_menu_entry_of_char('L'), 21);
    EXPECT_EQ(geo_menu_entry_of_char('4'), 4);
    EXPECT_EQ(geo_menu_entry_of_char('Z'), 0);
    int32_t count = 0;
    const GeoMenu* menus = geo_menus_of_key(KEY_CTRL_F3, &count);
    ASSERT_EQ(count, 2);
    int32_t entry = 0;
    EXPECT_EQ(geo_menu_find_code(menus, count, GEO_TOOL_RAY, &entry), 1);
    EXPECT_EQ(entry, 4);
    EXPECT_EQ(geo_menu_find_code(menus, count, GEO_TOOL_FUNCTION, &entry), 2);
    EXPECT_EQ(entry, 7);
    EXPECT_EQ(geo_menu_find_code(menus, count, 99, &entry), 0);
    EXPECT_EQ(geo_menus_of_key(KEY_CTRL_EXE, &count), nullptr);
}

}  // namespace
}  // namespace geoscreen
