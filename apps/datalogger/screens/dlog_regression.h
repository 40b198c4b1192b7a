// The two fits of the graph analysis: a regression of the selected range (lists 27 and 28)
// through the statistical calculation and its result page, whose DRAW lays the curve over the
// sampled graph, and a Fourier series fitted to the range, written as graph functions Y2.. with
// their sum in Y1. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/screens/dlog_plot.h"

// 1 when the calculation ran; result_out receives the result page's answer (-28 when the
// curve was drawn into picture).
int dlog_regression(DlogAnalysisState& state, const DlogSetupRecord& setup, int reg_type,
                    DlogLayer& picture, const DlogHeaders& headers, int flags, int32_t& result_out);
// The regression curve of lists 27 and 28 over the V-Window that the current graph gives: 0, or
// the calculation's error code.
int dlog_regression_curve(DlogLayer& picture, int reg_type, const VWindow& view);
// 1 when the functions were written, 0 on cancel or error.
int dlog_fourier_series(DlogAnalysisState& state, const DlogSampleHeader& header);
// The Fourier terms of degrees h0 .. h0 + m - 1 of lists 27/28's values over the thinned
// range: amplitudes, angular frequencies and phases (radians), 5 significant digits each.
struct DlogFourierTerm {
    BcdNumber amplitude;
    BcdNumber omega;
    BcdNumber phase;
};
int dlog_fourier_terms(DlogFourierTerm* terms, int h0, int m, int32_t n, int32_t step,
                       const BcdNumber& interval);
// The token text A sin(ωX+φ) of a term into out (room 96).
void dlog_fourier_text(uint8_t* out, const DlogFourierTerm& term);
