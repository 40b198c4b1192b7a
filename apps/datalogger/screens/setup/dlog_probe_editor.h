// The custom probe editor: name, slope K1, intercept K0, unit, warm-up and input range of a
// probe value = K1 x reading + K0, its two-point calibration and zero adjustment, and saving it
// as custom probe "2001".."2099". Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

enum DlogProbeEditMode : int {
    DLOG_EDIT_STORED = 5,
    DLOG_EDIT_NEW = 6,
    DLOG_EDIT_PRESET = 7,
    DLOG_EDIT_PRESET_SETUP = 20,
    DLOG_EDIT_COPY = 21,
};

int dlog_probe_edit(const char* name, DlogProbeRecord& probe, int mode, int32_t preset_code,
                    int context);
int dlog_probe_editor(DlogProbeRecord& probe, int& row, const char* name, int mode, int context);
void dlog_probe_editor_draw(int row, int first_row, const DlogProbeRecord& probe, int mode,
                            int new_flag);
int dlog_probe_calibrate(DlogProbeRecord& probe, int kind, int channel);
// The calibration arithmetic: r_p = (measured_p - K0) / K1, then the line through (r1, v1) and
// (r2, v2). 0 with K1 and K0 written; 69 when the readings or the known values are equal (K1
// kept; K0 written only in the second case, as the line's intercept).
int dlog_calibration_line(DlogProbeRecord& probe, const BcdNumber (&measured)[2],
                          const BcdNumber (&known)[2]);
// Checks a typed slope (kind 0) or intercept (1): 0 with the rounded value, or the error code.
int dlog_probe_check_value(const BcdNumber& typed, int kind, BcdNumber& out);
// A typed warm-up: 0 with the seconds (truncated), 16 outside 0 <= value < 1000.
int dlog_probe_check_warm_up(const BcdNumber& typed, int32_t& out);
