// The Vave Durar animation: building, showing and playing the frames (see dyna_frames.h).
#include "engines/graph/screen/dyna_frames.h"

#include <array>
#include <cstring>
#include <span>

#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_axes.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "eval/format_cells.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/files/zip.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_items.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

// Draws a graph once for each value of a coefficient, keeps the pictures compressed one after
// another and plays them to and fro. dyna_graph_draw is the way in: it loads the functions, sets
// up the view, then builds the frames or fetches them from an item. After that play alternates
// dyna_frame_show and dyna_frame_wait, and the answer to each wait decides the next cond.frame.
// Built and fetched frames share one static area, and dyna_frame_store points to it once
// dyna_frame_buffer has counted at least one frame.
uint8_t* dyna_frame_store = nullptr;

namespace {

// Holds either built frames or those of the item, never both: item_frames overwrites whatever
// dyna_frame_store still points to.
uint8_t frame_area[DYNA_FRAME_STORE_BYTES];
uint8_t locus[GRAPH_PLANE_BYTES];
GraphFuncTable dyna_table;
// Whether a key typed during a timed wait stops the play (taken, so that it does nothing else):
// the Vave Durar application's plays. A program's play stops on AC only.
bool keys_stop_play = false;

constexpr uint32_t SIZE_WORD = 4;
constexpr uint8_t DRAW_TYPE_CONNECT = 0;
constexpr uint8_t LOCUS_ON = 0;
constexpr uint8_t DYNA_TYPE_CONTINUE = 0;
constexpr int LABEL_FUNCTIONS = 1;
constexpr int LABEL_COEFFICIENT_ONLY = 2;
constexpr uint32_t WAIT_STEP_MS = 250;
constexpr int32_t VALUE_TEXT_Y = 174;
constexpr uint32_t VALUE_TEXT_STYLE = 0x8021;
constexpr int VALUE_TEXT_COLOUR = COLOR_RED;  // as the coefficient in the labels
constexpr int VALUE_TEXT_HALO = COLOR_WHITE;

// Speed values while playing.
constexpr int SPEED_STOP_GO = 1;
constexpr int SPEED_FAST = 2;
constexpr int SPEED_NORMAL = 3;
constexpr int SPEED_SLOW = 4;

// How a play ended beside the error codes (positive).
constexpr int PLAY_DONE = 0;
constexpr int PLAY_STOPPED = -100;
constexpr int PLAY_QUIT = -1;

// Keys of the Stop&Go wait beside the control codes.
constexpr int32_t KEY_PLUS = 0x89;
constexpr int32_t KEY_MINUS = 0x99;

bool builds(int mode) {
    return mode == DYNA_PLAY_BUILD || mode == DYNA_PLAY_PROGRAM;
}

bool from_item(int mode) {
    return mode == DYNA_PLAY_ITEM || mode == DYNA_PLAY_ITEM_AGAIN || mode == DYNA_PLAY_ITEM_PAUSED;
}

// The label band is a bit field inside ctx.mode; set_label_band changes it and leaves the other
// bits as they are.
int label_band(const GraphContext& ctx) {
    return (ctx.mode & GRAPH_MODE_LABEL_MASK) >> GRAPH_MODE_LABEL_SHIFT;
}

void set_label_band(GraphContext& ctx, int band) {
    ctx.mode = static_cast<uint8_t>((ctx.mode & ~GRAPH_MODE_LABEL_MASK) |
                                    ((band << GRAPH_MODE_LABEL_SHIFT) & GRAPH_MODE_LABEL_MASK));
}

// An error of the animation: mode 10 hands it back, the others show it.
int fail(int mode, int code) {
    // GRAPH_ERROR_SHOWN tells the caller that the box has already been up, so the error must not
    // be raised a second time.
    if (mode == DYNA_PLAY_PROGRAM) return code;
    (void)err_raise(code);
    return GRAPH_ERROR_SHOWN;
}

// The sign carries the pause: Slow gives 4, and -4 when the first frame is to wait for a key.
// Stop&Go returns before the sign is applied, as it waits after every frame anyway. An unknown
// speed counts as Normal.
int speed_value(uint16_t speed, int mode) {
    int value = SPEED_NORMAL;
    switch (speed) {
        case DYNA_SPEED_STOP_GO:
            return SPEED_STOP_GO;
        case DYNA_SPEED_SLOW:
            value = SPEED_SLOW;
            break;
        case DYNA_SPEED_FAST:
            value = SPEED_FAST;
            break;
        default:
            break;
    }
    const bool paused = mode == DYNA_PLAY_STORE_PAUSED || mode == DYNA_PLAY_ITEM_PAUSED;
    return paused ? -value : value;
}

// Frames have odd lengths, so a size may lie at any address; copying the bytes avoids an unaligned
// read.
uint32_t read_size(const uint8_t* at) {
    uint32_t size = 0;
    std::memcpy(&size, at, sizeof size);
    return size;
}

// The value into the coefficient's variable; an error value is not stored.
void store_coefficient(const DynaCond& cond, const BcdNumber& value) {
    if (number_is_error(value)) return;
    CalcValue v{};
    std::memcpy(v.bytes, value.bytes, sizeof value.bytes);
    (void)item_alpha_set(v, dyna_letter_code(cond.letter));
}

// " A=2" at the foot of the graph in the coefficient's colour with a white halo.
void draw_value_text(const DynaCond& cond, const BcdNumber& value) {
    CalcValue v{};
    std::memcpy(v.bytes, value.bytes, sizeof value.bytes);
    std::array<char, FMT_CELL_SIZE> cell{};
    const char* digits = fmt_value_left10(v, cell);
    // Three characters, up to FMT_CELL_SIZE digits and the closing 0 fill the array exactly. The
    // rest of it starts as zeros, which gives strncat the end it appends to.
    uint8_t text[4 + FMT_CELL_SIZE] = {' ', dyna_letter_code(cond.letter), '='};
    std::strncat(reinterpret_cast<char*>(text), digits, FMT_CELL_SIZE);
    (void)text_draw_font(0, 0, VALUE_TEXT_Y, text, VALUE_TEXT_COLOUR, VALUE_TEXT_HALO, 0, 0,
                         VALUE_TEXT_STYLE, nullptr);
}

// The frames of the item D_MEMG of @DYNA copied into the frame area: null when it is missing.
uint8_t* item_frames() {
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_DYNA, "D_MEMG", size) != MCS_OK || size == 0) return nullptr;
    // Behind a short item the sizes then read as 0, which dyna_frame_show refuses, instead of
    // leftovers from frames built earlier.
    std::memset(frame_area, 0, sizeof frame_area);
    const uint32_t n = size < sizeof frame_area ? size : static_cast<uint32_t>(sizeof frame_area);
    if (mcs_read_current(1, n, frame_area) != MCS_OK) return nullptr;
    return frame_area;
}

