// Playback of frame series. See pictplot_play.h.
#include "apps/pictplot/pictplot_play.h"

#include "apps/pictplot/pictplot_file.h"
#include "apps/pictplot/pictplot_plot.h"
#include "apps/pictplot/pictplot_screen.h"
#include "base/busy.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

namespace {

// Steps through a frame series in one of two loops, then hands the picture screen back on the
// first frame. pictplot_playback sets up the key mask, menus and mode, and play_auto or
// play_manual loads and draws the frame cur_point stands on until a key ends the loop. In the
// automatic loop the timer handler only queues a tick key; loading and drawing happen in the loop
// that takes this key from the queue.
constexpr KeyMask kMask = 246;
// The two picture commands of the OPTN menu family of playback.
constexpr int16_t kPlaybackOptnFamily = 30;

void show(PictPlotState& s) {
    (void)pictplot_file_load(s, 1, 0);
    pictplot_points_show(s);
}

// The next frame; past the last one the first, one pass more.
void advance(PictPlotState& s) {
    ++s.cur_point;
    if (s.cur_point > s.frame_count) {
        s.cur_point = 1;
        ++s.play_passes;
    }
}

// cur_point runs one ahead of the picture here: it names the frame for the next tick. With 3
// frames, frame 1 is drawn before the first tick and ticks 1 to 8 draw eight more pictures; the
// eighth brings play_passes to 3 and the ninth ends the loop, so the last frame also gets its full
// second.
int32_t play_auto(PictPlotState& s) {
    s.play_passes = 0;
    (void)timer_register(PICT_PLAY_TIMER, pictplot_play_timer_handler, PICT_PLAY_MS);
    (void)timer_start(PICT_PLAY_TIMER);
    show(s);
    advance(s);
    int32_t ended = 0;
    for (;;) {
        const uint8_t shift = system_state.shift_state;
        KeyCode key = 0;
        (void)key_wait(&key);
        if (key == KEY_CTRL_AC) {
            ended = key;
            break;
        }
        if (key != PICT_KEY_TICK) continue;
        // SHIFT pressed between two frames does not stay on.
        if (system_state.shift_state != shift) (void)status_set_shift_state(shift);
        if (s.play_passes >= PICT_PLAY_PASSES) {
            ended = key;
            break;
        }
        // AC/ON breaks off the frame that is being read; the busy indicator turns meanwhile.
        (void)busy_arm_break();
        busy_show_first_frame();
        if (busy_tick_check_break() != 0) {
            ended = KEY_CTRL_AC;
            break;
        }
        show(s);
        // Checked a second time because AC/ON may come while show is reading; it then ends
        // playback at once, with the same answer as the AC key.
        if (busy_tick_check_break() != 0) {
            ended = KEY_CTRL_AC;
            break;
        }
        advance(s);
    }
    (void)timer_stop(PICT_PLAY_TIMER);
    (void)timer_remove(PICT_PLAY_TIMER);
    return ended;
}

int32_t play_manual(PictPlotState& s) {
    status_clear_text(0);
    for (StatusUserIcon& icon : status_user_icons) icon = StatusUserIcon{};
    show(s);
    for (;;) {
        if (fkey_effective_menu() > 0) fkey_draw_bar();
        KeyCode key = 0;
        if (key_wait(&key) == 1) continue;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) return key;
        if (key == KEY_CMD_PICTURE_STORE_MEMORY) {
            pictplot_picture_store_memory(s);
            fkey_reset_level_to_base();
            pictplot_screen_redraw(s);
        } else if (key == KEY_CMD_PICTURE_SAVE_AS) {
            status_clear_text(0);
            pictplot_picture_save_file(s);
            pictplot_status_reset();
        } else if (key == KEY_CTRL_LEFT && s.cur_point > 1) {
            --s.cur_point;
            show(s);
        } else if (key == KEY_CTRL_RIGHT && s.cur_point < s.frame_count) {
            ++s.cur_point;
            show(s);
        } else {
            // LEFT on frame 1 and RIGHT on the last frame also end up here, so manual stepping
            // does not wrap round as Auto does.
            pictplot_screen_redraw(s);
        }
    }
}

}  // namespace

void pictplot_play_timer_handler() {
    const int32_t position = -4;
    (void)key_queue_put(&position, &position, static_cast<int16_t>(PICT_KEY_TICK), 0);
}

int32_t pictplot_playback(int32_t command, PictPlotState& state) {
    FkeyScreenKeep screen_keep;
    FkeyMenusKept families_kept(FkeyKept::families);
    key_mask = kMask;
    fkey_build_family(FKEY_FAMILY_OPTN, kPlaybackOptnFamily);
    fkey_open_level(0);
    state.mode = PICT_MODE_PLAYBACK;
    state.cur_point = 1;
    const int32_t ended = command == PICT_CMD_AUTO ? play_auto(state) : play_manual(state);
    state.mode = PICT_MODE_PICTURE;
    // Playback may stop on any frame, so the position is reset before the load that follows.
    state.cur_point = 1;
    (void)pictplot_file_load(state, 1, 0);
    fkey_close_level();
    families_kept.give_back();  // families and mask before the status line
    screen_keep.give_back();
    pictplot_status_reset();
    return ended;
}
