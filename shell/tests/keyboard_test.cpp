// Face keys: the table, window rectangles with truncation at several scales, hit tests by point
// (both ends included, first match in table order) and by position, the frame geometry, and the
// press/release state drawn on a recording canvas.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/keyboard.h"

namespace {

TEST(FaceKeyTableTest, KeysLieOnTheFaceWithDistinctPositions) {
    std::set<uint32_t> positions;
    for (const FaceKeyRect& key : face_key_table) {
        EXPECT_GE(key.y, FACE_KEY_AREA_TOP);
        EXPECT_LE(key.x + key.width, FACE_WIDTH);
        EXPECT_LE(key.y + key.height, FACE_HEIGHT);
        EXPECT_TRUE(positions.insert(key.position).second) << std::hex << key.position;
    }
    EXPECT_EQ(positions.size(), 50u);
    // The display lies above the key area.
    EXPECT_LT(FACE_LCD_Y + FACE_LCD_HEIGHT, FACE_KEY_AREA_TOP);
    EXPECT_EQ(FACE_LCD_X + FACE_LCD_WIDTH + FACE_LCD_X, FACE_WIDTH);
}

TEST(KeyboardHitTest, WindowRectanglesTruncate) {
    struct Case {
        double k;
        int index;
        KeyHit expected;
    };
    const Case cases[] = {
        {0.5, 4, {7, 10, 65, 399, 105, 437}},           // F1, as stated for scale 0.5
        {1.0, 49, {3, 2, 748, 1792, 880, 1878}},        // EXE at full size
        {0.3, 34, {1, 1, 224, 420, 263, 445}},          // AC/ON: trunc(224.4), trunc(420.6), ...
        {600.0 / 2046, 0, {2, 9, 215, 262, 233, 280}},  // cursor up in a 292 x 600 view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const KeyHit hit = kbd_key_hit(face_key_table[c.index], c.k);
        EXPECT_EQ(hit.column, c.expected.column);
        EXPECT_EQ(hit.row, c.expected.row);
        EXPECT_EQ(hit.left, c.expected.left);
        EXPECT_EQ(hit.top, c.expected.top);
        EXPECT_EQ(hit.right, c.expected.right);
        EXPECT_EQ(hit.bottom, c.expected.bottom);
    }
    EXPECT_EQ(kbd_scale(0.5, 757), 378);
    EXPECT_EQ(kbd_scale(0.3, 2046), 613);
}

TEST(KeyboardHitTest, PointsIncludeBothEndsAndFirstMatchWins) {
    struct Case {
        double k;
        WindowPoint point;
        bool hit;
        KeyPosition expected;
    };
    const Case cases[] = {
        {0.5, {65, 399}, true, {7, 10}},   // F1 top-left corner
        {0.5, {105, 437}, true, {7, 10}},  // F1 bottom-right corner
        {0.5, {64, 399}, false, {}},       // just left of F1
        {0.5, {105, 438}, false, {}},      // just below F1
        {0.5, {200, 100}, false, {}},      // the display
        {1.0, {880, 1878}, true, {3, 2}},  // EXE corner
        {1.0, {881, 1878}, false, {}},
        {1.0, {240, 1000}, false, {}},  // between SHIFT and OPTN
        // At scale 0.02 SHIFT (2..4) and OPTN (4..6) share the column x = 4: the first row of
        // the table, SHIFT, owns it.
        {0.02, {4, 18}, true, {7, 9}},
        {0.02, {5, 18}, true, {6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " " + std::to_string(c.point.x) + "," +
                     std::to_string(c.point.y));
        KeyHit hit{};
        ASSERT_EQ(kbd_hit_point(c.k, c.point, &hit), c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.column, c.expected.column);
            EXPECT_EQ(hit.row, c.expected.row);
        }
    }
}

TEST(KeyboardHitTest, EveryKeyIsFoundByItsCornersAndPosition) {
    for (const double k : {0.25, 0.5, 0.75, 1.0, 1.5}) {
        for (const FaceKeyRect& key : face_key_table) {
            const KeyHit rect = kbd_key_hit(key, k);
            for (const WindowPoint p :
                 {WindowPoint{rect.left, rect.top}, WindowPoint{rect.right, rect.bottom}}) {
                KeyHit hit{};
                ASSERT_TRUE(kbd_hit_point(k, p, &hit));
                EXPECT_EQ(hit.column, rect.column);
                EXPECT_EQ(hit.row, rect.row);
            }
            KeyHit by_position{};
            ASSERT_TRUE(kbd_hit_position(k, {rect.column, rect.row}, &by_position));
            EXPECT_EQ(by_position.left, rect.left);
            EXPECT_EQ(by_position.bottom, rect.bottom);
        }
    }
    EXPECT_FALSE(kbd_hit_position(0.5, {1, 2}, nullptr));  // no key there
    EXPECT_FALSE(kbd_hit_position(0.5, {7, 26}, nullptr));
}

TEST(KeyFrameTest, BarsAtScaleHalf) {
    const KeyFrame frame = kbd_key_frame(10, 20, 30, 40, 0.5);
    EXPECT_EQ(frame.thickness, 2);
    const FrameBar expected[12] = {
        {8, 22, 9, 38},  {31, 22, 32, 38}, {12, 18, 28, 19}, {12, 41, 28, 42},
        {9, 20, 10, 22}, {10, 19, 12, 20}, {28, 19, 30, 20}, {30, 20, 31, 22},
        {9, 38, 10, 40}, {10, 40, 12, 41}, {28, 40, 30, 41}, {30, 38, 31, 40},
    };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame.bars[i].x1, expected[i].x1);
        EXPECT_EQ(frame.bars[i].y1, expected[i].y1);
        EXPECT_EQ(frame.bars[i].x2, expected[i].x2);
        EXPECT_EQ(frame.bars[i].y2, expected[i].y2);
    }
    EXPECT_EQ(kbd_key_frame(10, 20, 30, 40, 0.3).thickness, 1);
    EXPECT_EQ(kbd_key_frame(10, 20, 30, 40, 1.0).thickness, 3);
}

