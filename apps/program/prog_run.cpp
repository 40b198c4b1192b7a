// The run loop, the statement dispatcher, statement ends and the program stack (see prog_run.h).
#include "apps/program/prog_run.h"

#include <array>
#include <cstring>

#include "apps/program/app/prog_app.h"
#include "apps/program/prog_args.h"
#include "apps/program/prog_capture.h"
#include "apps/program/prog_comm.h"
#include "apps/program/prog_control.h"
#include "apps/program/prog_disp.h"
#include "apps/program/prog_draw.h"
#include "apps/program/prog_input.h"
#include "apps/program/prog_listmat.h"
#include "apps/program/prog_locate.h"
#include "apps/program/prog_prepared.h"
#include "apps/program/prog_setting.h"
#include "apps/program/prog_stat.h"
#include "apps/program/prog_store.h"
#include "apps/program/prog_strings.h"
#include "base/busy.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "engines/sgraph/stat_invdist.h"
#include "eval/eval_core.h"
#include "eval/prog_statement_kind.h"
#include "eval/stest_commands.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "statlib/dist_discrete_inv.h"
#include "storage/graph/graph_work.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"
#include "value/value_apply_function.h"
#include "value/value_basen.h"
#include "value/value_convert.h"

// Runs a program or a typed line straight from its token text, statement by statement, until the
// text ends, a Stop is met, an error is set or AC breaks in. prog_run prepares frame 1 and loops
// over prog_exec_statement, which sorts the statement by kind, hands it to a handler and passes
// the token that ended it to prog_next_statement. Prog and Return change the nesting depth, which
// selects the current frame. The cursor is only meaningful together with the anchor in
// prog_run_state, so both must change together. Handlers answer 1 to go on, or 0 with the error
// left in the run value, and the tail of prog_run cleans up in both cases.
ProgRunState prog_run_state{};
int prog_one_statement = 0;

