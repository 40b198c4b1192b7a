// The French model's turtle module run through the interpreter: positions and headings after
// moves and arcs, the pixels drawn (and the ones the turtle's shape leaves behind), the pen's
// colour, size and speed with their refusals, and the module's absence in other models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "python/port/tests/pyport_french_vm.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;

class Turtle : public FrenchVm {
  protected:
    // The turtle in its first state, hidden: without the shape in the way only the pen's
    // pixels are seen.
    Turtle() : FrenchVm("from turtle import *; hideturtle()") {}
};

TEST_F(Turtle, MovesLeaveThePositionAndHeadingOfTheirOwn) {
    struct Case {
        std::string line;
        std::string printed;
    };
    const Case cases[] = {
        {"forward(10); print(position())", "(10.0, 0.0)"},
        {"left(90); forward(10); print(position(), heading())", "(0.0, 10.0) 90"},
        {"forward(0.4); print(position(), heading())", "(0.4, 0.0) 0"},
        // The first position is the integer point (0, 0).
        {"circle(0, 90); print(position(), heading())", "(0, 0) 90"},
        {"circle(50, 0); print(position(), heading())", "(0, 0) 0"},
        // Back at the start after a full turn, but for a sign: x ends at -1.2e-14.
        {"circle(-50); print(position(), heading())", "(-0.0, 0.0) 0"},
        {"circle(30, 90); print(position(), heading())", "(30.0, 30.0) 90"},
        {"circle(-30, 90); print(position(), heading())", "(30.0, -30.0) 270"},
        {"back(20); print(pos())", "(-20.0, 0.0)"},
        {"right(45); bk(10); print(heading())", "315"},
        {"goto(30, 40); print(position(), heading(), distance(0, 0))", "(30.0, 40.0) 0 50.0"},
        {"setx(5); sety(-7); print(xcor(), ycor())", "5.0 -7.0"},
        {"print(towards(10, 10), towards(-1, 0), towards(0, -1), towards(0, 0))",
         "45.0 180.0 270.0 0"},
        {"setheading(-90); print(heading())", "270"},
        {"seth(725); print(heading())", "5"},
        {"goto(50, 0); home(); print(position(), heading())", "(0.0, 0.0) 0"},
        {"penup(); print(isdown()); pd(); print(isdown())", "True"},
        {"print(isvisible()); st(); print(isvisible())", "True"},
    };
    int top = 0;
    for (const Case& c : cases) {
        restart(&top);
        EXPECT_EQ(run(c.line), c.printed) << c.line;
    }
}

TEST_F(Turtle, ThePenPaintsThePixelsOfTheLine) {
    ASSERT_EQ(run("forward(10)"), "");
    for (int32_t x = 192; x <= 201; ++x) EXPECT_EQ(px(x, 96), kBlack) << x;
    EXPECT_EQ(px(191, 96), kWhite);
    EXPECT_EQ(px(202, 96), kWhite);
    // Up ten from the centre is the pixel row 86, where the next segment stops.
    ASSERT_EQ(run("reset(); hideturtle(); left(90); forward(10)"), "");
    for (int32_t y = 87; y <= 96; ++y) EXPECT_EQ(px(192, y), kBlack) << y;
    EXPECT_EQ(px(192, 86), kWhite);
    EXPECT_EQ(px(202, 96), kWhite);  // reset cleared the first line
    // A dot for a step too short to round to a pixel.
    ASSERT_EQ(run("reset(); hideturtle(); forward(0.4)"), "");
    EXPECT_EQ(px(192, 96), kBlack);
    EXPECT_EQ(px(193, 96), kWhite);
    // An arc turning left lies above its start, one turning right below it.
    ASSERT_EQ(run("reset(); hideturtle(); circle(20)"), "");
    EXPECT_EQ(px(192, 56), kBlack);
    EXPECT_EQ(px(192, 136), kWhite);
    ASSERT_EQ(run("reset(); hideturtle(); circle(-20)"), "");
    EXPECT_EQ(px(192, 136), kBlack);
    EXPECT_EQ(px(192, 56), kWhite);
    // Pen up: nothing drawn.
    ASSERT_EQ(run("reset(); hideturtle(); penup(); forward(30)"), "");
    EXPECT_EQ(px(200, 96), kWhite);
    // Far outside the area: the pixels inside are drawn, the rest skipped.
    ASSERT_EQ(run("reset(); hideturtle(); goto(400, 0); print(position())"), "(400.0, 0.0)");
    EXPECT_EQ(px(383, 96), kBlack);
}

TEST_F(Turtle, ColourAndSizeOfThePen) {
    ASSERT_EQ(run("pencolor('red'); forward(5); print(pencolor())"), "(1, 0, 0)");
    EXPECT_EQ(px(194, 96), 0xF800);
    ASSERT_EQ(run("pencolor((0, 0, 1)); print(pencolor())"), "[0, 0, 1]");
    ASSERT_EQ(run("pencolor(0, 1, 0); print(pencolor())"), "[0, 1, 0]");
    ASSERT_EQ(run("pencolor('orange'); penup(); goto(0, -20); pendown(); forward(3)"), "");
    // Each component times 255, truncated: (255, 165, 0).
    EXPECT_EQ(px(192, 116), static_cast<uint16_t>((255 >> 3) << 11 | (165 >> 2) << 5));
    // Size 2 paints the pixel and its four neighbours.
    ASSERT_EQ(run("reset(); hideturtle(); pensize(2); forward(0)"), "");
    EXPECT_EQ(px(192, 96), kBlack);
    EXPECT_EQ(px(193, 96), kBlack);
    EXPECT_EQ(px(192, 95), kBlack);
    EXPECT_EQ(px(193, 95), kWhite);
    ASSERT_EQ(run("print(pensize(), width())"), "2 2");
    ASSERT_EQ(run("pensize(7); print(pensize())"), "5");
    EXPECT_EQ(rows().front(), "Userwarning: pensize over 5 automatically set to 5.");
    ASSERT_EQ(run("reset(); hideturtle(); pensize(5); forward(0)"), "");
    EXPECT_EQ(px(194, 97), kBlack);
    EXPECT_EQ(px(194, 98), kWhite);
}