// Plays until the cycles are run, the user stops, QUIT or an error (its code).
int play(DynaCond& cond, GraphContext& ctx, int count, const uint8_t* store, int mode) {
    // Passed to dyna_frame_wait by reference: a negative speed turns positive at the first key and
    // stays so for the rest of the play.
    int speed = speed_value(cond.speed, mode);
    bool forward = true;
    // A play goes on from the frame cond holds, unless that frame lies beyond the present count.
    if (cond.frame >= count) cond.frame = 0;
    for (;;) {
        const int shown = dyna_frame_show(store, ctx, cond);
        if (shown != 0) return shown;
        const int key = dyna_frame_wait(speed, ctx);
        if (key == DYNA_WAIT_STOP) return PLAY_STOPPED;
        if (key == DYNA_WAIT_QUIT) return PLAY_QUIT;
        // The background has changed under the frame, so the same one is shown again.
        if (key == DYNA_WAIT_SAME) continue;
        if (key == DYNA_WAIT_NEXT) {
            forward = true;
            // Stepping by key wraps round, unlike the timed play, which turns back: with 5 frames,
            // next after frame 4 is frame 0.
            cond.frame = static_cast<uint16_t>(cond.frame + 1 < count ? cond.frame + 1 : 0);
            continue;
        }
        if (key == DYNA_WAIT_PREVIOUS) {
            forward = false;
            cond.frame = static_cast<uint16_t>(cond.frame > 0 ? cond.frame - 1 : count - 1);
            continue;
        }
        // Each end frame is shown twice: last of one pass and first of the next.
        if (forward) {
            // With 3 frames the order is 0, 1, 2, 2, 1, 0 and then 0 again, so one cycle is six
            // frames shown. EXE in Stop&Go comes here too and takes one step of the same order.
            if (cond.frame + 1 < count) {
                ++cond.frame;
            } else {
                forward = false;
            }
            continue;
        }
        if (cond.frame > 0) {
            --cond.frame;
            continue;
        }
        forward = true;
        // Cycles count only in a timed play that is set to stop; the others run until a key or an
        // error ends them.
        if (system_state.dyna_type == DYNA_TYPE_CONTINUE || speed == SPEED_STOP_GO) continue;
        if (++cond.cycles >= DYNA_CYCLES) return PLAY_DONE;
    }
}

}  // namespace

