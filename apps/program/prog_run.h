// Program execution: the run loop over a program's token text, the statement dispatcher, the
// statement ends, the program stack (Prog, Return, Stop) and the block stack that the block
// statements share, error reporting and the AC break. Programs run straight from their token
// text; statements are separated by ':', the new-line token and Disps.
//
// Positions: a run never keeps a host pointer into a program item between statements. A frame
// names its program's text by a main-memory reference (storage/block_slots.h), which follows the
// item when main memory moves, and every remembered position (loop bodies, conditions, return
// points) is an offset from the start of that text. Inside a statement handlers work on a plain
// cursor, and any handler that changes main memory re-anchors the cursor (prog_sync_cursor)
// before it reads on. Texts that are not program items (a line of the calculation screen, a
// command line) belong to their caller and do not move.
//
// Not here: the control statements (prog_control.h), stores (prog_store.h), strings
// (prog_strings.h), list and matrix commands (prog_listmat.h), the text screen (prog_screen.h).
// Calculator thread only; the only value another thread writes is the AC break request.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "engines/flist/graph_profile.h"
#include "number/calc_value.h"
#include "number/number_forms.h"
#include "storage/block_slots.h"

constexpr int PROG_MAX_DEPTH = 11;  // nested programs; one more Prog is Nesting ERROR
constexpr int PROG_NAME_MAX = 8;
constexpr uint32_t PROG_NO_POSITION = 0xFFFFFFFFu;
constexpr uint32_t PROG_ITEM_HEADER = 10;  // password, mode byte, 0; then the text
constexpr size_t PROG_MIN_FREE_MEMORY = 1000;

// Block kinds.
enum BlockKind : uint8_t {
    BLOCK_NONE = 0,
    BLOCK_IF = 1,
    BLOCK_FOR = 2,
    BLOCK_DO = 3,
    BLOCK_WHILE = 4,
};

// One open block statement; only the innermost one of a frame lives in the frame, the outer ones
// are saved in temporary blocks linked through link.
struct BlockRecord {
    uint8_t kind;  // BlockKind
    uint8_t byte;  // If: the else flag; For: the loop variable's token
    uint8_t reserved[2];
    uint32_t position;  // offset: the condition of While, the body of For and Do
    BcdNumber end;      // For
    BcdNumber step;     // For
    McsHandle link;     // the saved outer record
};
static_assert(sizeof(BlockRecord) == 36);

// One running program.
struct ProgFrame {
    McsHandle text_ref;          // the program item's data, or none for a caller's text
    const uint8_t* caller_text;  // a caller's text (a line, never a program item)
    uint32_t return_offset;      // where the caller's text goes on after its Prog; PROG_NO_POSITION
    char name[PROG_NAME_MAX + 1];
    uint8_t block_count;
    uint8_t reserved[2];
    BlockRecord block;
};

// The run that is going on: its frames (1..11; 0 unused) and the text base the cursor was last
// anchored to.
struct ProgRunState {
    ProgFrame frames[PROG_MAX_DEPTH + 1];
    const uint8_t* anchor;  // base of the current frame's text as the cursor knows it
    ProgTextScreen* screen;
    int active;
    // The application the last run ran in (its caller's profile), which the drawing statements,
    // the graph and result screens and the text screen follow; kept after the run for the
    // screens its caller shows afterwards. Null before the first run: kGraphProfileNone.
    const GraphProfile* graph_profile;
    // The result screens this run leaves out (the PROG_RUN_NO_* flags its mode carried); 0
    // between runs.
    int result_screens_left_out;
};

extern ProgRunState prog_run_state;

// Modes of prog_run.
constexpr int PROG_RUN_BY_NAME = 0;  // the text is a Prog statement naming the main program
constexpr int PROG_RUN_TEXT = 1;     // the text itself is the main program
constexpr int PROG_RUN_MODE_MASK = 1;
// Added to a mode: result screens the run leaves out (prog_result_screens.h), each result
// without its screen counting as seen.
// The viewers of lists, matrices and vectors: a line of the math history shows its list or
// matrix in the document itself.
constexpr int PROG_RUN_NO_ITEM_SCREENS = 2;
// Every result screen (the graph screen, the tables and the statistics result page too): a run
// that nobody watches, as the interpreter's tests run most programs.
constexpr int PROG_RUN_NO_RESULT_SCREENS = 4;

