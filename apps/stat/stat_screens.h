// The screens of the TEST, INTR and DIST menus of the STAT application: eleven hypothesis tests,
// six confidence intervals and twenty-four distribution calculations, each reached through
// stat_test_dispatch by its menu character. Every screen runs the input form (stat_form.h) on
// the shared settings records, computes through the statistics library, stores the result
// variables, saves its results to Ans, the answer list and the Save Res list, and shows them on
// the result screen, in a list viewer or as a result graph.
//
// Every screen takes the two records the dispatch read and answers -1 when the user pressed QUIT
// (in the form, on a result screen or on a graph) and -2 for EXIT in the form; a test answers 0
// after the settings could not be read again (error 4 shown). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/sgraph/stat_ap.h"

constexpr int STAT_SCREEN_QUIT = -1;
constexpr int STAT_SCREEN_EXIT = -2;

// The screen of a menu character: its answer, or -2 for a character without a screen. The
// records are read first (both reset to their defaults and written when either cannot be read)
// and the results of the statistical graphs are deleted before and after.
int stat_test_dispatch(int32_t menu_char);

// The tests.
int stat_test_z1_screen(StatApRecord& settings, StatApXRecord& settings_x);
int stat_test_z2_screen(StatApRecord& settings, StatApXRecord& settings_x);
int stat_test_zp1_screen(StatApRecord& settings, StatApXRecord& settings_x);
int stat_test_zp2_screen(StatApRecord& settings, StatApXRecord& settings_x);
int stat_test_t1_screen(StatApRecord& settings, StatApXRecord& settings_x);
int stat_test_t2_screen(StatApRecord& settings, StatApXRecord& settings_x);
int stat_test_linreg_t_screen(StatApRecord& settings, StatApXRecord& settings_x);
int stat_test_chi_twoway_screen(StatApRecord& settings, StatApXRecord& settings_x);
int stat_test_chi_gof_screen(StatApRecord& settings, StatApXRecord& settings_x);
int stat_test_f2_screen(StatApRecord& settings, StatApXRecord& settings_x);
int stat_test_anova_screen(StatApRecord& settings, StatApXRecord& settings_x);

// The confidence intervals ('=' .. 'B').
int stat_interval_screen(int32_t menu_char, StatApRecord& settings, StatApXRecord& settings_x);
// The distributions ('C' .. 'Q', 'Z' .. 'b').
int stat_dist_screen(int32_t menu_char, StatApRecord& settings, StatApXRecord& settings_x);