// Records what the keyboard draws.
class RecordingCanvas : public KeyCanvas {
  public:
    void invert_rect(int32_t x, int32_t y, int32_t w, int32_t h) override {
        log.push_back("invert " + std::to_string(x) + "," + std::to_string(y) + "," +
                      std::to_string(w) + "," + std::to_string(h));
    }
    void fill_bar(int32_t, int32_t, int32_t, int32_t, uint32_t rgb) override {
        EXPECT_EQ(rgb, 0xFF00FFu);
        ++bars;
    }
    void repaint_face_from(int32_t face_top) override {
        log.push_back("face " + std::to_string(face_top));
    }
    std::vector<std::string> log;
    int bars = 0;
};

class KeyboardStateTest : public ::testing::Test {
  protected:
    void SetUp() override { FaceScale = 0.5; }
    void TearDown() override { FaceScale = 0.5; }
};

TEST_F(KeyboardStateTest, PressReleaseAndDrawing) {
    Keyboard keyboard;
    RecordingCanvas canvas;
    // Before the face is drawn: presses are recorded, releases answer false, nothing drawn.
    EXPECT_TRUE(keyboard.PressAt(WindowPoint{70, 400}));
    EXPECT_EQ(keyboard.pressed_column(), 7);
    EXPECT_FALSE(keyboard.Release());
    EXPECT_EQ(keyboard.pressed_column(), 7);

    keyboard.SetCanvas(&canvas);
    EXPECT_TRUE(keyboard.Release());
    EXPECT_EQ(keyboard.pressed_column(), -1);
    EXPECT_EQ(canvas.log, std::vector<std::string>{"face 757"});
    canvas.log.clear();

    // Press F1 by point: inverted and framed.
    KeyHit hit{};
    EXPECT_TRUE(keyboard.PressAt(WindowPoint{70, 400}, &hit));
    EXPECT_EQ(hit.column, 7);
    EXPECT_EQ(hit.row, 10);
    EXPECT_EQ(canvas.log, std::vector<std::string>{"invert 65,399,40,38"});
    EXPECT_EQ(canvas.bars, 12);

    // A click between keys changes nothing.
    EXPECT_FALSE(keyboard.PressAt(WindowPoint{0, 0}));
    EXPECT_EQ(keyboard.pressed_column(), 7);

    // The same key again: inverted once more, no repaint.
    EXPECT_TRUE(keyboard.PressAt(KeyPosition{7, 10}));
    EXPECT_EQ(canvas.log.size(), 2u);
    EXPECT_EQ(canvas.log[1], "invert 65,399,40,38");

    // Another key (EXE by position): the old one is released first.
    EXPECT_TRUE(keyboard.PressAt(KeyPosition{3, 2}));
    EXPECT_EQ(canvas.log[2], "face 757");
    EXPECT_EQ(canvas.log[3], "invert 374,896,66,43");
    EXPECT_EQ(keyboard.pressed_column(), 3);
    EXPECT_EQ(keyboard.pressed_row(), 2);

    // The mouse may move on the pressed key; anywhere else it releases.
    EXPECT_TRUE(keyboard.IsPressedKeyAt(WindowPoint{380, 900}));
    EXPECT_FALSE(keyboard.IsPressedKeyAt(WindowPoint{70, 400}));

    // A position that is not on the face is dropped.
    EXPECT_FALSE(keyboard.PressAt(KeyPosition{1, 2}));
    EXPECT_EQ(keyboard.pressed_column(), 3);

    EXPECT_TRUE(keyboard.Release());
    EXPECT_EQ(canvas.log.back(), "face 757");
    EXPECT_EQ(keyboard.pressed_column(), -1);
    EXPECT_FALSE(keyboard.IsPressedKeyAt(WindowPoint{380, 900}));
    const size_t before = canvas.log.size();
    EXPECT_TRUE(keyboard.Release());  // nothing pressed: nothing drawn
    EXPECT_EQ(canvas.log.size(), before);
}

TEST_F(KeyboardStateTest, UsesTheFaceScale) {
    Keyboard keyboard;
    FaceScale = 1.0;
    KeyHit hit{};
    ASSERT_TRUE(keyboard.HitTest(1, {130, 799}, {}, &hit));
    EXPECT_EQ(hit.column, 7);
    EXPECT_EQ(keyboard.Scale(757), 757);
    EXPECT_FALSE(keyboard.HitTest(3, {130, 799}, {7, 10}, &hit));
}

}  // namespace
