// The two fits of the graph analysis: a regression of the selected range (lists 27 and 28) on
// the statistical-graph engine, as StatGraph 2 of the statistics records, whose result page's
// DRAW has the engine draw the curve into the statistics layer, laid over the sampled graph;
// and a Fourier series fitted to the range, written as graph functions Y2.. with their sum in
// Y1. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/screens/dlog_plot.h"

// 1 when the engine ran; result_out receives its answer (-28 when the curve was drawn into
// picture). 0 when the V-Window, the graph view or the statistics records could not be had
// (the error shown). StatGraph 2 keeps its own x and y lists afterwards; the calculation
// settings keep reg_type.
int dlog_regression(DlogAnalysisState& state, const DlogSetupRecord& setup, int reg_type,
                    DlogLayer& picture, const DlogHeaders& headers, int flags, int32_t& result_out);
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
