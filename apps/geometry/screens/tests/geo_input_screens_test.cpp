// The input and option screens: Key Help's pages, the sides of a regular n-gon, the number-format
// choices, the translation's limit, the text entry's length and the function entry's keys, the
// mode prompts and the tool icons.
#include <string>

#include "base/key_queue.h"

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/annotation.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/geo_icons.h"
#include "apps/geometry/screens/geo_input_screens.h"
#include "apps/geometry/screens/geo_menu_commands.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "apps/geometry/select/geo_selection.h"
#include "sysui/status_bar.h"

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

TEST_F(GeoScreen, KeyHelpHasThreePagesAndClosesOnZero) {
    open();
    text_audit_start();
    ASSERT_TRUE(type("0"));
    png("key_help_1");
    EXPECT_GE(drawn("Select/EXE"), 2);
    ASSERT_TRUE(type("DOWN DOWN"));
    png("key_help_3");
    EXPECT_GE(drawn("Add Table"), 1);
    text_audit_stop();
    text_audit_start();
    ASSERT_TRUE(type("DOWN"));  // stays on page 3
    EXPECT_GE(drawn("Add Table"), 1);
    EXPECT_EQ(drawn("Select/EXE"), 0);
    text_audit_stop();
    EXPECT_EQ(geo_screen_ready, 0);
    ASSERT_TRUE(type("0"));
    EXPECT_EQ(geo_screen_ready, 1);
}

TEST_F(GeoScreen, TheSidesOfARegularPolygonAreThreeToTwelve) {
    open();
    ASSERT_TRUE(type("F3 RIGHT 6"));  // Regular n-gon
    png("sides");
    ASSERT_TRUE(type("2 EXE"));
    png("sides_refused");
    ASSERT_TRUE(type("EXIT"));  // the Out of Domain box
    ASSERT_TRUE(type("DEL 1 3 EXE EXIT"));
    ASSERT_TRUE(type("DEL DEL 1 2 EXE"));
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SHAPE);
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_REGULAR_NGON);
    EXPECT_EQ(geo_mode_state.counter, 12);
}

TEST_F(GeoScreen, TheTranslationVectorIsLimited) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE 3 EXE"));
    ASSERT_TRUE(type("F2 2"));  // Select All
    ASSERT_TRUE(type("F5 2"));  // Translation
    png("translation");
    ASSERT_TRUE(type("9 9 9 9 9 9 EXE 1 EXE"));
    png("translation_typed");
    ASSERT_TRUE(type("EXE"));
    png("translation_refused");
    ASSERT_TRUE(type("EXIT"));  // the box
    EXPECT_EQ(count_all_of(GEO_CLASS_TRANSFORM), 0);
    ASSERT_TRUE(type("UP 2 EXE EXE"));
    EXPECT_EQ(count_all_of(GEO_CLASS_TRANSFORM), 1);
}

// The rotation's angle runs from -360 to 360 and the dilation's factor from 0.1 to 10 either
// side of 0: asked when the centre is clicked, a value beyond is refused with its box and the line
// is asked again; EXIT there leaves without a centre or an image.
TEST_F(GeoScreen, TheRotationAngleAndTheDilationFactorAreLimited) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE 3 EXE F2 2"));
    ASSERT_TRUE(type("F5 4 5 EXE"));  // Rotation, the centre clicked: the angle is asked
    ASSERT_TRUE(type("3 6 0 . 0 0 0 1 EXE"));
    png("rotation_refused");
    ASSERT_TRUE(type("EXIT EXIT"));  // the box, then the line asked again
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 2);
    ASSERT_TRUE(type("F2 2 F5 5 5 EXE 0 . 0 5 EXE EXIT EXIT"));  // Dilation
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 2);
    ASSERT_TRUE(type("F2 2 F5 4 5 EXE 3 6 0 EXE"));
    png("rotated");
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 5) << "the centre and the two images";
}

