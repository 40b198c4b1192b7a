// The Table application's table and its "Table Setting" screen.
#include "apps/graph/table_app.h"

#include "apps/graph/graph_app_profiles.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/table/gtable_screen.h"
#include "storage/table_range.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"

// Runs the table over a fresh graph context and provides the screen that edits the table's start,
// end and step. The table run sets the profile, loads the settings and the matrix code into the
// context, then hands it to the shared table screen. The range screen works on the stored range
// directly: it redraws on each pass, takes one key, and writes each accepted number at once.
int gtable_app_run() {
    GraphContext ctx{};
    ctx.profile = &kTableAppProfile;
    // No function table of its own: gtable_screen_entry gives the context the table screen's.
    graph_settings_load(ctx);
    ctx.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    return gtable_screen_entry(ctx, 31);
}

int gtable_range_screen() {
    const FkeyScreenKeep screen_keep(0, 0);
    key_mask = 231;
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    GtableRange range{};
    int result = 0;
    if (gtable_range_read(range) != 0) {
        // A range that cannot be read is replaced by the default and read again; the error box
        // comes up when that fails too. This early return has to close the menu level itself,
        // since it bypasses the close at the end.
        if (item_table_range_default() != 0 || gtable_range_read(range) != 0) {
            err_raise(CALC_ERR_MEMORY);
            fkey_close_level();
            return 0;
        }
    }
    int line = 1;
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        MessageText title{};
        msg_get_text(306, &title);
        text_draw_msg_record_field(0, 0, 377, &title, 0, COLOR_BLACK, 0);
        static const char* const kVariable[] = {"X", "\xE6\x47", "T"};
        const int kind = system_state.func_type;
        // The label array has entries for kinds 0 to 2, so a higher kind shows no variable name.
        if (kind <= 2) {
            text_draw_at(0, reinterpret_cast<const uint8_t*>(kVariable[kind]), COLOR_BLACK, 24, 0);
        }
        const BcdNumber values[3] = {range.start, range.end, range.step};
        graph_range_draw_lines(line, values);
        fkey_draw_bar();
        KeyCode key = 0;
        const int char_key = key_wait(&key);
        if (char_key == 1 || key == KEY_CTRL_RIGHT || key == KEY_CTRL_XTT) {
            int first_is_char = char_key;
            // The variable key is turned into its character and counted as typed input, so it
            // starts the entry as a character key does.
            if (key == KEY_CTRL_XTT) {
                key = static_cast<KeyCode>(key_xthetat_char());
                first_is_char = 1;
            }
            BcdNumber number = values[line - 1];
            static const uint8_t kColon[] = ":";
            const int r =
                input_number_at_pixel(kColon, &number, first_is_char, &key, 24 * (line + 2));
            if (r == INPUT_ACCEPTED) {
                // Since the value is stored here, leaving later with EXIT does not undo it. The
                // range is read back so that the next pass shows the stored values.
                if (gtable_range_set(number, line) != 0) err_raise(CALC_ERR_MEMORY);
                (void)gtable_range_read(range);
                if (line < 3) ++line;
            } else if (r == INPUT_QUIT) {
                result = 255;
                break;
            }
            continue;
        }
        if (key == KEY_CTRL_UP && line > 1) --line;
        if (key == KEY_CTRL_DOWN && line < 3) ++line;
        if (key == KEY_CTRL_EXE) {
            result = 0;
            break;
        }
        if (key == KEY_CTRL_EXIT) {
            result = 254;
            break;
        }
        if (key == KEY_CTRL_QUIT) {
            result = 255;
            break;
        }
    }
    fkey_close_level();
    return result;
}
