// The Distribution application's input forms: a title, the Tail row, the data value or the two
// bounds, the parameters of the distribution and the Execute row. The form edits the record of
// its distribution in the settings, saves its list after each change and runs the calculation
// on Execute. One routine serves all eight; a form routine per distribution gives it the rows.
//
// F6 opens the DETAIL screen, which explains the rows. Execute computes the result into the
// record and opens the result graph (distapp_graph.h); G↔T shows it again.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/distapp/distapp_settings.h"

// Results of distapp_form.
constexpr int DISTAPP_FORM_QUIT = 2;
constexpr int DISTAPP_FORM_EXIT = 3;
constexpr int DISTAPP_FORM_EXECUTE = 4;
constexpr int DISTAPP_FORM_GRAPH = 6;

// Longest row list of a form: Tail, Lower, Upper, three parameters, Execute.
constexpr int DISTAPP_FORM_ROWS = 7;

// The rows of type's form for the tail (DistRowCode: the x row, or Lower and Upper for tail 2,
// in place of the data row); answers their count, Execute included.
int distapp_form_rows(int type, uint8_t tail, int* rows);
// The label message of a row code (0 for a row without one).
int32_t distapp_row_label(int code);
// The form of type until Execute, EXIT, QUIT or G↔T (the results above); top and sel (1-based)
// are kept by the caller. row_list is the form's row list (six codes, 0 ending a shorter one),
// DIST_ROW_DATA standing for the x row or the two bound rows of the current tail.
int distapp_form(DistAppSettings& settings, int& top, const int* row_list, int type, int& sel);

// The explanation of the rows of type's form for its tail, seven lines at a time; answers the
// key that closed it (30002 EXIT, 30004 EXE, 30029 QUIT).
int32_t distapp_detail_screen(int type, DistAppSettings& settings);

// The form routines of the list screen: 30029 for QUIT, 30002 for EXIT.
int32_t distapp_form_normal(DistAppSettings& settings);
int32_t distapp_form_student_t(DistAppSettings& settings);
int32_t distapp_form_chi_square(DistAppSettings& settings);
int32_t distapp_form_f(DistAppSettings& settings);
int32_t distapp_form_binomial(DistAppSettings& settings);
int32_t distapp_form_poisson(DistAppSettings& settings);
int32_t distapp_form_geometric(DistAppSettings& settings);
int32_t distapp_form_hypergeo(DistAppSettings& settings);
