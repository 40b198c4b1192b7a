// The global system-state block: the 200 setup bytes (setup item n is byte n) with their
// defaults, and the examination-mode words. The SETUP screen, the settings snapshot and the
// memory-file reader that fill these bytes live elsewhere; this module owns only the block.
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>

constexpr int SETUP_BYTE_COUNT = 200;

// The 200 setup bytes; SETUP item n is byte n. Each byte has one name: a field where some code
// reads or writes it, else a place in one of the unnamed runs. Code that walks the block by
// number (the reset, snapshots, the SETUP items) uses system_state_byte. Calculator thread only.
struct SystemState {
    uint8_t unnamed_0_9[10];
    // The Base-N mode in force when the input history was begun (copied from base_n_mode).
    uint8_t history_base_n;  // 10
    uint8_t unnamed_11_18[8];
    // 0 degrees, 1 radians, 2 grads.
    uint8_t angle_unit;  // 19
    // The SHIFT/ALPHA state (KeyShiftState, sysui/key_wait.h); 2 is the CLIP selection mode.
    // Written through status_set_shift_state, which marks the status bar.
    uint8_t shift_state;  // 20
    // 1 or 2; SHIFT + DEL switches it. In the math input editor 1 asks the next template to
    // wrap the operand after the cursor, and the insertion sets it back to 2.
    uint8_t insert_mode;  // 21
    uint8_t unnamed_22;
    // 0 off, else the largest digit of the radix (1, 7, 9, 15); 1 selects 16-bit integers,
    // any other non-zero value 32-bit integers.
    uint8_t base_n_mode;  // 23
    // The graph functions' type (Func Type), for X,θ,T.
    uint8_t func_type;  // 24
    // Graph SETUP items (the graph engine turns them into its context bits): 1 Plot, else
    // Connect.
    uint8_t draw_type;  // 25
    // 0: the table carries derivative columns.
    uint8_t derivative_display;  // 26
    // 1: coordinate readouts off.
    uint8_t coord_display;  // 27
    // 0 dots, 3 lines, other values no grid.
    uint8_t grid;  // 28
    // 0 on, 1 off, 3 scale.
    uint8_t axes;  // 29
    // 0: axis labels on.
    uint8_t label;  // 30
    uint8_t unnamed_31;
    // Non-zero: the graph screens keep the current V-Window.
    uint8_t keep_vwin;  // 32
    // 1: no function-label band while drawing.
    uint8_t func_label;  // 33
    // The Graph application's dual screen: 0 Graph+Graph, 1 Graph to Table, 2 Table+Graph,
    // other values off.
    uint8_t graph_dual_screen;  // 34
    // 0: Simul Graph on.
    uint8_t simul_graph;  // 35
    // Vave Durar's Dynamic Type: 0 the animation plays on without end, else it stops after
    // ten passes.
    uint8_t dyna_type;  // 36
    // 0: the Σ column of the recursion table is shown.
    uint8_t sigma_display;  // 37
    // The Slope item: 0 on.
    uint8_t slope_display;  // 38
    // Payments at the end (1) or the beginning (0) of a period.
    uint8_t payment_timing;  // 39
    // Days of a year in date calculations: 0 365, 1 360.
    uint8_t date_mode;  // 40
    // Answer Type: 0 Real, 1 Complex.
    uint8_t answer_type;  // 41
    // 0 real mode, 1 a+bi, 2 r∠θ (any non-zero value allows complex results).
    uint8_t complex_mode;  // 42
    // Norm, Fix or Sci with its digits, and the Eng switch (eval/format_number.h).
    uint8_t display_format;  // 43
    // The number of the background picture, 0 none.
    uint8_t background_picture;  // 44
    // Resid List: the list that takes the residuals of a regression, 0 none.
    uint8_t resid_list;  // 45
    // The current list file, 1..6.
    uint8_t list_file;  // 46
    // Variable: the list that supplies the table's variable values, 0 the table range.
    uint8_t variable_list;   // 47
    uint8_t recursion_type;  // 48
    // The Table application's dual screen: 0 the table beside a graph.
    uint8_t table_dual_screen;  // 49
    uint8_t unnamed_50_58[9];
    // Bits of the evaluation in progress: SETUP_RELATIONS_END_EXPR, and the evaluator's own
    // (eval/eval_core.h).
    uint8_t expression_flags;  // 59
    // The Ran# sequence digit, '0' to '9' ('0' for the tick-seeded generator).
    uint8_t ran_sequence;  // 60
    // The formatter's exponent mode and its forced exponents (eval/format_number.h).
    uint8_t fmt_work;      // 61
    int16_t fmt_exp_real;  // 62-63
    int16_t fmt_exp_imag;  // 64-65
    // H-Copy: 0 Direct, 1 Memory.
    uint8_t hcopy;  // 66
    uint8_t unnamed_67_70[4];
    // The number of programs running: 0 when none, 1 for the main program, one more for each
    // Prog call (the program interpreter).
    uint8_t program_depth;  // 71
    uint8_t unnamed_72_73[2];
    // Low five bits: the variables an evaluation is restricted to, non-zero while the graph
    // engine evaluates; 0x10 list-element mode; 0x40 an integral may stand inside another;
    // 0x80 set by the solver.
    uint8_t graph_eval_mode;  // 74
    uint8_t unnamed_75_77[3];
    // The spreadsheet's SETUP items: Auto Calc (0 on, 1 off: a reference to a formula cell gives
    // its stored value), Show Cell (0 formula, 1 value) and Move (0 lower, 1 right: where the
    // cursor and written lists go).
    uint8_t sheet_auto_calc;  // 78
    uint8_t sheet_show_cell;  // 79
    uint8_t sheet_move;       // 80
    // Sub Name: 0 on.
    uint8_t sub_name;  // 81
    uint8_t unnamed_82;
    // Input/output mode: non-zero in linear input mode; the exact-results flag is then kept at
    // 0.
    uint8_t linear_input;  // 83
    // 0: the locus of a moving graph is kept.
    uint8_t dyna_locus;  // 84
    // 1: fast moving graphs.
    uint8_t fast_dyna;  // 85
    // The sketch line style 1..4 (Normal, Thick, Broken, Dot).
    uint8_t sketch_line;  // 86
    // The fraction-result form: 0 improper (d/c), 1 mixed (ab/c).
    uint8_t fraction_result;  // 87
    // The sketch colour 1..7.
    uint8_t sketch_colour;  // 88
    uint8_t unnamed_89;
    // Graph Color: a colour code, as sketch_colour.
    uint8_t graph_colour;  // 90
    // Syntax Help: 0 on.
    uint8_t syntax_help;  // 91
    // The quartile rule of the statistics: 0 "Std" (medians of the halves), 1 "OnData" (data
    // values at the sorted positions ⌈N/4⌉ and ⌈3N/4⌉). Defaults to 1 in the French regional
    // model.
    uint8_t q1q3_type;  // 92
    // Inequality fill: 0 intersection, else union.
    uint8_t ineq_fill;  // 93
    // Compounding periods: 0 annual, 1 semi-annual.
    uint8_t periods;  // 94
    // The simplification setting: 1 manual, 0 automatic. A run copies it into manual_simplify
    // before each statement while the complex mode is Real.
    uint8_t simplify_setting;  // 95
    // 1 manual simplification of fraction results, 0 automatic. While it is 1 a real top-level
    // result keeps its fraction form and its text gets the simplification factor line.
    uint8_t manual_simplify;  // 96
    // Defaults to 1 in the NL examination.
    uint8_t exam_nl;  // 97
    // 1 root forms and multiples of pi may be made, 0 plain decimal only.
    uint8_t exact_results;  // 98
    uint8_t unnamed_99_199[101];
};
static_assert(sizeof(SystemState) == SETUP_BYTE_COUNT);
static_assert(offsetof(SystemState, history_base_n) == 10);
static_assert(offsetof(SystemState, angle_unit) == 19);
static_assert(offsetof(SystemState, shift_state) == 20);
static_assert(offsetof(SystemState, insert_mode) == 21);
static_assert(offsetof(SystemState, unnamed_22) == 22);
static_assert(offsetof(SystemState, base_n_mode) == 23);
static_assert(offsetof(SystemState, func_type) == 24);
static_assert(offsetof(SystemState, draw_type) == 25);
static_assert(offsetof(SystemState, label) == 30);
static_assert(offsetof(SystemState, keep_vwin) == 32);
static_assert(offsetof(SystemState, simul_graph) == 35);
static_assert(offsetof(SystemState, complex_mode) == 42);
static_assert(offsetof(SystemState, background_picture) == 44);
static_assert(offsetof(SystemState, display_format) == 43);
static_assert(offsetof(SystemState, list_file) == 46);
static_assert(offsetof(SystemState, recursion_type) == 48);
static_assert(offsetof(SystemState, table_dual_screen) == 49);
static_assert(offsetof(SystemState, expression_flags) == 59);
static_assert(offsetof(SystemState, ran_sequence) == 60);
static_assert(offsetof(SystemState, fmt_work) == 61);
static_assert(offsetof(SystemState, fmt_exp_real) == 62);
static_assert(offsetof(SystemState, fmt_exp_imag) == 64);
static_assert(offsetof(SystemState, program_depth) == 71);
static_assert(offsetof(SystemState, graph_eval_mode) == 74);
static_assert(offsetof(SystemState, simplify_setting) == 95);
static_assert(offsetof(SystemState, sheet_auto_calc) == 78);
static_assert(offsetof(SystemState, sheet_show_cell) == 79);
static_assert(offsetof(SystemState, sheet_move) == 80);
static_assert(offsetof(SystemState, linear_input) == 83);
static_assert(offsetof(SystemState, dyna_locus) == 84);
static_assert(offsetof(SystemState, sketch_line) == 86);
static_assert(offsetof(SystemState, fraction_result) == 87);
static_assert(offsetof(SystemState, sketch_colour) == 88);
static_assert(offsetof(SystemState, ineq_fill) == 93);
static_assert(offsetof(SystemState, manual_simplify) == 96);
static_assert(offsetof(SystemState, exam_nl) == 97);
static_assert(offsetof(SystemState, q1q3_type) == 92);
static_assert(offsetof(SystemState, exact_results) == 98);
static_assert(offsetof(SystemState, slope_display) == 38);
static_assert(offsetof(SystemState, answer_type) == 41);
static_assert(offsetof(SystemState, resid_list) == 45);
static_assert(offsetof(SystemState, variable_list) == 47);
static_assert(offsetof(SystemState, hcopy) == 66);
static_assert(offsetof(SystemState, sub_name) == 81);
static_assert(offsetof(SystemState, graph_colour) == 90);
static_assert(offsetof(SystemState, syntax_help) == 91);
static_assert(offsetof(SystemState, unnamed_99_199) == 99);