namespace {

// A text that ends at once. The cursor is parked here when the current frame has no text left, so
// that reading on finds the end of the text instead of following a null pointer.
constexpr uint8_t EMPTY_TEXT[2] = {0, 0};
// Outlives the run: prog_run writes it before it releases the frames, because the cursor and
// anchor it is computed from mean nothing afterwards.
uint32_t last_offset = 0;

// The last look at the current frame's text (current_text): the nesting depth and the
// generation of the main-memory references then, and the text's start.
struct LookState {
    bool valid;
    uint8_t depth;
    uint32_t generation;
    const uint8_t* text;
};
LookState last_look{};

// The reference decides which kind of text a frame has: with one, the text is found through the
// handle each time; without one, caller_text is used as it stands.
bool is_program_frame(const ProgFrame& frame) {
    return frame.text_ref != MCS_HANDLE_NONE;
}

// The blocks go first, then the reference. Setting the handle to none makes a second call do
// nothing, which the end of prog_run relies on when it goes over every frame, including those that
// Return has already released.
void release_frame(ProgFrame& frame) {
    prog_unwind_blocks(frame);
    if (is_program_frame(frame)) mcs_main_ref_release(frame.text_ref);
    frame.text_ref = MCS_HANDLE_NONE;
    frame.caller_text = nullptr;
}

// The start of the current frame's text now (null when its item is gone). The answer of the last
// look is kept while the nesting depth and the main-memory references stay the same: a frame
// changes its text only through Prog and Return, which make and release references, and the
// run's start forgets the last look. So the many looks of a statement that moved nothing cost
// next to nothing.
const uint8_t* current_text() {
    // Depth and generation together form the key of the kept answer. The depth is needed because
    // it picks the frame, and the generation because the same frame's text can lie elsewhere
    // later.
    const uint8_t depth = prog_depth();
    const uint32_t generation = mcs_main_refs_generation();
    if (!last_look.valid || depth != last_look.depth || generation != last_look.generation) {
        last_look = LookState{true, depth, generation, prog_frame_text(prog_current_frame())};
    }
    return last_look.text;
}

// Re-anchors the cursor on the current frame after a change of frame.
void anchor_on_current() {
    // Sets only the anchor. The caller must then set the cursor from it, since a cursor computed
    // from the earlier base no longer belongs to this anchor.
    const uint8_t* text = current_text();
    prog_run_state.anchor = text != nullptr ? text : EMPTY_TEXT;
}

// The output kind a statement of this kind leaves before its handler sets its own.
int32_t output_kind_for(int kind, uint16_t code, int32_t current) {
    // The kinds that answer current leave no output of their own, so a display stop or the text's
    // end after them still shows the earlier result. A setting keeps a graph, for example, but
    // turns a function table, a recursion table or a statistics result into plain text.
    switch (kind) {
        case 1:
            if (current == OUTPUT_FUNC_TABLE || current == OUTPUT_RECUR_TABLE ||
                current == OUTPUT_STAT_RESULT || code == 0xEB || code == 0xF796 || code == 0xF798) {
                return OUTPUT_TEXT;
            }
            return current;
        case 2:
        case 55:
            return OUTPUT_VALUE;
        case 3:
            if (code == 0xD1 || code == 0xF719) return OUTPUT_TEXT;
            if (code == 0xF72E) return OUTPUT_FUNC_TABLE;
            if (code == 0xF72F) return OUTPUT_RECUR_TABLE;
            return OUTPUT_GRAPH;
        case 11:
        case 21:
        case 22:
        case 23:
        case 24:
        case 27:
        case 29:
        case 31:
        case 50:
        case 51:  // the string statement sets its own, from the one before
        case 52:
        case 58:
        case 60:
        case PROG_KIND_END:
            return current;
        default:
            return OUTPUT_TEXT;
    }
}

// Looks at the token under the cursor without moving it. A lead byte joins the byte behind it: F7
// then 2E gives 0xF72E, while a lone D1 gives 0x00D1.
uint16_t code_at(const uint8_t* cursor) {
    if (str_is_lead_byte(cursor[0]) != 0) return static_cast<uint16_t>(cursor[0] << 8 | cursor[1]);
    return cursor[0];
}

bool exam_refuses_statement_ends() {
    return exam_state.load() == 1 && model_region.load() != MODEL_FRANCE;
}

// In the Program application the status bar names the program that runs.
void show_running_program(const char* name) {
    if (!prog_graph_profile().names_running_program) return;
    status_clear_text(1);
    // Two bytes for each of the 8 name characters and one ending zero: 17 bytes.
    uint8_t shown[2 * PROG_NAME_MAX + 1] = {};
    prog_name_to_display(name, shown);
    // The name in the default text style, as the run from the list first shows it.
    (void)status_show_text_coloured(shown, COLOR_WHITE);
    status_redraw();
    lcd_request_rows_update(0, 24);
}

// A statement of a kind whose commands have a module of their own: the settings, the drawing
// commands, Rnd, the communication commands and the statistical tests (the statistics library's,
// which leaves a failure's error value in the run value itself, as the handlers here do).
int run_other_module(int kind, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                     ProgTextScreen& screen) {
    switch (kind) {
        case PROG_KIND_SETTING:
            return prog_exec_setting(cursor, token, value, screen);
        case PROG_KIND_DRAW:
            return prog_exec_draw_cmd(cursor, token, value, screen);
        case PROG_KIND_RND:
            return prog_exec_rnd(cursor, value, token);
        case PROG_KIND_SEND:
            return prog_exec_send(cursor, token, value, screen);
        case PROG_KIND_RECEIVE:
            return prog_exec_receive(cursor, token, value, screen);
        case PROG_KIND_COMPORT:
            return prog_exec_comport(cursor, token, value, screen);
        case PROG_KIND_STAT_TEST:
            return stest_eval_command(cursor, token, value);
        default:
            // prog_exec_statement reads the first token only for kinds above 10. For the lower
            // kinds it is read here, so that the error leaves the cursor behind the token like the
            // others.
            if (kind <= 10) tok_first(cursor, token);
            return prog_set_error(value, CALC_ERR_SYSTEM);
    }
}

// The list statement List n[0]: the list's sub-name, printed or stored into a string.
int exec_list_statement(CalcValue& value, const uint8_t*& cursor, uint8_t* token,
                        ProgTextScreen& screen) {
    // Answer 0 from the parser means that this is no sub-name, and the statement is evaluated as
    // an ordinary expression. Otherwise number holds the list, and the token behind the target
    // decides between storing the name and printing it.
    int number = 0;
    if (prog_parse_list_target(number, cursor, token) == 0) {
        return prog_exec_expression(value, cursor, token, screen, screen.output_kind);
    }
    screen.output_kind = OUTPUT_OWN_TEXT;
    // List number 0 is refused before the name is looked up; a list whose sub-name is empty is
    // reported separately, as No Data.
    if (number == 0) return prog_set_error(value, CALC_ERR_DOMAIN);
    uint8_t name[PROG_NAME_MAX + 2] = {};
    item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, number);
    if (name[0] == 0) return prog_set_error(value, CALC_ERR_NO_DATA);
    if (token[0] == TOK_ASSIGN) {
        return prog_store_string(screen, name, cursor, token, value);
    }
    prog_textscreen_print(name, nullptr, screen, 1, 1);
    return 1;
}