// Each value is worked out from the start and not from the frame before, so both directions and
// any jump give the same number: start 1 and pitch 0.5 make frame 3 show 2.5.
BcdNumber dyna_frame_value(const DynaCond& cond, int e) {
    const BcdNumber step = gnum_clean(gnum_mul(gnum_int(e), cond.pitch));
    return gnum_clean(gnum_add(cond.start, step));
}

// When there are no frames, dyna_frame_store keeps its former value.
uint8_t* dyna_frame_buffer(int& error, const DynaCond& cond, int& count) {
    error = 0;
    count = dyna_range_count(cond, error);
    if (count == 0) return nullptr;
    dyna_frame_store = frame_area;
    return dyna_frame_store;
}

int dyna_frames_build(uint8_t* store, GraphContext& ctx, const DynaCond& cond, int count) {
    int code = graph_func_table_refresh(*ctx.funcs);
    int graphs = 0;
    if (code == 0) code = graph_func_table_prepare(ctx, graphs);
    if (code != 0) return code;
    const int entries = graph_func_table_count(*ctx.funcs);
    for (int n = 0; n < entries; ++n) {
        // Refused before the context is changed, so this return has nothing to put back.
        if ((ctx.funcs->entries[n].flags & GRAPH_F_MULTI) != 0) return CALC_ERR_INVALID_GRAPH_TYPE;
    }
    // From here on errors leave the loop by break and not by return, so that the three saved
    // context fields are restored and the popup closed on every path.
    const uint32_t flags = ctx.screen_flags;
    const int band = label_band(ctx);
    uint8_t* const plane = ctx.plane;
    ctx.screen_flags |= GRAPH_SCREEN_NO_DISPLAY;
    set_label_band(ctx, 0);
    std::memset(locus, 0xFF, sizeof locus);
    code = graph_screen_setup(ctx);
    uint32_t used = 0;
    for (int e = 0; e < count && code == 0; ++e) {
        popup_progress(count, nullptr, 0, nullptr, e);
        // The coefficient must be in its variable before the functions are drawn, because the
        // drawing reads it from there.
        store_coefficient(cond, dyna_frame_value(cond, e));
        std::memset(plane, 0xFF, GRAPH_PLANE_BYTES);
        code = graph_draw_all_funcs(ctx);
        if (code != 0) break;
        // Room is needed for the size and at least one byte of data. With 102,396 bytes used only
        // 4 are left, and the build stops. This also keeps the next subtraction from wrapping
        // round.
        if (DYNA_FRAME_STORE_BYTES - used < SIZE_WORD + 1) {
            code = CALC_ERR_MEMORY;
            break;
        }
        // Goes in as the room left and comes back as the compressed length, which is why the size
        // field is written only after compressing.
        uint32_t size = DYNA_FRAME_STORE_BYTES - used - SIZE_WORD;
        if (zip_compress_buffer(store + used + SIZE_WORD, &size, plane, GRAPH_PLANE_BYTES) !=
            ZIP_OK) {
            code = CALC_ERR_MEMORY;
            break;
        }
        std::memcpy(store + used, &size, sizeof size);
        used += SIZE_WORD + size;
        // Merged now, since the plane is cleared for the next frame.
        if ((ctx.settings & GRAPH_SET_LOCUS) != 0) graph_plane_merge(locus, plane, 0);
    }
    if (code == 0) {
        // The locus, the axes and the grid stay behind every frame in the second plane.
        std::memcpy(plane + GRAPH_PLANE_BYTES, locus, sizeof locus);
        // Points the axes drawing at the second plane; the first is put back below. Without the
        // locus setting the copied plane is blank, so only the axes and grid stand there.
        ctx.plane = plane + GRAPH_PLANE_BYTES;
        code =
            graph_draw_axes_grid(ctx, graph_grid_setting(), graph_axes_setting(), ctx.screen_flags);
    }
    ctx.screen_flags = flags;
    set_label_band(ctx, band);
    ctx.plane = plane;
    (void)popup_close();
    return code;
}