// Runs a program. cursor: in, the text; out, where the run stopped (for PROG_RUN_TEXT after a
// failure inside a called program: behind the line's Prog statement; otherwise an address valid
// until main memory next changes). value: the 24-byte run value. Answers 1 when the run ended
// normally (end of text, Stop, Return in the main program), 0 on an error or AC, with the error
// value in value and the program's name in screen.program_name. mode: PROG_RUN_BY_NAME or
// PROG_RUN_TEXT, with the PROG_RUN_NO_* flags of the result screens the run leaves out.
// profile: the application the program or line runs in (the Program application's, the
// calculation screen's), which the run hands on to the graph engines.
int prog_run(const uint8_t** cursor, CalcValue& value, int mode, ProgTextScreen& screen,
             const GraphProfile& profile);
// The profile of the application the last run ran in (see ProgRunState::graph_profile).
const GraphProfile& prog_graph_profile();

// The offset of the cursor in the current frame's text, for callers that show where a run
// stopped (valid right after prog_run).
uint32_t prog_last_offset();

// The statement at the cursor (token holds the token that ended the statement before).
int prog_exec_statement(CalcValue& value, const uint8_t*& cursor, uint8_t* token,
                        ProgTextScreen& screen);
// Acts on the statement end in token.
int prog_next_statement(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                        ProgTextScreen& screen);
int prog_exec_prog(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                   ProgTextScreen& screen);
int prog_exec_return(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                     ProgTextScreen& screen);
int prog_exec_stop(const uint8_t*& cursor, uint8_t* token, CalcValue& value);

// The program item of the name: a main-memory reference to its data, or none when it is
// missing or its RUN/Base-N mode differs from the current one.
McsHandle prog_find_program(const char* name);

// Frees value's temporary list or matrix block, then writes the error code; answers 0.
int prog_set_error(CalcValue& value, uint16_t code);

// The current frame (by the nesting depth; frame 1 for depth 0 or 1).
ProgFrame& prog_current_frame();
// The start of a frame's text now (null when its item is gone).
const uint8_t* prog_frame_text(const ProgFrame& frame);
// Moves the cursor along when the current frame's text has moved since it was last anchored.
void prog_sync_cursor(const uint8_t*& cursor);
// Offset of the cursor in the current frame's text, and back.
uint32_t prog_cursor_offset(const uint8_t* cursor);
const uint8_t* prog_cursor_at(uint32_t offset);

// Saves the frame's current block record (error 4 without room); the caller fills the new one.
int prog_block_push(ProgFrame& frame, CalcValue& value);
void prog_block_pop(ProgFrame& frame);
// Pops every record of the frame.
void prog_unwind_blocks(ProgFrame& frame);

// The nesting depth (SystemState byte 71): 0 when no program runs.
uint8_t prog_depth();
void prog_set_depth(uint8_t depth);

// A value compared with zero: 1 non-zero, 0 zero, -1 not comparable.
int prog_value_nonzero(const CalcValue& value);

// The expression statement (and a list statement that is not a sub-name): evaluates, then acts
// on the token that ended the expression (store, jump code, display conversions); an unstored
// value becomes the answer. kind_before: the output kind before the statement. The store of the
// answer may move the program: the caller re-anchors the cursor (prog_sync_cursor) before reading
// on.
int prog_exec_expression(CalcValue& value, const uint8_t*& cursor, uint8_t* token,
                         ProgTextScreen& screen, int32_t kind_before);

// The end-of-text handling of the main program: when the statement was the whole text (a line of
// the calculation screen) and it stopped on its own, the pending notices are shown. Set by the
// run loop, cleared after every statement.
extern int prog_one_statement;
