// Function memories, selection and clipboard of the linear calculation screen.
#include "apps/runmat/calcscreen/runmat_clip.h"

#include <algorithm>
#include <cstring>

#include "base/busy.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "eval/clip_text.h"
#include "eval/mathed_text.h"
#include "storage/clip.h"
#include "storage/fmem.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kPasteMax = 256;
constexpr int32_t kCursorKindSelection = 5;
constexpr uint8_t kQuote = 0x22;
// The list opens on the memory last stored (1 at first).
int32_t list_first = 1;
// The text runmat_paste puts in when it is not pasting the clipboard: the quoted path of the
// file command. Zero-terminated; empty when nothing is prepared.
uint8_t prepared_text[FLS_PATH_BUFFER + 10] = {};

int32_t token_bytes(const uint8_t* p) {
    return mathed_token_bytes(p);
}

// Puts the tokens of text (at most max bytes, two-byte tokens whole) at the cursor, with the
// busy indicator shown; a NUL byte inside the first max bytes goes in as a blank. Stops where
// the line refuses a token, and after the current token when AC asks for a break (the Break box
// then). 1 after a break.
int insert_tokens(RunMatScreen* screen, const uint8_t* text, int32_t length, int32_t max) {
    (void)busy_arm_break();
    busy_show_first_frame();
    screen->quiet = 1;
    int broken = 0;
    for (int32_t p = 0; p < length && p < max;) {
        const int32_t n = text[p] == 0 ? 1 : token_bytes(text + p);
        if (p + n > max) break;
        uint16_t code = n == 2 ? static_cast<uint16_t>(text[p] << 8 | text[p + 1]) : text[p];
        if (code == 0) code = ' ';
        const int32_t before = mathed_text_length(screen->tokens);
        (void)runmat_line_input(screen, code);
        if (mathed_text_length(screen->tokens) == before && system_state.insert_mode != 1) break;
        p += n;
        if (busy_tick_check_break() != 0) {
            broken = 1;
            break;
        }
    }
    screen->quiet = 0;
    runmat_line_layout(screen);
    if (broken != 0) {
        (void)err_raise(CALC_ERR_BREAK);
        runmat_screen_redraw(screen);
    }
    return broken;
}

int32_t selection_start(const RunMatScreen* s) {
    return std::min(s->sel_anchor_tok, s->tok_cursor - 1);
}
int32_t selection_end(const RunMatScreen* s) {
    return std::max(s->sel_anchor_tok, s->tok_cursor - 1);
}

}  // namespace

void runmat_fmem_command(int* skip_wait, int32_t* key, RunMatScreen* screen) {
    *skip_wait = 0;
    switch (*key) {
        case KEY_CMD_FMEM_LIST: {
            text_cursor_hide();
            const int r = popup_fmem_list(std::min<int32_t>(list_first, 15));
            runmat_screen_redraw(screen);
            if (r == FMEM_LIST_STORE) {
                *key = KEY_CMD_FMEM_STORE;
                *skip_wait = 1;
            } else if (r == FMEM_LIST_RECALL) {
                *key = KEY_CMD_FMEM_RECALL;
                *skip_wait = 1;
            } else if (r == FMEM_LIST_INSERT) {
                (void)runmat_line_input(screen, FMEM_TOKEN);
            }
            break;
        }
        case KEY_CMD_FMEM_STORE: {
            if (screen->result_shown != 0) break;
            text_cursor_hide();
            uint8_t number = 0;
            const int r = popup_fmem_store_in(&number);
            runmat_screen_redraw(screen);
            if (r != 0 || number < 1 || number > ITEM_FMEM_COUNT) break;
            if (item_fmem_write(screen->tokens, number) != MCS_OK) {
                (void)err_raise(CALC_ERR_MEMORY);
                runmat_screen_redraw(screen);
                break;
            }
            list_first = number;
            *key = KEY_CMD_FMEM_LIST;
            *skip_wait = 1;
            break;
        }
        case KEY_CMD_FMEM_RECALL: {
            uint8_t number = 0;
            const int r = popup_fmem_recall_from(&number);
            runmat_screen_redraw(screen);
            if (r != 0 || number < 1 || number > ITEM_FMEM_COUNT) break;
            const uint8_t* stored = item_fmem_text(number);
            if (stored == nullptr) break;
            uint8_t text[RUNMAT_LINE_MAX + 1] = {};
            const auto length =
                std::min<int32_t>(RUNMAT_LINE_MAX, static_cast<int32_t>(item_fmem_length(number)));
            std::memcpy(text, stored, static_cast<size_t>(length));
            (void)insert_tokens(screen, text, length, RUNMAT_LINE_MAX);
            break;
        }
        default:
            break;
    }
}