int dyna_frame_show(const uint8_t* store, GraphContext& ctx, const DynaCond& cond) {
    // The store may come from an item: every size is checked against its end.
    uint32_t at = 0;
    // There is no index, so the walk adds up the sizes: with frames of 3000 and 3100 bytes, frame
    // 2 starts at 4 + 3000 + 4 + 3100 = 6108. at never passes the end of the store, so the
    // subtractions cannot wrap.
    for (int e = 0; e < cond.frame; ++e) {
        if (DYNA_FRAME_STORE_BYTES - at < SIZE_WORD) return CALC_ERR_DATA;
        const uint32_t size = read_size(store + at);
        if (size > DYNA_FRAME_STORE_BYTES - at - SIZE_WORD) return CALC_ERR_DATA;
        at += SIZE_WORD + size;
    }
    if (DYNA_FRAME_STORE_BYTES - at < SIZE_WORD) return CALC_ERR_DATA;
    const uint32_t size = read_size(store + at);
    // A size of 0 marks the zeros behind the last frame of an item, so it counts as a missing
    // frame.
    if (size == 0 || size > DYNA_FRAME_STORE_BYTES - at - SIZE_WORD) return CALC_ERR_DATA;
    uint32_t length = GRAPH_PLANE_BYTES;
    if (zip_uncompress_buffer(ctx.plane, &length, store + at + SIZE_WORD, size) != ZIP_OK ||
        length != GRAPH_PLANE_BYTES) {
        return CALC_ERR_DATA;
    }
    // The labels and the value text come after composing and never enter the stored plane, so a
    // change of label setting needs no new frames.
    graph_planes_compose(graph_compose_flags(ctx), ctx.plane);
    const BcdNumber value = dyna_frame_value(cond, cond.frame);
    store_coefficient(cond, value);
    const int band = label_band(ctx);
    if (band != 0) {
        if (band == LABEL_FUNCTIONS) (void)graph_draw_labels(0, ctx, 1, 0);
        draw_value_text(cond, value);
    }
    status_transfer_with_exam_icon();
    return 0;
}

