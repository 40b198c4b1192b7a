// The cursor, readouts and prompts of the graph analysis: the vertical cursor line with its
// mark, one line of readouts at the bottom (time or x at the left, value or frequency at the
// right), the values of the other graphs in the corners while sampling, and the status-line
// prompt of the current sub-state. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

// The prompt texts and their padded lengths.
const char* dlog_prompt_text(const DlogAnalysisState& state);
void dlog_status_prompt(const DlogAnalysisState& state);
int dlog_cursor_draw(const DlogHeaders& headers, const DlogSetupRecord& setup, int live,
                     DlogAnalysisState& state);
// Time and value of sample trace_index of a graph: the value's error code.
int dlog_sample_at_cursor(BcdNumber& out_time, const DlogAnalysisState& state,
                          const DlogSampleHeader& header, BcdNumber& out_value,
                          const uint8_t* data);
// The texts of the readouts (without drawing), for the screens and their tests.
void dlog_time_readout_text(char* out, const DlogAnalysisState& state, const BcdNumber& time,
                            const DlogSampleHeader& header, DlogItemId source);
void dlog_value_readout_text(char* out, const DlogSampleHeader& header, const BcdNumber& value);
void dlog_readout_time(const DlogAnalysisState& state, const BcdNumber& time, int colour,
                       const DlogSampleHeader& header, DlogItemId source);
void dlog_readout_value(const DlogSampleHeader& header, const BcdNumber& value);
void dlog_readout_graph_value(const DlogSampleHeader& header, const BcdNumber& value, int k,
                              const DlogSetupRecord& setup);
void dlog_readout_range(const DlogSampleHeader& header, DlogAnalysisState& state,
                        const DlogSetupRecord& setup);
void dlog_readout_function_range(DlogAnalysisState& state, const DlogSampleHeader& header,
                                 const DlogSetupRecord& setup);
// The time at trace_index (by the first shown graph's interval) and the values there of graphs
// 0..last_live_graph (0 where a graph has no sample there): the first value's error code.
int dlog_live_values(BcdNumber (&out_values)[DLOG_GRAPHS], const DlogAnalysisState& state,
                     const DlogHeaders& headers, BcdNumber& out_time, const DlogSetupRecord& setup);
// The values of graphs 0..last at their corners in their channels' colours, straight into the
// screen buffer: graph 3 above right, graph 2 above left, graph 1 below right.
void dlog_readout_live(const BcdNumber (&values)[DLOG_GRAPHS], const DlogHeaders& headers, int last,
                       const DlogSetupRecord& setup);
// Draws text straight into the screen buffer in the mini font: the end column, or 0 past 384.
int32_t dlog_text_blit(const char* text, int32_t x, int32_t y, int colour);