// The prefix token is already in token and the cursor stands on the command it colours. The kind
// of that command is looked up without reading it, because the handlers differ in who reads the
// first token: drawing and list statements read their own, while Locate and strings expect it in
// token.
int exec_colour_prefix(CalcValue& value, const uint8_t*& cursor, uint8_t* token,
                       ProgTextScreen& screen) {
    screen.output_kind = OUTPUT_OWN_TEXT;
    struct Prefix {
        uint16_t token;
        ColorCode colour;
    };
    static constexpr Prefix PREFIXES[] = {
        {0x7F34, COLOR_RED},    {0x7F35, COLOR_BLUE},    {0x7F36, COLOR_GREEN},
        {0xF99B, COLOR_BLACK},  {0xF99D, COLOR_MAGENTA}, {0xF99E, COLOR_CYAN},
        {0xF99F, COLOR_YELLOW},
    };
    // Minus one marks a prefix that the table does not hold, so a colour code of 0 would still
    // count as found.
    int colour = -1;
    for (const Prefix& p : PREFIXES) {
        if (p.token == tok_code(token)) colour = p.colour;
    }
    if (colour < 0) return prog_set_error(value, CALC_ERR_SYNTAX);  // ColorAuto and F99C
    const int next = prog_statement_kind(cursor);
    if (next == 3) {
        // The drawing statement takes its colour from the command-colour record.
        if (graph_comclr_write(static_cast<uint8_t>(colour)) != 0) {
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
        // The dispatcher set the output kind for the prefix, not for the drawing statement behind
        // it, so it is set again here.
        screen.output_kind = OUTPUT_GRAPH;
        return run_other_module(PROG_KIND_DRAW, cursor, token, value, screen);
    }
    if (next == PROG_KIND_LIST) {
        return prog_exec_list_colour(value, token, cursor, screen, colour);
    }
    // Loads the first token of the coloured command, a quote in the string case. Anything else
    // that is not Locate ends in a Syntax ERROR below.
    tok_next(cursor, token);
    if (next == 53) return prog_exec_locate(cursor, token, value, screen, colour);
    if (token[0] != TOK_QUOTE) return prog_set_error(value, CALC_ERR_SYNTAX);
    return prog_exec_string_cmd(cursor, token, value, screen, colour);
}

// Disps: the value or "Done", the result screen, then "- Disp -" and the wait for a key.
int display_stop(uint8_t* token, CalcValue& value, ProgTextScreen& screen) {
    // Filled by the value printer and handed on to the key wait. It stays 0 when no value was
    // printed.
    int printed_rows = 0;
    switch (screen.output_kind) {
        case OUTPUT_VALUE:
            prog_textscreen_newline(screen, 1);
            // This one error value is a displayable result: the run did not stop on it, and a
            // message is printed in place of a number.
            if (value_error_code(value) == CALC_ERR_NO_SOLUTION) {
                prog_textscreen_no_solution(screen);
            } else {
                prog_print_value_converted(value, screen, printed_rows);
            }
            break;
        case OUTPUT_OWN_TEXT:
            break;
        default:
            prog_textscreen_done(screen);
            break;
    }
    // Relies on the order of the output kinds: those from OUTPUT_MATRIX up are the ones with a
    // screen of their own. prog_next_statement and the end of prog_run make the same comparison,
    // so a new kind must be placed with all three in mind.
    if (screen.output_kind >= OUTPUT_MATRIX) {
        if (prog_display_wait_command(value, screen, token) == 0) return 0;
        // EXE on the result screen was the key this stop waited for: the run goes on with the
        // result still showing.
        if (token[0] == TOK_NEWLINE) {
            busy_arm_break();
            screen.conversion = CONVERT_NONE;
            return 1;
        }
    }
    prog_textscreen_newline(screen, 1);
    prog_textscreen_redraw(screen);
    if (prog_display_wait(screen, value, printed_rows) == 0) return 0;
    busy_arm_break();
    // A display conversion belongs to the statement just shown and must not carry over to the next
    // value.
    screen.conversion = CONVERT_NONE;
    return 1;
}

}  // namespace

uint8_t prog_depth() {
    return system_state.program_depth;
}

void prog_set_depth(uint8_t depth) {
    system_state.program_depth = depth;
}

// A depth outside 1 to 11 falls back to frame 1, so the index stays inside the array and the
// unused frame 0 is never handed out. Depth 0 occurs here after Stop, when the final statement end
// is still to be handled.
ProgFrame& prog_current_frame() {
    const int depth = prog_depth();
    return prog_run_state.frames[depth >= 1 && depth <= PROG_MAX_DEPTH ? depth : 1];
}

const uint8_t* prog_frame_text(const ProgFrame& frame) {
    // A program's text begins 10 bytes into its item, behind the header. The pointer is good only
    // until main memory moves, which is why callers keep offsets or synchronise.
    if (is_program_frame(frame)) {
        const uint8_t* data = mcs_handle_data(frame.text_ref);
        return data != nullptr ? data + PROG_ITEM_HEADER : nullptr;
    }
    return frame.caller_text;
}