int dyna_frame_wait(int& speed, GraphContext& ctx) {
    if (speed != SPEED_STOP_GO && speed > 0) {
        (void)busy_arm_break();
        // Fast (2) waits one step of 250 ms, Normal (3) two and Slow (4) three, so a stop is
        // noticed within about a quarter of a second.
        for (int i = 1; i < speed; ++i) {
            host_sleep_ms(WAIT_STEP_MS);
            // Before the break check, whose busy poll throws away keys typed during long work.
            if (keys_stop_play && key_queue_count() > 0) {
                key_queue_discard();
                return DYNA_WAIT_STOP;
            }
            if (busy_tick_check_break() != 0) return DYNA_WAIT_STOP;
        }
        return DYNA_WAIT_GO_ON;
    }
    for (;;) {
        static GraphReadoutBand band;
        graph_band_save(band, graph_profile(ctx));
        KeyCode key = 0;
        (void)key_wait(&key);
        graph_band_restore(band);
        int32_t k = key;
        // Plus and minus become the arrow keys here, so the tests below need only one form of
        // each.
        if (k == KEY_PLUS || k == '+') k = KEY_CTRL_RIGHT;
        if (k == KEY_MINUS || k == '-') k = KEY_CTRL_LEFT;
        if (k == KEY_CTRL_EXIT || k == KEY_CTRL_AC || k == KEY_CTRL_GRAPH_TABLE)
            return DYNA_WAIT_STOP;
        if (k == KEY_CTRL_QUIT) return DYNA_WAIT_QUIT;
        if (k == KEY_CMD_BACKGROUND_FADE) {
            (void)graph_background_fade_adjust(ctx);
            return DYNA_WAIT_SAME;
        }
        if (k != KEY_CTRL_EXE && k != KEY_CTRL_LEFT && k != KEY_CTRL_RIGHT) continue;
        if (speed < 0) {
            // The first key starts the timed play.
            speed = -speed;
            // The speed is positive now, so this call takes the timed branch and goes no deeper.
            // EXE and both arrows start the play alike; the arrow's direction is not used.
            return dyna_frame_wait(speed, ctx);
        }
        if (k == KEY_CTRL_LEFT) return DYNA_WAIT_PREVIOUS;
        if (k == KEY_CTRL_RIGHT) return DYNA_WAIT_NEXT;
        return DYNA_WAIT_EXE;
    }
}

int dyna_graph_draw(const GraphProfile& profile, DynaCond& cond, int mode, int count,
                    uint8_t* store) {
    GraphContext ctx{};
    ctx.plane = graph_planes;
    ctx.funcs = &dyna_table;
    ctx.profile = &profile;
    keys_stop_play = mode != DYNA_PLAY_PROGRAM;
    graph_label_highlight = dyna_letter_code(cond.letter);
    if (system_state.dyna_locus == LOCUS_ON) system_state.draw_type = DRAW_TYPE_CONNECT;
    graph_settings_load(ctx);
    ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_KIND_MASK);
    const int loaded = graph_func_table_load(ctx, GFUNC_SELECT_DYNA);
    // The function label is kept only when exactly one function was loaded; otherwise just the
    // coefficient and its value are shown. A band that is off stays off.
    if (label_band(ctx) != 0 && loaded != 1) set_label_band(ctx, LABEL_COEFFICIENT_ONLY);
    int code = graph_view_setup(ctx, 1);
    if (code != 0) return fail(mode, code);
    if (builds(mode)) {
        code = dyna_frames_build(store, ctx, cond, count);
        if (code != 0) return fail(mode, code);
        // Only a new build starts at frame 0 here; the other modes go on from the position in
        // cond.
        cond.frame = 0;
        cond.cycles = 0;
    }
    if (from_item(mode)) {
        // Replaces the caller's store while count stays the caller's; a frame the item lacks is
        // caught in dyna_frame_show.
        store = item_frames();
        if (store == nullptr) {
            (void)err_raise(CALC_ERR_MEMORY);
            return GRAPH_ERROR_SHOWN;
        }
    }
    const int played = play(cond, ctx, count, store, mode);
    if (mode == DYNA_PLAY_PROGRAM) graph_redraw(ctx);
    cond.frame = 0;
    cond.cycles = 0;
    // Error codes are positive and the play's own endings zero or negative, so the sign tells them
    // apart.
    if (played > 0) return fail(mode, played);
    if (played == PLAY_QUIT) return GRAPH_QUIT;
    if (played == PLAY_STOPPED && mode == DYNA_PLAY_PROGRAM) return CALC_ERR_BREAK;
    return 0;
}
