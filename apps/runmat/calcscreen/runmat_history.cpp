// History browsing over the REPLAY item.
#include "apps/runmat/calcscreen/runmat_history.h"

#include <cstring>

#include "eval/mathed_text.h"
#include "storage/replay_history.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

int runmat_history_recall(RunMatScreen* screen, int32_t key) {
    const int32_t count = item_replay_count();
    if (count == 0) return 0;
    int32_t line = screen->history_index;
    if (line == 0) {
        line = key == KEY_CTRL_DOWN ? 1 : count;
    } else if (key == KEY_CTRL_UP) {
        line = line > 1 ? line - 1 : 1;
    } else if (key == KEY_CTRL_DOWN) {
        line = line < count ? line + 1 : count;
    }
    const bool changed = line != screen->history_index;
    if (changed || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT || screen->history_browse == 0) {
        uint8_t text[256] = {};
        if (!item_replay_line_get(line, text)) return 0;
        const int32_t end = key == KEY_CTRL_LEFT ? mathed_text_length(text) : 0;
        runmat_line_show_from_top(screen, text, end);
    }
    screen->history_index = line;
    if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
        screen->history_browse = 1;
        screen->line_fresh = 1;
        // A line shown read-only is drawn in black; its bracket colours show once it is taken.
        RunMatScreen black = *screen;
        std::memset(black.colours, 0, sizeof black.colours);
        runmat_screen_redraw(&black);
        text_cursor_hide();
        return 0;
    }
    // Left and right: the line becomes the edited line.
    screen->history_browse = 0;
    screen->history_index = 0;
    screen->line_fresh = 0;
    screen->result_shown = 0;
    runmat_cursor_place(screen);
    return 0;
}
