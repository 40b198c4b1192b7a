// Trace over sampled data with entered x values (manual sampling): LEFT and RIGHT step a cursor
// through the entries of a graph, UP and DOWN switch graphs, and when the traced x value leaves
// the graph's x range, the range of every shown graph is centred on it. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/screens/dlog_analysis.h"

// -2 after EXIT or an error, -1 after QUIT, 0 when the current graph has no entry.
int dlog_trace(DlogSetupRecord& setup, DlogAnalysisState& view, DlogAnalysisWork& work);
// The x step of a graph over columns left..right: 1 with it, 0 when its values cannot be found
// or it has at most one entry.
int dlog_trace_step(BcdNumber& out, const DlogSampleHeader& header, DlogItemId item, int32_t left,
                    int32_t right);
// The column of entry n: 79 + (x of n - first) / step; 0 when the values cannot be found.
int32_t dlog_trace_pixel_x(uint32_t n, DlogItemId item, const BcdNumber& step,
                           const DlogSampleHeader& header);
// 4 when the current graph's range cannot be had, else 0 with inside 1 when the x value at the
// trace index lies in it.
int dlog_trace_range_check(const DlogAnalysisState& view, const DlogSampleHeader& header,
                           const DlogSetupRecord& setup, int& inside);
// Centres the ranges of the shown graphs on the traced value (152 steps either side) when it
// lies outside; the drawing kind becomes a full redraw then. 4 on an error, else 0.
int dlog_trace_follow(DlogAnalysisState& view, const DlogHeaders& headers,
                      const DlogSetupRecord& setup, int32_t& drawing_kind);
