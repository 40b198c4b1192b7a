// Manual sampling and its value popup.
#include "apps/datalogger/screens/run/dlog_manual.h"

#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_run_manual.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_store_lists.h"
#include "apps/datalogger/screens/dlog_trace.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/run/dlog_acquire.h"
#include "apps/datalogger/screens/run/dlog_realtime.h"
#include "apps/datalogger/screens/run/dlog_sampling.h"
#include "apps/datalogger/screens/run/dlog_start.h"
#include "base/busy.h"
#include "base/heap.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kTraceCommand = 104;
constexpr int16_t kTraceLabel = 558;
constexpr KeyMask kManualMask = 0xE7;
constexpr KeyMask kNoClipCatalog = 0x90;
// Stored in setup.pending_autoscale before the first drawing. The run sets the field back to 0 at
// the end of each completed pass of its loop.
constexpr uint8_t kFullRedraw = 0x5D;
constexpr int32_t kMsgEnterValue = 3104;
constexpr int32_t kMsgUnit = 3105;
constexpr int32_t kMsgEndSampling = 3106;
constexpr uint8_t kMinus = 0x99;
constexpr uint8_t kNegative = 0x87;
// The most characters the value may have. The edit buffer is 4 bytes longer than this.
constexpr int32_t kValueChars = 10;
constexpr int kBlack = 0;
// The launcher's menu state of the main menu: MENU reaches the screen as a key.
constexpr int kMenuHeld = 3;

// The Yes/No question "End Sampling?": true for Yes.
bool end_confirmed() {
    // A popup that can't be opened counts as No, as does every answer but DLOG_YES, so sampling
    // goes on unless the user clearly ends it.
    if (!dlog_popup(9, 153)) return false;
    (void)text_draw_msg(-1, kMsgEndSampling, 18 * (dlog_centre_column(kMsgEndSampling) - 1), 48, 0,
                        kBlack);
    dlog_text_at(7, 5, "Yes:[F1]");
    dlog_text_at(7, 6, "No :[F6]");
    const int r = dlog_wait_yes_no();
    dlog_popup_close();
    return r == DLOG_YES;
}

}  // namespace

int dlog_value_text_check(const uint8_t* text) {
    if (dlog_value_text_valid(text)) return 1;
    (void)err_box(CALC_ERR_SYNTAX, 1);
    return 0;
}

// Edits a text line in a popup until EXE accepts it or EXIT or QUIT leaves. value_out is written
// on acceptance alone, so after any other result the caller's number is unchanged.
int dlog_manual_value_input(const DlogSetupRecord& setup, BcdNumber& value_out) {
    if (!dlog_popup(9, 153)) return DLOG_QUIT;
    const KeyMask mask = key_mask;
    // The bits are added to the caller's mask, not put in its place: the run's 0xE7 becomes 0xF7
    // here. The saved mask goes back before the popup closes.
    key_mask = static_cast<KeyMask>(key_mask | kNoClipCatalog);
    TextPrintState print{};
    text_state_save_full(&print);
    dlog_msg_at(kMsgEnterValue, 36, 24);
    dlog_msg_at(kMsgUnit, 36, 72);
    char unit[sizeof setup.manual_unit + 2] = ":";
    dlog_text_append(unit, setup.manual_unit, sizeof setup.manual_unit - 1);
    // The column follows the width of the message in cells of 18 pixels: a width of 72 gives 72 /
    // 18 + 2 = 6, so a longer message pushes the unit text to the right.
    dlog_text_at(text_msg_width(kMsgUnit, FONT_NORMAL) / 18 + 2, 4, unit);
    dlog_text_at(3, 6, "     :");
    uint8_t buffer[kValueChars + 4] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    BcdNumber number{};
    int result = DLOG_EXIT;
    for (;;) {
        // The scroll position the drawing answers is fed back in the next pass, and the cursor
        // keys may change it in between.
        scroll = input_line_draw(0, buffer, scroll, cursor, 0, 9, 24 * 5, 20, 0, 4, 0);
        KeyCode key = 0;
        const bool is_char = key_wait(&key) != 0;
        if (is_char) {
            // Other characters are dropped without a message. A sign is let in at any place, so a
            // text like 5, minus, 3 can be typed and is refused only when EXE checks it.
            if ((key >= '0' && key <= '9') || key == '.' || key == kNegative || key == kMinus)
                cursor = input_insert_char(cursor, buffer, kValueChars, key);
        } else if (key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
                   key == KEY_CTRL_DEL) {
            input_cursor_key(key, kValueChars, buffer, &cursor, &scroll, 0);
        } else if (key == KEY_CTRL_EXE) {
            // EXE on an empty line does nothing. A refused text stays in the buffer with the popup
            // open, so the user can correct it.
            if (buffer[0] != 0 && dlog_value_text_check(buffer) == 1) {
                result = DLOG_ACCEPTED;
                break;
            }
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            result = key == KEY_CTRL_EXIT ? DLOG_EXIT : DLOG_QUIT;
            break;
        }
        // The number read after the last key.
        number = dlog_manual_value_number(buffer, kValueChars);
    }
    text_cursor_hide();
    text_state_restore(&print);
    key_mask = mask;
    dlog_popup_close();
    if (result == DLOG_ACCEPTED) value_out = number;
    return result;
}

