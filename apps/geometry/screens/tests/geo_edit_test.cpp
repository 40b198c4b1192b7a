// The edit and measurement commands: deleting with what hangs on it and its undo, the drawing
// order, Select Figure, filling, a typed value that the figure cannot take, placed measurements
// and the attached angle with its sides.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/screens/geo_area_line.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_edit_commands.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_icons.h"
#include "apps/geometry/screens/geo_menu_commands.h"
#include "apps/geometry/screens/geo_modes.h"
#include "apps/geometry/screens/tests/geo_command_fixture.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "eval/tests/token_builder.h"
#include "sysui/busy_indicator.h"

namespace geocmd {
namespace {

class Edit : public CommandTest {
  protected:
    struct Triangle {
        gobject* a;
        gobject* b;
        gobject* c;
        gobject* ab;
        gobject* bc;
        gobject* ca;
    };
    Triangle MakeTriangle(double x = 0) {
        Triangle t{};
        t.a = Point(x, 0);
        t.b = Point(x + 4, 0);
        t.c = Point(x, 3);
        t.ab = Segment(t.a, t.b);
        t.bc = Segment(t.b, t.c);
        t.ca = Segment(t.c, t.a);
        Recompute();
        return t;
    }
    std::vector<gobject*> Figures() {
        std::vector<gobject*> out;
        for (gobject* o = doc->model.figures.first(); o != nullptr; o = doc->model.figures.next()) {
            out.push_back(o);
        }
        return out;
    }
    // The command run over the keys its popups are to take: characters, then control codes,
    // then two spare EXITs, so that a popup that does not take them as meant is left all the
    // same; what is left of them goes after the command.
    template <typename Command>
    static void WithKeys(std::initializer_list<KeyCode> characters,
                         std::initializer_list<KeyCode> controls, Command command) {
        const int32_t character = KEY_INJECT_CHAR;
        const int32_t code = KEY_INJECT_CODE;
        for (const KeyCode c : characters) {
            ASSERT_EQ(key_queue_put(&character, &character, static_cast<int16_t>(c), 0), 1);
        }
        for (const KeyCode c : controls) {
            ASSERT_EQ(key_queue_put(&code, &code, static_cast<int16_t>(c), 0), 1);
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(key_queue_put(&code, &code, static_cast<int16_t>(KEY_CTRL_EXIT), 0), 1);
        }
        command();
        key_queue_clear();
    }
    int Selected() {
        int n = 0;
        for (gobject* o = doc->model.figures.first(); o != nullptr; o = doc->model.figures.next()) {
            if (o->is_selected()) ++n;
        }
        return n;
    }
};

TEST_F(Edit, UndoingADeletionBringsBackWhatHungOnIt) {
    Triangle t = MakeTriangle();
    Select({t.ab});
    ASSERT_EQ(geo_cmd_perp_bisector(), 1);
    const int32_t lines = CountOf(GEO_CLASS_LINE);
    // The point goes with its two sides and the bisector built on one of them.
    Select({t.a});
    geo_cmd_delete();
    EXPECT_EQ(CountOf(GEO_CLASS_SEGMENT), 1);
    EXPECT_EQ(CountOf(GEO_CLASS_PERPENDICULAR_BISECTOR), 0);
    geo_cmd_undo();
    EXPECT_EQ(CountOf(GEO_CLASS_SEGMENT), 3);
    EXPECT_EQ(CountOf(GEO_CLASS_PERPENDICULAR_BISECTOR), 1);
    EXPECT_EQ(CountOf(GEO_CLASS_LINE), lines);
}

TEST_F(Edit, TheDrawingOrderKeepsTheSelectedTogether) {
    gobject* p[5] = {Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0), Point(4, 0)};
    Select({p[1], p[3], p[4]});
    geo_cmd_layer(0);
    std::vector<gobject*> order = Figures();
    EXPECT_EQ(order[0], p[1]);
    EXPECT_EQ(order[1], p[3]);
    EXPECT_EQ(order[2], p[4]);
    Select({p[1], p[3], p[0]});
    geo_cmd_layer(1);
    order = Figures();
    // p[1], p[3] and p[0] in the order they stood (p[1], p[3], p[0]) at the end.
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[2], p[1]);
    EXPECT_EQ(order[3], p[3]);
    EXPECT_EQ(order[4], p[0]);
}

