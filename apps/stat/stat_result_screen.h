// The result screen of the tests, intervals and distributions: the screen's title and one
// "name=value" line per result (a hypothesis line for the tests), scrolled six at a time, with
// the values rounded for display; before it shows them it copies the sample statistics among
// the results into the settings record, so that the Variable-mode form of the screen opens with
// them. Not here: the result variables (stat_result_vars.h) and the stores to Ans and lists
// (stat_save.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "engines/sgraph/stat_ap.h"
#include "number/number_forms.h"

constexpr int STAT_RESULT_MAX = 18;

// What a screen hands to the result screen: the results in display order and the condition the
// hypothesis line shows.
struct StatResultRecord {
    int32_t count;
    int32_t condition;
    BcdNumber values[STAT_RESULT_MAX];
};

// Result kinds: the label of a line, and for the first six kinds listed the hypothesis line.
enum StatResultKind : int32_t {
    RES_COND_MU = 1,    // μ op value 0 (μ0)
    RES_COND_MU1 = 2,   // μ1 op μ2
    RES_COND_PROP = 3,  // Prop op value 0 (p0)
    RES_Z = 4,
    RES_P = 5,
    RES_XBAR = 6,
    RES_XBAR1 = 7,
    RES_XBAR2 = 8,
    RES_SX = 9,
    RES_SX1 = 10,
    RES_SX2 = 11,
    RES_N = 12,
    RES_N1 = 13,
    RES_N2 = 14,
    RES_PHAT = 15,
    RES_PHAT1 = 16,
    RES_PHAT2 = 17,
    RES_X = 18,
    RES_LOWER = 19,
    RES_UPPER = 20,
    RES_DF = 21,
    RES_COND_SIGMA1 = 22,  // σ1 op σ2
    RES_F = 23,
    RES_CHI2 = 24,
    RES_COND_BETA = 25,  // β op 0 & ρ op 0
    RES_T = 26,
    RES_A = 27,
    RES_B = 28,
    RES_SE = 29,
    RES_R = 30,
    RES_R2 = 31,
    RES_COND_P1 = 32,  // p1 op p2
    RES_Z_LOW = 33,
    RES_Z_UP = 34,
    RES_T_LOW = 35,
    RES_T_UP = 36,
    RES_SP = 37,
    RES_X_LOW = 38,
    RES_X_UP = 39,
    RES_XINV = 40,
    RES_X1INV = 41,
    RES_X2INV = 42,
    RES_CNTRB = 45,  // "CNTRB:List" and the CNTRB list
};

// What the result screen answers.
constexpr int STAT_RESULT_QUIT = 2;
constexpr int STAT_RESULT_EXIT = 3;  // also after a changed View Window or SETUP
constexpr int STAT_RESULT_EXE = 4;   // EXE or AC

// The value rounded for display: 10 significant digits for a decimal exponent in -2..5, else
// 6; one fewer for a negative value. Error values, and a value the rounding fails on, come back
// as they are.
BcdNumber stat_result_round(const BcdNumber& value);

// The carry-over of one result into the settings record (x̄ and x̄1 to x̄, x̄2, sx and sx1, sx2,
// n and n1, n2, df; other kinds nothing), then STATap written.
void stat_ap_store_statistic(const BcdNumber& value, StatApRecord& settings, int32_t kind);

// The keys both result screens share (the results list here and the ANOVA table): EXIT, EXE and
// QUIT end the screen with STAT_RESULT_EXIT, STAT_RESULT_EXE and STAT_RESULT_QUIT; V-Window and
// SETUP open their screens and end it with STAT_RESULT_EXIT after a change. 0 for every other key
// and after V-Window or SETUP without a change: the screen goes on.
int stat_result_key(KeyCode key);

// The result screen: label_column is the text column (0-based) of the labels. Every result is
// carried over first. STAT_RESULT_QUIT, STAT_RESULT_EXIT or STAT_RESULT_EXE.
int stat_result_screen(const StatResultRecord& record, const int32_t* kinds, int32_t label_column,
                       StatApRecord& settings, StatApXRecord& settings_x);