// Keeps the cursor's distance from the anchor and applies it to the new base: with the anchor at
// 1000, the cursor at 1025 and the text now at 1400, the cursor becomes 1425. It must run before
// anything else renews the anchor, or that distance is lost. Between runs it does nothing.
void prog_sync_cursor(const uint8_t*& cursor) {
    if (prog_run_state.active == 0) return;
    const uint8_t* now = current_text();
    const uint8_t* before = prog_run_state.anchor;
    if (now == nullptr) {  // the program item is gone: nothing more to read
        cursor = EMPTY_TEXT;
        prog_run_state.anchor = EMPTY_TEXT;
        return;
    }
    if (now == before || before == nullptr) {
        prog_run_state.anchor = now;
        return;
    }
    cursor = now + (cursor - before);
    prog_run_state.anchor = now;
}

// Correct only while cursor and anchor share a base. After a change of main memory, call
// prog_sync_cursor first.
uint32_t prog_cursor_offset(const uint8_t* cursor) {
    return static_cast<uint32_t>(cursor - prog_run_state.anchor);
}

// Renews the anchor as a side effect, so a cursor taken before the call must be replaced by the
// answer and not synchronised afterwards.
const uint8_t* prog_cursor_at(uint32_t offset) {
    anchor_on_current();
    return prog_run_state.anchor + offset;
}

uint32_t prog_last_offset() {
    return last_offset;
}

int prog_set_error(CalcValue& value, uint16_t code) {
    if (value_is_list_or_matrix(value) != 0) {
        const ValueRef ref = value_ref(value);
        // Only a list or matrix in a temporary block is freed. A value that refers to data held
        // elsewhere does not own it, and that data stays.
        if (mcs_pointer_where(ref.handle) == MCS_WHERE_BLOCK) mcs_block_free(ref.handle);
    }
    value = CalcValue{};
    value_set_error(value, code);
    return 0;
}

// The record in the frame is saved even when no block is open, so the first push stores an empty
// record and the matching pop restores it. An If inside a For thus saves the For, links to it and
// raises the count from 1 to 2. The frame is changed only after the allocation succeeded; a count
// of 255 is refused before the byte could wrap to 0.
int prog_block_push(ProgFrame& frame, CalcValue& value) {
    if (frame.block_count == UINT8_MAX) return prog_set_error(value, CALC_ERR_MEMORY);
    const McsHandle saved = mcs_block_alloc(sizeof(BlockRecord));
    if (saved == MCS_HANDLE_NONE) return prog_set_error(value, CALC_ERR_MEMORY);
    std::memcpy(mcs_handle_data(saved), &frame.block, sizeof(BlockRecord));
    frame.block = BlockRecord{};
    frame.block.link = saved;
    ++frame.block_count;
    return 1;
}

void prog_block_pop(ProgFrame& frame) {
    if (frame.block_count == 0) {
        frame.block = BlockRecord{};
        return;
    }
    // The handle is taken out first, because the copy below overwrites the record, link included,
    // and the block could then no longer be freed.
    const McsHandle saved = frame.block.link;
    const uint8_t* data = mcs_handle_data(saved);
    if (data != nullptr) {
        std::memcpy(&frame.block, data, sizeof(BlockRecord));
    } else {
        frame.block = BlockRecord{};
    }
    mcs_block_free(saved);
    --frame.block_count;
}

void prog_unwind_blocks(ProgFrame& frame) {
    while (frame.block_count > 0) prog_block_pop(frame);
    frame.block = BlockRecord{};
}

// Both sides are compared as decimals. For 0+2i the real part equals zero, so the imaginary part
// decides and the answer is 1; for 3+0i the real part settles it alone. Callers must treat -1
// separately, since it would pass a plain truth test.
int prog_value_nonzero(const CalcValue& value) {
    CalcValue decimal{};
    value_to_decimal(value, decimal);
    const BcdNumber zero{};
    const RelationResult equal = number_compare_op(zero, value_real_part(decimal), NUMOP_EQ);
    if (equal == RELATION_UNDECIDED) return -1;
    if (value_is_complex(decimal) != 0 && equal == RELATION_TRUE) {
        const RelationResult imag = number_compare_op(zero, value_imag_part(decimal), NUMOP_EQ);
        if (imag == RELATION_UNDECIDED) return -1;
        return imag == RELATION_TRUE ? 0 : 1;
    }
    return equal == RELATION_TRUE ? 0 : 1;
}

McsHandle prog_find_program(const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_in_folder("system", name, size, data) != MCS_OK) return MCS_HANDLE_NONE;
    // An item must hold at least one byte behind its 10-byte header, the end byte of an empty
    // text.
    if (size <= PROG_ITEM_HEADER) return MCS_HANDLE_NONE;
    const uint8_t* item = mcs_at(data);
    const bool basen_program = item[8] != 0;
    if (basen_program != (system_state.base_n_mode != 0)) return MCS_HANDLE_NONE;
    // The text must end inside the item, its last token whole.
    const uint8_t* p = item + PROG_ITEM_HEADER;
    const uint8_t* end = item + size;
    while (p < end && *p != 0) p += str_is_lead_byte(*p) != 0 ? 2 : 1;
    if (p >= end) return MCS_HANDLE_NONE;
    // The frame that takes this reference owns it and gives it back through release_frame.
    return mcs_main_ref_make(data, size);
}

