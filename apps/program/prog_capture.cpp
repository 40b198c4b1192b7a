// RclCapt and the capture display (see prog_capture.h).
#include "apps/program/prog_capture.h"

#include "apps/program/prog_args.h"
#include "apps/program/prog_run.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "eval/token_cursor.h"
#include "storage/files/picture_file.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"

namespace {

// OPTN, VARS, PRGM, CLIP, the SHIFT and ALPHA menus and the catalogue stay shut.
constexpr KeyMask CAPTURE_KEY_MASK = 0xF7;

// Keys outside this set are swallowed by the wait loop, so the display stays until one of these
// arrives.
bool ends_capture(KeyCode key) {
    return key == KEY_CTRL_EXIT || key == KEY_CTRL_EXE || key == KEY_CTRL_AC ||
           key == KEY_CTRL_QUIT || key == KEY_CTRL_GRAPH_TABLE;
}

}  // namespace

int prog_exec_rclcapt(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& screen) {
    // Set before the argument is read, so the output kind stands even when the statement fails;
    // screen.capture changes only once the whole statement is accepted.
    screen.output_kind = OUTPUT_CAPTURE;
    tok_next(cursor, token);
    int32_t n = 0;
    if (prog_eval_real_arg(n, cursor, token, value, PROG_CAPTURE_LAST) == 0) return 0;
    if (tok_is_statement_end(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    screen.capture = n;
    return 1;
}

int32_t prog_recall_capture_screen(int32_t n, int32_t* key_out) {
    // Loading comes first, so a failed load returns before the mask, the families or the bar are
    // touched.
    const int32_t loaded = memfile_pict_load_screen(n);
    if (loaded != 0) return loaded;
    const FkeyMenusKept families_kept(FkeyKept::families);
    const FkeyScreenKeep screen_keep;  // given back first: the mask, then the families
    // The bar state is saved before the bar is hidden and put back by hand after the wait; the two
    // keepers restore the rest when the function returns.
    const uint8_t bar_before = fkey_menu_stack.bar_enabled;
    key_mask = CAPTURE_KEY_MASK;
    fkey_set_bar_hidden(1);
    lcd_request_full_update();
    KeyCode key = 0;
    do {
        key_wait(&key);
    } while (!ends_capture(key));
    fkey_menu_stack.bar_enabled = bar_before;
    if (key_out != nullptr) *key_out = key;
    return 0;
}