// The number of the SETUP item that the field holds (SETUP item n is byte n), for the tables
// that list items by number.
#define SETUP_ITEM(field) static_cast<uint8_t>(offsetof(SystemState, field))

extern SystemState system_state;

// A setup byte of the block by its number, 0..199 (asserted).
inline uint8_t& system_state_byte(int n) {
    assert(n >= 0 && n < SETUP_BYTE_COUNT);
    return reinterpret_cast<uint8_t*>(&system_state)[n];
}

// The bit of expression_flags with which "=" and the other relations end an expression.
constexpr uint8_t SETUP_RELATIONS_END_EXPR = 0x02;
// The display format that the value-to-text conversion sets for the duration of its call.
constexpr uint8_t SETUP_DISPLAY_FORMAT_PLAIN = 0x40;
// fraction_result.
constexpr uint8_t FRACTION_RESULT_IMPROPER = 0;
constexpr uint8_t FRACTION_RESULT_MIXED = 1;

// Sets one setup byte for the guard's lifetime and puts the old value back however the scope
// is left; every temporary change of a setting goes through it.
//     const SetupOverride exact_off(&SystemState::exact_results, 0);
// The one-argument form only keeps the present value, for code in between that changes it.
// A guard lives in a frame of the calculator thread (never in the heap or in static storage):
// the jumps between screens unwind frames, so its destructor runs on every way out. While it
// lives, the setting it holds is the screen's own, not the person's: what is kept of the setup
// (the main-memory image, a memory file) takes the value the guard will put back
// (system_state_lasting_bytes).
class SetupOverride {
  public:
    explicit SetupOverride(uint8_t SystemState::*field);
    SetupOverride(uint8_t SystemState::*field, uint8_t value) : SetupOverride(field) {
        system_state.*field_ = value;
    }
    ~SetupOverride();
    SetupOverride(const SetupOverride&) = delete;
    SetupOverride& operator=(const SetupOverride&) = delete;
    // The value the byte had when the guard was made.
    uint8_t saved() const { return saved_; }
    // Puts value back instead of the saved one, for a scope that must leave the setting changed
    // in part (the solvers clear one bit of graph_eval_mode on the way out).
    void restore_as(uint8_t value) { saved_ = value; }