// The angle's line stays inside its box: a text longer than the line scrolls behind the prompt
// and leaves the box's right border whole (the line ran on to the screen's edge through it).
TEST_F(GeoScreen, TheRotationAngleLineKeepsTheBoxBorderWhole) {
    constexpr int kBorderX = 356;
    constexpr int kBoxTop = 40;
    constexpr int kBoxBottom = 120;
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE 3 EXE F2 2"));
    ASSERT_TRUE(type("F5 4 5 EXE"));  // Rotation, the centre clicked: the angle is asked
    const int whole = ink(kBorderX, kBoxTop, kBorderX, kBoxBottom);
    ASSERT_TRUE(type("1 2 3 4 5 6 7 8 9 0 1 2 3 4 5"));
    png("rotation_long_angle");
    EXPECT_EQ(ink(kBorderX, kBoxTop, kBorderX, kBoxBottom), whole);
    EXPECT_EQ(whole, kBoxBottom - kBoxTop + 1);
    ASSERT_TRUE(type("EXIT"));
}

TEST(GeoTranslation, TheSumOfTheComponentsStaysBelowAMillion) {
    // (599999, 400000) is taken; (600000, 400000) and (999999, 1) are not (their boxes need the
    // calculator: only the taken ones are asked here).
    EXPECT_EQ(geo_translation_check(geo_num_from_int(599999), geo_num_from_int(400000)), 1);
    EXPECT_EQ(geo_translation_check(geo_num_from_int(-599999), geo_num_from_int(-400000)), 1);
}

// A selected function graph's formula stands in the status line after the graph's icon (the
// indicator word 771); a segment's length has no icon (259); a figure filled and picked in the
// area calculation shows the calculation's icon with its prompt.
TEST_F(GeoScreen, TheStatusLineIconsOfAGraphAndOfTheAreaCalculation) {
    open();
    ASSERT_TRUE(type("F3 RIGHT 7 XTT EXE EXE"));  // f(x)=x, picked at the start of the cursor
    ASSERT_NE(geo_document->selection, nullptr);
    ASSERT_EQ(geo_document->selection->kind(), GEO_SELECTION_FUNCTION);
    png("graph_status");
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), GEO_INDICATORS_PROMPT_ICON);
    EXPECT_NE(status_user_icons[0].picture, nullptr);
    ASSERT_TRUE(type("AC F3 LEFT 2 1 EXE 3 EXE EXIT 2 EXE"));  // a segment below, picked
    ASSERT_EQ(geo_document->selection->kind(), GEO_SELECTION_SEGMENT);
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), GEO_INDICATORS_PROMPT);
    EXPECT_EQ(status_user_icons[0].picture, nullptr);
    ASSERT_TRUE(type("AC F3 6 5 EXE 8 EXE EXIT"));  // a circle (the Draw tab again), filled
    for (gobject* o = geo_document->model.figures.first(); o != nullptr;
         o = geo_document->model.figures.next()) {
        if (o->class_id() == GEO_CLASS_CIRCLE) o->style |= GEO_STYLE_FILLED;
    }
    ASSERT_TRUE(type("OPTN 7"));  // Area Calc
    ASSERT_EQ(geo_mode_state.mode, GEO_MODE_AREA_CALC);
    png("area_status");
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), GEO_INDICATORS_PROMPT_ICON);
    EXPECT_NE(status_user_icons[0].picture, nullptr);
    EXPECT_GT(ink(1, 151, 46, 190), 0) << "the expression's icon in the box's panel";
    ASSERT_TRUE(type("SHIFT EXIT"));  // QUIT ends it
    EXPECT_EQ(status_user_icons[0].picture, nullptr);
}

TEST(GeoNumberFormat, TheChoicesOfTheSettings) {
    // Norm 1 and Norm 2 are rows 0 and 1; the choice EXE sets stores them so.
    EXPECT_EQ(geo_number_format_choice(0, 0), 1);
    EXPECT_EQ(geo_number_format_choice(0, 1), 2);
    EXPECT_EQ(geo_number_format_choice(1, 0), 3);
    EXPECT_EQ(geo_number_format_choice(1, 9), 12);
    EXPECT_EQ(geo_number_format_choice(1, 10), 1);
    EXPECT_EQ(geo_number_format_choice(0, 2), 1);
}

