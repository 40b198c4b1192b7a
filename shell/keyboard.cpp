// Face keys: scaled rectangles, hit tests, the pressed-key state and its frame (see
// keyboard.h).
#include "shell/keyboard.h"

#include <cmath>

// Turns face-picture rectangles into window rectangles, finds the key at a point or position, and
// shows one key pressed. Each lookup scales the table entries afresh, so a changed FaceScale takes
// effect at the next call. PressAt finds the key, press records and draws it, and Release repaints
// the key area and clears the record. That record is a column and a row, not a rectangle, and
// nothing is drawn until a canvas is set.
double FaceScale = 0.5;

int32_t kbd_scale(double k, int32_t length) {
    return static_cast<int32_t>(std::trunc(k * static_cast<double>(length)));
}

KeyHit kbd_key_hit(const FaceKeyRect& key, double k) {
    KeyHit hit{};
    hit.column = static_cast<int32_t>((key.position >> 4) & 0x0F);
    hit.row = static_cast<int32_t>(key.position & 0x0F);
    hit.left = kbd_scale(k, key.x);
    hit.top = kbd_scale(k, key.y);
    // Position and size are scaled apart, so a key's size does not depend on where it stands. At
    // 0.5, x 735 and width 63 give left 367 and right 367 + 31 = 398, where scaling the far edge
    // 798 would give 399.
    hit.right = hit.left + kbd_scale(k, key.width);
    hit.bottom = hit.top + kbd_scale(k, key.height);
    return hit;
}

bool kbd_hit_point(double k, WindowPoint point, KeyHit* hit) {
    for (const FaceKeyRect& key : face_key_table) {
        const KeyHit candidate = kbd_key_hit(key, k);
        if (point.x >= candidate.left && point.x <= candidate.right && point.y >= candidate.top &&
            point.y <= candidate.bottom) {
            if (hit) *hit = candidate;
            return true;
        }
    }
    return false;
}

bool kbd_hit_position(double k, KeyPosition position, KeyHit* hit) {
    for (const FaceKeyRect& key : face_key_table) {
        const KeyHit candidate = kbd_key_hit(key, k);
        if (candidate.column == position.column && candidate.row == position.row) {
            if (hit) *hit = candidate;
            return true;
        }
    }
    return false;
}

KeyFrame kbd_key_frame(int32_t L, int32_t T, int32_t R, int32_t B, double k) {
    const int32_t c = 1 + kbd_scale(k, 2);
    const int32_t h = c / 2;
    // The clamp matters for thin frames: k = 0.4 gives c = 1 and h = 0, and i would be -1. At k =
    // 0.5, c = 2, h = 1 and i = 0, so the upright corner bars cover L - 1 to L and R to R + 1.
    const int32_t i = h - 1 < 0 ? 0 : h - 1;
    KeyFrame frame{};
    frame.thickness = c;
    frame.bars = {{
        {L - c, T + c, L - 1, B - c},      // left
        {R + 1, T + c, R + c, B - c},      // right
        {L + c, T - c, R - c, T - 1},      // top
        {L + c, B + 1, R - c, B + c},      // bottom
        {L - h, T, L - h + c - 1, T + c},  // top-left, upright
        {L, T - h, L + c, T - h + c - 1},  // top-left, flat
        {R - c, T - h, R, T - h + c - 1},  // top-right, flat
        {R - i, T, R - i + c - 1, T + c},  // top-right, upright
        {L - h, B - c, L - h + c - 1, B},  // bottom-left, upright
        {L, B - i, L + c, B - i + c - 1},  // bottom-left, flat
        {R - c, B - i, R, B - i + c - 1},  // bottom-right, flat
        {R - i, B - c, R - i + c - 1, B},  // bottom-right, upright
    }};
    return frame;
}

bool Keyboard::HitTest(int mode, WindowPoint point, KeyPosition position, KeyHit* hit) const {
    if (mode == 1) return kbd_hit_point(FaceScale, point, hit);
    if (mode == 2) return kbd_hit_position(FaceScale, position, hit);
    return false;
}

bool Keyboard::press(const KeyHit& hit) {
    // The old key is released before the new one is drawn, because a release repaints the whole
    // key area and would wipe out the new highlight.
    if (pressed_column_ != -1 && (pressed_column_ != hit.column || pressed_row_ != hit.row)) {
        Release();
    }
    pressed_column_ = hit.column;
    pressed_row_ = hit.row;
    DrawKeyState(hit, true);
    return true;
}

bool Keyboard::PressAt(WindowPoint point, KeyHit* hit) {
    KeyHit found{};
    if (!HitTest(1, point, {}, &found)) return false;
    if (hit) *hit = found;
    return press(found);
}

bool Keyboard::PressAt(KeyPosition position, KeyHit* hit) {
    KeyHit found{};
    if (!HitTest(2, {}, position, &found)) return false;
    if (hit) *hit = found;
    return press(found);
}

bool Keyboard::Release() {
    // Without a canvas the record of the pressed key is left as it is.
    if (!canvas_) return false;
    if (pressed_column_ != -1 || pressed_row_ != -1) {
        KeyHit hit{};
        if (HitTest(2, {}, {pressed_column_, pressed_row_}, &hit)) DrawKeyState(hit, false);
        pressed_column_ = -1;
        pressed_row_ = -1;
    }
    return true;
}

bool Keyboard::IsPressedKeyAt(WindowPoint point) const {
    if (pressed_column_ == -1 && pressed_row_ == -1) return false;
    KeyHit hit{};
    return HitTest(1, point, {}, &hit) && hit.column == pressed_column_ && hit.row == pressed_row_;
}

void Keyboard::DrawKeyState(const KeyHit& hit, bool pressed) {
    if (!canvas_) return;
    if (pressed) {
        canvas_->invert_rect(hit.left, hit.top, hit.right - hit.left, hit.bottom - hit.top);
        // The frame takes inclusive corners, while right and bottom are left and top plus the
        // size, hence the minus one.
        DrawKeyFrame(hit.left, hit.top, hit.right - 1, hit.bottom - 1);
    } else {
        // Inverting the rectangle again would not be enough, as the frame's side bars lie outside
        // it.
        canvas_->repaint_face_from(FACE_KEY_AREA_TOP);
    }
}

void Keyboard::DrawKeyFrame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (const FrameBar& bar : kbd_key_frame(left, top, right, bottom, FaceScale).bars) {
        DrawFrameLines(bar);
    }
}

void Keyboard::DrawFrameLines(const FrameBar& bar) {
    if (canvas_) canvas_->fill_bar(bar.x1, bar.y1, bar.x2, bar.y2, KBD_FRAME_RGB);
}
