// The keys of the calculator's face: the table of the 50 key rectangles on the 996 x 2046 face
// picture, their window rectangles at the face scale, the hit test by point or by key
// position, the pressed-key state (press, release) and the geometry of the magenta frame
// around a pressed key. Drawing goes through KeyCanvas, which the window side implements.
//
// It does not send keys anywhere (the view hands a pressed key's position to the key log or
// the key queue), and it does not load or paint the face picture itself.
//
// The table and the face constants are header-only so that the face generator (tools/facegen)
// draws the keys exactly where the hit test finds them.
#pragma once

#include <array>
#include <cstdint>

// ---- The face picture ------------------------------------------------------------------------

constexpr int32_t FACE_WIDTH = 996;
constexpr int32_t FACE_HEIGHT = 2046;
// The key area: the face picture from this row down (repainted whole to release a key).
constexpr int32_t FACE_KEY_AREA_TOP = 757;
// The display's place on the face, in face pixels (one display pixel is 2 x 2 face pixels):
// origin (57, 130) display units, 384 x 216 display pixels.
constexpr int32_t FACE_LCD_X = 2 * 57;
constexpr int32_t FACE_LCD_Y = 2 * 130;
constexpr int32_t FACE_LCD_WIDTH = 2 * 384;
constexpr int32_t FACE_LCD_HEIGHT = 2 * 216;

// One key of the face: a rectangle in face-picture pixels and, in the low byte of position,
// the key's position byte (column in the high four bits, row in the low four bits).
struct FaceKeyRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    uint32_t position;
};
static_assert(sizeof(FaceKeyRect) == 20);

constexpr int32_t FACE_KEY_COUNT = 50;

// The keys in the order the hit test searches them (first match wins).
inline constexpr std::array<FaceKeyRect, FACE_KEY_COUNT> face_key_table{{
    {735, 896, 63, 63, 0x29},    // 0 cursor up
    {735, 1060, 63, 63, 0x38},   // 1 cursor down
    {652, 978, 63, 63, 0x39},    // 2 cursor left
    {816, 978, 63, 63, 0x28},    // 3 cursor right
    {130, 799, 80, 76, 0x7A},    // 4 F1
    {262, 799, 80, 76, 0x6A},    // 5 F2
    {394, 799, 80, 76, 0x5A},    // 6 F3
    {526, 799, 80, 76, 0x4A},    // 7 F4
    {658, 799, 80, 76, 0x3A},    // 8 F5
    {790, 799, 80, 76, 0x2A},    // 9 F6
    {119, 936, 110, 60, 0x79},   // 10 SHIFT
    {249, 936, 110, 60, 0x69},   // 11 OPTN
    {379, 936, 110, 60, 0x59},   // 12 VARS
    {509, 936, 110, 60, 0x49},   // 13 MENU
    {119, 1041, 110, 60, 0x78},  // 14 ALPHA
    {249, 1041, 110, 60, 0x68},  // 15 x squared
    {379, 1041, 110, 60, 0x58},  // 16 ^
    {509, 1041, 110, 60, 0x48},  // 17 EXIT
    {119, 1170, 110, 60, 0x77},  // 18 X,theta,T
    {249, 1170, 110, 60, 0x67},  // 19 log
    {379, 1170, 110, 60, 0x57},  // 20 ln
    {509, 1170, 110, 60, 0x47},  // 21 sin
    {639, 1170, 110, 60, 0x37},  // 22 cos
    {769, 1170, 110, 60, 0x27},  // 23 tan
    {119, 1272, 110, 60, 0x76},  // 24 fraction
    {249, 1272, 110, 60, 0x66},  // 25 F<->D
    {379, 1272, 110, 60, 0x56},  // 26 (
    {509, 1272, 110, 60, 0x46},  // 27 )
    {639, 1272, 110, 60, 0x36},  // 28 ,
    {769, 1272, 110, 60, 0x26},  // 29 store arrow
    {116, 1402, 132, 86, 0x75},  // 30 7
    {274, 1402, 132, 86, 0x65},  // 31 8
    {432, 1402, 132, 86, 0x55},  // 32 9
    {590, 1402, 132, 86, 0x45},  // 33 DEL
    {748, 1402, 132, 86, 0x11},  // 34 AC/ON
    {116, 1532, 132, 86, 0x74},  // 35 4
    {274, 1532, 132, 86, 0x64},  // 36 5
    {432, 1532, 132, 86, 0x54},  // 37 6
    {590, 1532, 132, 86, 0x44},  // 38 times
    {748, 1532, 132, 86, 0x34},  // 39 divide
    {116, 1662, 132, 86, 0x73},  // 40 1
    {274, 1662, 132, 86, 0x63},  // 41 2
    {432, 1662, 132, 86, 0x53},  // 42 3
    {590, 1662, 132, 86, 0x43},  // 43 +
    {748, 1662, 132, 86, 0x33},  // 44 -
    {116, 1792, 132, 86, 0x72},  // 45 0
    {274, 1792, 132, 86, 0x62},  // 46 .
    {432, 1792, 132, 86, 0x52},  // 47 x10^x
    {590, 1792, 132, 86, 0x42},  // 48 (-)
    {748, 1792, 132, 86, 0x32},  // 49 EXE
}};