void runmat_select_key(RunMatScreen* screen, int32_t key) {
    if (screen->basen != 0 || screen->history_browse != 0 || screen->result_shown != 0) return;
    if (screen->select_active == 0) {
        if (screen->tokens[0] == 0) return;
        screen->sel_anchor_tok = screen->tok_cursor - 1;
        screen->select_active = 1;
    }
    int32_t move = key;
    if (key == KEY_CTRL_CLIP_UP) move = KEY_CTRL_UP;
    if (key == KEY_CTRL_CLIP_LEFT) move = KEY_CTRL_LEFT;
    if (key == KEY_CTRL_CLIP_RIGHT) move = KEY_CTRL_RIGHT;
    if (key == KEY_CTRL_CLIP_DOWN) move = KEY_CTRL_DOWN;
    // Moving the cursor lays the line out again, which draws the marked part.
    runmat_ctx_move(screen, move);
    // The selecting cursor, in insert and overwrite mode alike.
    (void)text_cursor_set_kind(kCursorKindSelection);
}

void runmat_select_draw(RunMatScreen* screen) {
    runmat_line_layout(screen);
}

void runmat_ctx_save_view(RunMatScreen* screen) {
    screen->select_active = 0;
    screen->sel_anchor_tok = 0;
    runmat_line_layout(screen);
    runmat_cursor_place(screen);
}

int runmat_select_copy(RunMatScreen* screen) {
    if (screen->select_active == 0) return 0;
    (void)busy_arm_break();
    busy_show_first_frame();
    const int32_t start = selection_start(screen);
    const int32_t length = selection_end(screen) - start;
    if (length <= 0) return 0;
    uint8_t text[RUNMAT_LINE_MAX + 1] = {};
    std::memcpy(text, screen->tokens + start, static_cast<size_t>(length));
    if (item_clip_store(text, static_cast<uint32_t>(length) + 1, CLIP_FORM_LINEAR) != MCS_OK) {
        (void)err_raise(CALC_ERR_MEMORY);
        return -1;
    }
    return 0;
}

void runmat_select_delete(RunMatScreen* screen) {
    if (screen->select_active == 0) return;
    (void)busy_arm_break();
    busy_show_first_frame();
    text_cursor_hide();
    const int32_t start = selection_start(screen);
    const int32_t end = selection_end(screen);
    screen->select_active = 0;
    const int32_t length = mathed_text_length(screen->tokens);
    std::memmove(screen->tokens + start, screen->tokens + end,
                 static_cast<size_t>(length - end + 1));
    screen->tok_cursor = start + 1;
    if (screen->tokens[0] == 0) screen->line_fresh = 1;
    runmat_line_layout(screen);
}

void runmat_paste(int from_clip, RunMatScreen* screen) {
    const uint8_t* source = prepared_text;
    auto length = static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(prepared_text)));
    if (from_clip != 0) {
        if (screen->basen != 0) return;
        if (screen->select_active != 0) {
            runmat_ctx_save_view(screen);
            return;
        }
        source = item_clip_text();
        length = source == nullptr ? 0 : static_cast<int32_t>(item_clip_text_length());
    }
    if (source == nullptr) return;
    length = std::min(kPasteMax, length);
    // The stored length may count the terminator; only a NUL inside the text is put in.
    while (length > 0 && source[length - 1] == 0) --length;
    if (length == 0) return;
    uint8_t text[kPasteMax + 1] = {};
    std::memcpy(text, source, static_cast<size_t>(length));
    (void)insert_tokens(screen, text, length, kPasteMax);
    runmat_cursor_place(screen);
}

int runmat_insert_file_path(RunMatScreen* screen) {
    text_cursor_hide();
    FlsChar path[FLS_PATH_BUFFER] = {};
    const int key = filesel_browse_plain(path, FILE_TYPE_PICTURE);
    if (key != KEY_CTRL_EXE && key != FILESEL_CMD_OPEN) return 0;
    // The path between two quotes, its characters taken as 8-bit characters.
    std::memset(prepared_text, 0, sizeof prepared_text);
    int32_t n = 0;
    prepared_text[n++] = kQuote;
    for (int32_t i = 0; i < FLS_PATH_BUFFER && path[i] != 0 && path[i] != 0xFFFF; ++i) {
        prepared_text[n++] = static_cast<uint8_t>(path[i]);
    }
    prepared_text[n++] = kQuote;
    runmat_screen_redraw(screen);
    if (screen->basen == 0) runmat_paste(0, screen);
    prepared_text[0] = 0;
    return 1;
}
