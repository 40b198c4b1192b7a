// The input command '?' (see prog_input.h).
#include "apps/program/prog_input.h"

#include <cstring>

#include "apps/program/prog_run.h"
#include "apps/program/prog_store.h"
#include "apps/program/prog_strings.h"
#include "base/busy.h"
#include "base/calc_string.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/linedoc/runmat_screen.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// An input runs as a loop around one typed line: show the prompt, edit the line, evaluate it and
// store the result in the target behind the arrow. The line and its cursor position live outside
// the loop, so after an evaluation error the same text comes back for correction. The target is
// remembered as a program offset, from which the cursor is made again after each edit. The loop
// ends with a stored value, a store that failed for good, or AC on an empty line. Menus and key
// mask are taken over and given back in every round.
constexpr int32_t INPUT_LIMIT = 255;
// The system keys off while a line is typed: CLIP and the SHIFT menu; in Base-N mode also OPTN,
// VARS and the catalogue.
constexpr KeyMask kInputKeyMask = KEY_MASK_CLIP | KEY_MASK_SHIFT_MENU;
constexpr KeyMask kInputKeyMaskBaseN =
    KEY_MASK_OPTN | KEY_MASK_VARS | KEY_MASK_CLIP | KEY_MASK_SHIFT_MENU | KEY_MASK_CATALOG;

// The menus and masked keys of an input: the caller's kept from where the record is made, put
// back by close_input_keys (or on any other way out of the record's scope).
struct InputKeys {
    FkeyScreenKeep mask;  // made first, so given back last
    FkeyMenusKept menus{0, 0};
};
// Registered by address, so it has static storage and not the lifetime of one call.
FkeyMenu g_empty_menu{};

// The record is not used here: making it has already kept the caller's menus and mask, so it must
// exist before this call changes them.
void open_input_keys(InputKeys& /*keys*/) {
    if (system_state.base_n_mode != 0) {
        fkey_build_family(FKEY_FAMILY_PRGM, 3);
        key_mask = kInputKeyMaskBaseN;
    } else {
        fkey_build_family(FKEY_FAMILY_OPTN, 3);
        fkey_build_family(FKEY_FAMILY_VARS, 1);
        fkey_build_family(FKEY_FAMILY_PRGM, 1);
        key_mask = kInputKeyMask;
    }
    fkey_build_family(FKEY_FAMILY_ALPHA, 1);
    g_empty_menu = FkeyMenu{};
    fkey_register_menu(0, &g_empty_menu);
    fkey_open_level(0);
}

// The order mirrors the opening: the level opened last is closed first, then the menus return,
// then the mask.
void close_input_keys(InputKeys& keys) {
    fkey_close_level();
    keys.menus.give_back();
    keys.mask.give_back();
}

void show_prompt(const uint8_t* prompt, ProgTextScreen& screen) {
    prog_textscreen_print(prompt, nullptr, screen, 1, 1);
    prog_textscreen_newline(screen, 1);
    prog_textscreen_draw(screen);
}

void blank_rows_below(ProgTextScreen& screen) {
    // Output rows count from 1 and the arrays from 0: with output row 3 the first row blanked is
    // 4, at index 3. A row past the last one is limited to it, and then nothing is blanked.
    const int row = screen.output_row > PROG_SCREEN_ROWS ? PROG_SCREEN_ROWS : screen.output_row;
    for (int r = row + 1; r <= PROG_SCREEN_ROWS; ++r) {
        std::memset(screen.cells[r - 1], ' ', PROG_ROW_BYTES);
        std::memset(screen.colour_a[r - 1], 0, PROG_SCREEN_COLUMNS);
    }
}

// The byte offset of the token whose reading failed: one token back from where the evaluation
// stopped; a line that ended too early keeps its cursor at the end, ready for what is missing.
int32_t error_position(const uint8_t* input, int32_t stop) {
    const int32_t length = static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(input)));
    if (stop >= length) return length;
    int32_t last = 0;
    // The walk starts at the front because a byte alone does not show whether it is the second of
    // a pair. With a two-byte token followed by a one-byte token and stop at 3, p takes 0 and 2,
    // so the result is 2. A stop at 0 gives 0.
    for (int32_t p = 0; p < stop; p += str_is_lead_byte(input[p]) != 0 ? 2 : 1) last = p;
    return last;
}

}  // namespace

