// The settings of the test, interval and distribution screens, items of folder @STAT: "STATap"
// holds StatApRecord (the list numbers and choices of every form and the last number typed on
// each of its number lines), "STATapX" holds StatApXRecord (the goodness-of-fit lists, the
// result graph's colour and the numbers of the Poisson and hypergeometric forms). Every screen
// opens with what these records hold and writes every change back at once. A record that cannot
// be read in full counts as missing; there is no field-by-field repair. Integers are in host
// order, numbers are stored numbers. The result graphs read the colour from here, which is why
// the records live in the statistical-graph engine. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"

constexpr uint32_t STAT_AP_BYTES = 312;
constexpr uint32_t STAT_APX_BYTES = 196;
constexpr int16_t STAT_APX_TRAILER = 32;

// The alternative of a test (condition).
constexpr int16_t STAT_COND_NOT_EQUAL = 0;
constexpr int16_t STAT_COND_LESS = 1;
constexpr int16_t STAT_COND_GREATER = -1;

// Tails of the inverse normal.
constexpr int16_t STAT_TAIL_LEFT = -1;
constexpr int16_t STAT_TAIL_CENTRAL = 0;
constexpr int16_t STAT_TAIL_RIGHT = 1;

struct StatApRecord {
    int16_t screen_id;      // menu character of the screen using the record
    int16_t graph_valid;    // 1 after a DRAW whose graph G<->T may show again
    int16_t data_mode;      // 1 List, 0 Variable
    int16_t condition;      // STAT_COND_*
    int16_t line_count;     // lines of the current input form
    int16_t pooled;         // 1 On
    int16_t dep_list;       // ANOVA's dependent list
    int16_t list1;          // List, List(1), XList, L.List
    int16_t list2;          // List(2), YList, U.List
    int16_t factor_a_list;  // ANOVA
    int16_t factor_b_list;
    int16_t freq_list;     // 0: frequency 1
    int16_t freq2_list;    // 0: frequency 1
    int16_t observed_mat;  // 1..26 = Mat A..Mat Z
    int16_t expected_mat;
    int16_t how_many;  // ANOVA factors, 1 or 2
    int16_t tail;      // STAT_TAIL_*
    int16_t save_res;  // Save Res list, 0 None
    BcdNumber mu, mu0, p0, sigma, sigma2, xbar, xbar2, n, n2, x, x2, reserved, sx, sx2, p, c_level,
        lower, upper, area, df, ndf, ddf, numtrial;
};
static_assert(sizeof(StatApRecord) == STAT_AP_BYTES);
static_assert(offsetof(StatApRecord, mu) == 36);
static_assert(offsetof(StatApRecord, c_level) == 216);
static_assert(offsetof(StatApRecord, numtrial) == 300);

struct StatApXRecord {
    int16_t observed_list;     // goodness of fit: Observed
    int16_t expected_list;     // Expected
    int16_t cntrb_list;        // the list receiving the contributions
    uint8_t graph_color;       // ColorCode 0..7 of the result graph
    uint8_t graph_color_high;  // always 0
    uint8_t reserved1[40];
    BcdNumber N, M, lambda;
    BcdNumber reserved2[9];
    int16_t trailer;  // STAT_APX_TRAILER
    int16_t reserved3;
};
static_assert(sizeof(StatApXRecord) == STAT_APX_BYTES);
static_assert(offsetof(StatApXRecord, N) == 48);
static_assert(offsetof(StatApXRecord, lambda) == 72);
static_assert(offsetof(StatApXRecord, trailer) == 192);

// Both items into the records: 0, or 4 when either is missing or shorter than its record.
[[nodiscard]] int stat_ap_read(StatApRecord& record, StatApXRecord& extra);
// STATap written from the record (created when absent): 0 or 4.
[[nodiscard]] int stat_ap_write(const StatApRecord& record);
// STATap as stat_ap_write and, when extra is given, its trailer set to 32 and STATapX written
// the same way: 0 or 4 when either write failed.
[[nodiscard]] int stat_apx_write(const StatApRecord& record, StatApXRecord* extra);
// Words 2..17 and the 23 numbers to their defaults (Data List, List1, List2, Freq 1, sigma 1,
// sx 1, C-Level 0.95, Tail Left, Save Res None, ...); words 0 and 1 are the caller's.
void stat_ap_defaults(StatApRecord& record);
// stat_ap_defaults on record, then extra's defaults (lists 1, 2, 3, colour blue, trailer 32).
void stat_apx_defaults(StatApXRecord& extra, StatApRecord& record);
