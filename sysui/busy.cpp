// Busy indicator pacing, its pictures, and the break-request protocol.
#include "sysui/busy.h"

#include <array>

#include "sysui/display.h"
#include "sysui/key_queue.h"
#include "sysui/status_bar.h"

namespace {

constexpr int32_t FIRST_FRAME = 1;
constexpr int32_t LAST_FRAME = 4;
// A mark no second count (0..65) can equal, so the first tick after a reset always advances.
constexpr uint16_t NO_SECOND = 61;
// busy_phase runs from 0 to 15 and then starts again.
constexpr int32_t PHASE_COUNT = 16;

constexpr size_t PICTURE_BYTES = BUSY_ICON_SIZE * BUSY_ICON_ROW_BYTES;
using Picture = std::array<uint8_t, PICTURE_BYTES>;

// Eight 3 x 3 dots on a ring around the picture's centre; each frame lights the next two, a
// quarter turn on from the frame before. Everything else is the transparent yellow.
constexpr int32_t DOT_OFFSETS[8][2] = {{8, 0},  {6, 6},   {0, 8},  {-6, 6},
                                       {-8, 0}, {-6, -6}, {0, -8}, {6, -6}};
// A dot reaches 8 + 1 pixels from the centre, so the ring covers pixels 2 to 20 in both
// directions.
constexpr int32_t CENTRE = 11;

// Two 4-bit colour codes share a byte, the even x in the high half. Only that half is replaced, so
// the neighbouring pixel survives: x = 5 changes the low half of byte 2 of its row.
constexpr void put_code(Picture& p, int32_t x, int32_t y, uint8_t code) {
    uint8_t& byte = p[static_cast<size_t>(y) * BUSY_ICON_ROW_BYTES + static_cast<size_t>(x / 2)];
    byte = (x & 1) == 0 ? static_cast<uint8_t>((byte & 0x0F) | code << 4)
                        : static_cast<uint8_t>((byte & 0xF0) | code);
}

// Frame 1 lights dots 0 and 1, frame 4 dots 6 and 7. The yellow fill has to come first, since the
// dots are written over it.
constexpr Picture make_picture(int32_t frame) {
    Picture p{};
    for (uint8_t& b : p) b = COLOR_YELLOW << 4 | COLOR_YELLOW;
    for (int32_t dot = 0; dot < 8; ++dot) {
        const int32_t lit_first = 2 * (frame - 1);
        const bool lit = dot == lit_first || dot == lit_first + 1;
        const uint8_t code = lit ? COLOR_BLUE : COLOR_BLACK;
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                put_code(p, CENTRE + DOT_OFFSETS[dot][0] + dx, CENTRE + DOT_OFFSETS[dot][1] + dy,
                         code);
            }
        }
    }
    return p;
}

constexpr std::array<Picture, 4> PICTURES = {make_picture(1), make_picture(2), make_picture(3),
                                             make_picture(4)};

// The next key wait redraws the bar and with it takes the icon away.
void mark_status_bar_dirty() {
    status_dirty = 1;
}

// The picture must be 1 to 4: it is used as an index without a check, so callers map other values
// first. The record points into the constant table, not at a copy.
void draw_picture(int32_t picture) {
    BitmapRecord record = {};
    record.x = BUSY_ICON_X;
    record.y = 0;
    record.source_x = 0;
    record.source_y = 0;
    record.width = BUSY_ICON_SIZE;
    record.height = BUSY_ICON_SIZE;
    record.pixel_type = BITMAP_CODES4;
    record.data = PICTURES[static_cast<size_t>(picture - 1)].data();
    record.colour_pair = 0x0700;
    // Must be the same colour as the fill in make_picture, or the background would be drawn as a
    // solid square.
    record.transparent = COLOR_YELLOW;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    record.blend = 0;
    // Straight to the shell: the icon must never land in Vram, where applications read back.
    disp_bitmap_draw(&record, BITMAP_TO_SHELL);
    busy_state.shown_frame = picture;
    ++busy_state.draw_count;
}

}  // namespace

// Any number outside 1 to 3, also 0 or a negative one, gives the fourth picture, so the index
// stays within the table.
const uint8_t* busy_picture(int picture) {
    return PICTURES[picture >= 1 && picture <= 3 ? picture - 1 : LAST_FRAME - 1].data();
}

std::atomic<uint8_t> break_check_enabled{0};
std::atomic<uint8_t> break_requested{0};
std::atomic<uint8_t> key_log_class{0};

BusyBreakState busy_state{FIRST_FRAME, NO_SECOND, 0, 0, 0};
int32_t busy_phase = 0;

// Old requests are dropped only when the check goes from off to on, and before it is switched on.
// Arming again while it is on keeps a request that is already waiting.
int busy_arm_break() {
    if (break_check_enabled.load() == 0) {
        break_requested.store(0);
        key_log_class.store(0);
        break_check_enabled.store(1);
    }
    return 0;
}

// Returns the new frame, or 0 when nothing is to be drawn. A frame of 0 stops the animation.
int busy_tick() {
    if (busy_state.frame == 0) return 0;
    // Only the low 16 bits count, so the second runs from 0 to 65 and then wraps: 66000 ms gives
    // 464 and thus second 0. The test below is for a different second, not a later one, so the
    // wrap also moves the picture on.
    const auto second = static_cast<uint16_t>((tick_count_ms() & 0xFFFF) / 1000);
    if (second == busy_state.second_mark) return 0;
    busy_state.second_mark = second;
    busy_state.frame = busy_state.frame >= LAST_FRAME ? FIRST_FRAME : busy_state.frame + 1;
    return busy_state.frame;
}

// Frame 0 draws nothing and returns 1, but the status bar is still marked for redrawing.
int busy_draw_frame(int frame) {
    mark_status_bar_dirty();
    if (frame == 0) return 1;
    draw_picture(frame >= 1 && frame <= 3 ? frame : LAST_FRAME);
    return 0;
}

void busy_draw_first_frame() {
    draw_picture(FIRST_FRAME);
    mark_status_bar_dirty();
}

// The picture moves on whether or not the break check is armed; a request counts only while it is
// armed.
int busy_tick_check_break() {
    key_queue_clear();
    const int frame = busy_tick();
    if (frame != 0) busy_draw_frame(frame);
    return break_check_enabled.load() != 0 && break_requested.load() != 0 ? 1 : 0;
}

// Unlike busy_tick_check_break, this leaves the picture and the phase alone when the check is off
// or a request is waiting. The phase moves only with a new frame, so at most one step per call.
int busy_poll_break() {
    key_queue_clear();
    if (break_check_enabled.load() == 0) return 0;
    if (break_requested.load() != 0) return 1;
    const int frame = busy_tick();
    if (frame != 0) {
        busy_draw_frame(frame);
        busy_phase = busy_phase >= PHASE_COUNT - 1 ? 0 : busy_phase + 1;
    }
    return 0;
}

void busy_state_reset() {
    busy_state = BusyBreakState{FIRST_FRAME, NO_SECOND, 0, 0, 0};
    busy_phase = 0;
    break_check_enabled.store(0);
    break_requested.store(0);
    key_log_class.store(0);
    // The tick source is dropped as well, so a caller with its own source must set it after this
    // reset.
    tick_set_source(nullptr);
}