int prog_input_line_init(RunMatScreen* line, const uint8_t* text, int32_t row, int32_t position,
                         int reshape) {
    line->start_row = row;
    line->row = row;
    // One above the first row, as the line has not been laid out yet.
    line->line_bottom = row - 1;
    line->col = 1;
    line->line_fresh = 0;
    line->history_browse = 0;
    line->history_index = 0;
    line->select_active = 0;
    line->result_shown = 0;
    line->error_edit = 0;
    line->quiet = 0;
    line->result_at_bottom = 0;
    line->result_rows = 1;
    line->basen = system_state.base_n_mode != 0 ? 1 : 0;
    std::memset(line->tokens, 0, sizeof line->tokens);
    // The array was zeroed, so a text cut at RUNMAT_LINE_MAX still ends in 0.
    std::strncpy(reinterpret_cast<char*>(line->tokens), reinterpret_cast<const char*>(text),
                 RUNMAT_LINE_MAX);
    std::memset(line->result_text, 0, sizeof line->result_text);
    // Measured on the copy, so the cursor position is limited to what was really taken over.
    const int32_t length =
        static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(line->tokens)));
    // Lays the line out under the rows above it and places (and shapes) the cursor.
    runmat_cursor_to(line, position < 0 ? 0 : position > length ? length : position);
    if (reshape == 0) text_cursor_hide();
    return 0;
}

// Leaves in two ways only: 2 when EXE accepts a line, which is then never empty, and 1 when AC is
// pressed. In both cases input receives RUNMAT_LINE_MAX + 1 bytes, so the caller's buffer must be
// at least that large.
int prog_input_edit_line(CalcValue& value, uint8_t* input, int32_t& input_cursor,
                         ProgTextScreen& screen, int again) {
    // After an error the typed line is edited again from row 1, the cursor on the failing token.
    const bool from_top = again != 0 && value_error_code(value) != 0 && input[0] != 0;
    const int32_t row = from_top                               ? 1
                        : screen.output_row < 1                ? 1
                        : screen.output_row > PROG_SCREEN_ROWS ? PROG_SCREEN_ROWS
                                                               : screen.output_row;
    RunMatScreen line{};
    // The rows above the line show the text screen; from the line's row down they are blank.
    for (int32_t r = 1; r <= RUNMAT_ROWS; ++r) {
        for (int32_t c = 0; c < RUNMAT_COLUMNS; ++c) {
            const bool shown = r < row;
            // A column takes two bytes, so column index 5 is at 10 and 11; a blank is a space
            // followed by 0.
            line.rows[r - 1][2 * c] = shown ? screen.cells[r - 1][2 * c] : ' ';
            line.rows[r - 1][2 * c + 1] = shown ? screen.cells[r - 1][2 * c + 1] : 0;
            line.colours[r - 1][c] = shown ? screen.colour_a[r - 1][c] : 0;
        }
    }
    (void)prog_input_line_init(&line, input, row, input_cursor, 1);
    for (;;) {
        fkey_draw_bar();
        KeyCode key = 0;
        // A non-zero result means a key that goes into the line; zero means one of the control
        // keys handled below.
        if (key_wait(&key) != 0) {
            (void)runmat_line_input(&line, static_cast<uint16_t>(key));
            continue;
        }
        switch (key) {
            case KEY_CTRL_XTT:
                runmat_xtheta_key(&line);
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                runmat_ctx_edit(&line, key, 1);
                break;
            case KEY_CTRL_DEL:
                (void)runmat_ctx_delete(&line);
                break;
            case KEY_CTRL_QUIT:
                // QUIT takes the menus back to their base but does not leave the input.
                fkey_reset_to_base();
                break;
            case KEY_CTRL_EXE:
                if (line.tokens[0] == 0) break;
                std::memcpy(input, line.tokens, RUNMAT_LINE_MAX + 1);
                input_cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(input)));
                // The caller prints the accepted line again at this row, over the place where it
                // was typed. The row is limited to 1 in case the line's start has moved above the
                // screen.
                screen.output_row = line.start_row < 1 ? 1 : line.start_row;
                text_cursor_hide();
                return 2;
            case KEY_CTRL_AC:
                // Copied before the line is reset, because the caller must know whether AC met an
                // empty line or a filled one.
                std::memcpy(input, line.tokens, RUNMAT_LINE_MAX + 1);
                runmat_screen_reset(&line);
                screen.output_row = 1;
                text_cursor_hide();
                return 1;
            default:
                break;
        }
    }
}