// Properties > All Text ends the edit before it reorders, also when there is no text to move:
// the next Undo takes back nothing of what came before.
TEST_F(Edit, AllTextEndsTheEditWhenTheDocumentHoldsObjects) {
    (void)Point(0, 0);
    geo_doc_finish_edit(*doc);
    (void)Point(1, 1);
    geo_cmd_all_text();
    geo_cmd_undo();
    EXPECT_EQ(CountOf(GEO_CLASS_POINT), 2);
}

// The area measurement of the area calculation is added without ending the edit: it belongs to
// the edit in which the area calculation found its figure.
TEST_F(Edit, TheAreaCalculationAddsItsMeasurementToTheOpenEdit) {
    gobject* centre = Point(0, 0);
    gobject* circle = Circle(centre, Point(2, 0));
    circle->style |= GEO_STYLE_FILLED;
    Recompute();
    geo_doc_finish_edit(*doc);
    (void)Point(5, 5);
    state->current_object = circle;
    char label[32] = {};
    ASSERT_EQ(geo_cmd_area_calc_pick(label), 1);
    ASSERT_NE(state->current_measurement, nullptr);
    EXPECT_EQ(label[0], '@');
    EXPECT_EQ(CountOf(GEO_CLASS_MEASUREMENT), 1);
    state->current_object = nullptr;
    state->current_measurement = nullptr;
    geo_cmd_undo();
    EXPECT_EQ(CountOf(GEO_CLASS_MEASUREMENT), 0);
    EXPECT_EQ(CountOf(GEO_CLASS_POINT), 2);
}

TEST_F(Edit, SelectFigureFollowsTheSidesRoundTheVertex) {
    Triangle t = MakeTriangle();
    ASSERT_EQ(geo_cmd_select_figure(Pixel(0, 0)), 1);
    EXPECT_EQ(Selected(), 6);
    EXPECT_EQ(doc->selection->kind(), GEO_SELECTION_POLYGON);
    EXPECT_TRUE(Near(doc->selection->compute_value(GEO_TYPE_AREA), 6, 1e-12));
    // A third segment at the vertex: nothing is selected.
    Select({});
    Segment(t.a, Point(-3, -3));
    Recompute();
    EXPECT_EQ(geo_cmd_select_figure(Pixel(0, 0)), 0);
    EXPECT_EQ(Selected(), 0);
}

// The expression line of the area calculation: a new expression joins the document only once
// its text parses (it shows its value in the area unit); a text that does not parse leaves
// nothing behind, and an expression already made keeps its formula when a later text fails.
TEST_F(Edit, TheAreaLineAddsItsExpressionOnlyWhenTheTextParses) {
    const auto run = [&](const char* text, std::initializer_list<KeyCode> keys) {
        uint8_t unused[258];
        geo_expr_text(unused);  // the buffer made
        std::strcpy(state->expression_text, text);
        for (const KeyCode key : keys) {
            const int32_t position = KEY_INJECT_CODE;
            ASSERT_EQ(key_queue_put(&position, &position, static_cast<int16_t>(key), 0), 1);
        }
        (void)geo_area_line_run(nullptr);
        key_queue_clear();
    };
    // A reference to no object: refused (its box answered), nothing made.
    run("@ZZ", {KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT, KEY_CTRL_EXIT});
    EXPECT_EQ(CountOf(GEO_CLASS_EXPRESSION), 0);
    EXPECT_EQ(state->expression_in_edit, nullptr);
    // A number parses: the expression is made, added and kept in edit.
    run("23", {KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT, KEY_CTRL_EXIT});
    ASSERT_EQ(CountOf(GEO_CLASS_EXPRESSION), 1);
    gexpression* made = state->expression_in_edit;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->value_kind, GEO_TYPE_AREA);
    // A later text that fails leaves that expression as it was.
    run("@ZZ", {KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT, KEY_CTRL_EXIT});
    EXPECT_EQ(CountOf(GEO_CLASS_EXPRESSION), 1);
    EXPECT_EQ(state->expression_in_edit, made);
    char formula[64];
    made->source_text(formula, sizeof formula);
    EXPECT_STREQ(formula, "23");
}