  private:
    friend void system_state_lasting_bytes(uint8_t* out);
    uint8_t SystemState::*field_;
    uint8_t saved_;
    // The guard made before this one that still lives (the list of live guards, newest first).
    SetupOverride* older_;
};

// The 200 setup bytes as the person set them: system_state, where each byte that a live guard
// holds for the moment has the value the oldest such guard will put back. out holds
// SETUP_BYTE_COUNT bytes. Calculator thread.
void system_state_lasting_bytes(uint8_t* out);

// 1 while examination mode is active, 0 otherwise (2 and 3 are further states). Shared with
// the window thread, which starts examination mode from the command line.
extern std::atomic<uint32_t> exam_state;
// Which variant of examination mode is active; 2 keeps exact results off.
extern std::atomic<uint32_t> exam_variant;

// The regional model (ModelRegionCode). Written by the shell's model menu on the window thread,
// read on the calculator thread (the main menu's table, the default language).
enum ModelRegionCode : int32_t {
    MODEL_GENERAL = 0,
    MODEL_NORTH_AMERICA = 1,
    MODEL_FRANCE = 2,
    MODEL_CHINA = 3,
};
extern std::atomic<int32_t> model_region;

// The default of setup byte n; 0 for n outside 0..199. Byte 97 defaults to 1 while the
// examination state is 1 with variant 2, byte 92 in the French regional model.
uint8_t system_state_setup_default(int n);

// Sets all 200 setup bytes to their defaults (reads the examination words for byte 97).
void system_state_reset();

// Examination mode off: both words 0.
void exam_state_reset();

// 1 outside examination state 1, and inside it for types 0, 1 and 3. The token texts and the
// OPTN menus ask it before showing commands that examination mode may restrict.
int exam_commands_unrestricted();