int prog_exec_input(const uint8_t* prompt, int& index, const uint8_t*& cursor, uint8_t* token,
                    CalcValue& value, ProgTextScreen& screen) {
    tok_next(cursor, token);
    // The input needs the arrow and at least one more byte of program behind it as the target.
    if (token[0] != TOK_ASSIGN || *cursor == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    const uint32_t target = prog_cursor_offset(cursor);
    // At most 255 bytes of prompt are copied, so with the question mark and the terminator 257 are
    // used.
    uint8_t full_prompt[PROG_STRING_BYTES + 2] = {};
    std::strncpy(reinterpret_cast<char*>(full_prompt), reinterpret_cast<const char*>(prompt),
                 PROG_STRING_BYTES - 1);
    std::strcat(reinterpret_cast<char*>(full_prompt), "?");
    if (screen.output_row >= 1 && screen.output_row <= PROG_SCREEN_ROWS) {
        screen.colour_a[screen.output_row - 1][0] = 0;
    }
    show_prompt(full_prompt, screen);
    uint8_t buffer[INPUT_LIMIT + 2] = {};
    int32_t position = 0;
    int again = 0;
    // Kept across rounds: prog_input_edit_line looks at its error code to decide whether to edit
    // again from the top.
    CalcValue v{};
    for (;;) {
        // Made anew in each round, so the caller's menus and mask are back before an error box
        // appears.
        InputKeys keys{};
        open_input_keys(keys);
        const int typed = prog_input_edit_line(v, buffer, position, screen, again);
        close_input_keys(keys);
        text_cursor_hide();
        busy_arm_break();
        if (typed == 1) {
            // AC on an empty line stops the run with the break error. On a filled line it only
            // discards the text and shows the prompt again.
            if (buffer[0] == 0) {
                // The run stops behind the target, where the input would have gone.
                cursor = prog_cursor_at(target);
                tok_next(cursor, token);
                return prog_set_error(value, CALC_ERR_BREAK);
            }
            prog_textscreen_clear(screen);
            show_prompt(full_prompt, screen);
            std::memset(buffer, 0, sizeof buffer);
            position = 0;
            // With this at 0 the editor ignores an error from an earlier round that v may still
            // hold.
            again = 0;
            continue;
        }
        cursor = prog_cursor_at(target);
        // The arrow is put back as the current token, so every retry hands the store the same
        // starting state. The target behind it is read through a copy of the cursor, which leaves
        // the real one in place.
        token[0] = TOK_ASSIGN;
        const uint8_t* peek = cursor;
        uint8_t target_token[TOKEN_BUFFER_SIZE] = {};
        tok_first(peek, target_token);
        // A text target receives the typed characters unevaluated, so there is no expression error
        // to correct, and a failed store ends the input at once.
        if (prog_is_text_target(target_token) != 0) {
            blank_rows_below(screen);
            prog_textscreen_print(buffer, nullptr, screen, 1, 1);
            if (prog_store_string(screen, buffer, cursor, token, value) == 0) return 0;
            screen.output_kind = OUTPUT_TEXT;
            return 1;
        }
        // An error left from the previous round must not be taken for one of this line.
        v = CalcValue{};
        const uint8_t* p = buffer;
        // The evaluation gets its own token buffer, because token still holds the arrow for the
        // store.
        uint8_t end[TOKEN_BUFFER_SIZE] = {};
        int stored = -1;
        const bool read = eval_at_cursor(end, v, p, 1) != 0;
        position = error_position(buffer, static_cast<int32_t>(p - buffer));
        if (read) {
            // A readable expression with something left behind it is refused as a whole, and
            // nothing is stored.
            if (end[0] != TOK_END) {
                prog_set_error(v, CALC_ERR_SYNTAX);
            } else {
                blank_rows_below(screen);
                prog_textscreen_print(buffer, nullptr, screen, 1, 1);
                stored = prog_store_to_target(index, cursor, token, v, screen);
                // The store has three outcomes: 1 ends the input, 0 ends it with the error in v,
                // and any other value lets the line be corrected.
                if (stored == 1) {
                    const bool whole = value_is_list_or_matrix(v) != 0;
                    screen.output_kind = whole ? OUTPUT_TEXT : OUTPUT_VALUE;
                    // A list or matrix is not handed on as the result; the caller gets an empty
                    // value and the screen counts as text.
                    value = whole ? CalcValue{} : v;
                    return 1;
                }
                if (stored == 0) {
                    value = v;
                    return 0;
                }
            }
        }
        // The error, then the typed line again for correction.
        const uint8_t code = value_error_code(v);
        // The next edit starts from the top only if v holds an error code, so a failure without
        // one becomes a syntax error.
        if (code == 0) prog_set_error(v, CALC_ERR_SYNTAX);
        err_box(value_error_code(v), 1);
        prog_textscreen_clear(screen);
        prog_textscreen_print(buffer, nullptr, screen, 1, 1);
        // The cleared screen now shows just the typed line, without the prompt, and the editor
        // takes it up again in the same first row.
        screen.output_row = 1;
        again = 1;
    }
}