// ---- Scale and rectangles ----------------------------------------------------------------------

// The face scale factor: face-picture coordinates times FaceScale are window coordinates.
// 0.5 until the window is first fitted to the face. Window thread only.
extern double FaceScale;

// A point in the view's client coordinates.
struct WindowPoint {
    int32_t x;
    int32_t y;
};

// A key position: column 1..7, row 1..10.
struct KeyPosition {
    int32_t column;
    int32_t row;
};

// The result of a hit test: the key's position and its window rectangle (right = left +
// scaled width, bottom = top + scaled height).
struct KeyHit {
    int32_t column;
    int32_t row;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// trunc(length x k), toward zero.
int32_t kbd_scale(double k, int32_t length);
// The key's window rectangle at scale k (column and row from its position byte).
KeyHit kbd_key_hit(const FaceKeyRect& key, double k);
// The first key (in table order) whose window rectangle at scale k holds the point, both ends
// included. False when there is none.
bool kbd_hit_point(double k, WindowPoint point, KeyHit* hit);
// The first key whose position byte is (column << 4 | row). False when there is none.
bool kbd_hit_position(double k, KeyPosition position, KeyHit* hit);

// ---- The frame of a pressed key ----------------------------------------------------------------

constexpr uint32_t KBD_FRAME_RGB = 0xFF00FF;  // magenta, 0xRRGGBB

// A filled bar, bounds included.
struct FrameBar {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

// The frame around the rectangle L, T, R, B (inclusive corners) at scale k: thickness
// c = 1 + trunc(2k), in twelve bars: left, right, top, bottom, then the corner pieces
// top-left upright and flat, top-right flat and upright, bottom-left upright and flat,
// bottom-right flat and upright.
struct KeyFrame {
    int32_t thickness;
    std::array<FrameBar, 12> bars;
};
KeyFrame kbd_key_frame(int32_t left, int32_t top, int32_t right, int32_t bottom, double k);

// ---- Drawing and the pressed-key state ---------------------------------------------------------

// What the keyboard draws on; the window side implements it on the view (window thread).
class KeyCanvas {
  public:
    virtual ~KeyCanvas() = default;
    // Inverts the colours of the window rectangle (x, y, width, height); reads no source.
    virtual void invert_rect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Fills the bar x1..x2, y1..y2 (both ends included) with the colour 0xRRGGBB.
    virtual void fill_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb) = 0;
    // Repaints the face picture from face row face_top down: the picture from its point
    // (0, face_top), scaled by FaceScale, drawn at window (0, trunc(face_top x FaceScale)),
    // clipped to the picture and the window. Does nothing when the picture is not there.
    virtual void repaint_face_from(int32_t face_top) = 0;
};

class CRWDevice {
  public:
    virtual ~CRWDevice() = default;
};

// The face keyboard of the view: at most one key is shown pressed (inverted, in a magenta
// frame) until it is released. All on the window thread, at the scale FaceScale.
class Keyboard : public CRWDevice {
  public:
    ~Keyboard() override = default;

    // The surface to draw on; the view sets it when it draws the face. Until then releases
    // answer false and nothing is drawn.
    void SetCanvas(KeyCanvas* canvas) { canvas_ = canvas; }

    // Mode 1: the key under point; mode 2: the key at position. False on no match or another
    // mode.
    bool HitTest(int mode, WindowPoint point, KeyPosition position, KeyHit* hit) const;
    // Hit-tests (by point or by position); on a hit releases a different pressed key, records
    // and draws this one pressed and answers true (hit filled when given). Pressing the key
    // already shown pressed inverts it once more.
    bool PressAt(WindowPoint point, KeyHit* hit = nullptr);
    bool PressAt(KeyPosition position, KeyHit* hit = nullptr);
    // Restores the pressed key's picture and forgets it. False only when there is no canvas.
    bool Release();
    // true when a key is shown pressed and point hits that same key (the mouse may then move
    // without releasing it).
    bool IsPressedKeyAt(WindowPoint point) const;

    // Pressed: inverts the key's rectangle and draws its frame. Released: repaints the whole
    // key area of the face, which removes every highlight.
    void DrawKeyState(const KeyHit& hit, bool pressed);
    void DrawKeyFrame(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void DrawFrameLines(const FrameBar& bar);
    int32_t Scale(int32_t length) const { return kbd_scale(FaceScale, length); }

    // -1, -1 when no key is shown pressed.
    int32_t pressed_column() const { return pressed_column_; }
    int32_t pressed_row() const { return pressed_row_; }

  private:
    bool press(const KeyHit& hit);

    int32_t pressed_column_ = -1;
    int32_t pressed_row_ = -1;
    KeyCanvas* canvas_ = nullptr;
};
