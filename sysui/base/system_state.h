// The global system-state block: the 200 setup bytes (setup item n is byte n) with their
// defaults, and the examination-mode words. The SETUP screen, the settings snapshot and the
// memory-file reader that fill these bytes live elsewhere; this module owns only the block.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int SETUP_BYTE_COUNT = 200;

// Used on the calculator thread only.
struct SystemState {
    uint8_t bytes[SETUP_BYTE_COUNT];
};
static_assert(sizeof(SystemState) == SETUP_BYTE_COUNT);

extern SystemState system_state;

// Setup bytes read or written by the number and value layers.
enum SetupByte : int {
    // 0 degrees, 1 radians, 2 grads.
    SETUP_ANGLE_UNIT = 19,
    // 0 off, else the largest digit of the radix (1, 7, 9, 15); 1 selects 16-bit integers,
    // any other non-zero value 32-bit integers.
    SETUP_BASE_N_MODE = 23,
    // 0 real mode, any other value allows complex results.
    SETUP_COMPLEX_MODE = 42,
    SETUP_DISPLAY_FORMAT = 43,
    // Bit SETUP_RELATIONS_END_EXPR set: "=" and the other relations end an expression.
    SETUP_EXPR_END_FLAGS = 59,
    // The Ran# sequence digit, '0' to '9' ('0' for the tick-seeded generator).
    SETUP_RAN_SEQUENCE = 60,
    // Low five bits non-zero while the graph engine evaluates.
    SETUP_GRAPH_EVAL_MODE = 74,
    // Non-zero in linear input mode; the exact-results flag is then kept at 0.
    SETUP_LINEAR_INPUT = 83,
    // 1 manual simplification of fraction results, 0 automatic.
    SETUP_MANUAL_SIMPLIFY = 96,
    // 1 root forms and multiples of pi may be made, 0 plain decimal only.
    SETUP_EXACT_RESULTS = 98,
};

constexpr uint8_t SETUP_RELATIONS_END_EXPR = 0x02;
// The display format that the value-to-text conversion sets for the duration of its call.
constexpr uint8_t SETUP_DISPLAY_FORMAT_PLAIN = 0x40;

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
// examination state is 1 with variant 2. Byte 92 takes the general regional model's default.
uint8_t system_state_setup_default(int n);

// Sets all 200 setup bytes to their defaults (reads the examination words for byte 97).
void system_state_reset();

// Examination mode off: both words 0.
void exam_state_reset();

// 1 outside examination state 1, and inside it for types 0, 1 and 3. The token texts and the
// OPTN menus ask it before showing commands that examination mode may restrict.
int exam_commands_unrestricted();