// Select Figure repaints the status bar's icon place (22 x 22 at x 360, straight to the shell's
// display copy) with its picture; not while the busy ring shows its first frame there.
TEST_F(Edit, SelectFigureShowsItsPictureInTheStatusBarIconPlace) {
    Triangle t = MakeTriangle();
    const uint8_t* picture = geo_select_figure_picture();
    ASSERT_NE(picture, nullptr);
    const auto code_at = [&](int32_t x, int32_t y) {
        const uint8_t byte = picture[y * (BUSY_ICON_ROW_BYTES) + x / 2];
        return (x % 2 == 0) ? byte >> 4 : byte & 0x0F;
    };
    for (const int32_t busy_frame : {1, 0}) {
        SCOPED_TRACE(busy_frame);
        HeadlessHost host;
        host.attach();
        // The place painted red first, a colour the picture does not use.
        uint8_t red[BUSY_ICON_SIZE * BUSY_ICON_ROW_BYTES];
        std::memset(red, COLOR_RED << 4 | COLOR_RED, sizeof red);
        busy_icon_place_draw(red);
        busy_state.shown_frame = busy_frame;
        ASSERT_EQ(geo_cmd_select_figure(Pixel(0, 0)), 1);
        int drawn = 0;
        int kept = 0;
        for (int32_t y = 0; y < BUSY_ICON_SIZE; ++y) {
            for (int32_t x = 0; x < BUSY_ICON_SIZE; ++x) {
                if (code_at(x, y) == COLOR_YELLOW) continue;
                const uint16_t shown = host.pixel(BUSY_ICON_X + x, y);
                if (shown == disp_palette_color(code_at(x, y))) ++drawn;
                if (shown == disp_palette_color(COLOR_RED)) ++kept;
            }
        }
        if (busy_frame == 0) {
            EXPECT_GT(drawn, 20);
            EXPECT_EQ(kept, 0);
        } else {
            EXPECT_EQ(drawn, 0) << "the busy ring's first frame stays";
            EXPECT_GT(kept, 20);
        }
        host.detach();
        busy_state.shown_frame = 0;
        geo_selection_refresh();
    }
    (void)t;
}

TEST_F(Edit, FillingAPolygonOfSides) {
    Triangle t = MakeTriangle();
    Select({t.a, t.b, t.c, t.ab, t.bc, t.ca});
    ASSERT_EQ(doc->selection->kind(), GEO_SELECTION_POLYGON);
    auto* s = static_cast<PolygonGeometrySelection*>(doc->selection);
    EXPECT_TRUE(s->owns_polygon());
    geo_doc_finish_edit(*doc);
    geo_toggle_fill(0);
    EXPECT_EQ(CountOf(GEO_CLASS_POLYGON), 1);
    EXPECT_EQ(s->polygon_flag, 1);
    EXPECT_FALSE(s->owns_polygon());
    // Again: the filling goes.
    geo_doc_finish_edit(*doc);
    geo_toggle_fill(0);
    EXPECT_EQ(CountOf(GEO_CLASS_POLYGON), 0);
    EXPECT_EQ(s->polygon_flag, 0);
}