// Reads the quoted name, notes where the caller goes on and makes the named program the current
// frame. It answers with the cursor on the first statement of that program, so the nested program
// runs in the same loop, without a nested call.
int prog_exec_prog(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                   ProgTextScreen& screen) {
    const uint8_t depth = prog_depth();
    if (depth >= PROG_MAX_DEPTH) return prog_set_error(value, CALC_ERR_NESTING);
    tok_next(cursor, token);
    if (token[0] != TOK_QUOTE) return prog_set_error(value, CALC_ERR_SYNTAX);
    char name[PROG_NAME_MAX + 2] = {};
    int length = 0;
    bool closed = false;
    // Collects characters up to the statement end. An end inside the quotes leaves closed false
    // and is a Syntax ERROR, as is a ninth character or anything between the closing quote and the
    // statement end.
    for (;;) {
        tok_next(cursor, token);
        if (tok_is_statement_end(token) != 0) break;
        if (closed) return prog_set_error(value, CALC_ERR_SYNTAX);  // more after the quote
        if (token[0] == TOK_QUOTE) {
            closed = true;
            continue;
        }
        if (length == PROG_NAME_MAX) return prog_set_error(value, CALC_ERR_SYNTAX);
        name[length++] = static_cast<char>(token[0]);
    }
    if (!closed) return prog_set_error(value, CALC_ERR_SYNTAX);
    // The statement end is pushed back; the quote stands in the buffer so the run goes on.
    if (token[0] != TOK_END) --cursor;
    token[0] = TOK_QUOTE;
    ProgFrame& caller = prog_current_frame();
    // Must be taken while the anchor still belongs to the caller. It is also set before the
    // search, so that a missing program called from a typed line lets prog_run put the cursor
    // behind that line's Prog.
    if (depth >= 1) caller.return_offset = prog_cursor_offset(cursor);
    const McsHandle ref = prog_find_program(name);
    if (ref == MCS_HANDLE_NONE) return prog_set_error(value, CALC_ERR_GO);
    const uint8_t new_depth = static_cast<uint8_t>(depth + 1);
    ProgFrame& frame = prog_run_state.frames[new_depth];
    // Only frame 1 can still hold something here, since the deeper frames were released by the
    // Return that left them.
    if (new_depth == 1) release_frame(frame);
    frame = ProgFrame{};
    frame.text_ref = ref;
    frame.return_offset = PROG_NO_POSITION;
    std::memcpy(frame.name, name, sizeof frame.name);
    prog_set_depth(new_depth);
    anchor_on_current();
    cursor = prog_run_state.anchor;
    if (*cursor == 0) screen.output_kind = OUTPUT_TEXT;
    show_running_program(frame.name);
    return 1;
}

// Goes back to the statement end that Prog pushed back and acts on it. If the caller's text ends
// right there, prog_next_statement calls this function again, one level further out, until the
// main program is reached and Stop ends the run.
int prog_exec_return(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                     ProgTextScreen& screen) {
    if (prog_depth() < 2) return prog_exec_stop(cursor, token, value);
    // The frame is found through the depth, so it must be released before the depth goes down.
    release_frame(prog_current_frame());
    prog_set_depth(static_cast<uint8_t>(prog_depth() - 1));
    ProgFrame& caller = prog_current_frame();
    anchor_on_current();
    cursor = prog_run_state.anchor + caller.return_offset;
    if (prog_graph_profile().names_running_program) {
        show_running_program(caller.name);
    } else if (prog_depth() == 1) {
        // Back in the typed line itself, the remembered place is cleared. Otherwise a later error
        // in the line would make prog_run move the cursor back behind this Prog.
        caller.return_offset = PROG_NO_POSITION;
    }
    tok_first(cursor, token);
    return prog_next_statement(cursor, token, value, screen);
}