TEST_F(Turtle, SpeedAndShape) {
    struct Case {
        std::string line;
        std::string printed;
    };
    const Case cases[] = {
        {"print(speed())", "5"},
        {"speed(0.3); print(speed())", "0"},
        {"speed(11); print(speed())", "0"},
        {"speed(0.5); print(speed())", "0"},
        {"speed(10.4); print(speed())", "10"},
        {"speed(3.6); print(speed())", "4"},
        {"speed('normal'); print(speed())", "6"},
        {"speed('slowest'); print(speed())", "1"},
        {"print(shape())", "classic"},
        {"shape('turtle'); print(shape())", "turtle"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run("reset()"), "") << c.line;
        EXPECT_EQ(run(c.line), c.printed) << c.line;
    }
}

TEST_F(Turtle, BadArgumentsAreRefusedWithTheirMessages) {
    const std::pair<const char*, const char*> cases[] = {
        {"right('a')", "ValueError: error"},
        {"right(None)", "ValueError: error"},
        {"pencolor('mauve')",
         "ValueError: error using pencolor : enter a color text or 3 floats between 0 and 1"},
        {"pencolor(1, 2, 0)",
         "ValueError: error using pencolor : enter a color text or 3 floats between 0 and 1"},
        {"pencolor((0, 0))",
         "ValueError: error using pencolor : enter a color text or 3 floats between 0 and 1"},
        {"pensize(-1)", "ValueError: Error using function pensize: enter a real between 0 & 5"},
        {"pensize('big')", "ValueError: Error using function pensize: enter a real between 0 & 5"},
        {"shape('square')", "ValueError: available shapes: \"classic\" or \"turtle\""},
        {"speed('warp')", "ValueError: Error using function speed: enter a real between 0 & 10"},
    };
    for (const auto& [line, error] : cases) EXPECT_EQ(run(line), error) << line;
}

TEST_F(Turtle, TheShapeIsDrawnAndItsPixelsGivenBack) {
    // A green pixel under the arrow's shape: offset (-2, 1) of the classic shape.
    ASSERT_EQ(run("import kavroplot; kavroplot.set_pixel(190, 95, (0, 255, 0))"), "");
    ASSERT_EQ(run("showturtle()"), "");
    EXPECT_EQ(px(190, 95), kBlack);
    EXPECT_EQ(px(192, 96), kBlack);
    EXPECT_EQ(px(183, 91), kBlack);  // offset (-9, 5)
    ASSERT_EQ(run("penup(); forward(50)"), "");
    EXPECT_EQ(px(190, 95), 0x07E0);
    EXPECT_EQ(px(183, 91), kWhite);
    EXPECT_EQ(px(242, 96), kBlack);  // the shape at its new place
    // Turned left, the shape turns with it: offset (-9, 5) now lies at (-5, -9).
    ASSERT_EQ(run("left(90)"), "");
    EXPECT_EQ(px(242 - 5, 96 + 9), kBlack);
    EXPECT_EQ(px(242 - 9, 96 - 5), kWhite);
    // Near the edge the shape's pixels outside the area are neither drawn nor saved.
    ASSERT_EQ(run("goto(-190, 0); setheading(0); print(position())"), "(-190.0, 0.0)");
    EXPECT_EQ(px(2, 96), kBlack);
    ASSERT_EQ(run("home()"), "");
    EXPECT_EQ(px(2, 96), kWhite);
    ASSERT_EQ(run("hideturtle()"), "");
    EXPECT_EQ(px(192, 96), kWhite);
    EXPECT_EQ(px(190, 95), 0x07E0);
}

TEST_F(Turtle, ClearResetAndWrite) {
    ASSERT_EQ(run("forward(40); write('Qel')"), "");
    int inked = 0;
    for (int32_t y = 96; y < 106; ++y) {
        for (int32_t x = 232; x < 260; ++x) inked += px(x, y) == kBlack ? 1 : 0;
    }
    EXPECT_GT(inked, 5);
    EXPECT_TRUE(pyport_drawn_by_script);
    ASSERT_EQ(run("clear(); print(position())"), "(40.0, 0.0)");
    EXPECT_EQ(px(200, 96), kWhite);
    ASSERT_EQ(run("pencolor('blue'); pensize(3); speed(1); reset(); print(position(), heading(), "
                  "pencolor(), pensize(), speed(), isvisible())"),
              "(0.0, 0.0) 0 (0, 0, 0) 1 5 True");
    EXPECT_EQ(px(192, 96), kBlack);  // the shape, shown again
    EXPECT_EQ(px(232, 96), kWhite);
}

TEST_F(Turtle, OnlyTheFrenchModelHasTheModule) {
    pyport_interp_stop();
    model_region.store(MODEL_GENERAL);
    int top = 0;
    ASSERT_TRUE(pyport_interp_init(&top));
    EXPECT_EQ(run("import turtle"), "ImportError: no module named 'turtle'");
    EXPECT_EQ(run("import matplotlib.pyplot"), "ImportError: no module named 'matplotlib'");
}

}  // namespace