TEST_F(Edit, ALengthTheFigureCannotMeetLeavesItAsItWas) {
    // A right triangle with two fixed corners: its hypotenuse cannot be made shorter than a leg.
    Triangle t = MakeTriangle();
    t.a->style |= GEO_STYLE_FIXED;
    t.b->style |= GEO_STYLE_FIXED;
    Select({t.ab});
    doc->selection->select_measurement(GEO_TYPE_LENGTH);
    EXPECT_EQ(geo_value_set("9", 1), GEO_FIX_NOT_FIXED);
    EXPECT_EQ(CountOf(GEO_CLASS_DISTANCE), 0);
    EXPECT_TRUE(NearPoint(t.b->point(), 4, 0));
    // A length it can take: fixed, and the figure follows.
    Select({t.bc});
    doc->selection->select_measurement(GEO_TYPE_LENGTH);
    EXPECT_EQ(geo_value_set("8", 1), GEO_FIX_DONE);
    EXPECT_NEAR(D(geo_point_distance(t.b->point(), t.c->point())), 8, 1e-9);
    geo_value_clear(1);
    EXPECT_EQ(CountOf(GEO_CLASS_DISTANCE), 0);
}

TEST_F(Edit, MeasurementsPlacedWithTheirPrefix) {
    Triangle t = MakeTriangle();
    Select({t.ab});
    ASSERT_EQ(geo_cmd_place_measurement(Pixel(2, -1), GEO_TYPE_LENGTH), 1);
    auto* m = static_cast<gmeasurement*>(Newest(GEO_CLASS_MEASUREMENT));
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->get_text(), "Length:");
    EXPECT_TRUE(m->is_selected());
    char value[GEO_DISPLAY_TEXT_SIZE];
    m->value_text(value, sizeof value);
    EXPECT_STREQ(value, "4");
    Select({t.a, t.b});
    ASSERT_EQ(geo_cmd_place_measurement(Pixel(2, 1), GEO_TYPE_LENGTH), 1);
    EXPECT_STREQ(static_cast<gmeasurement*>(Newest(GEO_CLASS_MEASUREMENT))->get_text(),
                 "Distance:");
    // The name is no value to place.
    EXPECT_EQ(geo_cmd_place_measurement(Pixel(2, 1), GEO_TYPE_NAME), 0);
}

TEST_F(Edit, AttachedAnglesAndTheirSides) {
    gobject* o = Point(0, 0);
    gobject* first = LineThrough(o, Point(4, 0));
    gobject* second = LineThrough(o, Point(3, 3));
    Select({first, second});
    ASSERT_EQ(geo_cmd_attached_angle(), 1);
    auto* arc = static_cast<gmeasurement*>(state->current_measurement);
    ASSERT_NE(arc, nullptr);
    auto* symbol = static_cast<gmeasurement::AttachedAngleSymbol*>(arc->angle_symbol());
    ASSERT_NE(symbol, nullptr);
    // The sides in the cursor keys' cycle.
    std::vector<int32_t> sides{symbol->side};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(geo_attached_angle_side(KEY_CTRL_RIGHT), 1);
        sides.push_back(symbol->side);
    }
    EXPECT_EQ(sides, (std::vector<int32_t>{0, 1, 3, 2, 0}));
    geo_attached_angle_finish(1);
    EXPECT_EQ(state->current_measurement, nullptr);
    EXPECT_EQ(CountOf(GEO_CLASS_MEASUREMENT), 2);
    // A second attached angle of the same lines takes another side than the one held.
    Select({first, second});
    ASSERT_EQ(geo_cmd_attached_angle(), 1);
    auto* second_arc = static_cast<gmeasurement*>(state->current_measurement);
    auto* second_symbol =
        static_cast<gmeasurement::AttachedAngleSymbol*>(second_arc->angle_symbol());
    EXPECT_NE(second_symbol->side, symbol->side);
    geo_attached_angle_finish(0);
    EXPECT_EQ(CountOf(GEO_CLASS_MEASUREMENT), 2);
    // Deleting one of the two measurements deletes both.
    Select({arc});
    geo_cmd_delete();
    EXPECT_EQ(CountOf(GEO_CLASS_MEASUREMENT), 0);
}