// Each pass of the loop reads the channels, waits for one key, acts on it and redraws. The
// readings are taken before the key, so the value typed after EXE joins readings made before the
// popup opened.
int dlog_sample_manual(DlogSetupRecord& setup, DlogAnalysisState& view, int32_t drawing_kind) {
    FkeyScreenKeep screen_keep;
    key_mask = kManualMask;
    FkeyMenusKept menus_kept(0, 0);
    static const FkeyMenu kTraceMenu{{{kTraceLabel, FKEY_KIND_CONTROL, kTraceCommand}}};
    fkey_register_menu(0, &kTraceMenu);
    fkey_open_level(0);
    fkey_set_bar_hidden(1);
    // MENU stays with the run: leaving by a jump would skip the headers written at its end.
    const auto menu_lock = key_queue_hooks().menu_lock;
    // Without a hook the state counts as held already. finish calls menu_lock only for another
    // state, so it never calls through a null pointer.
    const int menu_state = menu_lock != nullptr ? menu_lock(kMenuHeld) : kMenuHeld;
    // Stays null until the live work is allocated. finish tests it, so an earlier exit writes no
    // headers and frees nothing.
    DlogAnalysisWork* work = nullptr;
    DlogManualRun run;
    // Every return goes through here, since the function-key bar, the menu lock and the work are
    // given back nowhere else. The headers lie inside work and must be written before it is freed.
    // If that fails, even a 1 or DLOG_RUN_KEPT becomes 0.
    auto finish = [&](int r) {
        fkey_set_bar_hidden(0);
        fkey_close_level();
        if (menu_state != kMenuHeld) (void)menu_lock(0);
        // The caller's menus and mask are back before the box of headers that could not be kept.
        menus_kept.give_back();
        screen_keep.give_back();
        if (work != nullptr) {
            if (!dlog_manual_headers_write(run, setup, work->headers)) {
                (void)err_box(CALC_ERR_MEMORY, 1);
                r = 0;
            }
            heap_free(work);
        }
        return r;
    };
    // Stands at 1 when the channels are acquired; a confirmed end puts the number of points taken
    // in its place.
    setup.sample_count = 1;
    if (dlog_done(dlog_acquire_channels(setup, view)) != 1) return finish(0);
    dlog_manual_hide_graphs(run, setup);
    if (dlog_zoom_columns_reset(setup) != 0 || dlog_zoom_number_reset() != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return finish(0);
    }
    work = dlog_live_work_new();
    if (work == nullptr) return finish(0);
    if (dlog_done(dlog_manual_begin(run, setup, view, work->headers, drawing_kind)) != 1) {
        return finish(0);
    }
    view.command = DLOG_CMD_DRAW_ONLY2;
    view.submode = DLOG_SUB_LIVE2;
    setup.pending_autoscale = kFullRedraw;
    dlog_graph_area_set(view, setup);
    // An incremental run hands its view and work to the wait, so the graph area must be set by
    // now. Other runs pass null for both.
    if (dlog_wait_trigger_start(setup, run.incremental ? &view : nullptr,
                                run.incremental ? work : nullptr) != 1)
        return finish(0);
    if (const int code = dlog_analysis_redraw(drawing_kind, view, *work, setup, 1)) {
        (void)err_raise(code);
        return finish(0);
    }
    status_redraw();
    lcd_request_full_update();
    uint32_t t0 = dlog_manual_now_s();
    for (;;) {
        if (dlog_manual_timed_out(setup, t0)) return finish(0);
        // Points count from 0, so with 3 points kept the next one has index 3. It is set again in
        // each pass because the trace works on the same view.
        view.trace_index = run.n;
        (void)busy_arm_break();
        // AC is looked for before each channel is read. It ends the run with DLOG_RUN_KEPT, and
        // finish still writes the headers of the points kept so far.
        for (int i = 0; i < run.slots; ++i) {
            if (busy_tick_check_break() != 0) {
                (void)err_box(CALC_ERR_BREAK, 1);
                return finish(DLOG_RUN_KEPT);
            }
            if (!dlog_manual_read(run, i, setup, work->headers).done) {
                (void)err_raise(CALC_ERR_MEMORY);
                return finish(0);
            }
        }
        KeyCode key = 0;
        // Characters must be dropped here: kTraceCommand is 104, which is also the code of the
        // letter h, and that letter would otherwise open the trace.
        if (key_wait(&key) != 0) key = 0;
        // Stays true except for EXE on a full run. That key doesn't put off the time-out: with t0
        // at 1000, an EXE refused at 1050 leaves it at 1000, while a trace left at 1050 moves it
        // there.
        bool restart = true;
        if (key == kTraceCommand) {
            // EXIT and QUIT alike leave the trace for sampling, which goes on.
            (void)dlog_trace(setup, view, *work);
        } else if (key == KEY_CTRL_EXE) {
            BcdNumber value{};
            if (run.n >= DLOG_MANUAL_MAX) {
                (void)err_box(CALC_ERR_TOO_MUCH_DATA, 1);
                restart = false;
            } else if (dlog_manual_value_input(setup, value) == DLOG_ACCEPTED) {
                int unfitted = 0;
                const DlogDone kept =
                    dlog_manual_keep(run, value, setup, view, work->headers, &unfitted);
                if (dlog_done(kept) != 1) return finish(0);
                // A graph whose range could not be fitted doesn't end the run. The point stays
                // kept, and dlog_memory_ok is called once for each such graph.
                for (int i = 0; i < unfitted; ++i) (void)dlog_memory_ok(false);
            }
        } else if (key == KEY_CTRL_EXIT) {
            if (end_confirmed()) {
                // Ending before the first point stores no lists and still answers 1.
                if (run.n > 0) {
                    setup.sample_count = run.n;
                    if (!dlog_manual_headers_write(run, setup, work->headers)) {
                        (void)err_box(CALC_ERR_MEMORY, 1);
                        return finish(0);
                    }
                    (void)dlog_store_lists(view.last_live_graph + 2, 0, setup, view, run.n, 0);
                    for (int i = 0; i < run.slots; ++i)
                        dlog_memory_ok(dlog_fit_x_live(view.area_right, i, setup, view.area_left));
                }
                return finish(1);
            }
        }
        if (restart) t0 = dlog_manual_now_s();
        // The break check armed for the reads is switched off before drawing; the next pass arms
        // it again.
        break_check_enabled.store(0);
        if (const int code = dlog_analysis_redraw(drawing_kind, view, *work, setup, 0)) {
            (void)err_raise(code);
            return finish(0);
        }
        // Cleared after the redraw and not before it, so that the redraw still sees what was asked
        // for.
        setup.coord_off = 0;
        setup.pending_autoscale = 0;
        status_redraw();
        lcd_request_full_update();
    }
}