TEST(GeoIcons, EveryKeyOfTheTablesHasAPicture) {
    const int32_t keys[] = {101, 102, 103, 104, 105, 108, 109, 110, 111, 113, 120, 121, 126, 127,
                            129, 132, 133, 134, 135, 136, 137, 138, 140, 141, 142, 143, 144, 145,
                            146, 147, 150, 151, 152, 153, 154, 155, 1,   2,   3,   4,   5,   6,
                            7,   8,   9,   10,  12,  13,  15,  16,  17,  22,  23,  24,  25,  27};
    for (const int32_t key : keys) EXPECT_TRUE(geo_tool_icon_exists(key)) << key;
    EXPECT_FALSE(geo_tool_icon_exists(0));
    EXPECT_FALSE(geo_tool_icon_exists(99));
    GeoModeState mode{};
    mode.mode = GEO_MODE_DRAW;
    mode.tool = GEO_TOOL_SEMICIRCLE;
    EXPECT_EQ(geo_tool_icon_key(mode), 113);
    mode.tool = GEO_TOOL_RAY;
    EXPECT_EQ(geo_tool_icon_key(mode), 111);
    mode.mode = GEO_MODE_TRANSFORM;
    mode.command = GEO_CMD_SYMMETRY;
    EXPECT_EQ(geo_tool_icon_key(mode), 155);
    mode.mode = GEO_MODE_SELECT;
    EXPECT_EQ(geo_tool_icon_key(mode), 0);
}

TEST_F(GeoScreen, TheTextEntryKeepsThirtyOneBytes) {
    open();
    ASSERT_TRUE(type("OPTN 1"));  // Text
    png("text_entry");
    std::string keys;
    for (int i = 0; i < 40; ++i) keys += "SIN ";
    ASSERT_TRUE(type(keys + "EXE"));
    ASSERT_EQ(count_of(GEO_CLASS_ANNOTATION), 1);
    gob_list& figures = geo_document->model.figures;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        if (o->class_id() != GEO_CLASS_ANNOTATION) continue;
        EXPECT_EQ(std::string(static_cast<gannotation*>(o)->get_text()), std::string(31, 'D'));
    }
}

// The characters of the PC keyboard arrive as character codes: the text entry takes the
// lower-case letters and ':' as they come; the function entry takes letters of both cases and
// ignores ':', which no function token is.
TEST_F(GeoScreen, TheEntriesFilterTypedCharacters) {
    const auto put_chars = [this](const std::string& chars) {
        for (const char c : chars) {
            ASSERT_EQ(key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR, c), 1);
            ASSERT_TRUE(calc->wait_idle());
        }
    };
    open();
    ASSERT_TRUE(type("OPTN 1"));  // Text
    put_chars("ab:Cd");
    png("text_typed");
    ASSERT_TRUE(type("EXE"));
    ASSERT_EQ(count_of(GEO_CLASS_ANNOTATION), 1);
    gob_list& figures = geo_document->model.figures;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        if (o->class_id() != GEO_CLASS_ANNOTATION) continue;
        EXPECT_EQ(std::string(static_cast<gannotation*>(o)->get_text()), "ab:Cd");
    }
    ASSERT_TRUE(type("AC F3 RIGHT"));
    png("draw_spec");
    ASSERT_TRUE(type("DOWN DOWN DOWN DOWN DOWN DOWN EXE"));  // Draw Spec > Function, the 7th
    text_audit_start();
    put_chars("x:X");
    png("function_typed");
    // The entry line is drawn again after each key taken.
    EXPECT_GE(drawn("x"), 1) << "the lower-case letter";
    EXPECT_GE(drawn("X"), 1) << "the capital";
    EXPECT_EQ(drawn(":"), 0) << "no colon";
    text_audit_stop();
    ASSERT_TRUE(type("EXIT"));
}

}  // namespace
}  // namespace geoscreen