int prog_exec_stop(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    // At the end of the text the token is already the end, and there is nothing to read. A written
    // Stop must be followed by a statement end.
    if (token[0] != TOK_END) {
        tok_next(cursor, token);
        if (tok_is_statement_end(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    // Open blocks are dropped in all frames because prog_next_statement, which still sees the end
    // token afterwards, reports an open For, Do or While as a Syntax ERROR. The text references
    // stay until prog_run releases them.
    for (int d = 1; d <= PROG_MAX_DEPTH; ++d) prog_unwind_blocks(prog_run_state.frames[d]);
    prog_set_depth(0);
    token[0] = TOK_END;
    return 1;
}

int prog_exec_expression(CalcValue& value, const uint8_t*& cursor, uint8_t* token,
                         ProgTextScreen& screen, int32_t kind_before) {
    // The value of the statement before may own a temporary block, so it is released before being
    // overwritten.
    eval_value_release(value);
    value = CalcValue{};
    if (prog_eval_prepared(token, value, cursor) == 0) return 0;
    if (value_kind(value) == VALUE_KIND_LIST) screen.output_kind = OUTPUT_LIST;
    if (value_kind(value) == VALUE_KIND_MATRIX) screen.output_kind = OUTPUT_MATRIX;
    bool stored = false;
    switch (tok_code(token)) {
        case TOK_ASSIGN: {
            int index = 0;
            if (prog_store_to_target(index, cursor, token, value, screen) != 1) return 0;
            stored = true;
            break;
        }
        case 0x13:  // =>
            // A condition is no result: the output kind goes back to what it was before the
            // statement, and the early return keeps the condition out of Ans.
            screen.output_kind = kind_before;
            return prog_exec_jump(value, cursor, token, screen);
        case 0xF901:
        case 0xF902:
        case 0xF904:
            screen.conversion = tok_code(token) == 0xF901   ? CONVERT_DEC
                                : tok_code(token) == 0xF902 ? CONVERT_HEX
                                                            : CONVERT_OCT;
            tok_next(cursor, token);
            break;
        case 0xF903: {
            // A binary display needs a value that fits the 16-bit word.
            std::array<uint8_t, VALUE_BITS_MAX> bits{};
            if (value_kind(value) != VALUE_KIND_NUMBER || value_is_complex(value) != 0 ||
                value_bits_from_number(value_real_part(value), bits, 1) == 0) {
                return prog_set_error(value, CALC_ERR_OUT_OF_RANGE);
            }
            screen.conversion = CONVERT_BIN;
            tok_next(cursor, token);
            break;
        }
        case 0x7F9C:  // >Simp
            if (prog_exec_simp(cursor, token, value) == 0) return 0;
            break;
        case 0xF905:
            if (system_state.complex_mode == 2 &&
                (value_is_complex(value) != 0 || value_is_nonnegative_real(value) == 0)) {
                return prog_set_error(value, CALC_ERR_INVALID_TYPE);
            }
            screen.conversion = CONVERT_DMS;
            tok_next(cursor, token);
            break;
        case 0xCB:  // x-hat and y-hat: the estimate of the last regression
        case 0xCC: {
            // The operation reads value while it writes its result, so the result goes to a
            // variable of its own. An error in it becomes the run value and ends the statement.
            CalcValue estimate{};
            value_postfix_op(token, value, estimate, system_state.angle_unit,
                             system_state.complex_mode);
            value = estimate;
            if (value_error_code(value) != 0) return 0;
            tok_next(cursor, token);
            break;
        }
        case 0xF906:
        case 0xF907: {
            if (value_is_list_or_matrix(value) != 0) {
                return prog_set_error(value, CALC_ERR_INVALID_TYPE);
            }
            CalcValue mixed{};
            value_to_mixed(value, mixed);
            value = mixed;
            system_state.manual_simplify = 0;
            screen.conversion = tok_code(token) == 0xF906 ? CONVERT_RECT : CONVERT_POLAR;
            tok_next(cursor, token);
            break;
        }
        // Any other token is left for prog_next_statement, which acts on a statement end and
        // reports the rest as a Syntax ERROR.
        default:
            break;
    }
    // The statement's caller re-anchors the cursor after the store of Ans (prog_exec_statement).
    return stored || prog_store_ans(value) != 0 ? 1 : 0;
}

// Brings the cursor up to date before the first read, picks the provisional output kind, runs the
// handler and then acts on the statement end. Handlers must leave in token the token that ended
// their statement.
int prog_exec_statement(CalcValue& value, const uint8_t*& cursor, uint8_t* token,
                        ProgTextScreen& screen) {
    prog_sync_cursor(cursor);
    const int kind = prog_statement_kind(cursor);
    const uint16_t code = code_at(cursor);
    // Kept because the next line replaces it, and an expression that turns out to be a jump
    // condition must restore it.
    const int32_t kind_before = screen.output_kind;
    screen.output_kind = output_kind_for(kind, code, screen.output_kind);
    // Kinds up to 10 read their first token themselves; reading it here as well would skip one.
    if (kind > 10) tok_first(cursor, token);
    int ok = 1;
    switch (kind) {
        case 1:
        case 3:
        case 55:
        case 56:
        case 57:
        case 58:
        case 61:
            ok = run_other_module(kind, cursor, token, value, screen);
            if (kind == 1) {
                // A setting may change what the status bar shows.
                status_redraw();
                lcd_request_rows_update(0, 24);
            } else {
                busy_arm_break();
            }
            break;
        case PROG_KIND_EXPRESSION:
            ok = prog_exec_expression(value, cursor, token, screen, kind_before);
            break;
        case PROG_KIND_LIST:
            ok = exec_list_statement(value, cursor, token, screen);
            break;
        case 11:
        case PROG_KIND_END:
            break;
        case 15: {
            screen.output_kind = OUTPUT_VALUE;
            uint8_t prompt[256] = {};
            int index = 0;
            ok = prog_exec_input(prompt, index, cursor, token, value, screen);
            busy_arm_break();
            break;
        }
        case 16:
            ok = prog_exec_matrix_list_cmd(cursor, token, value);
            break;
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
        case 29:
        case 31:
            ok = prog_exec_control(kind, cursor, token, value, screen);
            break;
        case 26:
            // Returned directly: token holds the quote that Prog left there, which
            // prog_next_statement would refuse as a Syntax ERROR.
            return prog_exec_prog(cursor, token, value, screen);
        case 27:
            // Returned directly too, since the statement end of the caller has already been acted
            // on inside; doing it twice could wait twice at one display stop.
            return prog_exec_return(cursor, token, value, screen);
        case 50:
            ok = prog_exec_stop(cursor, token, value);
            break;
        case 51:
        case 60:
            ok = prog_exec_string_cmd(cursor, token, value, screen, -1);
            busy_arm_break();
            break;
        case 52:
            prog_skip_comment(cursor, token);
            break;
        case 53:
            screen.output_kind = OUTPUT_OWN_TEXT;
            ok = prog_exec_locate(cursor, token, value, screen, 0);
            busy_arm_break();
            break;
        case 54:
            ok = prog_exec_clr(screen, cursor, token, value);
            break;
        case 59:
            ok = prog_exec_rclcapt(cursor, token, value, screen);
            break;
        case 62:
            ok = exec_colour_prefix(value, cursor, token, screen);
            busy_arm_break();
            break;
        default:  // 12, 13, 14 and tokens that cannot begin a statement
            if (kind <= 10) tok_first(cursor, token);
            return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    // After a failure cursor and anchor are left as the handler had them, and prog_run derives the
    // error position from that pair.
    if (ok == 0) return 0;
    prog_sync_cursor(cursor);  // a handler or a hook may have moved the program
    return prog_next_statement(cursor, token, value, screen);
}

int prog_next_statement(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                        ProgTextScreen& screen) {
    switch (token[0]) {
        case TOK_COLON:
        case TOK_NEWLINE:
            if (exam_refuses_statement_ends()) return prog_set_error(value, CALC_ERR_EXAM_MODE);
            if (token[0] == TOK_NEWLINE) {
                while (*cursor == TOK_NEWLINE) ++cursor;
                // When only new lines remain before the end, the conversion is kept for the last
                // value, which is still to be shown. A colon drops it in every case.
                if (*cursor != 0) screen.conversion = CONVERT_NONE;
            } else {
                screen.conversion = CONVERT_NONE;
            }
            return 1;
        case TOK_DISPLAY_STOP:
            if (exam_refuses_statement_ends()) return prog_set_error(value, CALC_ERR_EXAM_MODE);
            return display_stop(token, value, screen);
        case TOK_END: {
            // An If may stay open at the end of a text, loops may not. With an If inside a For,
            // the If is popped and the For then gives a Syntax ERROR.
            ProgFrame& frame = prog_current_frame();
            while (frame.block_count > 0 && frame.block.kind == BLOCK_IF) prog_block_pop(frame);
            if (frame.block_count > 0) return prog_set_error(value, CALC_ERR_SYNTAX);
            if (prog_depth() <= 1 && prog_one_statement != 0 &&
                (screen.output_kind == OUTPUT_VALUE || screen.output_kind == OUTPUT_LIST)) {
                // More solutions may exist: the box of the warning the evaluation raised.
                const uint8_t warning = eval_warning_take();
                if (warning != 0) (void)err_warning_box_code(warning);
                (void)stat_invdist_result_print();
            }
            // Only the end of the main program shows the result screen; a called program hands its
            // output kind back to its caller.
            if (prog_depth() <= 1 && screen.output_kind >= OUTPUT_MATRIX) {
                if (prog_display_wait_command(value, screen, token) == 0) return 0;
            }
            return prog_exec_return(cursor, token, value, screen);
        }
        default:
            return prog_set_error(value, CALC_ERR_SYNTAX);
    }
}

const GraphProfile& prog_graph_profile() {
    return prog_run_state.graph_profile != nullptr ? *prog_run_state.graph_profile
                                                   : kGraphProfileNone;
}

int prog_run(const uint8_t** cursor_io, CalcValue& value, int mode_and_flags,
             ProgTextScreen& screen, const GraphProfile& profile) {
    const int mode = mode_and_flags & PROG_RUN_MODE_MASK;
    SetupOverride exact(&SystemState::exact_results, 0);
    text_cursor_hide();
    value = CalcValue{};
    screen.output_kind = OUTPUT_TEXT;
    screen.conversion = CONVERT_NONE;
    screen.overdraw = 0;
    // The frames are cleared without being released, because every run releases them before its
    // single return.
    for (ProgFrame& frame : prog_run_state.frames) frame = ProgFrame{};
    prog_run_state.active = 1;
    prog_run_state.screen = &screen;
    prog_run_state.graph_profile = &profile;
    // A mode of 5, for example, splits into mode 1 and flag 4.
    prog_run_state.result_screens_left_out = mode_and_flags & ~PROG_RUN_MODE_MASK;
    // A caller's text needs no reference, so depth and generation can match those of the last run
    // although the text is another.
    last_look.valid = false;
    prog_prepared_reset();
    const uint8_t* cursor = *cursor_io;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    int ok = 1;
    ProgFrame& main_frame = prog_run_state.frames[1];
    main_frame.caller_text = cursor;
    main_frame.return_offset = PROG_NO_POSITION;
    prog_run_state.anchor = cursor;
    if (mode == PROG_RUN_BY_NAME) {
        // With depth 0, the Prog statement opens the named program in frame 1, replacing the short
        // text that named it. That program is then the main one and has no caller to return to.
        prog_set_depth(0);
        tok_first(cursor, token);
        ok = prog_exec_prog(cursor, token, value, screen);
        if (ok != 0) screen.output_row = 1;
    } else {
        prog_set_depth(1);
        std::memcpy(main_frame.name, screen.program_name, sizeof main_frame.name);
        main_frame.name[PROG_NAME_MAX] = 0;
        // Stands for the end of a statement before the first one, and lets the loop below begin.
        token[0] = TOK_COLON;
    }
    busy_arm_break();
    busy_show_first_frame();  // the indicator of the run, unless one shows already
    // A line of the calculation screen that is one statement shows the notices at its end.
    prog_one_statement = profile.calculation_lines ? 1 : 0;
    dist_inv_second_reset();
    eval_warning_clear();
    // Tested here and not by an early return, so that a run refused for lack of memory still
    // passes through the cleanup below. Exactly 1000 free bytes are still too few.
    if (ok != 0 && mcs_free_room() <= PROG_MIN_FREE_MEMORY) {
        ok = prog_set_error(value, CALC_ERR_MEMORY);
    }
    while (ok != 0 && token[0] != TOK_END) {
        // Set anew for each statement, because a conversion in the statement before may have
        // cleared it.
        system_state.manual_simplify =
            system_state.simplify_setting == 1 && system_state.complex_mode == 0 ? 1 : 0;
        prog_clear_simp_factor();
        ok = prog_exec_statement(value, cursor, token, screen);
        if (ok == 0) break;
        if (break_check_enabled.load() == 0) busy_arm_break();
        if (token[0] == TOK_END) break;
        // Cleared once the first statement is done and the text goes on, so a line of two
        // statements shows no notices at its end.
        prog_one_statement = 0;
        if (busy_check_break_paced() != 0) ok = prog_set_error(value, CALC_ERR_BREAK);
    }
    const uint8_t depth = prog_depth();
    const int stopped_in = depth >= 1 && depth <= PROG_MAX_DEPTH ? depth : 1;
    // Taken before the cursor may be moved back into the typed line, where subtracting the anchor
    // of a called program would mix two texts.
    last_offset = static_cast<uint32_t>(cursor - prog_run_state.anchor);
    if (mode == PROG_RUN_TEXT && ok == 0 && main_frame.return_offset != PROG_NO_POSITION) {
        cursor = main_frame.caller_text + main_frame.return_offset;
        tok_first(cursor, token);
    }
    if (mode == PROG_RUN_BY_NAME) {
        // A normal end reports the main program. A failure reports the program it happened in, so
        // an error at depth 3 gives the name in frame 3.
        const ProgFrame& named = prog_run_state.frames[ok != 0 ? 1 : stopped_in];
        std::memcpy(screen.program_name, named.name, sizeof screen.program_name);
    }
    // Must come before the freeing of all temporary blocks below, since unwinding still reads and
    // frees the saved block records.
    for (ProgFrame& frame : prog_run_state.frames) release_frame(frame);
    prog_set_depth(0);
    prog_run_state.active = 0;
    prog_run_state.result_screens_left_out = 0;
    prog_textscreen_redraw(screen);
    if (screen.output_kind >= OUTPUT_MATRIX) screen.output_kind = OUTPUT_TEXT;
    mcs_block_free_all();
    if (value_is_list_or_matrix(value) != 0) {  // its block went with the others
        ValueRef ref = value_ref(value);
        ref.handle = MCS_HANDLE_NONE;
        value_set_ref(value, ref);
    }
    *cursor_io = cursor;
    return ok;
}