// FORMAT with nothing selected over a circle and then a function graph: the circle's area
// colour stays in the popup (its fifth level) although the graph gives no character colour.
// Item 4, the area colour, third entry: the circle is filled in red.
TEST_F(Edit, TheStyleOfACircleAndAGraphOffersTheAreaColour) {
    gobject* circle = Circle(Point(0, 0), Point(1, 0));
    std::vector<uint8_t> formula = tokens("x^2/10");
    formula.push_back(0);
    ASSERT_NE(geo_doc_add_unless_equal(gfunction_new(*doc, formula.data()), *doc), nullptr);
    Recompute();
    Select({});
    ASSERT_EQ(circle->style & GEO_STYLE_FILLED, 0);
    WithKeys({'4', '3'}, {KEY_CTRL_EXIT}, [] { geo_cmd_style(); });
    EXPECT_NE(circle->style & GEO_STYLE_FILLED, 0);
    EXPECT_EQ(circle->fill_colour(), COLOR_RED);
    // "Clear", the tenth entry (the X,theta,T key), is no fill.
    WithKeys({'4'}, {KEY_CTRL_XTT, KEY_CTRL_EXIT}, [] { geo_cmd_style(); });
    EXPECT_EQ(circle->style & GEO_STYLE_FILLED, 0);
}

// FORMAT over a polygon selection styles the polygon's fill: a colour makes the filling polygon
// in that colour; "no fill" (entry 10, the X,theta,T key) takes it out again.
TEST_F(Edit, TheStyleOfAPolygonSelectionFillsThePolygon) {
    Triangle t = MakeTriangle();
    Select({t.a, t.b, t.c, t.ab, t.bc, t.ca});
    ASSERT_EQ(doc->selection->kind(), GEO_SELECTION_POLYGON);
    ASSERT_EQ(CountOf(GEO_CLASS_POLYGON), 0);
    WithKeys({'4', '3'}, {KEY_CTRL_EXIT}, [] { geo_cmd_style(); });
    ASSERT_EQ(CountOf(GEO_CLASS_POLYGON), 1);
    gobject* filling = Newest(GEO_CLASS_POLYGON);
    EXPECT_NE(filling->style & GEO_STYLE_FILLED, 0);
    EXPECT_EQ(filling->fill_colour(), COLOR_RED);
    EXPECT_EQ(Selected(), 6) << "the selection is as it was";
    WithKeys({'4'}, {KEY_CTRL_XTT, KEY_CTRL_EXIT}, [] { geo_cmd_style(); });
    EXPECT_EQ(CountOf(GEO_CLASS_POLYGON), 0);
}

// The end of the area calculation lets go of its line's text: the next calculation starts on an
// empty line.
TEST_F(Edit, TheAreaCalculationLetsGoOfItsLineAtTheEnd) {
    gobject* circle = Circle(Point(0, 0), Point(1, 0));
    circle->style |= GEO_STYLE_FILLED;
    Recompute();
    GeoModeState mode = geo_mode_state;
    ASSERT_EQ(geo_cmd_area_calc(mode), 1);
    ASSERT_EQ(mode.mode, GEO_MODE_AREA_CALC);
    // "1" typed, EXIT abandons the edit, EXIT leaves the line and ends the calculation.
    WithKeys({'1'}, {KEY_CTRL_EXIT, KEY_CTRL_EXIT}, [&] { geo_area_calc_edit(mode, nullptr); });
    EXPECT_EQ(mode.mode, GEO_MODE_SELECT);
    EXPECT_EQ(state->expression_text, nullptr);
}

}  // namespace
}  // namespace geocmd
